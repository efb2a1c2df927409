#pragma once
// Print styles: a style restyles a loaded report just before it is prepared, never the
// stored template. The style of a print is chosen once in the print options dialog,
// else per partner, else per layout or template, else by default, per user.
#include "platform/report/Report.h"
#include <QColor>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;

namespace korvel::db {
class Connection;
}

namespace korvel::printing {

enum TStyleImpression {
    siClassique,
    siModerne,
    siEpure,
    siProfessionnel,
    siEconomique,
    siElegant,
    siNature,
    siSoleil,
    siGrille,
    siContraste,
    siPastel
};
inline constexpr int kNombreStyles = 11;

enum class THautMode { hmAucun, hmBandeau, hmCarte, hmAccent, hmFilets };
enum class TClientMode { cmCadre, cmCarte, cmAccent, cmFilet };
enum class TEnteteMode { emPlein, emClair, emSouligne };
enum class TNetMode { nmGras, nmPastille, nmFilets };

struct TDefStyle {
    QString Caption;
    QString Police; // empty: keep the template's font
    QColor Couleur;
    QColor Teinte; // invalid: none
    QColor Traits;
    double Epaisseur = 1;
    THautMode Haut = THautMode::hmAucun;
    TClientMode Client = TClientMode::cmCadre;
    TEnteteMode Entete = TEnteteMode::emSouligne;
    TNetMode Net = TNetMode::nmGras;
    bool Arrondi = false;
    bool Verticales = false;
    QColor Zebre; // invalid: none
    bool Majuscules = false;
    int CadrePage = 0; // 0 none, 1 single, 2 double
    bool PiedPlein = false;
    bool Italique = false;
};

// The built-in table, styles 0 to 10.
const TDefStyle& DefStyle(int style);

inline const QString kFormeStyle = QStringLiteral("Style_Impression");
inline const QString kCleDefaut = QStringLiteral("Defaut");
inline const QString kChoixStyleApercu = QStringLiteral("Choix_Style_Apercu");

// Where the stored choices are read and written. By default: Data1's C1 and the
// user of its current-user dataset.
struct StyleSource {
    std::function<db::Connection*()> connection;
    std::function<QString()> user;
};
void setStyleSource(StyleSource source);
void resetStyleSource();

// The unit's state (main thread only).
struct StyleState {
    int Style_Choisi = -1; // chosen in the print options dialog for the next print
    QString Partenaire_F_C;
    int Partenaire_Code = 0;
    QString Modele_Courant;
    bool Rechargement_Style = false;
    struct Kept {
        QPointer<report::Report> report;
        QString xml;          // Modeles_Vierges: the report as loaded, unstyled
        QString templateName; // Noms_Modeles
        int applied = -1;     // Styles_Appliques
        QString styled;       // the report as the last styling left it
    };
    QList<Kept> kept;
    Kept* find(const report::Report* r);
};
StyleState& styleState();

QString Cle_Utilisateur(const QString& key);
bool Lire_Style(const QString& key, int& style);
void Enregistrer_Style(const QString& key, int style);
int Style_Par_Defaut();
void Enregistrer_Style_Par_Defaut(int style);
int Style_Document_Ou_Defaut(const QString& key);
QString Cle_Partenaire(const QString& side, int code);
bool Lire_Style_Partenaire(const QString& side, int code, int& style);
int Style_Partenaire_Ou_Defaut(const QString& side, int code);
void Enregistrer_Style_Partenaire(const QString& side, int code, int style);

// The style to apply now to the template of that name.
int ResolveDocumentStyle(const QString& templateName);
// Restyles a loaded report; style 0 leaves it as it is but keeps its unstyled copy.
void ApplyStyleToReport(report::Report& report, int style);
// The unstyled copy kept for a report, empty when none.
QString ModeleVierge(const report::Report& report);
// The style last applied to a report, -1 when none.
int StyleApplique(const report::Report& report);

void Remplir_Noms_Styles(QStringList& list);
void Remplir_Noms_Styles(QComboBox* combo);
QColor Teinte_Claire(const QColor& c);

// Gives every visible report preview the style chooser; installed once per process.
void InstallerApercuStyles();
// One pass of the idle hook (tests call it directly).
void AjouterChoixStyleApercus();

} // namespace korvel::printing
