#pragma once
// Road-invoice numbers of the print options dialog: reading the typed number, the
// number proposed for a year, the fields an invoice shows, and the duplicate check.
#include <QDate>
#include <QString>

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

// The number proposed for a client road invoice dated in `year`: the largest client
// number of that year + 1.
QString ProposedInvoiceNumber(db::Connection& c, int year);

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
TChampsFacture ChampsFacture(db::Connection& c, const TDocumentImprime& doc);

// The lock under which road-invoice numbers of a side are taken and checked.
inline const QString kVerrouFactureRoute = QStringLiteral("Facture_Route");

// Whether another document of any side already holds that year and number (the
// table's key is the year and the number). Runs in its own transaction under the
// side's number lock, so that it waits for a number being taken meanwhile.
bool InvoiceNumberTaken(db::Connection& c, const QString& f_c, int num, int year, int number);

} // namespace korvel::printing
