#pragma once
// The article editor without its window: the row it edits, the statements that
// create or change it, the barcode it generates, the change stamp of the row, the
// purchase-price information and the lists of its combos.
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace korvel::catalogue {

struct TArticle_Valeurs {
    QString Ref, Designation, Unite1, Marque, Famille, Classe, Ref_OR, Ref_OX, Ref_OB, Code_Barre, Rayon,
        Observation;
    // An emptied number is NULL.
    std::optional<Money> Qte, Qte_Min, Qte_Vente_Max, Prix_Achat, Poid;
    std::array<std::optional<Money>, 10> Prix;
    Money Taxe_tva;
    bool Prix_Fixe = false, Bloque = false;
    std::array<bool, 4> Bloques{};
    std::array<QByteArray, 5> Photos; // Photo, Photo_1 .. Photo_4
};

class TArticle_Fiche {
public:
    // The columns of the row being edited (Article_Rech_Ref), without the two
    // information prices.
    static QString SqlArticle_Rech_Ref();
    static QString SqlRef_exist();
    static QString SqlInsert_Article();
    static QString SqlUpdate_Article();
    static QString SqlArticle_Modifier_Qte();

    static TArticle_Valeurs Lire(const db::Result& r, int row = 0);
    static bool Ref_Existe(db::Connection& c, const QString& ref);

    // A new article, in one transaction of its own.
    static void Inserer(db::Connection& c, const TArticle_Valeurs& v);
    // Changes the article loaded as `refUp` (whose key may change with v.Ref). The
    // stored quantity changes only when `qteChangee`; then, in the same
    // transaction, one Article_Modifier_Qte row records the quantity it had (read
    // under a lock, so that a sale validated meanwhile is counted) and the new one,
    // at the server's time, by `utilisateur`. Throws DbError when the article is gone.
    static void Modifier(db::Connection& c, const TArticle_Valeurs& v, const QString& refUp, bool qteChangee,
                         const QString& utilisateur);

    // "99" followed by six digits, the first not 0, that no article carries.
    static QString Generer_Code_Barre(db::Connection& c);
    // The first free code "99" + n for n from `depuis` to 999999; empty when none.
    static QString Premier_Code_Libre(db::Connection& c, int depuis);

    // The change stamp of the row: its columns but the photos joined by "|";
    // Supprime() when the row is gone.
    static QString Stamp(db::Connection& c, const QString& ref);
    static QString Supprime();

    // Prix_Dernier and Prix_CMUP of the article; none when null or the reference is empty.
    struct TPrix_Info {
        std::optional<Money> Dernier, CMUP;
    };
    static TPrix_Info Prix_Info(db::Connection& c, const QString& ref);
    // "#,##0.00", or "-" when there is no value.
    static QString Texte_Prix(const std::optional<Money>& v);

    // The distinct values in use of Marque, Famille, Unite1 or Classe.
    static QStringList Valeurs(db::Connection& c, const QString& colonne);
    // The first 50 designations that begin with `texte`, in alphabetical order.
    static QStringList Designations(db::Connection& c, const QString& texte);
};

} // namespace korvel::catalogue
