#include "printing/U_Imprimer_Numero.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace korvel::printing {

namespace {
bool toInt(const QString& s, int& v) {
    bool ok = false;
    v = s.trimmed().toInt(&ok);
    return ok;
}
} // namespace

bool ReadInvoiceNumber(const QString& text, const QDate& date, int& year, int& number) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    const int slash = t.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        if (!date.isValid()) return false;
        int n = 0;
        if (!toInt(t, n)) return false;
        year = date.year();
        number = n;
        return true;
    }
    int y = 0, n = 0;
    if (!toInt(t.left(slash), y) || !toInt(t.mid(slash + 1), n)) return false;
    year = y;
    number = n;
    return true;
}

QString FormatInvoiceNumber(int year, int number) {
    return QString::number(year) + QLatin1Char('/') +
           QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

QString ProposedInvoiceNumber(db::Connection& c, int year) {
    const int max = c.scalar(QStringLiteral("SELECT coalesce(max(Num_Fact_Route), 0) FROM Facture_Route "
                                            "WHERE Annee = :a"),
                             {{QStringLiteral("a"), year}})
                        .toInt();
    return FormatInvoiceNumber(year, max + 1);
}

TChampsFacture ChampsFacture(db::Connection& c, const TDocumentImprime& doc) {
    TChampsFacture r;
    const QString fc = doc.F_C.toUpper(), op = doc.Op.toUpper();
    if (fc == QLatin1String("C") && op == QLatin1String("P")) {
        r.facture = true;
        r.Date_Facture = doc.Date_Op;
        r.Num_Facture = doc.Num_Fact;
        r.mode_reglement = doc.Mode_Reglement;
        return r;
    }
    if (op != QLatin1String("F") || (fc != QLatin1String("C") && fc != QLatin1String("F"))) return r;
    r.facture = true;
    const db::Result row = c.exec(QStringLiteral("SELECT Annee, Num_Fact_Route, Date_F, Mode_Reglement FROM "
                                                 "Facture_Route WHERE F_C = :f AND Num = :n "
                                                 "ORDER BY Annee, Num_Fact_Route LIMIT 1"),
                                  {{QStringLiteral("f"), fc}, {QStringLiteral("n"), doc.Num}});
    if (row.rowCount() > 0) {
        // Already numbered: the number is shown and cannot be changed.
        const int annee = row.value(0, 0).toInt(), num = row.value(0, 1).toInt();
        r.Num_Facture = fc == QLatin1String("C") ? FormatInvoiceNumber(annee, num) : QString::number(num);
        r.Date_Facture = row.value(0, 2).toDate();
        r.mode_reglement = row.value(0, 3).toString();
        r.ppEnabled = false;
        return r;
    }
    r.Date_Facture = doc.Date_Op;
    r.mode_reglement = doc.Mode_Reglement;
    const int year = doc.Date_Op.isValid() ? doc.Date_Op.year() : QDate::currentDate().year();
    r.Num_Facture = fc == QLatin1String("C") ? ProposedInvoiceNumber(c, year) : FormatInvoiceNumber(year, 1);
    return r;
}

bool InvoiceNumberTaken(db::Connection& c, const QString& f_c, int num, int year, int number) {
    db::Transaction t(c);
    c.exec(QStringLiteral("SELECT korvel_verrou_numero(:f, :k)"),
           {{QStringLiteral("f"), f_c}, {QStringLiteral("k"), kVerrouFactureRoute}});
    const int n =
        c.scalar(QStringLiteral("SELECT count(*) FROM Facture_Route WHERE Annee = :a AND "
                                "Num_Fact_Route = :nf AND NOT (F_C = :f AND Num IS NOT DISTINCT FROM :n)"),
                 {{QStringLiteral("a"), year},
                  {QStringLiteral("nf"), number},
                  {QStringLiteral("f"), f_c},
                  {QStringLiteral("n"), num}})
            .toInt();
    t.commit();
    return n > 0;
}

} // namespace korvel::printing
