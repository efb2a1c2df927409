#pragma once
// The company's settings row (Societe_Parametres), read through one typed accessor per
// setting. The row is the data module's dataset Data1.Societe_Parametres, read again by
// the change notices on Societe_Parametres (TDATA_EV) before any screen hears of them, so
// that every screen reads the settings other workstations saved. Without the row (no
// data module, dataset closed or empty) each accessor gives its default.
// Statements the server runs read the row through F_Societe_Parametres().
#include "platform/core/Money.h"
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace korvel::db {
class Dataset;
class Field;
} // namespace korvel::db

namespace korvel::data {

class TParametres_Societe {
public:
    // Over a settings row; nullptr reads nothing.
    explicit TParametres_Societe(const db::Dataset* ligne);

    // The row is open and holds the company.
    bool Lu() const;

    // Identity
    QString Societe() const;
    QString Activite() const;
    QString Adresse() const;
    QString Tel1() const;
    QString NIF() const;
    QString n_rc() const;
    QString nis() const;
    QString article_a_imposition() const;

    // Stock valuation and prices
    QString Methode_Prix_Achat() const;
    bool Mode_Lots() const; // "Lot"
    Money Taxe_Tva() const;
    bool SOLDE_TTC() const;            // balances shown with tax
    int Nombre_Prix() const;           // levels in use, 1..10 (1 when unset)
    QString Libelle_Prix(int i) const; // trimmed Libelle_Prix_ii, else "Prix_ii"
    Money Marge_Prix(int i) const;     // Marge_Prix_ii, in percent (0 when unset)
    bool PRIX_VENTE_PAR_LOT() const;
    bool Prix_Vente_Arivage() const;
    Money Default_Stock_Min() const;
    Money Reduction_Fact_Route() const;

    // Screens and entry
    std::optional<qint64> TOP_Ligne() const; // none when unset
    int MOIS_PEREM() const;
    bool Menu_Fixe() const;
    QByteArray Interface() const;
    bool Saisie_Rapide() const;
    bool Commande_Auto() const;
    int Limite_Avoir() const;         // days
    int nombre_jour_modifier() const; // days
    int Nbr_Jours_Credit() const;     // days
    QDate Jour_Consultation() const;  // the day the client visits were last cleared

    // Files and mail
    bool Save_PDF() const;
    QString ARCHIVE_DIRECTORY_1() const;
    // The mail account: the first (n = 1) or the second (n = 2).
    QString gmail_user(int n) const;
    QString port_email(int n) const;
    QString gmail_body() const;

private:
    const db::Field* champ(const QString& nom) const;
    QString texte(const char* nom) const;
    int entier(const char* nom, int defaut = 0) const;
    bool oui(const char* nom) const; // = 1
    Money montant(const char* nom) const;

    const db::Dataset* m_ligne;
};

// The data module's settings row.
TParametres_Societe Parametres();

// The change notice of Societe_Parametres: the data module's row is read again, unless
// the settings window is editing it.
void Relire_Parametres();

} // namespace korvel::data
