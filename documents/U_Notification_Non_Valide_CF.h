#pragma once
// The lines of a sale invoice that validation could not post to stock, with the
// article's stock and what its returns already took back.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::documents {

class TF_Notification_Non_Valide_CF : public QDialog {
    Q_OBJECT
public:
    TF_Notification_Non_Valide_CF(db::Connection& c, QWidget* parent = nullptr);

    QLabel* Panel1; // "PRODUIT NON VALIDER"
    ui::Grid* G;
    db::Dataset* Client_F_Lig;

    // Opens the lines not posted of the document (F_C, Op, Num).
    void Ouvrir(const QString& F_C, const QString& Op, int Num);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace korvel::documents
