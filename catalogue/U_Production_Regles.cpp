#include "catalogue/U_Production_Regles.h"
#include "platform/db/Result.h"
#include "platform/db/Retry.h"

namespace korvel::catalogue {

namespace {

// n / d rounded half to even; d > 0.
__int128 diviserPair(__int128 n, __int128 d) {
    const bool negatif = n < 0;
    if (negatif) n = -n;
    __int128 q = n / d;
    const __int128 r = n % d;
    if (2 * r > d || (2 * r == d && (q % 2) != 0)) ++q;
    return negatif ? -q : q;
}

Money cents(__int128 c) {
    return Money::fromRaw(int64_t(c * (Money::Scale / 100)));
}

const QDate SansPeremption(3000, 1, 1);

} // namespace

Money TProduction_Regles::MulDiv(Money a, Money b, Money c) {
    if (c.isZero()) return Money();
    __int128 n = __int128(a.raw()) * b.raw();
    __int128 d = __int128(c.raw()) * 100;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return cents(diviserPair(n, d));
}

TChargement TProduction_Regles::Charger(const TFormule_Production& f, const QList<TLigne_Formule>& lignes,
                                        Money Qte_Pro) {
    const Money cent = Money::fromInt(100);
    TChargement ch;
    const Money garde = cent - f.Taux_Dec;
    ch.produits << TProduit_Charge{f.Ref_Pro, 1, MulDiv(f.Qte_Production, garde, cent),
                                   MulDiv(Qte_Pro, garde, cent)};
    if (!f.Taux_Dec.isZero())
        ch.produits << TProduit_Charge{f.Ref_Dec, 0, MulDiv(f.Taux_Dec, f.Qte_Production, cent),
                                       MulDiv(f.Taux_Dec, Qte_Pro, cent)};
    for (const TLigne_Formule& l : lignes)
        ch.matieres << TMatiere_Chargee{l.Ref, l.Qte_Prem, l.Qte_Acce,
                                        MulDiv(l.Qte_Prem + l.Qte_Acce, Qte_Pro, f.Qte_Production)};
    ch.Frais = f.Frais;
    ch.Frais_Pro = MulDiv(f.Frais, Qte_Pro, f.Qte_Production);
    return ch;
}

bool TProduction_Regles::Lire_Formule(db::Connection& c, const QString& designation, TFormule_Production& f,
                                      QList<TLigne_Formule>& lignes) {
    const db::Result r =
        c.exec(QStringLiteral("SELECT Designation_Pro::text, Ref_Pro::text, Ref_Dec::text, "
                              "Taux_Dec, Qte_Production, coalesce(Frais, 0) "
                              "FROM Article_Production WHERE Designation_Pro = :d AND Valide = 1"),
               {{QStringLiteral("d"), designation}});
    if (r.rowCount() == 0) return false;
    f = TFormule_Production{r.value(0, 0).toString(),          r.value(0, 1).toString(),
                            r.value(0, 2).toString(),          Money::fromVariant(r.value(0, 3)),
                            Money::fromVariant(r.value(0, 4)), Money::fromVariant(r.value(0, 5))};
    const db::Result l =
        c.exec(QStringLiteral("SELECT Ref::text, coalesce(Qte_Prem, 0), coalesce(Qte_Acce, 0) "
                              "FROM Article_Production_Lig WHERE Designation_Pro = :d "
                              "ORDER BY Ref"),
               {{QStringLiteral("d"), f.Designation_Pro}});
    lignes.clear();
    for (int i = 0; i < l.rowCount(); ++i)
        lignes << TLigne_Formule{l.value(i, 0).toString(), Money::fromVariant(l.value(i, 1)),
                                 Money::fromVariant(l.value(i, 2))};
    return true;
}

void TProduction_Regles::Enregistrer_Chargement(db::Connection& c, int Num_Pro, const TChargement& ch) {
    db::runTransaction(c, [&] {
        const db::Params n{{QStringLiteral("n"), Num_Pro}};
        c.exec(QStringLiteral("DELETE FROM Production_Pro WHERE Num_Pro = :n"), n);
        if (!ch.produits.isEmpty()) {
            QStringList rows;
            db::Params p = n;
            p << qMakePair(QStringLiteral("sp"), QVariant(SansPeremption));
            for (int i = 0; i < ch.produits.size(); ++i) {
                const QString k = QString::number(i);
                rows << QStringLiteral("(:n, :r%1, '_', :sp, 0, 0, :p%1, :f%1, :q%1)").arg(k);
                p << qMakePair(QStringLiteral("r") + k, QVariant(ch.produits[i].Ref))
                  << qMakePair(QStringLiteral("p") + k, QVariant(ch.produits[i].Pro))
                  << qMakePair(QStringLiteral("f") + k, QVariant::fromValue(ch.produits[i].Qte_Form))
                  << qMakePair(QStringLiteral("q") + k, QVariant::fromValue(ch.produits[i].Qte_Prod));
            }
            c.exec(QStringLiteral(
                       "INSERT INTO Production_Pro (Num_Pro, Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, "
                       "Pro, Qte_Form, Qte_Prod) VALUES ") +
                       rows.join(QStringLiteral(", ")),
                   p);
        }
        c.exec(QStringLiteral("DELETE FROM Production_Des WHERE Num_Pro = :n"), n);
        if (!ch.matieres.isEmpty()) {
            QStringList rows;
            db::Params p = n;
            for (int i = 0; i < ch.matieres.size(); ++i) {
                const QString k = QString::number(i);
                rows << QStringLiteral("(:n, :r%1, :a%1, :b%1, :d%1)").arg(k);
                p << qMakePair(QStringLiteral("r") + k, QVariant(ch.matieres[i].Ref))
                  << qMakePair(QStringLiteral("a") + k, QVariant::fromValue(ch.matieres[i].Qte_Prem))
                  << qMakePair(QStringLiteral("b") + k, QVariant::fromValue(ch.matieres[i].Qte_Acce))
                  << qMakePair(QStringLiteral("d") + k, QVariant::fromValue(ch.matieres[i].Qte_Dest));
            }
            c.exec(QStringLiteral(
                       "INSERT INTO Production_Des (Num_Pro, Ref, Qte_Prem, Qte_Acce, Qte_Dest) VALUES ") +
                       rows.join(QStringLiteral(", ")),
                   p);
        }
        c.exec(QStringLiteral("UPDATE Production SET Frais = :f, Frais_Pro = :fp WHERE Num_Pro = :n"),
               {{QStringLiteral("n"), Num_Pro},
                {QStringLiteral("f"), QVariant::fromValue(ch.Frais)},
                {QStringLiteral("fp"), QVariant::fromValue(ch.Frais_Pro)}});
    });
}

Money TProduction_Regles::Cout_Matieres(db::Connection& c, int Num_Pro) {
    // Cal_Prix_Achat
    return Money::fromVariant(
        c.scalar(QStringLiteral("SELECT coalesce(sum(x.Qte * CASE WHEN x.Prix_Achat = 0 "
                                "THEN coalesce(a.Prix_Achat, 0) ELSE x.Prix_Achat END), 0) "
                                "FROM Production_Des_Lig x LEFT JOIN Article a ON a.Ref = x.Ref "
                                "WHERE x.Num_Pro = :n"),
                 {{QStringLiteral("n"), Num_Pro}}));
}

Money TProduction_Regles::Prix_Unitaire(Money Total_Cout, Money Qte_Pro) {
    return MulDiv(Total_Cout, Money::fromInt(1), Qte_Pro);
}

int TProduction_Regles::Recalculer_Cout(db::Connection& c, int Num_Pro) {
    int gardees = 0;
    db::runTransaction(c, [&] {
        gardees = 0;
        const Money total = Cout_Matieres(c, Num_Pro);
        const db::Result o =
            c.exec(QStringLiteral("SELECT coalesce(p.Frais_Pro, 0), coalesce(p.Qte_Pro, 0) "
                                  "FROM Production p JOIN Article_Production f "
                                  "ON f.Designation_Pro = p.Designation_Pro AND f.Valide = 1 "
                                  "WHERE p.Num_Pro = :n FOR UPDATE OF p"),
                   {{QStringLiteral("n"), Num_Pro}});
        if (o.rowCount() == 0) return;
        const Money cout = total + Money::fromVariant(o.value(0, 0));
        const Money prix = Prix_Unitaire(cout, Money::fromVariant(o.value(0, 1)));
        const db::Params p{{QStringLiteral("n"), Num_Pro},
                           {QStringLiteral("c"), QVariant::fromValue(cout)},
                           {QStringLiteral("p"), QVariant::fromValue(prix)}};
        c.exec(QStringLiteral("UPDATE Production SET Total_Cout = :c WHERE Num_Pro = :n"), p);
        // Lines that differ only by their price would share one key: the first takes the
        // price, the others keep theirs (validation gathers them anyway).
        c.exec(QStringLiteral("UPDATE Production_Pro r SET Prix_Achat = :p "
                              "WHERE r.Num_Pro = :n AND r.Prix_Achat <> :p AND NOT EXISTS ("
                              "SELECT 1 FROM Production_Pro o WHERE o.Num_Pro = r.Num_Pro AND o.Ref = r.Ref "
                              "AND o.N_Lot = r.N_Lot AND o.Peremp = r.Peremp AND o.Taxe_tva = r.Taxe_tva "
                              "AND (o.Prix_Achat = :p OR o.ctid < r.ctid))"),
               p);
        gardees = c.scalar(QStringLiteral("SELECT count(*) FROM Production_Pro "
                                          "WHERE Num_Pro = :n AND Prix_Achat <> :p"),
                           p)
                      .toInt();
    });
    return gardees;
}

void TProduction_Regles::Enregistrer_Lots(db::Connection& c, int Num_Pro, const QString& Ref,
                                          const QList<TLot_Choisi>& lots) {
    QStringList rows;
    db::Params p{{QStringLiteral("n"), Num_Pro}, {QStringLiteral("r"), Ref}};
    for (int i = 0; i < lots.size(); ++i) {
        if (lots[i].Qte_Des <= Money()) continue;
        const QString k = QString::number(i);
        rows << QStringLiteral("(:n, :r, :l%1, :e%1, :a%1, :t%1, :q%1)").arg(k);
        p << qMakePair(QStringLiteral("l") + k, QVariant(lots[i].N_Lot))
          << qMakePair(QStringLiteral("e") + k, QVariant(lots[i].Peremp))
          << qMakePair(QStringLiteral("a") + k, QVariant::fromValue(lots[i].Prix_Achat))
          << qMakePair(QStringLiteral("t") + k, QVariant::fromValue(lots[i].Taxe_tva))
          << qMakePair(QStringLiteral("q") + k, QVariant::fromValue(lots[i].Qte_Des));
    }
    if (rows.isEmpty()) return;
    db::runTransaction(c, [&] {
        c.exec(QStringLiteral("INSERT INTO Production_Des_Lig (Num_Pro, Ref, N_Lot, Peremp, Prix_Achat, "
                              "Taxe_tva, Qte) VALUES ") +
                   rows.join(QStringLiteral(", ")),
               p);
    });
}

Money TProduction_Regles::Qte_Des_Admise(const QVariant& saisie, Money Qte_Lot) {
    if (saisie.isNull() || saisie.toString().trimmed().isEmpty()) return Money();
    const Money q = Money::fromVariant(saisie);
    return q > Qte_Lot || q < Money() ? Money() : q;
}

bool TProduction_Regles::Choix_Complet(Money Qte_Dest, Money somme_Qte_Des) {
    return !Qte_Dest.isZero() && somme_Qte_Des == Qte_Dest;
}

int TProduction_Regles::Numero_De_Legende(const QString& caption) {
    const QString t = caption.trimmed();
    bool ok = false;
    const int n = t.mid(t.lastIndexOf(QLatin1Char(' ')) + 1).toInt(&ok);
    return ok ? n : 0;
}

QString TProduction_Regles::Legende(int Num_Pro) {
    return QStringLiteral("Production N° ") + QString::number(Num_Pro);
}

QString TProduction_Regles::SqlRecherche() {
    return QStringLiteral(
        "SELECT Num_Pro, Date_Op, Designation_Pro, Qte_Pro, Total_Cout, utilisateur, Observation, "
        "coalesce(Valide, 0) AS Valide FROM Production "
        "WHERE Date_Op >= :D1 AND Date_Op < :D2 ORDER BY Num_Pro");
}

db::Params TProduction_Regles::ParamsRecherche(const QDate& du, const QDate& au) {
    return {{QStringLiteral("D1"), QDateTime(du, QTime(0, 0))},
            {QStringLiteral("D2"), QDateTime(au.addDays(1), QTime(0, 0))}};
}

QString TProduction_Regles::SqlProduction() {
    return QStringLiteral("SELECT * FROM Production WHERE Num_Pro = :Num_Pro1");
}

QString TProduction_Regles::SqlProduction_Pro() {
    return QStringLiteral("SELECT * FROM Production_Pro WHERE Num_Pro = :Num_Pro1 ORDER BY Pro DESC, Ref");
}

QString TProduction_Regles::SqlProduction_Des() {
    return QStringLiteral(
        "SELECT d.Num_Pro, d.Ref, d.Qte_Prem, d.Qte_Acce, d.Qte_Dest, "
        "coalesce((SELECT sum(x.Qte) FROM Production_Des_Lig x WHERE x.Num_Pro = d.Num_Pro AND x.Ref = "
        "d.Ref), 0) "
        "AS Qte_Lig, "
        "round(coalesce((SELECT sum(l.Qte) FROM Article_Lot l WHERE l.Ref = d.Ref), 0) * "
        "CAST(:Qte_Production AS numeric) / NULLIF(d.Qte_Prem + d.Qte_Acce, 0), 2) AS Qte_Max "
        "FROM Production_Des d WHERE d.Num_Pro = :Num_Pro1 ORDER BY d.Ref");
}

QString TProduction_Regles::SqlProduction_Des_Lig() {
    return QStringLiteral("SELECT * FROM Production_Des_Lig WHERE Num_Pro = :Num_Pro AND Ref = :Ref "
                          "ORDER BY Peremp, N_Lot");
}

QString TProduction_Regles::SqlArticle_Production() {
    return QStringLiteral("SELECT * FROM Article_Production WHERE Valide = 1 ORDER BY Designation_Pro");
}

QString TProduction_Regles::SqlArticle_Production_Lig() {
    return QStringLiteral("SELECT * FROM Article_Production_Lig WHERE Designation_Pro = :Designation_Pro "
                          "ORDER BY Ref");
}

QString TProduction_Regles::SqlCount1() {
    return QStringLiteral(
        "select count(A.Ref) as count1 from Production_Des_Lig A where A.Num_Pro = :Num_Pro1");
}

QString TProduction_Regles::SqlArticle_Lot() {
    return QStringLiteral("SELECT N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte FROM Article_Lot "
                          "WHERE Ref = :Ref1 ORDER BY Peremp, N_Lot, Prix_Achat, Taxe_tva");
}

} // namespace korvel::catalogue
