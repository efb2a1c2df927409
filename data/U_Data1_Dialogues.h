#pragma once
// The history and reorder dialogs of higher layers that the data module drives.
// Each is a QDialog created by class name through the form factory that also
// implements its interface below; a class that no layer registered, or one
// without its interface, opens nothing. Datasets opened here are bound to C1
// when they have no connection. OK is QDialog::Accepted.
#include "platform/ui/ScreenTypes.h"
#include <QString>
#include <optional>

namespace korvel::data {

// TF_Historiquie_Article_FC: the purchases or sales of an article with a partner.
class IHistoriquie_Article_FC {
public:
    virtual ~IHistoriquie_Article_FC() = default;
    virtual void Preparer(const QString& F_C1, const QString& Ref1, int Code1, bool Prix_Achat) = 0;
    // Its lines; the current one is the chosen document (Num, and Op "F" or "A").
    virtual db::Dataset* Q() const = 0;
};

// TF_Article_Operation: the documents of an article, page by page of secPC.
class IArticle_Operation {
public:
    virtual ~IArticle_Operation() = default;
    // Tag 1 opens on the client orders.
    virtual void Preparer(const QString& Ref1, int Tag) = 0;
    virtual int Tag() const = 0;
    // F_C + Op of the chosen row's document, on every page.
    virtual QString Tab5() const = 0;
    virtual QTabWidget* secPC() const = 0;
    virtual QWidget* GG_CC() const = 0;
    virtual QWidget* GG_FC() const = 0;
    // FF, FA, CF, CA (page 0), FC, CC (page 1; field N_Facture), Dephasage (page 2; field Num).
    virtual db::Dataset* Liste(const QString& name) const = 0;
};

// TF_Commande_Fournisseur_Existe: the supplier orders that hold an article.
class ICommande_Fournisseur_Existe {
public:
    virtual ~ICommande_Fournisseur_Existe() = default;
    // Parameter :Ref1, opened here; Num and Code of its current row are read.
    virtual db::Dataset* Table_Commande() const = 0;
};

// TF_Commande_Qte_Min: the reorder of an article.
class ICommande_Qte_Min {
public:
    virtual ~ICommande_Qte_Min() = default;
    // Closed here and given :Ref1 and :Ref2.
    virtual db::Dataset* Q() const = 0;
    // Opened here with :Ref1.
    virtual db::Dataset* Article() const = 0;
    virtual QLabel* L_Ref() const = 0;
    // The supplier code as given, and as a number when it is one.
    virtual void Preparer(const QString& Code_Four, std::optional<int> Fournisseur_ClientCode) = 0;
};

} // namespace korvel::data
