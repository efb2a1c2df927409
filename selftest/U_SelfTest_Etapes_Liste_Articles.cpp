// The price queries step, as far as the article list and the reorder dialog go: the
// ten price columns of the list, named by their labels, and a reorder line that keeps
// levels 7 and 10.
#include "catalogue/U_Article.h"
#include "catalogue/U_Commande_Qte_Min.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"

#include <QLabel>
#include <QLineEdit>
#include <memory>

namespace korvel::selftest {

namespace {

// Nombre_Prix at 10 during the step, put back whatever happens.
class DixPrix {
public:
    DixPrix()
        : m_avant(data::Data1->Societe_Parametres->FieldByName(QStringLiteral("Nombre_Prix"))->Value()) {
        ecrire(10);
    }
    ~DixPrix() {
        try {
            ecrire(m_avant);
        } catch (const std::exception& e) {
            SelfTestLog(QStringLiteral("  Nombre_Prix non remis : ") + QString::fromUtf8(e.what()));
        }
    }

private:
    static void ecrire(const QVariant& v) {
        db::Dataset* p = data::Data1->Societe_Parametres;
        p->Edit();
        p->FieldByName(QStringLiteral("Nombre_Prix"))->setValue(v);
        p->Post();
    }
    QVariant m_avant;
};

void Liste_Dix_Colonnes() {
    auto f = std::make_unique<catalogue::TF_Article>(MainWindow());
    ui::FinishForm(f.get());
    f->show();
    WaitUntil([&] { return f->recherchesLancees() > 0 && !f->rechercheEnCours() && ListsRead(f.get()); });
    f->FormShow();
    WaitUntil([&] { return !f->rechercheEnCours() && ListsRead(f.get()); });
    const data::TParametres_Societe par = data::Parametres();
    bool ok = true;
    for (int i = 1; i <= 10; ++i) {
        const ui::GridColumn* c =
            f->G_Article->columnOfField(QStringLiteral("Prix_") + data::Format_Deux_Chiffres(i));
        ok = ok && c && c->isVisible() && c->caption() == par.Libelle_Prix(i);
    }
    SelfTestResult(QStringLiteral("10 prix ecrans : Articles, 10 colonnes visibles et nommees"), ok);
}

void Commande_Garde_Les_Prix() {
    db::Connection& c = c1();
    c.exec(
        QStringLiteral("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Prix_01, Bloque_1, Bloque_2, "
                       "Bloque_3, Bloque_4) VALUES ('ST_P10', 'ST 10 prix', 0, 0, 11, 0, 0, 0, 0) "
                       "ON CONFLICT DO NOTHING"));
    c.exec(QStringLiteral("UPDATE Article SET Prix_Achat=100, Prix_01=111, Prix_07=707, Prix_10=1010 "
                          "WHERE Ref='ST_P10'"));
    if (c.scalar(QStringLiteral("SELECT count(*) FROM Fournisseur_Client WHERE F_C='F'")).toInt() == 0)
        c.exec(QStringLiteral(
            "INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('F', 1, 'Fournisseur test')"));
    const int code =
        c.scalar(QStringLiteral("SELECT coalesce(min(Code), 0) FROM Fournisseur_Client WHERE F_C='F'"))
            .toInt();
    const QString supprimer =
        QStringLiteral("DELETE FROM Operation_Lig WHERE F_C='F' AND Op='C' AND Ref='ST_P10'");
    c.exec(supprimer);
    auto d = std::make_unique<catalogue::TF_Commande_Qte_Min>(MainWindow());
    ui::FinishForm(d.get());
    d->Q()->Close();
    d->L_Ref()->setText(QStringLiteral("ST_P10"));
    d->Article()->ParamByName(QStringLiteral("Ref1")).setValue(QStringLiteral("ST_P10"));
    d->Article()->Open();
    d->Q()->ParamByName(QStringLiteral("Ref1")).setValue(QStringLiteral("ST_P10"));
    d->Q()->ParamByName(QStringLiteral("Ref2")).setValue(QStringLiteral("ST_P10"));
    d->Code_Four = QString::number(code);
    d->show();
    WaitPumpingUntil([&d] { return d->Charge(); }, 10000);
    d->Qte->setText(QStringLiteral("3"));
    d->OKClick();
    WaitUntil([&] { return ListsRead(d.get()); });
    d.reset();
    const db::Result r = c.exec(QStringLiteral("SELECT Prix_07, Prix_10 FROM Operation_Lig "
                                               "WHERE F_C='F' AND Op='C' AND Ref='ST_P10'"));
    SelfTestResult(QStringLiteral("Commande Qte Min : la ligne de commande garde les prix 07 et 10"),
                   r.rowCount() == 1 && Money::fromVariant(r.value(0, 0)) == Money::fromInt(707) &&
                       Money::fromVariant(r.value(0, 1)) == Money::fromInt(1010));
    c.exec(supprimer);
}

} // namespace

void Etape_Requetes_des_prix() {
    DixPrix garde;
    Liste_Dix_Colonnes();
    Etape_Requetes_des_prix_ouvertes();
    Commande_Garde_Les_Prix();
}

} // namespace korvel::selftest
