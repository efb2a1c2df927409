#include "accounting/U_Etat_Achats.h"
#include "accounting/U_Compta_Date.h"
#include "data/U_Data1.h"
#include "data/U_MainWindowLink.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Splash.h"
#include "platform/ui/Translate.h"
#include "printing/U_Style_Impression.h"
#include "printing/U_T_EXEL.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>

namespace korvel::accounting {

namespace {

TModeEtat& modeEnAttente() {
    static TModeEtat m = TModeEtat::meAchats;
    return m;
}

bool boutonActif(const char* nom) {
    data::IMainWindowLink* l = data::mainWindowLink();
    QWidget* w = l ? l->mainWidget() : nullptr;
    auto* b = w ? w->findChild<QToolButton*>(QLatin1String(nom)) : nullptr;
    return b && b->isEnabled();
}

} // namespace

TF_Etat_Achats::TF_Etat_Achats(QWidget* parent) : TF_Stat_Base(parent) {
    setObjectName(QStringLiteral("F_Etat_Achats"));
    setWindowTitle(QStringLiteral("État achats"));
    setWindowState(Qt::WindowMaximized);
    Etat_Achats = requete(QStringLiteral("Etat_Achats"));
    buildEntete();
    buildGrille();
    connect(Valider, &QPushButton::clicked, this, &TF_Etat_Achats::ValiderClick);
    connect(Imprimer, &QPushButton::clicked, this, &TF_Etat_Achats::ImprimerClick);
    connect(B_Export_XLS, &QPushButton::clicked, this, &TF_Etat_Achats::B_Export_XLSClick);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(C_Mode, &QComboBox::activated, this, [this](int i) { AppliquerMode(TModeEtat(i)); });
}

void TF_Etat_Achats::setModeEnAttente(TModeEtat AMode) {
    modeEnAttente() = AMode;
}

void TF_Etat_Achats::Ouvrir(TModeEtat AMode) {
    setModeEnAttente(AMode);
    TF_Etat_Achats f(data::mainWindowLink() ? data::mainWindowLink()->mainWidget() : nullptr);
    ui::execFinished(f);
}

QString TF_Etat_Achats::ReadEtatAchatsText(const QString& section, const QString& key,
                                           const QString& defaut) {
    const QString fichier = QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                            ui::CurrentLanguage() + QStringLiteral(".ini");
    // Without the site's own language file, the program's own texts.
    if (!QFileInfo::exists(fichier)) return ui::Texte(section, key, defaut);
    const QSettings s(fichier, QSettings::IniFormat);
    return s.value(section + QLatin1Char('/') + key, defaut).toString();
}

void TF_Etat_Achats::FormShow() {
    const bool deux = boutonActif("B_Etat_Achats") && boutonActif("B_Etat_Consomation");
    C_Mode->clear();
    C_Mode->addItem(ReadEtatAchatsText(QStringLiteral("TF_Etat_Achats"), QStringLiteral("Label1"),
                                       QStringLiteral("Etat achats entre ")));
    C_Mode->addItem(ReadEtatAchatsText(QStringLiteral("TF_Etat_Consomation"), QStringLiteral("Label1"),
                                       QStringLiteral("Etat consomation entre ")));
    C_Mode->setVisible(deux);
    Label1->setVisible(!deux);
    AppliquerMode(modeEnAttente());
}

void TF_Etat_Achats::AppliquerMode(TModeEtat AMode) {
    Mode = AMode;
    Etat_Achats->CancelOpen();
    Etat_Achats->Close();
    if (Mode == TModeEtat::meConsomation) {
        setWindowTitle(ReadEtatAchatsText(QStringLiteral("TF_Etat_Consomation"), QStringLiteral("Caption"),
                                          QStringLiteral("État consommation")));
        Label1->setText(ReadEtatAchatsText(QStringLiteral("TF_Etat_Consomation"), QStringLiteral("Label1"),
                                           QStringLiteral("État consommation entre ")));
        m_memo1 = QStringLiteral("Etat de Consomation  Entre la date :");
    } else {
        setWindowTitle(ReadEtatAchatsText(QStringLiteral("TF_Etat_Achats"), QStringLiteral("Label1"),
                                          QStringLiteral("État achats entre ")));
        Label1->setText(windowTitle());
        m_memo1 = QStringLiteral("Etat D'Achat  Entre la date :");
    }
    const QSignalBlocker b(C_Mode);
    C_Mode->setCurrentIndex(int(Mode));
}

void TF_Etat_Achats::ValiderClick() {
    if (D1->isBlank() || !D1->date().isValid()) return D1->setFocus();
    if (D2->isBlank() || !D2->date().isValid()) return D2->setFocus();
    lancer({{Etat_Achats, TEtat_Achats_Requetes::Etat_Achats(Mode, D1->date(), D2->date())}});
}

void TF_Etat_Achats::ImprimerClick() {
    if (!Etat_Achats->Active() || !data::Data1) return;
    ui::ShowSplash(QStringLiteral("Preparation"));
    // The grid lets go of the rows while the report walks them.
    G_Etat_Achats->setDataset(nullptr);
    struct Rendre {
        TF_Etat_Achats* f;
        ~Rendre() {
            f->G_Etat_Achats->setDataset(f->Etat_Achats);
            ui::HideSplash();
        }
    } rendre{this};
    std::unique_ptr<report::Report> R(Construire_Rapport(nullptr));
    printing::ApplyStyleToReport(*R, printing::ResolveDocumentStyle(QStringLiteral("R_Etat_Achats")));
    data::Data1->Appliquer_Format_A5(*R, QStringLiteral("R_Etat_Achats"));
    ui::HideSplash();
    data::Data1->Imprimer_model_ALL(*R, false, QStringLiteral("Normal_1"));
}

void TF_Etat_Achats::B_Export_XLSClick() {
    if (!Etat_Achats->Active()) return;
    printing::TF_T_EXEL f(this);
    f.sam_ExportGridToXLSX(Mode == TModeEtat::meConsomation ? QStringLiteral("Etat_de_Consomation")
                                                            : QStringLiteral("Etat_Achats"),
                           G_Etat_Achats);
}

} // namespace korvel::accounting
