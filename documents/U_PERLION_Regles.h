#pragma once
// The smart purchase entry without a window: the analysed line, the analysis tool's
// files (its lines, its verdict, the columns the user chose), the version compare,
// the VAT normalisation and the references made up for lines that have none.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace korvel::documents {

struct TFactureLigne {
    QString Ref, Designation, Marque, Ref_OR, Status, N_Lot;
    double Qte = 0, PrixAchat = 0, Taxe_Tva = 0;
};

// A rate between 0 and 1 is a fraction; below 0 or above 100 it is 0; two decimals, halves to even.
double NormaliserTva(double taux);
// -1, 0 or 1 over the first four numeric parts.
int ComparerVersions(const QString& a, const QString& b);

// The tool's lines file (";" fields, quotes doubled, header skipped).
QStringList ChampsCsv(const QString& ligne);
QList<TFactureLigne> LireLignesCsv(const QByteArray& texte, bool lots);

// The tool's arguments, one per item: never a shell line.
QStringList ArgumentsOutil(const QString& fichier, const QString& base, const QString& overrides, bool lots);

// The fields of a mapping, in the grid's order.
const QStringList& ChampsOutil();

struct TResultatOutil {
    bool objet = false; // the text was a JSON object
    bool ok = false;
    bool need_mapping = false;
    QString error;
    QStringList missing_fields, header_row, warnings;
    QMap<QString, int> mapping; // field in lower case
    bool aMapping = false;
};
TResultatOutil LireResultatOutil(const QByteArray& texte);
// The user's choices, characters above 127 escaped.
QByteArray EcrireOverrides(const QMap<QString, int>& choix);

// The key a designation or a brand is remembered under.
QString CleApprise(const QString& texte);

// The references made up so far: `_learned_refs` of the file shared with the tool.
class TRefsApprises {
public:
    void Charger(const QString& fichier); // errors ignored
    QString Ref(const QString& cle) const { return m_refs.value(cle); }
    void Retenir(const QString& cle, const QString& ref);
    bool Modifie() const { return !m_nouvelles.isEmpty(); }
    // Writes the new pairs, keeping `_learned_headers`; a damaged file is copied to ".bak" first.
    bool Enregistrer(const QString& fichier, QString* erreur = nullptr) const;

private:
    QMap<QString, QString> m_refs, m_nouvelles;
};

// Which of these references already name an article (one round trip for them all).
using RefsExistantes = std::function<QSet<QString>(const QStringList&)>;

struct TAnalyseIA {
    QList<TFactureLigne> lignes;
    QStringList avertissements;
};

// The inner answer (the JSON of the lines) into lines and warnings; false with the error.
bool LireLignesIA(const QString& texte, bool lots, const QString& modele, TRefsApprises& refs,
                  const RefsExistantes& existantes, TAnalyseIA& out, QString& erreur);

} // namespace korvel::documents
