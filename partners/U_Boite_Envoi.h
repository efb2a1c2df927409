#pragma once
// The outbox list: every SMS and mail asked for, with its state, its answer or error
// and its tries; the failed ones can be sent again.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::partners {

class TF_Boite_Envoi : public QDialog {
    Q_OBJECT
public:
    explicit TF_Boite_Envoi(QWidget* parent = nullptr);

    db::Dataset* Boite_Envoi;
    ui::Grid* G_Boite_Envoi;
    QCheckBox* CK_Echecs;
    QPushButton* B_Renvoyer;
    QPushButton* B_Actualiser;
    QPushButton* B_Fermer;

    // The statement of the list (the newest first), the failed rows only when asked.
    static QString Requete(bool echecsSeulement);

public slots:
    void FormShow();
    void B_ActualiserClick();
    // The failed rows selected (all the failed rows shown when none is) go back to the queue.
    void B_RenvoyerClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void construire();
    void preparer(); // the statement and its state texts in the interface language
};

} // namespace korvel::partners
