#pragma once
// Small builders for documents, articles and lots on a test database, and
// readers that return values as the server prints them ("11.0000").
#include "data/U_Document_Serveur.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include <QString>
#include <QStringList>

namespace korvel::test {

struct Line {
    Line(QString r, QString q, QString pa = QStringLiteral("0"), QString pv = QStringLiteral("0"),
         QString lot = {}, QString pe = QStringLiteral("3000-01-01"), QString t = QStringLiteral("0"),
         int source = 0)
        : ref(std::move(r)), qte(std::move(q)), prixAchat(std::move(pa)), prixVente(std::move(pv)),
          nLot(std::move(lot)), peremp(std::move(pe)), taxe(std::move(t)), nav(source) {}
    QString ref;
    QString qte;
    QString prixAchat;
    QString prixVente;
    QString nLot;   // empty: no lot chosen
    QString peremp; // 3000-01-01: no expiry
    QString taxe;
    int nav; // source invoice of a return line
};

class DocFixture {
public:
    explicit DocFixture(db::Connection& c) : m_c(c) {}

    db::Connection& conn() { return m_c; }

    void setMethode(const QString& m) {
        m_c.exec(QStringLiteral("UPDATE Societe_Parametres SET Methode_Prix_Achat = :m"), {{"m", m}});
    }

    // An article with a stock; the lot reconciliation puts the stock into lot "_".
    void article(const QString& ref, const QString& qte = QStringLiteral("0"),
                 const QString& prixAchat = QStringLiteral("0")) {
        m_c.exec(QStringLiteral("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) "
                                "VALUES (:r, :r, :q::numeric, :p::numeric)"),
                 {{"r", ref}, {"q", qte}, {"p", prixAchat}});
    }

    // Adds a lot and raises the article's stock by the same amount, as a purchase would.
    void lot(const QString& ref, const QString& nLot, const QString& peremp, const QString& qte,
             const QString& prixAchat = QStringLiteral("0"), const QString& taxe = QStringLiteral("0")) {
        m_c.exec(QStringLiteral("INSERT INTO Article_Lot (Ref, N_Lot, Peremp, Prix_Achat, Taxe_tva, Qte) "
                                "VALUES (:r, :n, :pe::date, :pa::numeric, :t::numeric, :q::numeric)"),
                 {{"r", ref}, {"n", nLot}, {"pe", peremp}, {"pa", prixAchat}, {"t", taxe}, {"q", qte}});
        m_c.exec(QStringLiteral("UPDATE Article SET Qte = coalesce(Qte, 0) + :q::numeric WHERE Ref = :r"),
                 {{"r", ref}, {"q", qte}});
    }

    int document(const QString& fc, const QString& op, const QList<Line>& lines) {
        const int num =
            m_c.scalar(QStringLiteral("SELECT Insert_Operation(:f, :o, 'test')"), {{"f", fc}, {"o", op}})
                .toInt();
        for (const Line& l : lines)
            addLine(fc, op, num, l);
        return num;
    }

    // The same with a provisional number, numbered by numeroter() or at commit.
    int provisoire(const QString& fc, const QString& op, const QList<Line>& lines) {
        const int num = m_c.scalar(QStringLiteral("SELECT Insert_Operation_Provisoire(:f, :o, 'test')"),
                                   {{"f", fc}, {"o", op}})
                            .toInt();
        for (const Line& l : lines)
            addLine(fc, op, num, l);
        return num;
    }

    int numeroter(const QString& fc, const QString& op, int num) {
        return m_c
            .scalar(QStringLiteral("SELECT Numeroter_Operation(:f, :o, :n)"),
                    {{"f", fc}, {"o", op}, {"n", num}})
            .toInt();
    }

    void addLine(const QString& fc, const QString& op, int num, const Line& l) {
        m_c.exec(
            QStringLiteral(
                "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
                "N_Lot, Peremp, Taxe_tva, Stocker) VALUES (:f, :o, :n, :nav, :r, :q::numeric, :pa::numeric, "
                ":pv::numeric, :lot, :pe::date, :t::numeric, 0)"),
            {{"f", fc},
             {"o", op},
             {"n", num},
             {"nav", l.nav},
             {"r", l.ref},
             {"q", l.qte},
             {"pa", l.prixAchat},
             {"pv", l.prixVente},
             {"lot", l.nLot},
             {"pe", l.peremp},
             {"t", l.taxe}});
    }

    // The client's validation call; returns the document's number (a provisional one's own).
    int validate(const QString& fc, const QString& op, int num, const QVariant& methode = {}) {
        return data::ValiderDocument(m_c, fc, op, num, methode.toString()).Num;
    }

    // The error number of a validation, 0 when it went through.
    int validateError(const QString& fc, const QString& op, int num, QString* message = nullptr) {
        try {
            validate(fc, op, num);
        } catch (const db::DbError& e) {
            if (message) *message = e.message();
            return e.number();
        }
        return 0;
    }

    int valide(const QString& fc, const QString& op, int num) {
        return m_c
            .scalar(QStringLiteral("SELECT Valide FROM Operation WHERE F_C = :f AND Op = :o AND Num = :n"),
                    {{"f", fc}, {"o", op}, {"n", num}})
            .toInt();
    }

    QString text(const QString& sql, const db::Params& p = {}) {
        const QVariant v = m_c.scalar(sql, p);
        return v.isNull() ? QStringLiteral("NULL") : v.toString();
    }

    QString qte(const QString& ref) {
        return text(QStringLiteral("SELECT Qte::text FROM Article WHERE Ref = :r"), {{"r", ref}});
    }
    QString prix(const QString& ref) {
        return text(QStringLiteral("SELECT Prix_Achat::text FROM Article WHERE Ref = :r"), {{"r", ref}});
    }

    // "N_Lot=Qte" of an article's lots in expiry order, e.g. "A=5.0000 B=3.0000".
    QString lots(const QString& ref) {
        return text(
            QStringLiteral("SELECT coalesce(string_agg(N_Lot || '=' || Qte::text, ' ' "
                           "ORDER BY Peremp, N_Lot, Prix_Achat), '') FROM Article_Lot WHERE Ref = :r"),
            {{"r", ref}});
    }

    // "Ref:Stocker" of a document's lines in reference order.
    QString stocker(const QString& fc, const QString& op, int num) {
        return text(
            QStringLiteral("SELECT string_agg(Ref || ':' || coalesce(Stocker::text, 'NULL'), ' ' "
                           "ORDER BY Ref, N_Lot) FROM Operation_Lig WHERE F_C = :f AND Op = :o AND Num = :n"),
            {{"f", fc}, {"o", op}, {"n", num}});
    }

private:
    db::Connection& m_c;
};

// A client invoice of 4 at 100 without a chosen lot over a lot at 9 % (3 units) and
// one at 19 % (1 unit), validated under the lot method.
inline int splitSaleTwoRates(DocFixture& f) {
    f.setMethode("Lot");
    f.article("T1");
    f.lot("T1", "A", "2026-01-31", "3", "10", "9");
    f.lot("T1", "B", "2026-02-28", "1", "10", "19");
    const int cf = f.document("C", "F", {{"T1", "4", "0", "100"}});
    f.validate("C", "F", cf);
    return cf;
}

} // namespace korvel::test
