#pragma once
// The choice of the print templates to restore: the ticked names of CH.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <QStringList>

namespace korvel::printing {

class TF_Restore_Imprission : public QDialog {
    Q_OBJECT
public:
    explicit TF_Restore_Imprission(QWidget* parent = nullptr);
    static const QStringList& Modeles();
    QListWidget* CH;
    QCheckBox* C_Select_All;
    QPushButton* Valider;
    QPushButton* Fermer;
    // The names ticked in CH, in list order.
    QStringList Coches() const;
public slots:
    void C_Select_AllClick();
    void ValiderClick() { done(Accepted); }
    void FermerClick() { done(Rejected); }
};

} // namespace korvel::printing
