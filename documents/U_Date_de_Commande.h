#pragma once
// The order's date and number of a document header: edits Date_BC and Num_BC of the
// header dataset given as D_Operation (in edit mode); the caller posts or cancels.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <QPointer>

namespace korvel::documents {

class TF_Date_de_Commande : public QDialog {
    Q_OBJECT
public:
    explicit TF_Date_de_Commande(QWidget* parent = nullptr);

    QDateEdit* Date_BC;
    QLineEdit* Num_BC;
    QPushButton* OK;
    QPushButton* Annuler;

    // The header dataset; the boxes show its current values.
    void setOperation(db::Dataset* D_Operation);
    db::Dataset* D_Operation() const;
    // Writes the boxes into the header's fields (the dataset must be in edit mode).
    void Enregistrer();

public slots:
    void OKClick();

private:
    QPointer<db::Dataset> m_operation;
};

} // namespace korvel::documents
