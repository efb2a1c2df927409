// The lot sale price of the stock per lot: edited in the screen, written to the lot,
// proposed by the price rule and taken by a sale.
#include "catalogue/U_Stocks.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "documents/U_Operation.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/Grid.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"

#include <QApplication>
#include <QComboBox>
#include <functional>

namespace korvel::selftest {

namespace {

void prixParLot(int valeur) {
    db::Dataset* p = data::Data1->Societe_Parametres;
    p->Edit();
    p->FieldByName(QStringLiteral("PRIX_VENTE_PAR_LOT"))->setValue(valeur);
    p->Post();
}

// The option goes back off however the step ends: left on, every later sale would
// take the lot prices.
struct OptionRemiseAZero {
    ~OptionRemiseAZero() {
        try {
            if (data::Data1 && data::Data1->C1.isOpen()) prixParLot(0);
        } catch (const std::exception& e) {
            SelfTestLog(QStringLiteral("  PRIX_VENTE_PAR_LOT non remis : ") + QString::fromUtf8(e.what()));
        }
    }
};

data::TPrixVente quatrePrix() {
    data::TPrixVente p{};
    for (int i = 0; i < 4; ++i)
        p[size_t(i)] = Money::fromInt(11 * (i + 1));
    return p;
}

QString methode() {
    return data::Parametres().Methode_Prix_Achat();
}

bool optionActive() {
    return data::Parametres().PRIX_VENTE_PAR_LOT();
}

void appliquer(data::TPrixVente& p, Money& vente) {
    data::Appliquer_Prix_Lot(c1(), methode(), optionActive(), QStringLiteral("ST_M"),
                             QStringLiteral("Prix_01"), p, vente);
}

Money prixLot(const QString& col) {
    return Money::fromVariant(SelfTestScalar(QStringLiteral("SELECT ") + col +
                                             QStringLiteral(" FROM Article_Lot WHERE Ref='ST_M' AND "
                                                            "N_Lot='LOT1'")));
}

documents::TF_Operation* venteOuverte(int num) {
    documents::TF_Operation* found = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<documents::TF_Operation*>(w))
            if (f->Operation->Active() && !f->Operation->IsEmpty() &&
                f->Operation->FieldByName(QStringLiteral("F_C"))->AsString() == QLatin1String("C") &&
                f->Operation->FieldByName(QStringLiteral("Op"))->AsString() == QLatin1String("F") &&
                f->Operation->FieldByName(QStringLiteral("Num"))->AsInteger() == num)
                found = f;
    return found;
}

// The stock screen by lot: its price column, its locked quantity, and one lot price typed in.
void stockParLot(const Money& p777) {
    prixParLot(1);
    auto* st = qobject_cast<catalogue::TF_Stocks*>(FindOpenForm(QStringLiteral("TF_Stocks")));
    if (!st)
        throw db::DbError(
            QStringLiteral("Stock par lot : l'ecran n'est pas ouvert (etape \"Achat avec lot\")"));
    st->FormShow();
    WaitUntil([st] { return st->Stocks->Active() && !st->Stocks->isExecuting(); });
    SelfTestResult(QStringLiteral("Stock par lot : colonne prix visible"), st->G_StocksPrix[0]->isVisible());
    SelfTestResult(QStringLiteral("Stock par lot : quantite non modifiable"), st->G_StocksQte->isReadOnly());

    st->Stocks->Refresh();
    const bool trouve =
        st->Stocks->Locate(QStringLiteral("Ref;N_Lot"), {QStringLiteral("ST_M"), QStringLiteral("LOT1")});
    SelfTestResult(QStringLiteral("Stock par lot : LOT1 trouve"), trouve);
    if (trouve) {
        st->Stocks->Edit();
        st->Stocks->FieldByName(QStringLiteral("Prix_01"))->setValue(QVariant::fromValue(p777));
        st->Stocks->Post();
    }
    data::Data1->Afficher(QStringLiteral("TF_Stocks"), data::TAffichMode::amPage,
                          shell::F_PRINCIPAL ? shell::F_PRINCIPAL->PAGE_PR : nullptr,
                          QStringLiteral("Stock par lot"));
    WaitPumping(500); // the picture only: the page shows
    CaptureControlToFile(MainWindow(), QStringLiteral("10_prix_par_lot"));
    SelfTestResult(QStringLiteral("Prix du lot enregistre"), prixLot(QStringLiteral("Prix_01")) == p777);
}

} // namespace

void Etape_Prix_de_vente_par_lot() {
    OptionRemiseAZero garde;
    const Money onze = Money::fromInt(11), p777 = Money::fromInt(777);

    data::TPrixVente p = quatrePrix();
    Money vente = onze;
    appliquer(p, vente);
    SelfTestResult(QStringLiteral("Option inactive : prix de l'article"), p[0] == onze && vente == onze);

    stockParLot(p777);

    c1().execSimple(QStringLiteral("UPDATE Article SET Prix_02=22 WHERE Ref='ST_M'"));
    p = quatrePrix();
    vente = onze;
    appliquer(p, vente);
    c1().execSimple(QStringLiteral("UPDATE Article SET Prix_02=NULL WHERE Ref='ST_M'"));
    SelfTestResult(QStringLiteral("Vente : prix du lot propose"), vente == p777 && p[0] == p777);
    SelfTestResult(QStringLiteral("Vente : prix vide du lot, prix de l'article"), p[1] == Money::fromInt(22));

    c1().execSimple(QStringLiteral("UPDATE Article SET Prix_01=11, Prix_02=22, Prix_03=33, Prix_04=44 WHERE "
                                   "Ref='ST_M'"));
    int num = 0;
    data::Data1->Cree_Operation(true, QStringLiteral("C"), QStringLiteral("F"), num);
    documents::TF_Operation* op = nullptr;
    WaitUntil([&] { return (op = venteOuverte(num)) != nullptr; });
    SelfTestResult(QStringLiteral("Facture de vente ouverte"), op != nullptr);
    if (!op) return;
    QPointer<documents::TF_Operation> vivant(op);

    // The first client, at the first price level; one is made when the base has none. The
    // counter client (negative code) is no partner of an invoice.
    c1().execSimple(QStringLiteral(
        "INSERT INTO Fournisseur_Client (F_C, Code, Nom) SELECT 'C', 1, 'Client test' WHERE NOT EXISTS "
        "(SELECT 1 FROM Fournisseur_Client WHERE F_C = 'C' AND Code > 0)"));
    const int code = SelfTestScalar(QStringLiteral("SELECT Code FROM Fournisseur_Client WHERE F_C='C' AND "
                                                   "Code > 0 ORDER BY Code LIMIT 1"))
                         .toInt();
    c1().exec(QStringLiteral("UPDATE Fournisseur_Client SET Categorie='Prix_01' WHERE F_C='C' AND Code=:c"),
              {{QStringLiteral("c"), code}});
    op->Fournisseur_Client->Close();
    op->Fournisseur_Client->Open();
    op->Fournisseur_Client->Locate(QStringLiteral("Code"), {code});
    op->Operation->Edit();
    op->Operation->FieldByName(QStringLiteral("Code"))->setValue(code);
    op->Operation->Post();
    WaitUntil([&] { return !vivant || !op->Nom1->currentText().isEmpty(); });
    if (!vivant) return;
    SelfTestResult(QStringLiteral("Facture de vente : client choisi"), !op->Nom1->currentText().isEmpty());

    WaitUntil([&] { return !vivant || (op->Article->Active() && !op->Article->isExecuting()); });
    if (!vivant) return;
    if (op->Article->Active()) op->Article->Refresh();
    op->Chargement_Article(QStringLiteral("ST_M"), Money::fromInt(12), quatrePrix(), QString(), -1, onze);
    auto prixLigne = [num] {
        return Money::fromVariant(SelfTestScalar(
            QStringLiteral("SELECT coalesce(max(Prix_Vente), -1) FROM Operation_Lig WHERE F_C='C' AND Op='F' "
                           "AND Num=:n AND Ref='ST_M'"),
            {{QStringLiteral("n"), num}}));
    };
    WaitUntil([&] { return prixLigne() != Money::fromInt(-1); });
    WaitPumping(200); // the picture only: the line shows on the screen
    CaptureControlToFile(MainWindow(), QStringLiteral("11_vente_prix_lot"));
    const Money ligne = prixLigne();
    SelfTestLog(QStringLiteral("  prix de la ligne : ") + ligne.toString(2));
    SelfTestResult(QStringLiteral("Facture de vente : prix du lot sur la ligne"), ligne == p777);
    // The option goes off in the guard.
}

} // namespace korvel::selftest
