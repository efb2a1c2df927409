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
#include <utility>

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
    connect(this, &TF_Stat_Base::Calcule, this, [this] {
        if (std::exchange(m_impression, false)) imprimerLu();
    });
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
    m_impression = false;
    m_d1 = m_d2 = QDate();
    // Nothing shown until OK; what the grid still reads is cancelled.
    G_Etat_Achats->setDataset(Etat_Achats);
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
    m_d1 = D1->date();
    m_d2 = D2->date();
    m_impression = false;
    Etat_Achats->CancelOpen();
    Etat_Achats->Close();
    // A year of lines is hundreds of thousands: the grid reads them as it scrolls.
    lancerGrille(G_Etat_Achats, TEtat_Achats_Requetes::Lignes(Mode, m_d1, m_d2),
                 TEtat_Achats_Requetes::Sommes(Mode), TEtat_Achats_Requetes::Cles());
}

void TF_Etat_Achats::ImprimerClick() {
    if (!m_d1.isValid() || !G_Etat_Achats->serverModel() || !data::Data1) return;
    // The print takes every row of the period shown, read without blocking, then prints.
    m_impression = true;
    lancer({{Etat_Achats, TEtat_Achats_Requetes::Etat_Achats(Mode, m_d1, m_d2)}});
}

void TF_Etat_Achats::imprimerLu() {
    if (!Etat_Achats->Active() || !data::Data1) return;
    ui::ShowSplash(QStringLiteral("Preparation"));
    struct Rendre {
        ~Rendre() { ui::HideSplash(); }
    } rendre;
    std::unique_ptr<report::Report> R(Construire_Rapport(nullptr));
    printing::ApplyStyleToReport(*R, printing::ResolveDocumentStyle(QStringLiteral("R_Etat_Achats")));
    data::Data1->Appliquer_Format_A5(*R, QStringLiteral("R_Etat_Achats"));
    ui::HideSplash();
    data::Data1->Imprimer_model_ALL(*R, false, QStringLiteral("Normal_1"));
}

void TF_Etat_Achats::B_Export_XLSClick() {
    // A grid read a page at a time is exported whole.
    if (!G_Etat_Achats->serverModel()) return;
    printing::TF_T_EXEL f(this);
    f.sam_ExportGridToXLSX(Mode == TModeEtat::meConsomation ? QStringLiteral("Etat_de_Consomation")
                                                            : QStringLiteral("Etat_Achats"),
                           G_Etat_Achats);
}

} // namespace korvel::accounting
