#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include <cmath>
#include <limits>
#include <stdexcept>

namespace korvel::data {

namespace {

// Rounds a / b to an integer (b > 0): halves away from zero, or to the even one.
qint64 roundDiv(__int128 a, __int128 b, bool halfEven = false) {
    __int128 q = a / b, r = a % b;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    if (twice > b || (twice == b && (!halfEven || q % 2 != 0))) q += a < 0 ? -1 : 1;
    return qint64(q);
}

const QDate kTimbre2025(2025, 1, 1);

const QString kTvaDesign = QStringLiteral("(o.Net_a_payer * sp.Taxe_Tva / 100.0)");

} // namespace

QString Format_Deux_Chiffres(int i) {
    return QString::asprintf("%.2d", i);
}

bool Mode_Lots(const QString& methode) {
    return methode.compare(QLatin1String("Lot"), Qt::CaseInsensitive) == 0;
}

QString Libelle_Valorisation(const QString& methode) {
    return Mode_Lots(methode) ? QStringLiteral("Coût des lots sortis") : QStringLiteral("CMUP (SCF)");
}

QString Nom_Methode(const QString& methode) {
    if (Mode_Lots(methode)) return QStringLiteral("Lot");
    if (methode.compare(QLatin1String("Prix Moyen"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Prix moyen");
    return QStringLiteral("Dernier prix");
}

QString Prix_Info_Utilise(const QString& methode) {
    if (methode == QLatin1String("Dernier Prix")) return QStringLiteral("Prix_Dernier");
    if (methode.compare(QLatin1String("Prix Moyen"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Prix_CMUP");
    return {};
}

int Prix_Utilises(int nombrePrix) {
    return std::clamp(nombrePrix, 1, 10);
}

int Prix_Utilises(const db::Dataset& parametres) {
    return TParametres_Societe(&parametres).Nombre_Prix();
}

QString Libelle_Prix(const QString& libelle, int i) {
    const QString t = libelle.trimmed();
    return t.isEmpty() ? QStringLiteral("Prix_") + Format_Deux_Chiffres(i) : t;
}

QString Libelle_Prix(const db::Dataset& parametres, int i) {
    return TParametres_Societe(&parametres).Libelle_Prix(i);
}

int Num_Prix(const QString& categorie) {
    const QString c = categorie.trimmed();
    for (int i = 1; i <= 10; ++i) {
        if (c.compare(QStringLiteral("Prix_") + Format_Deux_Chiffres(i), Qt::CaseInsensitive) == 0 ||
            c.compare(QStringLiteral("Prix_") + QString::number(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

TPrixVente Prix_De(const db::Dataset& ds, const QString& prefixe) {
    TPrixVente p{};
    if (!ds.Active() || ds.IsEmpty()) return p;
    for (int i = 1; i <= 10; ++i) {
        const db::Field* f = ds.FindField(prefixe + Format_Deux_Chiffres(i));
        if (f && !f->IsNull()) p[i - 1] = f->AsMoney();
    }
    return p;
}

long double Get_Golden_Ratio_Derect() {
    return 1.6180339887498948482L;
}

long double Get_Golden_Ratio() {
    return (std::sqrt(5.0L) + 1.0L) / 2.0L;
}

qint64 Get_Fibonacci(int n) {
    if (n <= 0) return 0;
    qint64 a = 0, b = 1;
    for (int i = 1; i < n; ++i) {
        const qint64 s = a + b;
        a = b;
        b = s;
    }
    return b;
}

Money Droit_Timbre(Money montant) {
    if (montant <= Money::fromInt(300)) return {};
    // Rates in tenths of a percent: 10 = 1 %.
    qint64 pourMille = 20;
    if (montant <= Money::fromInt(30000))
        pourMille = 10;
    else if (montant <= Money::fromInt(100000))
        pourMille = 15;
    const qint64 unites = roundDiv(__int128(montant.raw()) * pourMille, __int128(Money::Scale) * 1000);
    return Money::fromInt(std::max<qint64>(unites, 5));
}

Money Timbre(Money base, const QString& mode, const QDate& date) {
    if (mode != QLatin1String("Espece")) return {};
    if (!date.isValid() || date >= kTimbre2025) return Droit_Timbre(base);
    // base / 100 to whole units, a half going to the even unit.
    const Money s = Money::fromInt(roundDiv(base.raw(), __int128(Money::Scale) * 100, true));
    if (s < Money::fromInt(20)) return {};
    if (s >= Money::fromInt(10000)) return Money::fromInt(10000);
    return s;
}

TTotauxTTC TTC(Money netAPayer, Money remise, Money taxeTva, const QString& modeReglement,
               const QDateTime& dateOp) {
    // Amounts past what the database stores are refused rather than wrapped around.
    auto montant = [](__int128 raw) {
        if (raw > std::numeric_limits<qint64>::max() || raw < std::numeric_limits<qint64>::min())
            throw std::overflow_error("Montant hors limites : les totaux ne peuvent pas être calculés.");
        return Money::fromRaw(qint64(raw));
    };
    TTotauxTTC r;
    r.HT = montant(__int128(netAPayer.raw()) + remise.raw());
    r.Remise1 = remise;
    // Net x rate / 100 in cents, from the exact product.
    const __int128 produit = __int128(netAPayer.raw()) * taxeTva.raw();
    const __int128 diviseur = __int128(Money::Scale) * Money::Scale;
    __int128 cents = produit / diviseur;
    const __int128 reste = produit % diviseur;
    if ((reste < 0 ? -reste : reste) * 2 >= diviseur) cents += produit < 0 ? -1 : 1;
    r.TVA = montant(cents * 100);
    const Money base = montant(__int128(netAPayer.raw()) + r.TVA.raw());
    r.TIMBRE1 = Timbre(base, modeReglement, dateOp.date());
    r.TTC = montant(__int128(base.raw()) + r.TIMBRE1.raw());
    return r;
}

bool Lot_Facture(db::Connection& c1, const QString& f_c, const QString& op, int num, Money remise,
                 TLotFacture& L, bool tvaArticle) {
    L = TLotFacture{};
    static const QString parServeur = QStringLiteral(
        "SELECT t.Taux, t.TTC::int AS TTC, t.Net, t.TVA, "
        "round(sum(t.Net) OVER (), 2) AS Somme_Net, "
        "F_Methode_Lot_A((SELECT Date_Op FROM Operation WHERE F_C = :f AND Op = :o AND Num = :n))::int "
        "AS MLot FROM F_Facture_TVA(:f, :o, :n, :r) t ORDER BY t.Taux");
    static const QString parArticle = QStringLiteral(
        "SELECT t.Taux, t.TTC, t.Net, "
        "round(t.Net * t.Taux / (CASE WHEN t.TTC = 1 THEN 100 + t.Taux ELSE 100 END), 2) AS TVA, "
        "round(sum(t.Net) OVER (), 2) AS Somme_Net, 1 AS MLot "
        "FROM (SELECT coalesce(a.Taxe_tva, 0) AS Taux, "
        "CASE WHEN F_Methode_Lot_A(o.Date_Op) = 1 "
        "AND coalesce(o.Lot_TTC, (SELECT s.PRIX_LOT_TTC FROM F_Societe_Parametres() s), 1) = 1 "
        "THEN 1 ELSE 0 END AS TTC, "
        "sum(coalesce(l.Qte, 0) * coalesce(l.Prix_Vente, 0) * "
        "CASE WHEN o.Total_Vente > 0 THEN 1 - :r / o.Total_Vente ELSE 1 END) AS Net "
        "FROM Operation_Lig l JOIN Operation o ON o.F_C = l.F_C AND o.Op = l.Op AND o.Num = l.Num "
        "LEFT JOIN Article a ON a.Ref = l.Ref "
        "WHERE l.F_C = :f AND l.Op = :o AND l.Num = :n GROUP BY 1, 2) t ORDER BY t.Taux");
    const db::Result res =
        c1.exec(tvaArticle ? parArticle : parServeur, {{QStringLiteral("f"), f_c},
                                                       {QStringLiteral("o"), op},
                                                       {QStringLiteral("n"), num},
                                                       {QStringLiteral("r"), remise.toString(4)}});
    if (res.rowCount() == 0 || res.value(0, QStringLiteral("MLot")).toInt() != 1) return false;
    QStringList taux;
    for (int i = 0; i < res.rowCount(); ++i) {
        const Money rate = Money::fromVariant(res.value(i, QStringLiteral("Taux")));
        const Money tva = Money::fromVariant(res.value(i, QStringLiteral("TVA")));
        L.TVA += tva;
        if (rate == Money::fromInt(9)) L.T9 += tva;
        if (rate == Money::fromInt(19)) L.T19 += tva;
        L.TTC = res.value(i, QStringLiteral("TTC")).toInt() == 1;
        if (!rate.isZero()) taux << rate.toPlainString() + QLatin1Char('%');
    }
    L.Taux = QStringLiteral("TVA ") + taux.join(QStringLiteral(" + "));
    L.HT = Money::fromVariant(res.value(0, QStringLiteral("Somme_Net")));
    if (L.TTC) L.HT -= L.TVA;
    return true;
}

bool TTC_Lot(db::Connection& c1, const QString& f_c, const QString& op, int num, Money remise,
             const QString& mode, const QDateTime& date, TTotauxTTC& out) {
    TLotFacture L;
    if (!Lot_Facture(c1, f_c, op, num, remise, L, false)) return false;
    out.HT = L.HT + remise;
    out.Remise1 = remise;
    out.TVA = L.TVA;
    const Money base = L.HT + L.TVA;
    out.TIMBRE1 = Timbre(base, mode, date.date());
    out.TTC = base + out.TIMBRE1;
    return true;
}

QString Operation_TTC_Design() {
    return QStringLiteral(
               "(SELECT o.F_C, o.Op, o.Num, o.Num_Annee, o.Arondi, o.N_Cheque, o.utilisateur, o.Livre, "
               "o.Recu_Livre_Par, o.Verifier, o.Verifier_Par, o.Num_Fact, o.Total_Achat, o.Total_Vente, "
               "o.Benefice, o.Valide, o.Code, o.Date_Op, o.Observation, o.Mode_Reglement, o.Date_BC, "
               "o.Num_BC, o.Versement, o.Remise, o.Net_a_payer AS Net_a_payer_HT, "
               "(o.Net_a_payer + o.Remise) AS HT, %1 AS TVA, t.TTC1, m.TIMBRE::numeric(19,4) AS TIMBRE, "
               "(t.TTC1 + m.TIMBRE)::numeric(19,4) AS Net_a_payer "
               "FROM Operation o CROSS JOIN F_Societe_Parametres() sp "
               "CROSS JOIN LATERAL (SELECT o.Net_a_payer + %1 AS TTC1) t "
               "CROSS JOIN LATERAL (SELECT CASE WHEN o.Mode_Reglement IS DISTINCT FROM 'Espece' THEN 0 "
               "WHEN o.Date_Op < DATE '2025-01-01' THEN "
               "CASE WHEN round(t.TTC1 / 100.0, 0) < 20 THEN 0 "
               "WHEN round(t.TTC1 / 100.0, 0) >= 10000 THEN 10000 ELSE round(t.TTC1 / 100.0, 0) END "
               "WHEN t.TTC1 <= 300 THEN 0 "
               "WHEN t.TTC1 <= 30000 THEN round(t.TTC1 * 1 / 100.0, 0) "
               "WHEN t.TTC1 <= 100000 THEN round(t.TTC1 * 1.5 / 100.0, 0) "
               "ELSE round(t.TTC1 * 2 / 100.0, 0) END AS TIMBRE) m) B1")
        .arg(kTvaDesign);
}

QString Appliquer_TTC_Lot(db::Connection& c1, const QString& methode) {
    const QString design = Operation_TTC_Design();
    if (!Mode_Lots(methode)) {
        const QVariant n = c1.scalar(QStringLiteral("SELECT COUNT(*) FROM Methode_Changement"));
        if (n.toLongLong() <= 0) return design;
    }
    QString lot = design;
    lot.replace(kTvaDesign, QStringLiteral("F_Op_TVA_Ajout(o.F_C, o.Op, o.Num, o.Net_a_payer)"));
    return lot;
}

void Appliquer_Prix_Lot(db::Connection& c1, const QString& methode, bool prixVenteParLot, const QString& ref,
                        const QString& categorie, TPrixVente& P, Money& Vente) {
    if (!Mode_Lots(methode) || !prixVenteParLot) return;
    const db::Result r = c1.exec(
        QStringLiteral("SELECT Prix_01, Prix_02, Prix_03, Prix_04, Prix_05, Prix_06, Prix_07, Prix_08, "
                       "Prix_09, Prix_10 FROM V_Article_Lot_Prix WHERE Ref = :r AND Qte > 0 "
                       "ORDER BY Peremp, N_Lot, Prix_Achat, Taxe_tva LIMIT 1"),
        {{QStringLiteral("r"), ref}});
    if (r.rowCount() == 0) return;
    for (int i = 0; i < 10; ++i) {
        const QVariant v = r.value(0, i);
        if (!v.isNull()) P[i] = Money::fromVariant(v);
    }
    const int n = Num_Prix(categorie);
    if (n >= 1) Vente = P[n - 1];
}

QString Prix_Info_Elargir(const QString& sql) {
    if (sql.contains(QLatin1String("Prix_Dernier"))) return sql;
    static const QString avecMin = QStringLiteral("Qte_Min, Prix_Achat,");
    static const QString seul = QStringLiteral("Prix_Achat,");
    QString t = sql;
    int i = t.indexOf(avecMin);
    if (i >= 0)
        return t.replace(i, avecMin.size(), QStringLiteral("Qte_Min, Prix_Achat, Prix_Dernier, Prix_CMUP,"));
    i = t.indexOf(seul);
    if (i >= 0) return t.replace(i, seul.size(), QStringLiteral("Prix_Achat, Prix_Dernier, Prix_CMUP,"));
    return {};
}

} // namespace korvel::data
