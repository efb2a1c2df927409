// Document services: creation, validation and the checks before validation.
#include "data/U_Data1.h"
#include "data/U_Document_Serveur.h"
#include "data/U_Navigation.h"
#include "platform/core/Abort.h"
#include "platform/db/Retry.h"
#include <typeinfo>

namespace korvel::data {

Navigation& navigation() {
    static Navigation n;
    return n;
}

NavigationResult& navigationResult() {
    static NavigationResult r;
    return r;
}

namespace {

const QString kErreur = QStringLiteral(" E R R E U R !! ");

QString errorClass(const std::exception& e) {
    if (dynamic_cast<const db::DbError*>(&e)) return QStringLiteral("EDatabaseError");
    return QStringLiteral("Exception");
}

QString errorText(const std::exception& e) {
    if (auto* d = dynamic_cast<const db::DbError*>(&e)) return d->message();
    return QString::fromUtf8(e.what());
}

bool isDocumentKind(const QString& code) {
    static const QStringList kinds = {"FF", "FA", "FC", "CF", "CA", "CC", "CP"};
    return kinds.contains(code);
}

} // namespace

QString TData1::currentUser() const {
    return utilisateur->Active() && !utilisateur->IsEmpty()
               ? utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString()
               : QString();
}

int TData1::insertOperation(const QString& F_C0, const QString& Op0) {
    return C1
        .scalar(QStringLiteral("SELECT Insert_Operation(:F_C, :Op, :utilisateur)"),
                {{QStringLiteral("F_C"), F_C0},
                 {QStringLiteral("Op"), Op0},
                 {QStringLiteral("utilisateur"), currentUser()}})
        .toInt();
}

void TData1::Cree_Operation(bool Affiche1, const QString& F_C0, const QString& Op0, int& Num0) {
    if (Affiche1 && PageBusy()) Abort();
    // The header and its history row go together: a header without its "Creation" row is never left behind.
    try {
        db::runTransaction(C1, [&] {
            Num0 = insertOperation(F_C0, Op0);
            AjouterHistorique(C1, F_C0, Op0, Num0, QStringLiteral("Creation"), currentUser());
        });
    } catch (const std::exception& e) {
        showMessage(QString(), QStringLiteral("E R R E U R !!\r\n\r\n") + errorClass(e) +
                                   QStringLiteral(": ") + errorText(e));
        Abort();
    }
    if (!Affiche1) return;
    const QString code = F_C0 + Op0;
    if (isDocumentKind(code)) {
        if (navigation().ouvrirOperation) navigation().ouvrirOperation(F_C0, Op0, Num0);
    } else if (code == QLatin1String("FV") || code == QLatin1String("CV")) {
        Appel_Versement(F_C0, Op0, Num0);
    }
}

void TData1::Cree_Operation_Seque(const QString& F_C0, const QString& Op0, int& Num0) {
    try {
        db::runTransaction(C1, [&] { Num0 = insertOperation(F_C0, Op0); });
    } catch (const std::exception& e) {
        showMessage(kErreur, errorText(e));
        Abort();
    }
}

void TData1::Validation(const QString& F_C, const QString& Op, int Num, const QString& methode, int attendu) {
    // A validation given up for another workstation's is run again; inside the
    // caller's transaction, the caller's own transaction is the one repeated.
    db::runTransaction(C1, [&] { ValiderDocument(C1, F_C, Op, Num, methode, attendu); });
}

QString TData1::Qte_Invalide(const QString& F_C, const QString& Op, int Num) {
    return C1
        .scalar(QStringLiteral(
                    "SELECT Ref FROM Operation_Lig WHERE F_C = :f AND Op = :o AND Num = :n AND (Qte IS NULL "
                    "OR Qte <= 0) ORDER BY Num_Achat_Vente, Ref LIMIT 1"),
                {{"f", F_C}, {"o", Op}, {"n", Num}})
        .toString();
}

QString TData1::Refs_Stocker(const QString& F_C, const QString& Op, int Num, int Stocker) {
    db::Result r =
        C1.exec(QStringLiteral("SELECT DISTINCT Ref FROM Operation_Lig WHERE F_C = :f AND Op = :o AND Num "
                               "= :n AND Stocker = :s ORDER BY Ref LIMIT 30"),
                {{"f", F_C}, {"o", Op}, {"n", Num}, {"s", Stocker}});
    QString out;
    for (int i = 0; i < r.rowCount(); ++i)
        out += QStringLiteral("\r\n") + r.value(i, 0).toString();
    return out;
}

void TData1::SyncSupplierSalePrices(const QString& AOp, int ANum) {
    // Tested first, so that a document already aligned moves no change stamp.
    C1.exec(QStringLiteral(
                "UPDATE Operation_Lig SET Prix_Vente = Prix_01 WHERE F_C = 'F' AND Op = :Op AND Num = :Num "
                "AND Prix_Vente IS DISTINCT FROM Prix_01 AND EXISTS (SELECT 1 FROM Operation_Lig WHERE "
                "F_C = 'F' AND Op = :Op AND Num = :Num AND Prix_Vente IS DISTINCT FROM Prix_01)"),
            {{"Op", AOp}, {"Num", ANum}});
}

void TData1::Appel_Versement(const QString& F_C_0, const QString& Op_0, int Num_0) {
    if (navigation().appelVersement) navigation().appelVersement(F_C_0, Op_0, Num_0);
}

void TData1::Appel_Tab(bool OK1, const QString& Tab1, int Nember1, int FC_Code1) {
    if (!OK1 || Nember1 < 0) return;
    if (isDocumentKind(Tab1)) {
        if (navigation().ouvrirOperation) navigation().ouvrirOperation(Tab1.left(1), Tab1.mid(1, 1), Nember1);
    } else if (Tab1 == QLatin1String("FV") || Tab1 == QLatin1String("CV")) {
        Appel_Versement(Tab1.left(1), QStringLiteral("V"), Nember1);
    } else if (Tab1 == QLatin1String("FI") || Tab1 == QLatin1String("CI")) {
        Ajouter_Modifier_Fournisseur_Client(false, Tab1.left(1), FC_Code1);
    } else if (Tab1 == QLatin1String("PR")) {
        if (navigation().ouvrirProduction) navigation().ouvrirProduction(Nember1);
    }
}

void TData1::Ajouter_Modifier_Article(bool Insert_1, const QString& Ref_0, const QString& Designation_0,
                                      const QString& Marque_0, const QString& Ref_OR_0) {
    if (Ajouter_Modifier_Article1 == 0) {
        showMessage(
            QString(),
            QStringLiteral("Vous n'êtes pas autorisé de Modifier cette Facture contacter L'administrateur"));
        Abort();
    }
    if (navigation().ajouterModifierArticle)
        navigation().ajouterModifierArticle(Insert_1, Ref_0, Designation_0, Marque_0, Ref_OR_0);
}

void TData1::Ajouter_Modifier_Fournisseur_Client(bool Insert_1, const QString& F_C_0, int Code_0) {
    if (Ajouter_Modifier_Client_Fournisseur1 == 0) {
        showMessage(
            QString(),
            QStringLiteral("Vous n'êtes pas autorisé de Modifier cette Facture contacter L'administrateur"));
        Abort();
    }
    if (navigation().ajouterModifierFournisseurClient)
        navigation().ajouterModifierFournisseurClient(Insert_1, F_C_0, Code_0);
}

int TData1::Cree_Production() {
    const int n = C1.scalar(QStringLiteral("SELECT Insert_Production(:u)"), {{"u", currentUser()}}).toInt();
    Appel_Tab(true, QStringLiteral("PR"), n, 0);
    return n;
}

} // namespace korvel::data
