#pragma once
// The print module's rules that need neither window nor database: the QR texts of
// printed documents, the credit limit of delivery notes, the partner's net credit and
// the file name of the automatic PDF copy.
#include "platform/core/Money.h"
#include <QDate>
#include <QString>

namespace korvel::printing {

inline const QString kSoldeMaxDepasse = QStringLiteral("Solde Max Dépassé ");

// s, then blanks up to 35 characters, then a carriage return.
QString format1(const QString& s);

// Money as the QR texts and messages show it: two decimals, the process's separators.
QString Format_Monnaie(Money m);

struct TexteVente {
    QString Num_Fact; // or Num for credit notes
    QString Nom;
    Money Net_a_payer;
    Money Versement;
    QString utilisateur;
};
QString Texte_QR_Vente(const TexteVente& t);

struct TexteStock {
    QString Num_Fact; // the invoice number, or the return's Num
    QString Nom;
    int Nombre_Produits = 0;
    QString Recu_Livre_Par;
    bool Avoir = false; // a client return
};
QString Texte_QR_Stock(const TexteStock& t);
// The memo AA of a client return's stock note.
QString Texte_Memo_Avoir(const QString& Num);

// True when the note may print: no limit (0), or the new balance within it.
bool Solde_Max_Respecte(Money Solde_Max, Money Nouveau_Solde);
QString Message_Solde_Max(Money Solde_Max);

// The partner's credit net of its counterpart's; Code_Relation -1 (or none): its own.
Money Credit_Resultat(Money Credit, Money Credit_Relation, int Code_Relation);

// The automatic PDF copy: prefix by side and kind, body from the number and name (or
// the name asked for), "/" and "\" made "_".
QString Prefixe_PDF(const QString& F_C, const QString& Op);
QString Nom_Fichier_PDF(const QString& F_C, const QString& Op, const QString& Num_Fact, int Num,
                        const QString& Nom, const QString& Name_File_PDF);
// The folder of one server day: <root>/PDF/yyyy-mm-dd.
QString Dossier_PDF(const QString& root, const QDate& jour);

} // namespace korvel::printing
