// A received document written into a purchase invoice: every statement works on the
// whole set of lines, and the whole runs as one transaction, so that an error leaves
// neither an article nor a line behind.
#include "documents/U_QR_Marchandises.h"

#include "documents/CellRules.h"
#include "platform/db/Arrays.h"
#include "platform/db/Connection.h"
#include "platform/db/Result.h"
#include "platform/db/Retry.h"
#include <QHash>
#include <QSet>
#include <array>

namespace korvel::documents {

namespace {

using Niveaux = std::array<Money, 10>;

// a * (1000000 + m) / 1000000 in raw units: the price raised by m percent, rounded once.
Money qrAvecMarge(Money prix, Money marge) {
    const __int128 n = __int128(prix.raw()) * (__int128(100) * Money::Scale + marge.raw());
    const __int128 d = __int128(100) * Money::Scale;
    const __int128 q = (n >= 0 ? n + d / 2 : n - d / 2) / d;
    return Money::fromRaw(int64_t(q));
}

// (niveau - prix) x 100 / prix, rounded to four decimals; 0 for a price of 0.
Money qrMarge(Money niveau, Money prix) {
    if (prix.isZero()) return {};
    const __int128 n = __int128(niveau.raw() - prix.raw()) * 100 * Money::Scale;
    const __int128 d = prix.raw();
    const __int128 half = (d < 0 ? -d : d) / 2;
    const __int128 q = ((n >= 0) == (d > 0) ? n + (d > 0 ? half : -half) : n - (d > 0 ? half : -half)) / d;
    return Money::fromRaw(int64_t(q));
}

int qrChiffres(const QString& s, int from, int len, int defaut) {
    bool ok = false;
    const int v = s.mid(from, len).toInt(&ok);
    return ok ? v : defaut;
}

// The line's lot identity as the invoice keeps it.
struct QrLot {
    QString N_Lot;
    QDate Peremp;
    Money Taxe_tva;
};

QrLot qrLot(const TQrLigneRecue& l, bool modeLots) {
    if (!modeLots) return {QString(), QDate(3000, 1, 1), Money{}};
    const int a = qrChiffres(l.Peremp, 0, 4, 3000);
    const int m = qrChiffres(l.Peremp, 5, 2, 1);
    const int j = qrChiffres(l.Peremp, 8, 2, 1);
    const QDate d(a, m, j);
    if (!d.isValid())
        throw EQrRefus(QStringLiteral("Date de péremption invalide pour %1 : %2").arg(l.Ref, l.Peremp));
    return {l.N_Lot.isEmpty() ? QStringLiteral("_") : l.N_Lot, d, l.Taxe_tva};
}

QString qrCle(const QString& ref, const QString& lot, const QDate& peremp, Money tva) {
    return ref.toLower() + QLatin1Char('\t') + lot.toLower() + QLatin1Char('\t') +
           peremp.toString(Qt::ISODate) + QLatin1Char('\t') + tva.toPlainString();
}

QString qrNombres(const QList<Money>& v) {
    QStringList t;
    for (Money m : v)
        t << m.toPlainString();
    return QLatin1Char('{') + t.join(QLatin1Char(',')) + QLatin1Char('}');
}

struct QrCible {
    QString ref, lot, rayon;
    QDate peremp;
    Money tva, prixAchat, qte;
    int nav = -1;
    Niveaux niveaux{};
};

class QrEcriture {
public:
    QrEcriture(db::Connection& c, const QString& fc, const QString& op, int num, int* statements)
        : m_c(c), m_key{{"F", fc}, {"O", op}, {"N", num}}, m_statements(statements) {}

    db::Result exec(const QString& sql, db::Params p = {}) {
        if (m_statements) ++*m_statements;
        return m_c.exec(sql, m_key + p);
    }
    void verrouillerFacture(const QString& numFact);
    // The buyer's article of each line: by barcode, else by reference, else a new one.
    QStringList articles(const TQrDocument& doc);
    void ecrireLignes(const TQrDocument& doc, const QStringList& refs, const std::vector<QrLot>& lots);

private:
    QHash<QString, std::pair<Niveaux, QString>> prixArticles(const QStringList& refs, Niveaux& marges);
    void ajouterQuantites(const std::vector<QrCible>& existantes);
    void insererLignes(const std::vector<QrCible>& nouvelles);
    void creerArticles(const TQrDocument& doc, QStringList& refs);

    db::Connection& m_c;
    db::Params m_key;
    int* m_statements;
};

void QrEcriture::verrouillerFacture(const QString& numFact) {
    const db::Result r = exec(
        QStringLiteral("SELECT coalesce(Valide, 0) FROM Operation WHERE F_C = :F AND Op = :O AND Num = :N "
                       "FOR UPDATE"));
    if (r.rowCount() == 0) throw EQrRefus(QStringLiteral("La facture d'achat n'existe plus."));
    if (r.value(0, 0).toInt() != 0)
        throw EQrRefus(QStringLiteral("La facture est validée : cliquez sur Modifier d'abord."));
    if (!numFact.isEmpty())
        exec(QStringLiteral("UPDATE Operation SET Num_Fact = :NF WHERE F_C = :F AND Op = :O AND Num = :N "
                            "AND btrim(coalesce(Num_Fact, '')) = ''"),
             {{"NF", numFact}});
}

QStringList QrEcriture::articles(const TQrDocument& doc) {
    QStringList codes, refs;
    for (const TQrLigneRecue& l : doc.lignes) {
        codes << l.Code_Barre;
        refs << l.Ref;
    }
    const db::Result r = exec(QStringLiteral("SELECT coalesce((SELECT a.Ref FROM Article a WHERE u.c <> '' "
                                             "AND a.Code_Barre = u.c ORDER BY a.Ref LIMIT 1), "
                                             "(SELECT a.Ref FROM Article a WHERE a.Ref = u.r))::text FROM "
                                             "unnest(CAST(:C AS text[]), CAST(:R AS text[])) "
                                             "WITH ORDINALITY AS u(c, r, i) ORDER BY u.i"),
                              {{"C", db::textArray(codes)}, {"R", db::textArray(refs)}});
    QStringList trouves;
    for (int i = 0; i < r.rowCount(); ++i)
        trouves << r.value(i, 0).toString();
    creerArticles(doc, trouves);
    return trouves;
}

void QrEcriture::creerArticles(const TQrDocument& doc, QStringList& refs) {
    QStringList ref, des, marque, unite, code;
    QList<Money> prix;
    QHash<QString, int> vus; // a reference received twice is one new article
    QList<int> sansRef;
    for (int i = 0; i < refs.size(); ++i) {
        if (!refs[i].isEmpty()) continue;
        const TQrLigneRecue& l = doc.lignes[size_t(i)];
        if (l.Ref.trimmed().isEmpty()) {
            sansRef << i;
            continue;
        }
        refs[i] = l.Ref;
        if (vus.contains(l.Ref.toLower())) continue;
        vus.insert(l.Ref.toLower(), i);
        ref << l.Ref, des << l.Designation, marque << l.Marque, unite << l.Unite1, code << l.Code_Barre;
        prix << l.Prix;
    }
    if (!sansRef.isEmpty()) {
        // A reference of our own: above every "REF" + digits there is, under a lock, so that
        // it never names an article that exists or that another workstation makes now.
        exec(QStringLiteral("SELECT pg_advisory_xact_lock(1263488833, hashtext('QR_REF'))"));
        qint64 n =
            exec(QStringLiteral("SELECT coalesce(max(substr(Ref::text, 4)::numeric), 0)::bigint FROM Article "
                                "WHERE Ref::text ~* '^REF[0-9]{1,15}$'"))
                .value(0, 0)
                .toLongLong();
        for (int i : sansRef) {
            const TQrLigneRecue& l = doc.lignes[size_t(i)];
            refs[i] = QStringLiteral("REF%1").arg(++n);
            ref << refs[i], des << l.Designation, marque << l.Marque, unite << l.Unite1, code << l.Code_Barre;
            prix << l.Prix;
        }
    }
    if (ref.isEmpty()) return;
    // A sender's reference created meanwhile by another workstation is that article.
    exec(QStringLiteral("INSERT INTO Article (Ref, Designation, Marque, Unite1, Code_Barre, Qte, Prix_Achat) "
                        "SELECT r, d, m, u, c, 0, p FROM unnest(CAST(:R AS text[]), CAST(:D AS text[]), "
                        "CAST(:M AS text[]), CAST(:U AS text[]), CAST(:CB AS text[]), CAST(:P AS numeric[])) "
                        "AS x(r, d, m, u, c, p) ON CONFLICT (Ref) DO NOTHING"),
         {{"R", db::textArray(ref)},
          {"D", db::textArray(des)},
          {"M", db::textArray(marque)},
          {"U", db::textArray(unite)},
          {"CB", db::textArray(code)},
          {"P", qrNombres(prix)}});
}

QHash<QString, std::pair<Niveaux, QString>> QrEcriture::prixArticles(const QStringList& refs,
                                                                     Niveaux& marges) {
    QString cols, margeCols;
    for (int n = 1; n <= 10; ++n) {
        cols += QStringLiteral(", coalesce(Prix_%1, 0)").arg(n, 2, 10, QLatin1Char('0'));
        margeCols += QStringLiteral("%1coalesce(s.Marge_Prix_%2, 0)")
                         .arg(n > 1 ? ", " : "")
                         .arg(n, 2, 10, QLatin1Char('0'));
    }
    const db::Result m =
        exec(QStringLiteral("SELECT ") + margeCols + QStringLiteral(" FROM F_Societe_Parametres() s"));
    for (int n = 0; n < 10; ++n)
        marges[size_t(n)] = m.rowCount() ? Money::fromVariant(m.value(0, n)) : Money{};
    const db::Result r = exec(QStringLiteral("SELECT Ref::text, coalesce(Rayon, '')::text") + cols +
                                  QStringLiteral(" FROM Article WHERE Ref = ANY(CAST(:R AS text[]))"),
                              {{"R", db::textArray(refs)}});
    QHash<QString, std::pair<Niveaux, QString>> out;
    for (int i = 0; i < r.rowCount(); ++i) {
        Niveaux p;
        for (int n = 0; n < 10; ++n)
            p[size_t(n)] = Money::fromVariant(r.value(i, 2 + n));
        out.insert(r.value(i, 0).toString().toLower(), {p, r.value(i, 1).toString()});
    }
    return out;
}

void QrEcriture::ecrireLignes(const TQrDocument& doc, const QStringList& refs,
                              const std::vector<QrLot>& lots) {
    Niveaux marges;
    const auto articles = prixArticles(refs, marges);
    // The invoice's lines already there, one per identity: a received line adds to it.
    const db::Result ex = exec(QStringLiteral(
        "SELECT Ref::text, N_Lot::text, Peremp, Taxe_tva, Num_Achat_Vente, Prix_Achat FROM Operation_Lig "
        "WHERE F_C = :F AND Op = :O AND Num = :N ORDER BY Num_Achat_Vente, Prix_Achat"));
    QHash<QString, int> parCle; // < 0: an existing line, -1 - its index; else a new one
    std::vector<QrCible> existantes, nouvelles;
    for (int i = 0; i < ex.rowCount(); ++i) {
        QrCible c;
        c.ref = ex.value(i, 0).toString();
        c.lot = ex.value(i, 1).toString();
        c.peremp = ex.value(i, 2).toDate();
        c.tva = Money::fromVariant(ex.value(i, 3));
        c.nav = ex.value(i, 4).toInt();
        c.prixAchat = Money::fromVariant(ex.value(i, 5));
        const QString k = qrCle(c.ref, c.lot, c.peremp, c.tva);
        if (!parCle.contains(k)) parCle.insert(k, -1 - int(existantes.size()));
        existantes.push_back(c);
    }
    for (size_t i = 0; i < doc.lignes.size(); ++i) {
        const TQrLigneRecue& l = doc.lignes[i];
        const QrLot& lot = lots[i];
        const QString k = qrCle(refs[int(i)], lot.N_Lot, lot.Peremp, lot.Taxe_tva);
        if (const auto it = parCle.constFind(k); it != parCle.cend()) {
            (*it < 0 ? existantes[size_t(-1 - *it)] : nouvelles[size_t(*it)]).qte += l.Qte;
            continue;
        }
        const auto art = articles.value(refs[int(i)].toLower());
        QrCible c;
        c.ref = refs[int(i)];
        c.lot = lot.N_Lot;
        c.peremp = lot.Peremp;
        c.tva = lot.Taxe_tva;
        c.prixAchat = l.Prix;
        c.qte = l.Qte;
        c.niveaux = art.first;
        c.rayon = art.second;
        if (c.niveaux[0].isZero())
            for (size_t n = 0; n < 10; ++n)
                c.niveaux[n] = qrAvecMarge(l.Prix, marges[n]);
        parCle.insert(k, int(nouvelles.size()));
        nouvelles.push_back(c);
    }
    ajouterQuantites(existantes);
    insererLignes(nouvelles);
}

void QrEcriture::ajouterQuantites(const std::vector<QrCible>& existantes) {
    QStringList refs, lots, peremps;
    QList<Money> tvas, prix, qtes;
    QList<int> navs;
    for (const QrCible& c : existantes) {
        if (c.qte.isZero()) continue;
        refs << c.ref, lots << c.lot, peremps << c.peremp.toString(Qt::ISODate);
        tvas << c.tva, prix << c.prixAchat, qtes << c.qte, navs << c.nav;
    }
    if (refs.isEmpty()) return;
    exec(QStringLiteral(
             "UPDATE Operation_Lig l SET Qte = coalesce(l.Qte, 0) + u.q FROM unnest(CAST(:R AS text[]), "
             "CAST(:L AS text[]), CAST(:P AS date[]), CAST(:T AS numeric[]), CAST(:PA AS numeric[]), "
             "CAST(:NAV AS integer[]), CAST(:Q AS numeric[])) AS u(r, lot, p, t, pa, nav, q) "
             "WHERE l.F_C = :F AND l.Op = :O AND l.Num = :N AND l.Num_Achat_Vente = u.nav AND l.Ref = u.r "
             "AND l.N_Lot = u.lot AND l.Peremp = u.p AND l.Prix_Achat = u.pa AND l.Taxe_tva = u.t"),
         {{"R", db::textArray(refs)},
          {"L", db::textArray(lots)},
          {"P", db::textArray(peremps)},
          {"T", qrNombres(tvas)},
          {"PA", qrNombres(prix)},
          {"NAV", db::intArray(navs)},
          {"Q", qrNombres(qtes)}});
}

void QrEcriture::insererLignes(const std::vector<QrCible>& nouvelles) {
    if (nouvelles.empty()) return;
    QStringList refs, lots, peremps, rayons;
    QList<Money> tvas, prix, qtes;
    std::array<QList<Money>, 10> niveaux, marges;
    for (const QrCible& c : nouvelles) {
        refs << c.ref, lots << c.lot, peremps << c.peremp.toString(Qt::ISODate), rayons << c.rayon;
        tvas << c.tva, prix << c.prixAchat, qtes << c.qte;
        for (size_t n = 0; n < 10; ++n) {
            niveaux[n] << c.niveaux[n];
            marges[n] << qrMarge(c.niveaux[n], c.prixAchat);
        }
    }
    QString cols, params, alias, valeurs;
    db::Params p{{"R", db::textArray(refs)},   {"L", db::textArray(lots)}, {"P", db::textArray(peremps)},
                 {"T", qrNombres(tvas)},       {"PA", qrNombres(prix)},    {"Q", qrNombres(qtes)},
                 {"RA", db::textArray(rayons)}};
    for (size_t n = 0; n < 10; ++n) {
        const QString nn = QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'));
        cols += QStringLiteral(", Prix_%1, Marge_%1").arg(nn);
        params += QStringLiteral(", CAST(:N%1 AS numeric[]), CAST(:M%1 AS numeric[])").arg(nn);
        alias += QStringLiteral(", n%1, m%1").arg(nn);
        valeurs += QStringLiteral(", n%1, m%1").arg(nn);
        p << qMakePair(QStringLiteral("N") + nn, QVariant(qrNombres(niveaux[n])))
          << qMakePair(QStringLiteral("M") + nn, QVariant(qrNombres(marges[n])));
    }
    exec(QStringLiteral(
             "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, N_Lot, Peremp, Taxe_tva, Qte, "
             "Prix_Achat, Prix_Vente, Rayon, Stocker") +
             cols + QStringLiteral(") SELECT :F, :O, :N, -1, r, lot, p, t, q, pa, n01, NULLIF(ra, ''), 0") +
             valeurs +
             QStringLiteral(" FROM unnest(CAST(:R AS text[]), CAST(:L AS text[]), CAST(:P AS date[]), "
                            "CAST(:T AS numeric[]), CAST(:Q AS numeric[]), CAST(:PA AS numeric[]), "
                            "CAST(:RA AS text[])") +
             params + QStringLiteral(") AS u(r, lot, p, t, q, pa, ra") + alias + QStringLiteral(")"),
         p);
}

} // namespace

int QrAppliquerAchat(db::Connection& c, const QString& F_C, const QString& Op, int Num,
                     const TQrDocument& doc, bool modeLots, int* statements) {
    // What needs no server is settled first: a bad date refuses the whole document.
    std::vector<QrLot> lots;
    lots.reserve(doc.lignes.size());
    for (const TQrLigneRecue& l : doc.lignes) {
        if (l.Qte < Money()) throw EQrRefus(MsgQteNegative + QStringLiteral(" (") + l.Ref + QLatin1Char(')'));
        lots.push_back(qrLot(l, modeLots));
    }
    db::runTransaction(c, [&] {
        QrEcriture w(c, F_C, Op, Num, statements);
        w.verrouillerFacture(doc.aEntete ? doc.Num_Fact : QString());
        if (doc.lignes.empty()) return;
        const QStringList refs = w.articles(doc);
        w.ecrireLignes(doc, refs, lots);
    });
    return int(doc.lignes.size());
}

} // namespace korvel::documents
