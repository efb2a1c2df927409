#include "printing/U_Imprimer_Numero.h"
#include "platform/db/Connection.h"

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

QString SqlProposedInvoiceNumber() {
    return QStringLiteral("SELECT coalesce(max(Num_Fact_Route), 0) + 1 AS Suivant FROM Facture_Route "
                          "WHERE Annee = :a");
}

TChampsFacture ChampsFacture(const TDocumentImprime& doc, bool& lecture) {
    TChampsFacture r;
    lecture = false;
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
    lecture = true;
    return r;
}

QString SqlChampsFacture() {
    return QStringLiteral(
        "SELECT R.Annee, R.Num_Fact_Route, R.Date_F, R.Mode_Reglement, "
        "(SELECT coalesce(max(M.Num_Fact_Route), 0) + 1 FROM Facture_Route M WHERE M.Annee = :a) AS Suivant "
        "FROM (SELECT 1) U LEFT JOIN LATERAL (SELECT Annee, Num_Fact_Route, Date_F, Mode_Reglement "
        "FROM Facture_Route WHERE F_C = :f AND Num = :n ORDER BY Annee, Num_Fact_Route LIMIT 1) R ON true");
}

namespace {
int anneeProposee(const TDocumentImprime& doc) {
    return doc.Date_Op.isValid() ? doc.Date_Op.year() : QDate::currentDate().year();
}
} // namespace

QVariant ParamChampsFacture(const TDocumentImprime& doc, const QString& name) {
    if (name.compare(QLatin1String("f"), Qt::CaseInsensitive) == 0) return doc.F_C.toUpper();
    if (name.compare(QLatin1String("n"), Qt::CaseInsensitive) == 0) return doc.Num;
    return anneeProposee(doc);
}

void ChampsFactureLus(TChampsFacture& r, const TDocumentImprime& doc, const QVariant& annee,
                      const QVariant& numero, const QVariant& date, const QVariant& mode, int suivant) {
    const bool client = doc.F_C.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0;
    if (!numero.isNull()) {
        // Already numbered: the number is shown and cannot be changed.
        r.Num_Facture =
            client ? FormatInvoiceNumber(annee.toInt(), numero.toInt()) : QString::number(numero.toInt());
        r.Date_Facture = date.toDate();
        r.mode_reglement = mode.toString();
        r.ppEnabled = false;
        return;
    }
    r.Date_Facture = doc.Date_Op;
    r.mode_reglement = doc.Mode_Reglement;
    const int year = anneeProposee(doc);
    r.Num_Facture = FormatInvoiceNumber(year, client ? suivant : 1);
}

QString SqlInvoiceNumberFree() {
    return QStringLiteral("SELECT facture_route_numero_libre(:f, :n, :a, :nf) AS Libre");
}

bool InvoiceNumberTaken(db::Connection& c, const QString& f_c, int num, int year, int number) {
    // The server function waits for the road-invoice number lock, then looks.
    return !c.scalar(SqlInvoiceNumberFree(), {{QStringLiteral("f"), f_c},
                                              {QStringLiteral("n"), num},
                                              {QStringLiteral("a"), year},
                                              {QStringLiteral("nf"), number}})
                .toBool();
}

} // namespace korvel::printing
