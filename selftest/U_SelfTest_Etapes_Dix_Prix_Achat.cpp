// Step "Dix prix : tous les ecrans", the documents' part: a purchase typed in the editor
// whose sale levels follow the company's margins, and a merge of sales that keeps
// levels 7 and 10 on the merged line.
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Document_Serveur.h"
#include "documents/U_Operation.h"
#include "documents/U_Recherche_Operation_Actions.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Retry.h"
#include "selftest/U_SelfTest_Editeur_Lot.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"

#include <QPointer>

namespace korvel::selftest {

namespace {

db::Connection& connexionDixPrixAchat() {
    if (!data::Data1 || !data::Data1->C1.isOpen())
        throw db::DbError(QStringLiteral("Data1.C1 n'est pas connecte"));
    return data::Data1->C1;
}

void ecrireParametreAchat(const QString& field, const QVariant& v) {
    db::Dataset* p = data::Data1->Societe_Parametres;
    p->Edit();
    p->FieldByName(field)->setValue(v);
    p->Post();
}

bool editeurAchatAuRepos(documents::TF_Operation* f) {
    return !f->Operation_Lig->isExecuting() && ListsRead(f) && RechercheEditeurFinie(f);
}

} // namespace

void Etape_Dix_prix_ecrans_achat_marges() {
    // 5. With "Prix Vente Arrivage", a purchase price typed on a line sets every level by
    // the company's margins.
    db::Connection& c = connexionDixPrixAchat();
    const QVariant arrivage =
        data::Data1->Societe_Parametres->FieldByName(QStringLiteral("Prix_Vente_Arivage"))->Value();
    ecrireParametreAchat(QStringLiteral("Prix_Vente_Arivage"), 1);
    int n = 0;
    struct Fin {
        db::Connection& c;
        QVariant v;
        const int& n;
        ~Fin() {
            try {
                ecrireParametreAchat(QStringLiteral("Prix_Vente_Arivage"), v);
                c.exec(QStringLiteral("DELETE FROM Operation_Lig WHERE F_C = 'F' AND Op = 'F' AND Num = :n"),
                       {{QStringLiteral("n"), n}});
            } catch (const std::exception& e) {
                SelfTestLog(QStringLiteral("  achat marges non nettoye : ") + QString::fromUtf8(e.what()));
            }
        }
    } fin{c, arrivage, n};
    data::Data1->Cree_Operation(true, QStringLiteral("F"), QStringLiteral("F"), n);
    documents::TF_Operation* f = nullptr;
    WaitUntil([&] {
        return (f = FindDocumentEditor(QStringLiteral("F"), QStringLiteral("F"), n)) &&
               RechercheEditeurFinie(f);
    });
    SelfTestResult(QStringLiteral("10 prix ecrans : facture d'achat ouverte"), f != nullptr);
    if (!f) return;
    QPointer<documents::TF_Operation> vivant(f);
    SetDocumentPartner(
        f, SelfTestScalar(
               QStringLiteral("SELECT coalesce(min(Code), 0) FROM Fournisseur_Client WHERE F_C = 'F'"))
               .toInt());
    if (!vivant) return;
    f->Nom1Exit();
    WaitUntil([&] { return !vivant || editeurAchatAuRepos(f); });
    if (!vivant) return;
    const QString ligne = QStringLiteral(
        "SELECT count(*) FROM Operation_Lig WHERE F_C = 'F' AND Op = 'F' AND Num = :n AND Ref = 'ST_P10'");
    f->Chargement_Article(QStringLiteral("ST_P10"), Money::fromInt(100), data::TPrixVente{}, QString(), 0,
                          Money());
    WaitUntil(
        [&] {
            return !vivant ||
                   (SelfTestScalar(ligne, {{QStringLiteral("n"), n}}).toInt() > 0 && editeurAchatAuRepos(f));
        },
        5000);
    if (!vivant) return;
    if (f->Operation_Lig->Locate(QStringLiteral("Ref"), {QStringLiteral("ST_P10")}, true)) {
        f->Operation_Lig2Prix_AchatPropertiesValidate(QStringLiteral("100"));
        WaitUntil([&] { return !vivant || editeurAchatAuRepos(f); });
    }
    SelfTestResult(
        QStringLiteral("10 prix ecrans : achat, prix et marges 07 et 10 par les marges (40 % et 55 %)"),
        SelfTestScalar(ligne + QStringLiteral(" AND Prix_07 = 140 AND Prix_10 = 155 AND Prix_01 = 110 AND "
                                              "Marge_07 = 40 AND Marge_10 = 55"),
                       {{QStringLiteral("n"), n}})
                .toInt() == 1);
    SelfTestLog(
        QStringLiteral("  achat marges : ") +
        SelfTestScalar(QStringLiteral("SELECT CONCAT('PA=', Prix_Achat, ' P01=', Prix_01, ' P07=', "
                                      "Prix_07, ' P10=', Prix_10, ' M07=', Marge_07) FROM Operation_Lig "
                                      "WHERE F_C = 'F' AND Op = 'F' AND Num = :n AND Ref = 'ST_P10' "
                                      "LIMIT 1"),
                       {{QStringLiteral("n"), n}})
            .toString());
}

void Etape_Dix_prix_ecrans_regroupement() {
    // 7. Two validated sales of a client merged as the document search merges them: the
    // merged line keeps levels 7 and 10.
    db::Connection& c = connexionDixPrixAchat();
    c.execSimple(QStringLiteral(
        "INSERT INTO Fournisseur_Client (F_C, Code, Nom) SELECT 'C', 1, 'Client test' WHERE NOT "
        "EXISTS (SELECT 1 FROM Fournisseur_Client WHERE F_C = 'C' AND Code > 0)"));
    const int code = SelfTestScalar(QStringLiteral("SELECT Code FROM Fournisseur_Client WHERE F_C = 'C' AND "
                                                   "Code > 0 ORDER BY Code LIMIT 1"))
                         .toInt();
    const auto vente = [&c, code] {
        const int m = c.scalar(QStringLiteral("SELECT Insert_Operation('C', 'F', 'Admin')")).toInt();
        c.exec(QStringLiteral("UPDATE Operation SET Code = :c, Valide = 1 WHERE F_C = 'C' AND Op = 'F' AND "
                              "Num = :m"),
               {{QStringLiteral("c"), code}, {QStringLiteral("m"), m}});
        return m;
    };
    const int m = vente();
    c.exec(QStringLiteral(
               "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
               "Prix_Vente, Prix_01, Prix_07, Prix_10, Stocker, N_Lot, Peremp, Taxe_tva) VALUES ('C', "
               "'F', :m, -1, 'ST_P10', 2, 10, 77, 11, 77, 1010, 1, '', '3000-01-01', 0)"),
           {{QStringLiteral("m"), m}});
    const int m2 = vente();
    int nouveau = 0;
    try {
        nouveau = documents::TRecherche_Operation_Actions(c).Regrouper(
            QStringLiteral("C"), QStringLiteral("F"), {m, m2}, code, QStringLiteral("Admin"));
    } catch (const db::DbError& e) {
        SelfTestLog(QStringLiteral("  regroupement refuse : ") + e.message());
    }
    SelfTestResult(QStringLiteral("10 prix ecrans : regroupement, prix 07 et 10 repris"),
                   nouveau > 0 &&
                       SelfTestScalar(QStringLiteral("SELECT count(*) FROM Operation_Lig WHERE F_C = "
                                                     "'C' AND Op = 'F' AND Num = :n AND Ref = "
                                                     "'ST_P10' AND Prix_07 = 77 AND Prix_10 = 1010"),
                                      {{QStringLiteral("n"), nouveau}})
                               .toInt() == 1);
    // The documents of the merge go again, the validated ones by leave of the base.
    db::runTransaction(c, [&] {
        c.execSimple(QStringLiteral("SET LOCAL korvel.can_delete = 'on'"));
        c.exec(
            QStringLiteral("DELETE FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num IN (:a, :b, :n)"),
            {{QStringLiteral("a"), m}, {QStringLiteral("b"), m2}, {QStringLiteral("n"), nouveau}});
        c.exec(QStringLiteral("DELETE FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num IN (:a, :b, :n)"),
               {{QStringLiteral("a"), m}, {QStringLiteral("b"), m2}, {QStringLiteral("n"), nouveau}});
    });
}

} // namespace korvel::selftest
