#pragma once
// The brand list (TF_Marque), opened modally from the ribbon's "Marques": on show
// it adds the brands typed in articles that the list lacks, then lists them with
// their pictures. The search box asks the server; rows are not added here; a row
// is deleted at once with Ctrl+Delete; a picture is loaded, pasted or cleared from
// the grid's menu. A change of Marque elsewhere refreshes the list. The list opens
// without blocking the window; the latest search wins.
#include "data/U_DATA_EV.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::catalogue {

class TF_Marque : public QDialog, public data::IRefreshable {
    Q_OBJECT
public:
    explicit TF_Marque(QWidget* parent = nullptr);
    ~TF_Marque() override;

    // The search waits this long after the last keystroke.
    static constexpr int DelaiRechercheMs = 60;

    db::Dataset* Marque;
    ui::Grid* G_Marque;
    ui::GridColumn* G_MarqueMarque;
    ui::GridColumn* G_MarquePhoto;
    QLineEdit* Recherche;
    QLabel* L_Recherche;
    QPushButton* Fermer;
    QAction* Photo_Charger;
    QAction* Photo_Coller;
    QAction* Photo_Effacer;

    void RefreshFor(const QString& ATable) override;

public slots:
    void FormShow();
    void FermerClick();
    void RechercheChange();
    void Rechercher();
    void SupprimerClick();
    void Photo_ChargerClick();
    void Photo_CollerClick();
    void Photo_EffacerClick();
    // Stores `bytes` as the picture of the current brand (empty: none).
    void DefinirPhoto(const QByteArray& bytes);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // One build function per panel (U_Marque_Ui.cpp).
    void buildRecherche();
    void buildGrille();
    void buildBas();
    void ouvrirListe();

    ui::SearchBinding* m_recherche; // the typing in Recherche
    bool m_shown = false;
    bool m_ajoutEnCours = false; // the list opens once the brands of the articles joined it
};

} // namespace korvel::catalogue
