// Step "Ecrans regroupes, selon les taches": the purchase and consumption statement and
// the invoice list, each one window for two commands, with its mode chooser only for a
// user who holds both, each mode listing (and deleting) its own side only.
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Etat_Achats.h"
#include "data/U_Data1.h"
#include "documents/U_Facture_de_Routes.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridServerModel.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"

#include <QComboBox>
#include <QToolButton>
#include <memory>

namespace korvel::selftest {

namespace {

using documents::TF_Facture_de_Routes;

db::Connection& connexionRegroupes() {
    if (!data::Data1 || !data::Data1->C1.isOpen())
        throw db::DbError(QStringLiteral("Data1.C1 n'est pas connecte"));
    return data::Data1->C1;
}

std::unique_ptr<TF_Facture_de_Routes> listeFactures(documents::TModeFacture mode) {
    TF_Facture_de_Routes::PrepareMode(mode);
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_Facture_de_Routes"), MainWindow()));
    std::unique_ptr<TF_Facture_de_Routes> f(qobject_cast<TF_Facture_de_Routes*>(w.get()));
    if (!f) throw db::DbError(QStringLiteral("TF_Facture_de_Routes n'existe pas"));
    w.release();
    ui::FinishForm(f.get());
    f->show();
    WaitUntil([&f] { return f->isVisible() && ListsRead(f.get()); });
    return f;
}

int compteFactures(const QString& sql) {
    return SelfTestScalar(sql).toInt();
}

bool colonneReduction(TF_Facture_de_Routes* f) {
    ui::GridColumn* c = f->G_Facture_Route->column(QStringLiteral("G_Facture_RouteReduction_Fact_Route"));
    return c && c->isVisible();
}

// The button stays off however the step ends: left off, the user would lose the command.
struct BoutonRemis {
    QToolButton* b;
    ~BoutonRemis() {
        if (b) b->setEnabled(true);
    }
};

using accounting::TF_Etat_Achats;
using accounting::TModeEtat;

std::unique_ptr<TF_Etat_Achats> etatAchats(TModeEtat mode) {
    TF_Etat_Achats::setModeEnAttente(mode);
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_Etat_Achats"), MainWindow()));
    std::unique_ptr<TF_Etat_Achats> f(qobject_cast<TF_Etat_Achats*>(w.get()));
    if (!f) throw db::DbError(QStringLiteral("TF_Etat_Achats n'existe pas"));
    w.release();
    ui::FinishForm(f.get());
    f->show();
    WaitUntil([&f] { return f->isVisible(); });
    return f;
}

// Whether a row of the statement's first page holds `ref`.
bool etatListe(TF_Etat_Achats* f, const QString& ref) {
    ui::GridServerModel* m = f->G_Etat_Achats->serverModel();
    if (!m) return false;
    for (int r = 0; r < m->rowCount() && m->isRowLoaded(r); ++r)
        if (m->value(r, QStringLiteral("Ref")).toString() == ref) return true;
    return false;
}

void calculerEtat(TF_Etat_Achats* f) {
    f->ValiderClick();
    WaitUntil([f] { return f->calcule(); });
}

// 1. The latest validated purchase, dated today, beside a supplier return of its number
// that holds a line of ST_D.
void preparerRetourMemeNumero(db::Connection& c) {
    const int n = compteFactures(QStringLiteral(
        "SELECT coalesce(max(Num), 0) FROM Operation WHERE F_C = 'F' AND Op = 'F' AND Valide = 1"));
    const db::Params p{{QStringLiteral("n"), n}};
    c.exec(QStringLiteral("INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op) VALUES ('F', 'A', :n, 0, "
                          "localtimestamp) ON CONFLICT DO NOTHING"),
           p);
    c.exec(QStringLiteral("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                          "Prix_Vente, Stocker) VALUES ('F', 'A', :n, 0, 'ST_D', 1, 1, 0, 1) "
                          "ON CONFLICT DO NOTHING"),
           p);
    c.exec(QStringLiteral(
               "UPDATE Operation SET Date_Op = localtimestamp WHERE F_C = 'F' AND Op = 'F' AND Num = :n"),
           p);
}

void Etape_Ecrans_regroupes_etat_achats() {
    preparerRetourMemeNumero(connexionRegroupes());
    {
        auto f = etatAchats(TModeEtat::meAchats);
        SelfTestResult(QStringLiteral("Etat : liste visible avec les 2 taches"), f->C_Mode->isVisible());
        f->D1->setDate(QDate::currentDate().addDays(-1));
        f->D2->setDate(QDate::currentDate());
        calculerEtat(f.get());
        CaptureControlToFile(f.get(), QStringLiteral("14_etat_achats"));
        SelfTestResult(QStringLiteral("Etat Achats : l'achat est liste"),
                       etatListe(f.get(), QStringLiteral("ST_M")));
        SelfTestResult(QStringLiteral("Etat Achats : le retour au meme numero n'y est pas"),
                       f->G_Etat_Achats->serverModel() && !etatListe(f.get(), QStringLiteral("ST_D")));
        f->AppliquerMode(TModeEtat::meConsomation);
        calculerEtat(f.get());
        SelfTestResult(QStringLiteral("Etat Consomation : s'ouvre dans le meme ecran"),
                       f->G_Etat_Achats->serverModel() && f->Mode == TModeEtat::meConsomation);
        CaptureControlToFile(f.get(), QStringLiteral("15_etat_consomation"));
    }
    // 3. A user without the consumption command: the purchases only, no chooser.
    QToolButton* conso =
        shell::F_PRINCIPAL ? shell::F_PRINCIPAL->bouton(QStringLiteral("B_Etat_Consomation")) : nullptr;
    BoutonRemis remis{conso};
    if (conso) conso->setEnabled(false);
    auto f = etatAchats(TModeEtat::meAchats);
    SelfTestResult(QStringLiteral("Etat : une seule tache, pas de liste"), conso && !f->C_Mode->isVisible());
}

} // namespace

void Etape_Ecrans_regroupes_factures() {
    Etape_Ecrans_regroupes_etat_achats();
    db::Connection& c = connexionRegroupes();
    struct Fin {
        db::Connection& c;
        ~Fin() {
            try {
                c.execSimple(QStringLiteral("DELETE FROM Facture_Route WHERE Annee = 2098"));
            } catch (const std::exception& e) {
                SelfTestLog(QStringLiteral("  nettoyage : ") + QString::fromUtf8(e.what()));
            }
        }
    } fin{c};
    // 4. A declared purchase invoice, beside a client one of the same number.
    const int n = compteFactures(
        QStringLiteral("SELECT coalesce(max(Num), 0) FROM Operation WHERE F_C = 'F' AND Op = 'F' AND "
                       "Valide = 1"));
    const int m =
        compteFactures(QStringLiteral("SELECT coalesce(max(Num_Fact_Route), 0) + 1 FROM Facture_Route"));
    c.exec(QStringLiteral("INSERT INTO Facture_Route (Annee, Num_Fact_Route, F_C, Op, Num, Date_F) VALUES "
                          "(2098, :m, 'F', 'F', :n, current_date), (2098, :m2, 'C', 'F', :n2, current_date)"),
           {{QStringLiteral("m"), m},
            {QStringLiteral("n"), n},
            {QStringLiteral("m2"), m + 1},
            {QStringLiteral("n2"), n}});

    // 5. The purchase mode, then the road invoices in the same window.
    {
        auto f = listeFactures(documents::mfAchat);
        SelfTestResult(QStringLiteral("Factures : liste visible avec les 2 taches"), f->C_Mode->isVisible());
        SelfTestResult(
            QStringLiteral("Factures d'achat : uniquement les fournisseurs"),
            f->Facture_Route->Locate(QStringLiteral("Annee;Num_Fact_Route"), {2098, m}) &&
                f->Facture_Route->RecordCount() ==
                    compteFactures(QStringLiteral("SELECT COUNT(*) FROM Facture_Route WHERE F_C = 'F'")));
        SelfTestResult(QStringLiteral("Factures d'achat : pas de colonne reduction"),
                       !colonneReduction(f.get()));
        CaptureControlToFile(f.get(), QStringLiteral("16_factures_achat"));
        f->AppliquerMode(documents::mfRoute);
        WaitUntil([&f] { return ListsRead(f.get()); });
        SelfTestResult(
            QStringLiteral("Factures de route : uniquement les clients"),
            f->Facture_Route->RecordCount() ==
                compteFactures(QStringLiteral("SELECT COUNT(*) FROM Facture_Route WHERE F_C = 'C'")));
        SelfTestResult(QStringLiteral("Factures de route : colonne reduction"), colonneReduction(f.get()));
        // What the list selects is of its side, and a delete goes by the whole key: the
        // supplier record of the same number stays.
        const bool cote =
            f->Facture_Route->ParamByName(QStringLiteral("Cote")).Value.toString() == QLatin1String("C");
        documents::Supprimer_Factures_Route(c, {{QStringLiteral("C"), QStringLiteral("F"), n, 2098}});
        SelfTestResult(
            QStringLiteral("Suppression : limitee au bon type"),
            cote &&
                compteFactures(QStringLiteral("SELECT COUNT(*) FROM Facture_Route WHERE Annee = 2098 AND "
                                              "F_C = 'C'")) == 0 &&
                compteFactures(QStringLiteral("SELECT COUNT(*) FROM Facture_Route WHERE Annee = 2098 AND "
                                              "F_C = 'F'")) == 1);
    }

    // 6. A user without the purchase command: no chooser.
    QToolButton* achat =
        shell::F_PRINCIPAL ? shell::F_PRINCIPAL->bouton(QStringLiteral("B_Facture_Achat")) : nullptr;
    BoutonRemis remis{achat};
    if (achat) achat->setEnabled(false);
    auto f = listeFactures(documents::mfRoute);
    SelfTestResult(QStringLiteral("Factures : une seule tache, pas de liste"),
                   achat && !f->C_Mode->isVisible());
}

} // namespace korvel::selftest
