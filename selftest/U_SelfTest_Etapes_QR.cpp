// Step "QR marchandises": a 90-line sale written to its QR codes, printed, and read
// into a purchase invoice with the same articles, quantities and prices.
#include "data/U_Data1.h"
#include "documents/U_Operation.h"
#include "documents/U_QR_Marchandises.h"
#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "printing/U_Data_Imprission.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"

#include <QApplication>
#include <QComboBox>

namespace korvel::selftest {

namespace {

db::Connection& qrC1() {
    if (!data::Data1 || !data::Data1->C1.isOpen())
        throw db::DbError(QStringLiteral("Data1.C1 n'est pas connecte"));
    return data::Data1->C1;
}

documents::TF_Operation* qrEditeur(const QString& fc, int num) {
    documents::TF_Operation* found = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<documents::TF_Operation*>(w))
            if (f->isVisible() && f->Operation->Active() && !f->Operation->IsEmpty() &&
                f->Operation->FieldByName(QStringLiteral("F_C"))->AsString() == fc &&
                f->Operation->FieldByName(QStringLiteral("Num"))->AsInteger() == num)
                found = f;
    return found;
}

documents::TF_Operation* qrOuvrir(const QString& fc, int& num) {
    data::Data1->Cree_Operation(true, fc, QStringLiteral("F"), num);
    documents::TF_Operation* f = nullptr;
    WaitUntil([&] { return (f = qrEditeur(fc, num)) && ListsRead(f); });
    return f;
}

// The sale printed as the client's invoice, through the print path of every document.
bool qrImprimer(documents::TF_Operation* vente, int num) {
    TVenteImprimee impression;
    printing::TData_Imprission* m = impression.m;
    if (!m || !vente) return false;
    vente->Refresh1Click();
    impression.imprimer(num, QStringLiteral("R_Client_F"), QStringLiteral("Normal_1"));
    return !m->R_->findObject(QStringLiteral("QR_Marchandises_1"));
}

} // namespace

void Etape_QR_marchandises() {
    db::Connection& c = qrC1();
    for (const QString& side : {QStringLiteral("C"), QStringLiteral("F")})
        c.exec(QStringLiteral(
                   "INSERT INTO Fournisseur_Client (F_C, Code, Nom) SELECT :F, 1, :Nom WHERE NOT EXISTS "
                   "(SELECT 1 FROM Fournisseur_Client WHERE F_C = :F2 AND Code = 1)"),
               {{"F", side},
                {"Nom", side == QLatin1String("C") ? "Client test" : "Fournisseur test"},
                {"F2", side}});
    // 1-2. The sale of the 90 articles "QR-1".."QR-90".
    int N = 0;
    documents::TF_Operation* vente = qrOuvrir(QStringLiteral("C"), N);
    c.exec(QStringLiteral("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) SELECT 'QR-' || i, "
                          "'Article QR numero ' || (i * 7919), 100, 10 FROM generate_series(1, 90) i "
                          "ON CONFLICT (Ref) DO NOTHING"));
    c.exec(QStringLiteral(
               "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
               "Stocker) SELECT 'C', 'F', :N, 0, 'QR-' || i, i, 10, i + 15, 0 FROM generate_series(1, 90) i"),
           {{"N", N}});
    c.exec(QStringLiteral("UPDATE Operation SET Code = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :N"),
           {{"N", N}});
    // 3. Its codes.
    const QStringList textes = documents::QrBuildTexts(c, QStringLiteral("C"), QStringLiteral("F"), N);
    SelfTestResult(QStringLiteral("QR : plusieurs codes pour 90 lignes (%1)").arg(textes.size()),
                   textes.size() > 1);
    // 4. The printed invoice carries the chunks, not one code too large to read.
    SelfTestResult(QStringLiteral("QR : plus de grand code QR sur la facture imprimee"),
                   qrImprimer(vente, N));
    // 5. Every chunk received.
    documents::TQrParts parts;
    QStringList recus;
    for (const QString& t : textes) {
        recus << t;
        documents::QrCollectParts(parts, t);
    }
    SelfTestResult(QStringLiteral("QR : tous les codes recus (%1 / %2)")
                       .arg(documents::QrPartsPresent(parts))
                       .arg(recus.size()),
                   documents::QrPartsComplete(parts) && documents::QrPartsPresent(parts) == recus.size());
    // 6. The purchase, its supplier chosen.
    int P = 0;
    documents::TF_Operation* achat = qrOuvrir(QStringLiteral("F"), P);
    c.exec(QStringLiteral("UPDATE Operation SET Code = 1 WHERE F_C = 'F' AND Op = 'F' AND Num = :N"),
           {{"N", P}});
    if (achat) {
        achat->Operation->Refresh();
        WaitUntil([&] { return achat->Nom1->findData(1) >= 0; });
        achat->Nom1->setCurrentIndex(achat->Nom1->findData(1));
        WaitUntil([&] { return ListsRead(achat); });
    }
    SelfTestResult(QStringLiteral("QR : bouton Lire QR sur la facture d'achat"),
                   achat && achat->component(QStringLiteral("B_Lire_QR")));
    // 7-8. The codes applied.
    int lignes = 0;
    if (achat) lignes = documents::QrApplyToPurchase(achat, parts);
    SelfTestResult(QStringLiteral("QR : 90 articles saisis (%1)").arg(lignes), lignes == 90);
    SelfTestResult(
        QStringLiteral("QR : memes articles, quantites et prix"),
        SelfTestScalar(
            QStringLiteral("SELECT count(*) FROM Operation_Lig AS v JOIN Operation_Lig AS a ON a.Ref = v.Ref "
                           "AND a.Qte = v.Qte AND a.Prix_Achat = v.Prix_Vente WHERE v.F_C = 'C' AND "
                           "v.Op = 'F' AND v.Num = :N AND a.F_C = 'F' AND a.Op = 'F' AND a.Num = :P"),
            {{"N", N}, {"P", P}})
                .toInt() == 90);
    // 9.
    if (achat) WaitUntil([&] { return ListsRead(achat); });
    CaptureGuidePhoto(QStringLiteral("qr_achat"), MainWindow());
}

} // namespace korvel::selftest
