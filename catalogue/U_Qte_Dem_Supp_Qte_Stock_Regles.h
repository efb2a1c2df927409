#pragma once
// What clients are waiting for beyond the stock: the client demand of an article is the
// quantity of its client lines on unposted invoices or delivery notes and on accepted
// client orders. The statements of the page "Reg Qte Dem".
#include <QString>

namespace korvel::catalogue {

class TQte_Dem_Supp_Qte_Stock {
public:
    // The articles with a demand, each with "Qte_Stock" and "Qte_Non_Valide": those whose
    // stock is below the demand when `moins`, the others otherwise.
    static QString SqlArticles(bool moins);
    // The demand lines of :Ref, with their document's client.
    static QString SqlDemande();
    // Every line of the document :F_C/:Op/:Num.
    static QString SqlDocument();
    // The key of a document line.
    static QString CleLigne();
};

} // namespace korvel::catalogue
