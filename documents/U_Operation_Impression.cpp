// Printing from the editor: the print dialog's choices of the kind, the document
// menu's print items, tickets and barcode labels, all through the print module.
#include "data/U_Data1.h"
#include "data/U_Impression_Module.h"
#include "documents/Commandes.h"
#include "documents/ImpressionChoix.h"
#include "documents/ImpressionModule.h"
#include "documents/U_Date_de_Commande.h"
#include "documents/U_Operation.h"
#include "documents/U_Qte_Code_a_Barre.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/MessageBox.h"
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <optional>
#include <stdexcept>

namespace korvel::documents {

namespace {

QString texte(QObject* o) {
    if (!o) return {};
    if (auto* e = qobject_cast<QLineEdit*>(o)) return e->text();
    for (const char* p : {"text", "currentText", "value"}) {
        const QVariant v = o->property(p);
        if (v.isValid()) return v.toString();
    }
    return {};
}

// A count typed by the user: a text that is no number is an error; a quantity is truncated.
int entier(const QString& t) {
    const std::optional<Money> n = Money::tryParse(t.trimmed());
    if (!n) throw std::invalid_argument(("'" + t + "' n'est pas une valeur entière correcte").toStdString());
    return NombreEtiquettes(*n);
}

} // namespace

void TF_Operation::connecterImpression() {
    auto brancher = [this](const char* name, auto slot) {
        if (auto* a = findChild<QAction*>(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, slot);
    };
    connect(Imprimer2, &QPushButton::clicked, this, &TF_Operation::ImprimerClick);
    connect(B_Ticket, &QPushButton::clicked, this, &TF_Operation::B_TicketClick);
    brancher("Imprimer", &TF_Operation::ImprimerClick);
    brancher("Imprimer_Facture", &TF_Operation::Imprimer_FactureClick);
    brancher("Imprimer_BL", &TF_Operation::Imprimer_BLClick);
    brancher("Imprimer_BL_CF_NS", &TF_Operation::Imprimer_BL_CF_NSClick);
    brancher("Imprimer_BL_Son_Ref", &TF_Operation::Imprimer_BL_Son_RefClick);
    brancher("Imprimer_Facture_Son_Ref", &TF_Operation::Imprimer_Facture_Son_RefClick);
    brancher("Imprimer_Destockage", &TF_Operation::Imprimer_DestockageClick);
    brancher("Imprimer_Facture_Route", &TF_Operation::Imprimer_Facture_RouteClick);
    brancher("Ticket_Command", &TF_Operation::Ticket_CommandClick);
    brancher("Imprimer_Ticket", &TF_Operation::Imprimer_TicketClick);
    brancher("Imprimer_Ticket_Avec_Solde", &TF_Operation::Imprimer_Ticket_Avec_SoldeClick);
    brancher("Imprimer_Ticket_Sans_Solde", &TF_Operation::Imprimer_Ticket_Sans_SoldeClick);
    brancher("Imprimer_roul_CodeBarre1", &TF_Operation::Imprimer_roul_CodeBarre1Click);
    brancher("ImprimerCodeBarreG", &TF_Operation::ImprimerCodeBarreGClick);
    brancher("ImprimerCodeBarre1", &TF_Operation::ImprimerCodeBarre1Click);
    brancher("ImprimerCodeBarreG1", &TF_Operation::ImprimerCodeBarreG1Click);
    brancher("ImprimerCodeBarre2", &TF_Operation::ImprimerCodeBarre2Click);
    brancher("ImprimerCodeBarreG2", &TF_Operation::ImprimerCodeBarreG2Click);
    // The menu's print items act on this document.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        if (data::Data1) ModuleImpression().Preparer_Operation(F_C, Op, Num);
    });
}

void TF_Operation::RechercheClick() {
    PopupMenu1->popup(QCursor::pos());
}

void TF_Operation::ImprimerClick() {
    data::IData_Imprission& m = ModuleImpression();
    m.Preparer_Operation(F_C, Op, Num);
    std::unique_ptr<QDialog> dlg = DialogueParNom(QStringLiteral("TF_Imprimer"), this);
    if (!dlg) return;
    QObject* ss = dlg->findChild<QObject*>(QStringLiteral("ss"));
    if (!ss) throw std::runtime_error("TF_Imprimer sans choix");
    QStringList items;
    for (const TChoixImpression& c : ChoixImpression(FOpMode))
        items << c.caption;
    ss->setProperty("Items", items);
    if (FOpMode == omCF) QMetaObject::invokeMethod(dlg.get(), "Ajouter_Facture_Speciale");
    if (FOpMode == omCP) {
        ss->setProperty("ItemIndex", 0);
        if (auto* w = dlg->findChild<QWidget*>(QStringLiteral("PP"))) w->setVisible(true);
    }
    if (FOpMode == omFC)
        if (auto* w = dlg->findChild<QWidget*>(QStringLiteral("PP_Imprimer_Prix_Achat"))) w->setVisible(true);
    TEnteteImpression ouvert(m);
    if (dlg->exec() != QDialog::Accepted) return;
    const int i = ss->property("ItemIndex").toInt();
    const QStringList shown = ss->property("Items").toStringList();
    const TChoixImpression c = ChoixAuRang(FOpMode, i, shown.value(i));
    if (c.procedure.isEmpty()) return;
    switch (c.action) {
    case TActionImpression::BL_Credit: {
        const Money max = MontantImpression(m.Fournisseur_Client(), "Solde_Max");
        if (SoldeMaxDepasse(max, MontantImpression(m.Operation(), "Nouveau_Solde"))) {
            ui::ShowMessage(MessageSoldeMax(max), this);
            return;
        }
        ImprimerProcedure(m, c.procedure);
        break;
    }
    case TActionImpression::Bon_De_Commande: {
        auto date = std::make_unique<TF_Date_de_Commande>(this);
        ui::FinishForm(date.get());
        Operation->Edit();
        date->setOperation(Operation);
        if (date->exec() != QDialog::Accepted) {
            Operation->Cancel();
            return;
        }
        try {
            date->Enregistrer();
            Operation->Post();
        } catch (...) {
            Operation->Cancel();
            throw;
        }
        m.Operation()->Refresh();
        ImprimerProcedure(m, c.procedure);
        break;
    }
    case TActionImpression::Procedure:
        ImprimerProcedure(m, c.procedure);
        break;
    }
}

void TF_Operation::imprimerMenu(const QString& procedure) {
    data::IData_Imprission& m = ModuleImpression();
    m.Preparer_Operation(F_C, Op, Num);
    TEnteteImpression ouvert(m);
    ImprimerProcedure(m, procedure);
}

void TF_Operation::Imprimer_BLClick() {
    imprimerMenu(QStringLiteral("Imprimer_BL_CF_proc"));
}
void TF_Operation::Imprimer_BL_CF_NSClick() {
    imprimerMenu(QStringLiteral("Imprimer_BL_CF_NS_proc"));
}
void TF_Operation::Imprimer_BL_Son_RefClick() {
    imprimerMenu(QStringLiteral("Imprimer_BL_Son_Ref_CF_proc"));
}
void TF_Operation::Imprimer_Facture_Son_RefClick() {
    imprimerMenu(QStringLiteral("Imprimer_Facture_Son_Ref_FF_proc"));
}
void TF_Operation::Imprimer_Facture_RouteClick() {
    imprimerMenu(QStringLiteral("Imprimer_fact_route_proc"));
}
void TF_Operation::Imprimer_DestockageClick() {
    static const QHash<int, QString> p = {{omCF, QStringLiteral("Imprimer_Destockage_CF_proc")},
                                          {omCA, QStringLiteral("Imprimer_Destockage_CA_proc")},
                                          {omFF, QStringLiteral("Imprimer_Destockage_FF_proc")}};
    if (p.contains(FOpMode)) imprimerMenu(p.value(FOpMode));
}
void TF_Operation::Imprimer_FactureClick() {
    static const QHash<int, QString> p = {{omCF, QStringLiteral("Imprimer_facture_proc")},
                                          {omCA, QStringLiteral("Imprimer_Facture_CA_proc")},
                                          {omCC, QStringLiteral("Imprimer_Facture_CC_proc")},
                                          {omCP, QStringLiteral("Imprimer_fact_route_proc")},
                                          {omFF, QStringLiteral("Imprimer_Facture_FF_proc")},
                                          {omFA, QStringLiteral("Imprimer_Facture_FA_proc")},
                                          {omFC, QStringLiteral("Imprimer_Facture_FC_proc")}};
    imprimerMenu(p.value(FOpMode));
}

void TF_Operation::B_TicketClick() {
    ImprimerTicket(this, F_C, Op, Num, [this] { Fournisseur_Client->Refresh(); });
}

void TF_Operation::ticket(const QString& modele, bool direct, const QString& imprimante) {
    data::IData_Imprission& m = ModuleImpression();
    m.Preparer_Operation(F_C, Op, Num);
    TEnteteImpression ouvert(m);
    m.Imprission_save_Store(QStringLiteral("Store"), modele);
    data::Data1->Imprimer_model_ALL(*m.R(), direct, imprimante);
}

void TF_Operation::Imprimer_Ticket_Avec_SoldeClick() {
    ticket(QStringLiteral("R_Ticket_S"), false, QStringLiteral("Ticket"));
}

void TF_Operation::Imprimer_Ticket_Sans_SoldeClick() {
    ticket(QStringLiteral("R_Ticket_N"), false, QStringLiteral("Ticket"));
}

void TF_Operation::Ticket_CommandClick() {
    ticket(QStringLiteral("R_Ticket_Command"), true, QStringLiteral("Normal_1"));
}

void TF_Operation::Imprimer_TicketClick() {
    data::IData_Imprission& m = ModuleImpression();
    m.Preparer_Operation(F_C, Op, Num);
    TEnteteImpression ouvert(m);
    m.Imprission_save_Store(QStringLiteral("Store"), QStringLiteral("R_Client_Ticket"));
    std::unique_ptr<QDialog> dlg = DialogueParNom(QStringLiteral("TF_Nombre_Ticket"), this);
    if (!dlg || dlg->exec() != QDialog::Accepted) return;
    const int n = entier(texte(dlg->findChild<QObject*>(QStringLiteral("Nbr"))));
    db::Dataset* t = m.Client_Ticket();
    // The numbered tickets exist only for this print.
    struct Vider {
        db::Dataset* t;
        ~Vider() { t->EmptyDataSet(); }
    } vider{t};
    t->EmptyDataSet();
    for (int i = 1; i <= n; ++i) {
        t->Append();
        t->FieldByName(QStringLiteral("Num"))->setValue(i);
        t->FieldByName(QStringLiteral("Total_Num"))->setValue(n);
        t->Post();
    }
    t->First();
    data::Data1->Imprimer_model_ALL(*m.R(), false, QStringLiteral("Normal_1"));
}

// ---- Barcode labels ----

void TF_Operation::etiquettes(bool grand, bool depuisLigne, bool parLigne) {
    data::IData_Imprission& m = ModuleImpression();
    db::Dataset* source = depuisLigne ? Operation_Lig : Article;
    if (!source->Active() || source->IsEmpty()) return;
    m.Imprission_save_Store(QStringLiteral("Store"), grand ? QStringLiteral("R_BARRE_CODE_Roul_G")
                                                           : QStringLiteral("R_BARRE_CODE_Roul"));
    m.Lier_Etiquettes(source);
    TF_Qte_Code_a_Barre dlg(this);
    ui::FinishForm(&dlg);
    if (parLigne) {
        dlg.Qte->setVisible(false);
        if (auto* l = dlg.findChild<QWidget*>(QStringLiteral("Label1"))) l->setVisible(false);
    } else {
        // A line's quantity, or the article's stock (as text on the large labels).
        const Money q = source->FieldByName(QStringLiteral("Qte"))->AsMoney();
        dlg.Qte->setText(grand && !depuisLigne ? q.toPlainString() : QString::number(NombreEtiquettes(q)));
    }
    if (dlg.exec() != QDialog::Accepted) return;
    const QString niveau = dlg.categorie();
    const bool affichePrix = dlg.Affiche_Prix->isChecked();
    auto imprimer = [&](int n) {
        db::Field* p = niveau.isEmpty() ? nullptr : source->FindField(niveau);
        const double prix = p ? p->AsMoney().toDouble() : 0.0;
        db::Field* cb = source->FindField(QStringLiteral("Code_Barre"));
        const QString ref = source->FieldByName(QStringLiteral("Ref"))->AsString();
        const QString code = cb ? cb->AsString() : QString();
        if (grand)
            data::Data1->imprimer_code_a_barre_roul_G(
                ref, source->FieldByName(QStringLiteral("Designation"))->AsString(), prix, code, n, QString(),
                affichePrix);
        else
            data::Data1->imprimer_code_a_barre_roul(ref, prix, code, n, QString(), affichePrix);
    };
    if (!parLigne) {
        imprimer(entier(dlg.Qte->text()));
        return;
    }
    // One roll per line, the line's quantity as its count; the first line is current again after.
    struct Premiere {
        db::Dataset* d;
        ~Premiere() { d->First(); }
    } premiere{source};
    for (source->First(); !source->Eof(); source->Next())
        imprimer(NombreEtiquettes(source->FieldByName(QStringLiteral("Qte"))->AsMoney()));
}

void TF_Operation::ImprimerCodeBarre1Click() {
    if (FOpMode == omCA || FOpMode == omFA) return;
    etiquettes(false, FOpMode == omFF, false);
}
void TF_Operation::ImprimerCodeBarreG1Click() {
    if (FOpMode == omCA || FOpMode == omFA) return;
    etiquettes(true, FOpMode == omFF, false);
}
void TF_Operation::ImprimerCodeBarre2Click() {
    etiquettes(false, false, false);
}
void TF_Operation::ImprimerCodeBarreG2Click() {
    etiquettes(true, false, false);
}
void TF_Operation::Imprimer_roul_CodeBarre1Click() {
    etiquettes(false, true, true);
}
void TF_Operation::ImprimerCodeBarreGClick() {
    etiquettes(true, true, true);
}

} // namespace korvel::documents
