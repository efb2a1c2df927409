// Step "Validation partielle": a credit note that returns more than was sold takes
// back only the covered article and names the other; taking back a sale whose credit
// note is still valid returns only the article that the credit note does not hold.
// Driven through the document editor's own validation, its messages read from the
// closer.
#include "data/U_Data1.h"
#include "data/U_Document_Serveur.h"
#include "documents/U_Operation.h"
#include "platform/db/DbError.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include <QApplication>

namespace korvel::selftest {

namespace {

// The open editor of that document, the last one in the list of windows.
documents::TF_Operation* FindSaleEditorByOp(const QString& op, int num) {
    documents::TF_Operation* found = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<documents::TF_Operation*>(w))
            if (f->Operation->Active() && !f->Operation->IsEmpty() &&
                f->Operation->FieldByName(QStringLiteral("F_C"))->AsString() == QLatin1String("C") &&
                f->Operation->FieldByName(QStringLiteral("Op"))->AsString() == op &&
                f->Operation->FieldByName(QStringLiteral("Num"))->AsInteger() == num)
                found = f;
    return found;
}

bool linesRead(const documents::TF_Operation* f) {
    return f->Operation_Lig->Active() && !f->Operation_Lig->isExecuting();
}

bool stocks(const char* a, const char* b) {
    return ArticleStock(QStringLiteral("ST_VP_A")) == Money::parse(QString::fromLatin1(a)) &&
           ArticleStock(QStringLiteral("ST_VP_B")) == Money::parse(QString::fromLatin1(b));
}

void ligne(const QString& op, int num, int origine, const QString& ref, int qte) {
    c1().exec(
        QStringLiteral("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                       "Prix_Vente, Stocker, N_Lot, Peremp, Taxe_tva) VALUES ('C', :o, :n, :origine, :r, :q, "
                       "100, 500, 0, '', '30000101', 0)"),
        {{"o", op}, {"n", num}, {"origine", origine}, {"r", ref}, {"q", qte}});
}

void valider(const QString& op, int num) {
    data::ValiderDocument(c1(), QStringLiteral("C"), op, num);
}

// 2. Two articles of 20 and a client; the client's code.
int articlesEtClient() {
    c1().exec(QStringLiteral(
        "INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) SELECT v.r, v.d, 0, 100 FROM "
        "(VALUES ('ST_VP_A', 'ST partiel A'), ('ST_VP_B', 'ST partiel B')) AS v(r, d) WHERE NOT "
        "EXISTS (SELECT 1 FROM Article a WHERE a.Ref = v.r)"));
    c1().exec(QStringLiteral("UPDATE Article SET Qte = 20 WHERE Ref IN ('ST_VP_A', 'ST_VP_B')"));
    c1().exec(QStringLiteral(
        "INSERT INTO Fournisseur_Client (F_C, Code, Nom) SELECT 'C', 1, 'Client test' WHERE NOT "
        "EXISTS (SELECT 1 FROM Fournisseur_Client WHERE F_C = 'C' AND Code > 0)"));
    return SelfTestScalar(QStringLiteral("SELECT Code FROM Fournisseur_Client WHERE F_C = 'C' AND Code "
                                         "> 0 ORDER BY Code LIMIT 1"))
        .toInt();
}

// 5-6. The credit note validated in the editor.
void avoirDansEditeur(int R) {
    documents::TF_Operation::Ouvrir(QStringLiteral("C"), QStringLiteral("A"), R);
    documents::TF_Operation* avoir = nullptr;
    WaitUntil([&] { return (avoir = FindSaleEditorByOp(QStringLiteral("A"), R)) && linesRead(avoir); });
    SelfTestResult(QStringLiteral("Partiel : avoir ouvert"), avoir != nullptr);
    if (avoir) {
        FermerMessage(6, 3);
        avoir->ValiderClick();
        WaitUntil([] {
            return stocks("17", "19") && LastClosedMessage().contains(QStringLiteral("validation partielle"));
        });
    }
    SelfTestResult(QStringLiteral("Partiel : avoir, A rentre et B refuse"), stocks("17", "19"));
    {
        const QString m = LastClosedMessage();
        SelfTestResult(QStringLiteral("Partiel : avoir, message avec le seul article refuse"),
                       m.contains(QStringLiteral("validation partielle")) &&
                           m.contains(QStringLiteral("ST_VP_B")) && !m.contains(QStringLiteral("ST_VP_A")));
    }
}

// 7. The sale taken back in the editor.
void venteDansEditeur(int S) {
    documents::TF_Operation::Ouvrir(QStringLiteral("C"), QStringLiteral("F"), S);
    documents::TF_Operation* vente = nullptr;
    WaitUntil([&] { return (vente = FindSaleEditorByOp(QStringLiteral("F"), S)) && linesRead(vente); });
    SelfTestResult(QStringLiteral("Partiel : vente ouverte"), vente != nullptr);
    if (vente) {
        FermerMessage(6, 4);
        vente->ValiderClick();
        WaitUntil([] {
            return stocks("17", "20") &&
                   LastClosedMessage().contains(QStringLiteral("dévalidation partielle"));
        });
    }
    SelfTestResult(QStringLiteral("Partiel : devalidation, B revient et A reste"), stocks("17", "20"));
    {
        const QString m = LastClosedMessage();
        SelfTestResult(QStringLiteral("Partiel : devalidation, message avec le seul article reste"),
                       m.contains(QStringLiteral("dévalidation partielle")) &&
                           m.contains(QStringLiteral("ST_VP_A")) && !m.contains(QStringLiteral("ST_VP_B")));
    }
}

} // namespace

void Etape_Validation_partielle() {
    db::Connection& c = c1();
    // 1. The settings as they were, then the average price and no observation window.
    const QString methode =
        SelfTestScalar(QStringLiteral("SELECT Methode_Prix_Achat FROM Societe_Parametres")).toString();
    const int style =
        SelfTestScalar(QStringLiteral("SELECT coalesce(Activer_Style, 0) FROM Societe_Parametres")).toInt();
    c.exec(
        QStringLiteral("UPDATE Societe_Parametres SET Methode_Prix_Achat = 'Prix Moyen', Activer_Style = 0"));
    data::Data1->Societe_Parametres->Refresh();
    struct Remettre {
        QString methode;
        int style;
        ~Remettre() {
            // 9. Whatever happened.
            try {
                c1().exec(QStringLiteral(
                              "UPDATE Societe_Parametres SET Methode_Prix_Achat = :m, Activer_Style = :s"),
                          {{"m", methode}, {"s", style}});
                data::Data1->Societe_Parametres->Refresh();
            } catch (const db::DbError& e) {
                SelfTestResult(QStringLiteral("Partiel : parametres remis : ") + e.message(), false);
            }
        }
    } remettre{methode, style};

    // 2. Two articles of 20 and a client.
    const int client = articlesEtClient();

    // 3. The sale: 5 of A and 1 of B, validated.
    int S = 0;
    data::Data1->Cree_Operation(false, QStringLiteral("C"), QStringLiteral("F"), S);
    c.exec(QStringLiteral("UPDATE Operation SET Code = :c WHERE F_C = 'C' AND Op = 'F' AND Num = :n"),
           {{"c", client}, {"n", S}});
    ligne(QStringLiteral("F"), S, -1, QStringLiteral("ST_VP_A"), 5);
    ligne(QStringLiteral("F"), S, -1, QStringLiteral("ST_VP_B"), 1);
    valider(QStringLiteral("F"), S);
    SelfTestResult(QStringLiteral("Partiel : vente d'origine validee"), stocks("15", "19"));

    // 4. Its credit note: 2 of A, 3 of B (more than the 1 sold).
    int R = 0;
    data::Data1->Cree_Operation(false, QStringLiteral("C"), QStringLiteral("A"), R);
    c.exec(QStringLiteral("UPDATE Operation SET Code = :c WHERE F_C = 'C' AND Op = 'A' AND Num = :n"),
           {{"c", client}, {"n", R}});
    ligne(QStringLiteral("A"), R, S, QStringLiteral("ST_VP_A"), 2);
    ligne(QStringLiteral("A"), R, S, QStringLiteral("ST_VP_B"), 3);

    // 5-6. The credit note validated in the editor.
    avoirDansEditeur(R);

    // 7. The sale taken back in the editor.
    venteDansEditeur(S);

    // 8. Everything back.
    FermerMessage(1, 0);
    valider(QStringLiteral("A"), R);
    c.exec(QStringLiteral("UPDATE Operation SET Valide = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n"),
           {{"n", S}});
    valider(QStringLiteral("F"), S);
    SelfTestResult(QStringLiteral("Partiel : tout est devalide, stock d'origine"), stocks("20", "20"));
}

} // namespace korvel::selftest
