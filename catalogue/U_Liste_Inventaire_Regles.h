#pragma once
// The inventory without its windows: the statements of the list, the articles to
// count and the lines, and the writes (new inventory, count, closing, deletion),
// each in one transaction on the connection given.
#include "platform/core/Money.h"
#include "platform/db/Connection.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace korvel::catalogue {

// The lot a count goes to; without lots, "_" / 01/01/3000 / 0 / 0.
struct TLotInventaire {
    QString Ref;
    QString N_Lot = QStringLiteral("_");
    QDate Peremp = QDate(3000, 1, 1);
    Money Prix_Achat;
    Money Taxe_tva;
};

// The price editors of the count dialog: a value only for what the user changed.
struct TPrixInventaire {
    std::optional<Money> Prix_Achat;
    std::optional<Money> Prix[10];
};

class TInventaire {
public:
    // Every inventory, oldest first: the last row is the latest one.
    static QString SqlListe();
    // Every line of the inventory :Datep with its article's columns and differences.
    static QString SqlLignes();
    // The base text of the articles to count (Q_Rech), over Article aliased A; in lot
    // mode A is one row per lot. Ref_1 names the line of the inventory :Datep.
    static QString SqlArticle(bool lots);
    // Q_Rech_Non_Inv: the articles (or lots) with stock that have no line yet.
    static QString SqlArticleNonInv(bool lots);
    static QString SqlStats();

    // The counted quantity as typed: "," or "." as decimal separator, empty as 0.
    static std::optional<Money> Quantite(const QString& texte);
    // "Articles : %d   |   Inventaire : %s   |   Stock : %s   |   Écart : %s".
    static QString TexteStats(int nb, const Money& inv, const Money& stock);

    // A new inventory, or the description of the one still open (nothing created).
    struct Nouvel {
        bool cree = false;
        QDateTime Datep;
        QString Description;
    };
    static Nouvel NouvelInventaire(db::Connection& c);
    // The message that stops "Nouvel" while an inventory is open.
    static QString MessageDejaOuvert(const QString& description);

    // One count. Without lots `edite` says whether the article is already counted.
    static void Saisie(db::Connection& c, bool lots, const QDateTime& datep, const TLotInventaire& lot,
                       const Money& qte, bool edite, const Money& prixAchatLigne, const QString& utilisateur);
    // Writes the prices the user changed, each only with its right; nothing otherwise.
    static void EcrirePrix(db::Connection& c, const QString& ref, const TPrixInventaire& prix,
                           bool modifierPrixAchat, bool modifierLesPrix);
    // What the closing of the inventory :Datep would set to 0: the articles with stock
    // not counted (in lot mode, the articles with an uncounted lot in stock) and the
    // value of that stock at purchase price, from one statement.
    struct NonComptes {
        int nb = 0;
        Money valeur;
    };
    static NonComptes NonComptesCloture(db::Connection& c, bool lots, const QDateTime& datep);
    // The closing's confirmation: what it will set to 0, then the question.
    static QString MessageCloture(const NonComptes& n);
    static void Cloturer(db::Connection& c, bool lots, const QString& utilisateur);
    // Deletes an open inventory and its lines; false when it is closed or gone.
    static bool Supprimer(db::Connection& c, const QDateTime& datep);
};

} // namespace korvel::catalogue
