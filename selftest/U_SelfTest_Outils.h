#pragma once
// Small routines the steps share: one-value queries, stock figures, finding and
// opening screens, keys sent to the focused control.
#include "platform/core/Money.h"
#include <QString>
#include <QVariant>

class QTabWidget;
class QWidget;

namespace korvel::report {
class Report;
}
namespace korvel::db {
class Connection;
}
namespace korvel::data {
class TData1;
}
namespace korvel::printing {
class TData_Imprission;
}

namespace korvel::selftest {

// The data module and its main connection (C1); both throw when C1 is not open.
data::TData1& data1();
db::Connection& c1();

// One value of a query on the main connection (C1); values only as bound parameters.
QVariant SelfTestScalar(const QString& sql, const QVariantHash& params = {});

constexpr int64_t NoArticleStock = -999999;
// Qte of the article; -999999 when there is no such article or its quantity is empty.
Money ArticleStock(const QString& ref);
// The sum of the article's lots of that number (0 when none).
Money LotStock(const QString& ref, const QString& lot);
// Articles whose stock differs from the sum of their lots.
int CountStockMismatches();

// Writes the method into the settings row and lets the main window apply it.
void SetPurchasePriceMethod(const QString& method);

// The main window (TF_PRINCIPAL), or none.
QWidget* MainWindow();
// The main window's tabs, or none; the tab page that holds the widget, or none; that
// page made the current one.
QTabWidget* MainTabs();
QWidget* TabPageOf(QWidget* w);
void ShowTabPage(QWidget* page);
// The open form of that class that comes last among the open windows, or none.
QWidget* FindOpenForm(const QString& formClass);
// Creates the form by its class name; with show, shows it, waits 500 ms and takes its
// picture as `name`; logs "Ecran " + name as passed; frees it. Throws for an unknown class.
void OpenScreen(const QString& formClass, const QString& name, bool show);

// A key press and release sent to the control that has the focus in the main window,
// then 400 ms of waiting; TypeChar sends a character and waits 300 ms.
void PressKey(int key);
void TypeChar(QChar c);

// The focus of the control's window is the control or lies inside it.
bool HasFocusIn(QWidget* control);
// The control shows once the tabs that hold it are brought to the front, as a user
// looking for it would.
bool ShownOnItsTab(QWidget* control);
// The form holds a visible splitter whose handle moves that control.
bool HasSplitterFor(QWidget* form, QWidget* control);
// "Prix_Vente", "Taxe_Tva" and "Montant" follow each other left to right and "Taxe_Tva"
// is at least 30 report units wide.
bool TvaColumnBetween(const report::Report& report);

// The number of the next client invoice, for a step that writes one; the invoice is
// deleted when the step ends, if it is still unvalidated.
struct TVenteTemporaire {
    TVenteTemporaire();
    ~TVenteTemporaire();
    TVenteTemporaire(const TVenteTemporaire&) = delete;
    TVenteTemporaire& operator=(const TVenteTemporaire&) = delete;
    const int n;
};

// A client sale printed to PDF through the print module; the module's lists are closed
// and the PDF output is off again once it goes.
class TVenteImprimee {
public:
    TVenteImprimee();
    ~TVenteImprimee();
    TVenteImprimee(const TVenteImprimee&) = delete;
    TVenteImprimee& operator=(const TVenteImprimee&) = delete;
    // The sale `num` on the template saved as `store`, laid out as `mode`.
    void imprimer(int num, const QString& store, const QString& mode);
    // None when the print module could not be made.
    printing::TData_Imprission* const m;
};

} // namespace korvel::selftest
