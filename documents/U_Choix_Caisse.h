#pragma once
// The cash account of a document: the chooser "Choix_Caisse" (a label "Caisse" and a
// fixed-list combo) that the editor and the two payment windows place beside their
// payment boxes. It shows the account of the dataset's current document and saves
// the choice into Operation.Compte1 (and, for an invoice, the mode of the account's
// type); a deferred chooser saves only when its window says so.
#include "platform/ui/ScreenTypes.h"
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace korvel::documents {

// The rules of the chooser without its widgets.
class TChoixCaisse_Regles {
public:
    // F_C|Op|Num of the dataset's current row; empty while closed, empty, inserting
    // or without those fields.
    static QString Cle(const db::Dataset* ds);
    // Shown for invoices and delivery notes, returns and payments only.
    static bool Visible(const QString& cle);
    // compte (every account but "STOCKS", "CAISSE" first, then by name) and courant
    // (the document's account, "CAISSE" when empty); parameters F_C, Op, Num.
    static QString SqlComptes();
    // Writes the account (and the invoice's mode) on the server; returns the mode written
    // (empty: the mode stayed).
    static QString Enregistrer(db::Connection& c, const QString& cle, const QString& compte);
    // Valide = 1 in the database.
    static bool EstValide(db::Connection& c, const QString& cle);
    static QString MessageValidee();
};

class TChoixCaisse : public QObject {
    Q_OBJECT
public:
    TChoixCaisse(QWidget* owner, db::Dataset* source, bool differe);
    ~TChoixCaisse() override;

    QLabel* Etiquette = nullptr;
    QComboBox* Liste = nullptr;

    QString Cle() const { return FCle; }
    bool Differe() const { return FDiffere; }
    bool Charge() const { return FCharge; }
    // The chosen account (empty when none is selected).
    QString Choix() const;
    db::Dataset* Source() const { return FSource; }

public slots:
    void Actualiser();
    void Enregistrer();
    void ListeChange();

private:
    void verifierCle();
    void remplir();

    QPointer<db::Dataset> FSource;
    QString FCle;
    bool FCharge = false;
    bool FDiffere = false;
    bool m_relu = false;
    db::Dataset* m_comptes = nullptr;
};

// Creates "Choix_Caisse" on the owner form, its label and combo in the container:
// at (left, top) in pixels at 96 dpi when the container places its children itself,
// as a row of the container's layout otherwise.
TChoixCaisse* CreateCashAccountChooser(QWidget* owner, QWidget* container, db::Dataset* ds, int left, int top,
                                       int width, bool differe);
// The form's chooser, or nullptr.
TChoixCaisse* FindCashAccountChooser(QObject* form);

// The editor's chooser: once per form, a payment panel "Panel4" grown by 33 pixels in
// the payment page holds it beside the payment mode.
TChoixCaisse* PlaceEditorCashAccountChooser(QWidget* editor, QWidget* paymentPage, db::Dataset* header);

} // namespace korvel::documents
