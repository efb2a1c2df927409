#pragma once
// "CONSULTATION": the clients to visit on a day, for a user in charge. Ticking
// "Contact" saves the row at once; the caption counts every visit not yet made.
// Its lists and the count are read without waiting.
#include "data/U_DATA_EV.h"
#include "platform/ui/ScreenTypes.h"
#include <QWidget>

namespace korvel::partners {

class TF_Consultation : public QWidget, public data::IRefreshable {
    Q_OBJECT
public:
    explicit TF_Consultation(QWidget* parent = nullptr);

    QComboBox* Jour;
    QComboBox* Responsable;
    ui::Grid* G_Consultation;
    db::Dataset* Utilisateurs;  // the users offered as the one in charge
    db::Dataset* Non_Contactes; // the count of the caption

    void RefreshFor(const QString& ATable) override;
    // "CONSULTATION  (" + the visits not yet made, of every day and user, + ")".
    static QString Legende(int nonContactes);

public slots:
    void FormShow();
    void JourChange();
    void Actualiser_Legende();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildGrille();
    void buildListes();
    void enregistrerLigne();
    bool m_shown = false;
};

} // namespace korvel::partners
