// The preview's extra buttons and the after-print actions of the working report.
#include "data/U_Data1.h"
#include "data/U_Data1_Impression.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/os/Paths.h"
#include "platform/report/Render.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/MessageBox.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Data_Imprission_Regles.h"
#include "printing/U_Imprimer.h"
#include "printing/U_Modeles_Base.h"
#include "shell/U_Confirmer.h"
#include <QButtonGroup>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <stdexcept>

namespace korvel::printing {

namespace {

// A button after the preview's own; its visibility is its toolbar action's.
QToolButton* bouton(report::ReportPreview* p, const QString& name, const QString& text, bool visible,
                    const QString& hint = {}) {
    QToolButton* b = p->addToolButton(name, text, hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    if (QAction* a = p->toolBar()->actions().isEmpty() ? nullptr : p->toolBar()->actions().constLast())
        a->setVisible(visible);
    return b;
}

TData_Imprission::Envoi& envoiHook() {
    static TData_Imprission::Envoi e;
    return e;
}

} // namespace

TData_Imprission::OuvrirDesigner& TData_Imprission::ouvrirDesigner() {
    static OuvrirDesigner f;
    return f;
}

TData_Imprission::Envoi& TData_Imprission::envoi() {
    return envoiHook();
}

void TData_Imprission::RPreview(QWidget* preview) {
    auto* p = qobject_cast<report::ReportPreview*>(preview);
    if (!p) return;
    m_preview = p;
    data::TData1& d = *data::Data1;
    // Saved from the preview, the PDF is named after the document, not the template.
    const bool doc = Operation_->Active() && !Operation_->IsEmpty();
    R_->documentName = doc || !Name_File_PDF.trimmed().isEmpty() ? Nom_Document() : QString();

    QToolButton* designer =
        bouton(p, QStringLiteral("B_Designer"), QStringLiteral("Designer"), d.Imprimer_Designer);
    designer->setEnabled(bool(ouvrirDesigner()));
    connect(designer, &QToolButton::clicked, this, &TData_Imprission::DesignerClick);

    QToolButton* restor =
        bouton(p, QStringLiteral("B_Restaurer"), QStringLiteral("Restaurer"), d.Imprimer_Restor);
    connect(restor, &QToolButton::clicked, this, &TData_Imprission::RestaurerClick);

    const bool choix = data::Format_Au_Choix(d.Imprission_Name);
    QToolButton* a4 = bouton(p, QStringLiteral("B_A4"), QStringLiteral("A4"), choix);
    QToolButton* a5 = bouton(p, QStringLiteral("B_A5"), QStringLiteral("A5"), choix);
    auto* groupe = new QButtonGroup(p);
    groupe->setExclusive(true);
    for (QToolButton* b : {a4, a5}) {
        b->setCheckable(true);
        groupe->addButton(b);
    }
    (d.Format_A5 ? a5 : a4)->setChecked(true);
    connect(a4, &QToolButton::clicked, this, [this] { FormatClick(false); });
    connect(a5, &QToolButton::clicked, this, [this] { FormatClick(true); });

    // Sending: one button for the action the print asked for, else the choice of channel.
    const bool sender = bool(envoiHook());
    QToolButton* mail =
        bouton(p, QStringLiteral("B_Envoyer_Mail"), QStringLiteral("Mail"), !Mail_Affectaion.isEmpty());
    mail->setEnabled(sender);
    connect(mail, &QToolButton::clicked, this, [this] {
        const QString a = Mail_Affectaion;
        const bool connu = a == QLatin1String("F_Listing_Arivage") ||
                           a == QLatin1String("F_Listing_Arivage_Client") ||
                           a == QLatin1String("Historique") || a == QLatin1String("Normal");
        envoiHook()(*this, connu ? a : QStringLiteral("Document"));
    });
    QToolButton* envoyer =
        bouton(p, QStringLiteral("B_Envoyer"), QStringLiteral("Envoyer"), Mail_Affectaion.isEmpty(),
               QStringLiteral("Envoyer la facture par Gmail, WhatsApp ou Viber"));
    envoyer->setEnabled(sender);
    envoyer->setPopupMode(QToolButton::InstantPopup);
    auto* canaux = new QMenu(envoyer);
    canaux->setObjectName(QStringLiteral("Menu_Envoyer"));
    for (const QString& canal :
         {QStringLiteral("Gmail"), QStringLiteral("WhatsApp"), QStringLiteral("Viber")}) {
        QAction* act = canaux->addAction(canal);
        act->setObjectName(QStringLiteral("Envoyer_") + canal);
        connect(act, &QAction::triggered, this, [this, canal] { envoiHook()(*this, canal); });
    }
    envoyer->setMenu(canaux);
    QToolButton* sms = bouton(p, QStringLiteral("B_SMS"), QStringLiteral("SMS"),
                              Mail_Affectaion == QLatin1String("F_Listing_Arivage"));
    sms->setEnabled(sender);
    connect(sms, &QToolButton::clicked, this, [this] { envoiHook()(*this, QStringLiteral("SMS")); });

    for (const auto& [name, text, model] : {std::tuple{"B_Imprimante_2", "Imprimante 2", "Normal_2"},
                                            std::tuple{"B_Imprimante_1", "Imprimante 1", "Normal_1"},
                                            std::tuple{"B_Ticket", "Ticket", "Ticket"}}) {
        QToolButton* b = bouton(p, QString::fromLatin1(name), QString::fromLatin1(text), true);
        const QString m = QString::fromLatin1(model);
        connect(b, &QToolButton::clicked, this, [this, m] { ImprimanteClick(m); });
    }
}

void TData_Imprission::DesignerClick() {
    if (!ouvrirDesigner()) return;
    const QString name = data::Data1->Imprission_Name;
    if (m_preview) m_preview->close();
    ouvrirDesigner()(*R_, name, [this](const QString& xml) { frxDesigner1SaveReport(xml); });
}

void TData_Imprission::frxDesigner1SaveReport(const QString& xml) {
    TStoreModeles(data::Data1->C1).save(data::Data1->Imprission_Name, xml);
    ui::ShowMessage(QStringLiteral("Le modèle d'impression a été enregistré."));
}

void TData_Imprission::RestaurerClick() {
    shell::TF_Confirmer confirmer(m_preview);
    ui::FinishForm(&confirmer);
    confirmer.Message1->setText(QStringLiteral("Êtes-vous sûr de Restaurer l'Impression ? "));
    if (confirmer.exec() != shell::TF_Confirmer::Yes) return;
    const QString name = data::Data1->Imprission_Name;
    TStoreModeles(data::Data1->C1).restoreOriginal(name);
    Imprission_save_Store(QStringLiteral("Restor"), name);
    if (m_preview) m_preview->close();
}

void TData_Imprission::FormatClick(bool a5) {
    data::Data1->Format_A5 = a5;
    data::Regler_Impression_A5(*R_, a5);
    if (auto* p = qobject_cast<report::ReportPreview*>(m_preview.data())) p->reprepare();
}

void TData_Imprission::ImprimanteClick(const QString& model) {
    data::TData1& d = *data::Data1;
    R_->printerName = d.Imprimante_Du_Poste(model).imprimante;
    if (!data::printerCheck()(R_->printerName)) return;
    d.Appliquer_Format_A5(*R_, d.Imprission_Name);
    R_->showPrintDialog = false;
    QString err;
    const bool ok = data::printModuleLink().preparerSurement(*R_) && report::printReport(*R_, &err);
    R_->showPrintDialog = true;
    if (!ok) {
        if (!err.isEmpty()) throw std::runtime_error(err.toStdString());
        return;
    }
    emit R_->afterPrintReport();
}

void TData_Imprission::RAfterPrintReport() {
    Numeroter_Facture_Route();
    Copie_PDF();
}

void TData_Imprission::Numeroter_Facture_Route() {
    if (F_C1().compare(QLatin1String("C"), Qt::CaseInsensitive) != 0 ||
        Op1().compare(QLatin1String("F"), Qt::CaseInsensitive) != 0 ||
        !Name_File_PDF.startsWith(QLatin1String("Facture_Route_")))
        return;
    int annee = 0, numero = 0;
    bool saisi = false;
    if (TF_Imprimer* dlg = Dialogue_Imprimer()) saisi = dlg->ReadInvoiceNumber(annee, numero);
    const QVariant nulInt{QMetaType::fromType<int>()};
    db::Connection& c = data::Data1->C1;
    try {
        db::Transaction tx(c);
        c.exec(QStringLiteral(
                   "SELECT * FROM p_facture_route_numeroter(:f_c, :op, CAST(:num AS integer), "
                   "CAST(:date_f AS date), CAST(:annee AS integer), CAST(:numero AS integer), :mode)"),
               {{QStringLiteral("f_c"), QStringLiteral("C")},
                {QStringLiteral("op"), QStringLiteral("F")},
                {QStringLiteral("num"), Num1()},
                {QStringLiteral("date_f"),
                 Date_Facture_Route.isValid() ? QVariant(Date_Facture_Route) : QVariant()},
                {QStringLiteral("annee"), saisi ? QVariant(annee) : nulInt},
                {QStringLiteral("numero"), saisi ? QVariant(numero) : nulInt},
                {QStringLiteral("mode"), Date_Facture_Mode_reg}});
        tx.commit();
    } catch (const db::DbError& e) {
        if (e.isConnectionLost()) throw;
        // A number another invoice holds is refused; the print itself is done.
        ui::ShowError(e.message());
    }
    Facture_Route->Close();
    Facture_Route_Existe->Close();
}

void TData_Imprission::Copie_PDF() {
    if (!SAVE_PDF) return;
    QString erreur;
    try {
        db::Dataset* sp = data::Data1->Societe_Parametres;
        if (!sp->Active()) sp->Open();
        if (!data::TParametres_Societe(sp).Save_PDF()) return;
        const QString dossier = Dossier_PDF(os::dataRoot(), data::Data1->GetDateServer_MSSQL());
        if (!QDir().mkpath(dossier))
            throw std::runtime_error(("Dossier impossible à créer : " + dossier).toStdString());
        const QString chemin = QDir(dossier).filePath(Nom_Document() + QStringLiteral(".pdf"));
        if (!data::printModuleLink().preparerSurement(*R_)) return;
        if (!report::exportPdf(*R_, chemin, &erreur) && erreur.isEmpty()) erreur = chemin;
    } catch (const db::DbError& e) {
        if (e.isConnectionLost()) throw;
        erreur = e.message();
    } catch (const std::exception& e) {
        erreur = QString::fromUtf8(e.what());
    }
    if (!erreur.isEmpty())
        ui::ShowWarning(QStringLiteral("La copie PDF n'a pas pu être enregistrée : ") + erreur,
                        QStringLiteral("PDF"));
}

QString TData_Imprission::Nom_Document() const {
    const bool doc = Operation_ && Operation_->Active() && !Operation_->IsEmpty();
    const QString fc = doc ? Operation_->FieldByName("F_C")->AsString() : F_C1();
    const QString op = doc ? Operation_->FieldByName("Op")->AsString() : Op1();
    QString numFact, nom;
    if (doc) {
        numFact = Operation_->FieldByName(QStringLiteral("Num_Fact"))->AsString();
        nom = Operation_->FieldByName(QStringLiteral("Nom"))->AsString();
    }
    QString n = Nom_Fichier_PDF(fc, op, numFact, Num1(), nom, Name_File_PDF);
    n.chop(4); // ".pdf"
    return n;
}

void TData_Imprission::RClosePreview() {
    Name_File_PDF.clear();
    SAVE_PDF = false;
}

} // namespace korvel::printing
