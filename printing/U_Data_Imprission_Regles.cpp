#include "printing/U_Data_Imprission_Regles.h"
#include "platform/report/DisplayFormat.h"
#include <QDir>

namespace korvel::printing {

QString format1(const QString& s) {
    QString out = s;
    if (out.size() < 35) out += QString(35 - out.size(), QChar(' '));
    return out + QChar('\r');
}

QString Format_Monnaie(Money m) {
    return report::formatFloat(QStringLiteral("#,##0.00"), m.round(2).toDouble());
}

QString Texte_QR_Vente(const TexteVente& t) {
    return format1(QStringLiteral("N° Facture  : ") + t.Num_Fact) +
           format1(QStringLiteral("Client : ") + t.Nom) +
           format1(QStringLiteral("Montant      : ") + Format_Monnaie(t.Net_a_payer)) +
           format1(QStringLiteral("Versement  : ") + Format_Monnaie(t.Versement)) +
           format1(QStringLiteral("Vendeur      : ") + t.utilisateur);
}

QString Texte_QR_Stock(const TexteStock& t) {
    const QString premiere = t.Avoir ? QStringLiteral("N° Avoir Client    : ") + t.Num_Fact
                                     : QStringLiteral("N° Facture  : ") + t.Num_Fact;
    return format1(premiere) + format1(QStringLiteral("Client : ") + t.Nom) +
           format1(QStringLiteral("Nombre de Produits  : ") + QString::number(t.Nombre_Produits)) +
           format1(QStringLiteral("Livré_Par  : ") + t.Recu_Livre_Par);
}

QString Texte_Memo_Avoir(const QString& Num) {
    return QStringLiteral("N° Avoir Client   : ") + Num;
}

bool Solde_Max_Respecte(Money Solde_Max, Money Nouveau_Solde) {
    return Solde_Max.isZero() || !(Nouveau_Solde > Solde_Max);
}

QString Message_Solde_Max(Money Solde_Max) {
    return kSoldeMaxDepasse + Format_Monnaie(Solde_Max);
}

Money Credit_Resultat(Money Credit, Money Credit_Relation, int Code_Relation) {
    if (Code_Relation == -1) return Credit;
    return Credit_Relation <= Credit ? Credit - Credit_Relation : Money();
}

QString Prefixe_PDF(const QString& F_C, const QString& Op) {
    const QString op = Op.trimmed().toUpper();
    if (F_C.trimmed().toUpper() == QLatin1String("C")) {
        if (op == QLatin1String("C")) return QStringLiteral("Commande_Vente_");
        if (op == QLatin1String("F")) return QStringLiteral("Facture_Vente_");
        if (op == QLatin1String("A")) return QStringLiteral("Avoir_Vente_");
        if (op == QLatin1String("V")) return QStringLiteral("Versement_Vente_");
        if (op == QLatin1String("P")) return QStringLiteral("Facture_Profoprma_");
        return {};
    }
    if (op == QLatin1String("C")) return QStringLiteral("Commande_Achat_");
    if (op == QLatin1String("F")) return QStringLiteral("Facture_Achat_");
    if (op == QLatin1String("A")) return QStringLiteral("Avoir_Achat_");
    if (op == QLatin1String("V")) return QStringLiteral("Versement_Achat_");
    return {};
}

QString Nom_Fichier_PDF(const QString& F_C, const QString& Op, const QString& Num_Fact, int Num,
                        const QString& Nom, const QString& Name_File_PDF) {
    QString prefixe = Prefixe_PDF(F_C, Op);
    const bool factureClient =
        F_C.trimmed().toUpper() == QLatin1String("C") &&
        (Op.trimmed().toUpper() == QLatin1String("F") || Op.trimmed().toUpper() == QLatin1String("P"));
    QString corps = (factureClient ? Num_Fact.trimmed() : QString::number(Num)) + QChar('_') + Nom;
    if (!Name_File_PDF.trimmed().isEmpty()) {
        corps = Name_File_PDF;
        prefixe.clear();
    }
    corps.replace(QChar('/'), QChar('_'));
    corps.replace(QChar('\\'), QChar('_'));
    return prefixe + corps + QStringLiteral(".pdf");
}

QString Dossier_PDF(const QString& root, const QDate& jour) {
    return QDir(root).filePath(QStringLiteral("PDF/") + jour.toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace korvel::printing
