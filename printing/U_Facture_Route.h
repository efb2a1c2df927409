#pragma once
// Invoices rebuilt in code: the road invoice (also proformas and the supplier
// "Facture"), the special invoice and the plain invoice print from R_Facture_Route
// with figures the program computes at print time: prices without VAT, the road-invoice
// price percentage, VAT, the stamp duty of cash payments and the amount in words.
#include "data/U_Data1_Prix.h"
#include "platform/core/Money.h"
#include "platform/report/Report.h"
#include "platform/report/TemplateStore.h"
#include <QDate>
#include <QHash>
#include <QStringList>
#include <functional>

namespace korvel::db {
class Connection;
class Dataset;
} // namespace korvel::db

namespace korvel::printing {

class TF_Imprimer;

inline const QString kModeleFactureRoute = QStringLiteral("R_Facture_Route");
inline const QString kMsgReconstruction = QStringLiteral("Reconstruction du modèle de facture...");
inline const QString kFormatLigne = QStringLiteral("### ### ### ###.00  ");
inline const QString kFormatTotal = QStringLiteral("### ### ### ###.00");

struct TLigneFacture {
    QString Ref, Designation;
    Money Prix, Qte, Total, Taxe_tva;
};

// A document as the rebuilt invoice reads it.
struct TFactureDocument {
    QString F_C, Op;
    int Num = 0;
    QDate Date_Op;
    QString Num_Fact, Mode_Reglement, Nom;
    Money Remise;
    QVector<TLigneFacture> lignes;
    bool fournisseur() const { return F_C.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0; }
};

// The header, partner name and lines of a document, lines in the order of `ordre`
// (an ORDER BY clause of the line query: "Order by A.Date_CR" ...).
TFactureDocument ChargerFactureDocument(db::Connection& c, const QString& f_c, const QString& op, int num,
                                        const QString& ordre = QStringLiteral("Order by A.Date_CR"));

// What a rebuilt invoice prints from: set by each print, read by the value callback.
struct TFactureContexte {
    Money K = Money::fromInt(100); // price percentage, 100 = full price
    Money taux;                    // VAT rate of the document, in %
    bool parTaux = false;          // the lot breakdown applies
    data::TLotFacture lot;
    bool speciale = false;
    QHash<QString, Money> tauxArticle; // special mode: article reference -> current VAT rate
    db::Connection* c = nullptr;
    bool fournisseur = false;
    QStringList s1, s2, s3, s4, s5, s6, s7;
    void viderListes();
};
TFactureContexte& factureContexte();

struct TFactureTotaux {
    Money HT, Remise, TVA, T, Timbre, Total, T9, T19;
    QString TVA_nom;
};

// The VAT rate of a line: in special mode the article's current rate (0 when missing).
Money QueryLineVatRate(TFactureContexte& ctx, const TLigneFacture& l);
Money QueryOperationVatRate(db::Connection& c, const QString& f_c, const QString& op, int num);
Money PriceExcludingLineVat(const TFactureContexte& ctx, Money value, Money lineRate);
QString FormatVatRate(const TFactureContexte& ctx, Money rate, Money lineRate);
int BlankInvoiceRows(int lines);
// Stamp duty of a cash payment on a total before stamp, by the rule of `date`.
Money Timbre_Facture(Money T, const QString& mode, const QDate& date);
QString FormatMontant(Money v, const QString& format);

// Fills the line lists of the context and computes the totals.
TFactureTotaux CalculerFacture(TFactureContexte& ctx, const TFactureDocument& doc,
                               const QString& modeReglement, const QDate& dateTimbre);
// Empty entries up to 26 when the invoice has 25 lines or fewer.
void CompleterListes(TFactureContexte& ctx, int lignes);

// The value callback of the rebuilt invoices: per-line variables and the line figures.
bool RGetValue(const report::Report& r, const QString& name, QVariant& value);

// Template repairs.
// Adds a VAT column to a loaded road-invoice template that lacks one; true when added.
bool AddVatColumnToTemplate(report::Report& r);
// Whether the stored road-invoice template holds its VAT column (read in the stored text).
bool StoredRouteTemplateHasVatColumn(db::Connection& c);
// Replaces a stored road-invoice template without VAT column by the built-in one,
// after setting it aside. True when it was replaced.
bool EnsureRouteTemplateHasVatColumn(db::Connection& c);
// Sets the stored template aside as name + "_ANCIEN" (the newest copy is kept) and
// stores `builtinXml` in its place, in one transaction.
void ReconstruireModele(db::Connection& c, const QString& name, const QString& builtinXml);

// What the print module gives a rebuilt invoice.
struct TImpressionFacture {
    db::Connection* c = nullptr;
    report::TemplateStore* store = nullptr;
    report::Report* R = nullptr;
    TF_Imprimer* dialog = nullptr; // the open print options dialog
    // The document, its lines in the dialog's order.
    std::function<TFactureDocument()> document;
    // TData1.Imprimer_model_ALL: styles, prepares and prints the report.
    std::function<void(report::Report&, bool direct, const QString& model)> imprimer;
    // The PDF copy request (SAVE_PDF and Name_File_PDF).
    std::function<void(const QString& fileName)> demanderPdf;
    // Date_Facture_Route and Date_Facture_Mode_reg of the after-print numbering.
    std::function<void(const QDate& date, const QString& mode)> numerotation;
    // Loads the stored template into R as the template store does (default: `store`).
    std::function<void(const QString& name)> charger;
};

void Imprimer_fact_route_proc(TImpressionFacture& p);
void Imprimer_facture_speciale_proc(TImpressionFacture& p);
void Imprimer_facture_proc(TImpressionFacture& p, bool Direct);

// The document as the print module's header and line datasets hold it, lines in
// their current order.
TFactureDocument FactureDesDatasets(db::Dataset* operation, db::Dataset* lignes);

// The rate and the price percentage used by the last rebuilt invoice.
Money Dernier_Taux_TVA_Facture();
Money Derniere_Reduction_Fact_Route();

} // namespace korvel::printing
