#pragma once
// The rules of a production order that need no window: the quantities a formula
// gives an order, the writes of "Charger", the material cost and the one unit cost
// of the products, the lots a material takes in the lot chooser, and the queries of
// the order screen and of the order search.
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include <QDate>
#include <QList>
#include <QString>

namespace korvel::catalogue {

struct TFormule_Production {
    QString Designation_Pro, Ref_Pro, Ref_Dec;
    Money Taux_Dec, Qte_Production, Frais;
};

struct TLigne_Formule {
    QString Ref;
    Money Qte_Prem, Qte_Acce;
};

struct TProduit_Charge {
    QString Ref;
    int Pro = 1;
    Money Qte_Form, Qte_Prod;
};

struct TMatiere_Chargee {
    QString Ref;
    Money Qte_Prem, Qte_Acce, Qte_Dest;
};

struct TChargement {
    QList<TProduit_Charge> produits;
    QList<TMatiere_Chargee> matieres;
    Money Frais, Frais_Pro;
};

// One lot of a material as the lot chooser lists it, and what is taken from it.
struct TLot_Choisi {
    QString N_Lot;
    QDate Peremp;
    Money Prix_Achat, Taxe_tva, Qte_Des;
};

class TProduction_Regles {
public:
    // a x b / c to 2 decimals, a half going to the even neighbour; 0 when c is 0.
    static Money MulDiv(Money a, Money b, Money c);
    // The product, waste and material lines, and the fees, of an order of `Qte_Pro`.
    static TChargement Charger(const TFormule_Production& f, const QList<TLigne_Formule>& lignes,
                               Money Qte_Pro);
    // The validated formula of that designation and its lines; false when there is none.
    static bool Lire_Formule(db::Connection& c, const QString& designation, TFormule_Production& f,
                             QList<TLigne_Formule>& lignes);
    // Replaces the order's products and materials (their lots go with them) and sets
    // its fees, in one transaction.
    static void Enregistrer_Chargement(db::Connection& c, int Num_Pro, const TChargement& ch);

    // The cost of the lots taken: each line's price, or the article's when it is 0.
    static Money Cout_Matieres(db::Connection& c, int Num_Pro);
    // The one unit cost of the products: Total_Cout / Qte_Pro to 2 decimals, halves to even.
    static Money Prix_Unitaire(Money Total_Cout, Money Qte_Pro);
    // Recalculer_Cout: Total_Cout = material cost + Frais_Pro when the order's formula is
    // validated, and that unit cost on every product line. A line whose new price would
    // give it the key of another line keeps its price. Returns the lines kept so.
    static int Recalculer_Cout(db::Connection& c, int Num_Pro);

    // The lots of a material with a quantity to take become its lot lines (one transaction).
    static void Enregistrer_Lots(db::Connection& c, int Num_Pro, const QString& Ref,
                                 const QList<TLot_Choisi>& lots);
    // The lot chooser's posted quantity: empty or more than the lot holds gives 0.
    static Money Qte_Des_Admise(const QVariant& saisie, Money Qte_Lot);
    // "OK" of the lot chooser: a quantity to take, matched exactly by the chosen lots.
    static bool Choix_Complet(Money Qte_Dest, Money somme_Qte_Des);

    // The order number read from a tab caption "Production N° 12": the text after the
    // last blank; 0 when it does not read.
    static int Numero_De_Legende(const QString& caption);
    static QString Legende(int Num_Pro);

    // The search period [D1 0:00, D2 + 1 day 0:00).
    static QString SqlRecherche();
    static db::Params ParamsRecherche(const QDate& du, const QDate& au);

    // Queries of the order screen.
    static QString SqlProduction();
    static QString SqlProduction_Pro();
    static QString SqlProduction_Des();
    static QString SqlProduction_Des_Lig();
    static QString SqlArticle_Production();
    static QString SqlArticle_Production_Lig();
    static QString SqlCount1();
    static QString SqlArticle_Lot();
};

} // namespace korvel::catalogue
