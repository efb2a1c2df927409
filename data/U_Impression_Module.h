#pragma once
// The print module as the lower layers reach it (the document screens, the main
// window): the printing layer implements it and registers its creator at start-up.
// The main window creates it once, shortly after it is first shown.
#include "platform/core/Money.h"
#include "platform/ui/ScreenTypes.h"
#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace korvel::report {
class Report;
}

namespace korvel::data {

// One article of a grouped road invoice: the quantities of the grouped documents
// summed, priced at the article's first level less the road-invoice reduction.
struct TLigne_Route_Groupee {
    QString Ref, Designation;
    Money Prix_Vente, Qte, Montant;
};

// A road invoice printed for several validated client documents, as the details
// dialog gave it; nothing of it is written to the database.
struct TFacture_Route_Groupee {
    QString F_C = QStringLiteral("C");
    QList<TLigne_Route_Groupee> lignes;
    Money Remise; // the discounts of the grouped documents
    QString Num_Facture;
    QDate Date_Facture;
    QString Date_Affichee; // the date as the dialog shows it
    QString Mode_Reglement;
};

class IData_Imprission {
public:
    virtual ~IData_Imprission() = default;
    // Selects the document to print; opens nothing.
    virtual void Preparer_Operation(const QString& F_C1, const QString& Op1, int Num1) = 0;
    // The print menu of a document code ("CF", "CA", "CC", "CP", "CV", "FF", "FA", "FC",
    // "FV"); nullptr for another code.
    virtual QMenu* Popup(const QString& code) const = 0;
    // Runs a print procedure by its name ("Imprimer_BL_CF_proc" ...) on the prepared
    // document; false when no procedure has that name.
    virtual bool Imprimer(const QString& procedure) = 0;
    virtual void Imprimer_facture_proc(bool Direct) = 0;
    virtual db::Dataset* Operation() const = 0;
    virtual db::Dataset* Operation_Lig() const = 0;
    virtual db::Dataset* Fournisseur_Client() const = 0;
    virtual db::Dataset* Client_Ticket() const = 0;
    virtual report::Report* R() const = 0;
    // The next print also saves a PDF copy under that file name (empty: derived).
    virtual void Demander_PDF(const QString& Name_File_PDF) = 0;
    // Loads the stored template of that name into R (Etat "Store"), or stores R as it ("Save").
    virtual void Imprission_save_Store(const QString& Etat, const QString& Name1) = 0;
    // Points the label data link (B_Article) at the rows the next labels print.
    virtual void Lier_Etiquettes(db::Dataset* source) = 0;
    // Which sending the preview offers (Mail_Affectaion) and to whom (E_mail1).
    virtual void Affecter_Mail(const QString& affectation, const QString& email) = 0;
    // Prints the grouped road invoice for the partner the user then chooses (owner: the
    // chooser's parent); nothing prints when the chooser is cancelled.
    virtual void Imprimer_Facture_Route_Groupee(const TFacture_Route_Groupee& f, QWidget* owner) = 0;
};

// nullptr until the print module exists.
IData_Imprission* Data_Imprission_Lien();
void setData_Imprission_Lien(IData_Imprission* m);
// What creates the print module (registered by the printing layer).
void setCreateurModuleImpression(std::function<void()> creator);
// Creates the print module when it does not exist yet; nothing when no creator is registered.
void Creer_Module_Impression();

} // namespace korvel::data
