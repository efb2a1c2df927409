#pragma once
// Road-invoice numbers of the print options dialog: reading the typed number, the
// number proposed for a year, the fields an invoice shows, and the duplicate check.
#include <QDate>
#include <QString>
#include <QVariant>

namespace korvel::db {
class Connection;
}

namespace korvel::printing {

inline const QString kMsgNumInvalide = QStringLiteral("ANum de facture invalide.");
inline const QString kMsgNumExiste = QStringLiteral("Ce numero de facture existe deja pour cette annee.");

// "2024/7" -> 2024, 7; "7" -> the year of `date`, 7. False when empty, when a part
// is not an integer, or when a number without year has no date.
bool ReadInvoiceNumber(const QString& text, const QDate& date, int& year, int& number);
// "2025/00001": the year, a slash and at least five digits.
QString FormatInvoiceNumber(int year, int number);

// The number proposed for a client road invoice dated in the year :a: one row, Suivant,
// the largest client number of that year + 1.
QString SqlProposedInvoiceNumber();

// The key of the document being printed.
struct TDocumentImprime {
    QString F_C, Op;
    int Num = 0;
    QDate Date_Op;
    QString Num_Fact;
    QString Mode_Reglement;
    int Code = 0;        // the partner
    bool ouvert = false; // its header is open
};

// What the invoice fields show when the dialog opens.
struct TChampsFacture {
    bool facture = false; // a proforma, client or supplier invoice
    QDate Date_Facture;
    QString Num_Facture;
    QString mode_reglement;
    bool ppEnabled = true;
};
// What is known without reading; `lecture` comes back true for a client or supplier
// invoice, whose fields wait for the row of SqlChampsFacture (ChampsFactureLus).
TChampsFacture ChampsFacture(const TDocumentImprime& doc, bool& lecture);
// One row: the document's road invoice (Annee, Num_Fact_Route, Date_F, Mode_Reglement,
// null when it has none) and Suivant, the year's next client number. Parameters :f, :n, :a.
QString SqlChampsFacture();
// The value of each of its parameters for `doc`.
QVariant ParamChampsFacture(const TDocumentImprime& doc, const QString& name);
// The fields completed from that row's values.
void ChampsFactureLus(TChampsFacture& r, const TDocumentImprime& doc, const QVariant& annee,
                      const QVariant& numero, const QVariant& date, const QVariant& mode, int suivant);

// Whether another document of any side already holds that year and number (the
// table's key is the year and the number). Checked under the road-invoice number
// lock, so that it waits for a number another workstation is taking.
bool InvoiceNumberTaken(db::Connection& c, const QString& f_c, int num, int year, int number);
// Its statement: one row, Libre, for the side :f, document :n, year :a and number :nf.
QString SqlInvoiceNumberFree();

} // namespace korvel::printing
