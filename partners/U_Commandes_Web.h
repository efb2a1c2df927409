#pragma once
// "Commandes Web" (TF_Commandes_Web), a tab of the main window: the client orders the
// web portal wrote (their observation begins with "WEB#"), one order's lines, and the
// order turned into a client sale invoice through the documents' conversion.
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"

#include <QWidget>

namespace korvel::partners {

class TF_Commandes_Web : public QWidget {
    Q_OBJECT
public:
    explicit TF_Commandes_Web(QWidget* parent = nullptr);
    ~TF_Commandes_Web() override;

    QLabel* L_Titre;
    QLabel* L_Sous_Titre;
    QLabel* L_Nombre;
    QTabWidget* PAGE;
    QLineEdit* Rechercher;
    QComboBox* Statut;
    QPushButton* Actualiser;
    ui::Grid* G_Commandes;
    QLabel *L_Client, *L_Date, *L_Total, *L_Statut;
    QPushButton* B_Retour;
    QPushButton* B_Transformer;
    ui::Grid* G_Lignes;
    QLabel* Barre_Etat;
    db::Dataset* Q_Commandes;
    db::Dataset* Q_Lignes;

    // The orders read and the lines of the focused one are there.
    bool lu() const;

public slots:
    void ActualiserClick();
    void Filtrer();
    void B_TransformerClick();

protected:
    void showEvent(QShowEvent* e) override;
    // A double click on an order opens its details.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* buildCommandes();
    QWidget* buildDetails();
    void suivre();
    bool m_montre = false;
};

} // namespace korvel::partners
