#pragma once
// The arrivals listing without its window: the query of the articles that came in on
// validated supplier invoices of a period (or of the whole stock) with its filters,
// the file name of the arrival notice, the terms list, the workbook columns and the
// column layout of the listing template.
#include "platform/db/QueryPart.h"
#include "printing/U_DonneesXLSX.h"

#include <QDate>
#include <QStringList>

namespace korvel::report {
class Band;
class Report;
} // namespace korvel::report

namespace korvel::accounting {

struct TOptions_Arivage {
    QDate D1, D2;
    bool Tous_Stock = false;
    bool CK_Photo = false;
    bool CK_Bloque = false;
    int Qte_AF = 0;
    bool CK_Prix_Vente = false;
    int Niveau_Prix = 1; // 1..10, the chosen price column
    bool C_Marque = false;
    QStringList Marques; // the selected brands, in list order
    bool C_Famille = false;
    QString Famille;
    bool C_Classe = false;
    QString Classe;
    bool C_Designation = false;
    QString Designation;
    bool C_Fournisseur = false;
    int Fournisseur = -1; // the supplier's Code
    bool C_Recherche = false;
    QString Recherche;
    QString Termes; // 'a';'b'
    QString Order = QStringLiteral("Designation");
};

class TListing_Arivage {
public:
    // The listing query; D2 runs to the day after it, exclusive.
    static db::QueryPart Requete(const TOptions_Arivage& o);
    // The brands of the period's arrivals that have stock.
    static db::QueryPart Marques_Arivage(const QDate& D1, const QDate& D2);
    // Without photos, every ",Z2.Photo" (case ignored) reads a null picture instead.
    static QString Sans_Photo_SQL(const QString& sql, bool avecPhoto);
    // The terms list split at ";".
    static QStringList Liste_Termes(const QString& termes);
    // The list with the trimmed term added between quotes; unchanged for a blank term.
    static QString Ajouter_Terme(const QString& termes, const QString& terme);
    // "Nouveaux_Arrivages", "Nouveaux_Arrivages_" + brand, "Nouveaux_Arrivages_Multi".
    static QString Nom_Fichier(bool C_Marque, const QStringList& marques);
    // The choosers' lists: "Marque", "Marque_Photo" (parameter Marque), "Famille",
    // "Classe", "Fournisseur", "Client" (with its price category).
    static QString Sql_Liste(const QString& nom);
    // The quantity-break texts Prix_Qte_1..4 joined to the articles of `alias`.
    static QString Jointure_Prix_Qte(const QString& alias);
    // A condition of REch_S with its parameters renamed, so that several can stand together.
    static db::QueryPart Renommer(db::QueryPart q, const QString& prefixe);
    // "Prix_01".."Prix_10".
    static QString Colonne_Prix(int niveau);
    // The columns of the block flag in use.
    static QString Colonne_Bloque(bool CK_Prix_Vente, int niveau);
    // The workbook columns of the arrival notice.
    struct Colonnes {
        bool CK_Ref = false, CK_Ref_OR = false, CK_Marque = false, CK_Qte_Stock = false,
             CK_Prix_Vente = false, C_Prix_Qte = false, CK_Photo = false;
        QString Libelle_Prix; // the chosen level's label
        int Niveau_Prix = 1;
        bool Qte_D = true; // the empty "QTE D" column
    };
    static printing::TColonnesXLSX Colonnes_XLSX(const Colonnes& c);
    // Shows the template's columns by option and gives the designation the room of
    // the hidden ones, the columns after it moving left.
    static void Disposer_Colonnes(report::Report& R, const Colonnes& c, const QString& aliasPrix);
    // The height of a data row: that of the picture when photos print and the article
    // has one; else as high as the taller of Designation and Ref (Designation alone
    // without photos), the other cells following.
    static void Hauteur_Ligne(report::Band& b, bool avecPhoto, bool aPhoto, double hauteurPhoto);
    static constexpr double HauteurLigne = 24;
};

} // namespace korvel::accounting
