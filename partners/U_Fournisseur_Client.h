#pragma once
// The list of every client or every supplier with its balance ("Crédit"), a tab of
// the main window whose caption gives the side. From it partners are added, changed,
// deleted, linked with their counterpart, printed, exported, shown in photo, sent
// SMS, and their history opened. It follows changes of partners and documents.
#include "data/U_DATA_EV.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QWidget>
#include <optional>

namespace korvel::partners {

class TF_Fournisseur_Client : public QWidget, public data::IRefreshable, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Fournisseur_Client(QWidget* parent = nullptr);
    ~TF_Fournisseur_Client() override;

    // The side shown; read from the tab caption when the list is a tab.
    QString F_C = QStringLiteral("C");
    QString F_C2 = QStringLiteral("F");

    db::Dataset* Fournisseur_Client;
    ui::Grid* G_Four_Cli;
    QLabel* Banniere;
    QPushButton* Ajouter;
    QPushButton* Modifier;
    QPushButton* Supprimer;
    QPushButton* Liaison;
    QPushButton* Imprimer_Credit;
    QPushButton* SMS_Credit;
    QPushButton* Fetes;
    QPushButton* Photo;
    QPushButton* Excel;
    QAction* Modifier1;
    QAction* Photo1;
    QAction* Historique1;
    QAction* Rafraichir1;

    void RefreshFor(const QString& ATable) override;
    // The column of a field in G_Four_Cli.
    ui::GridColumn* colonne(const QString& field) const;
    // The focused partner's code, or nullopt when the list is empty.
    std::optional<int> codeCourant() const;

public slots:
    void FormShow();
    void AjouterClick();
    void ModifierClick();
    void SupprimerClick();
    void LiaisonClick();
    void Imprimer_CreditClick();
    void SMS_CreditClick();
    void FetesClick();
    void PhotoClick();
    void HistoriqueClick();
    void ExcelClick();
    void Actualiser_Liaison();
    void Actualiser();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // One build function per panel (U_Fournisseur_Client_Ui.cpp).
    void buildHaut(QVBoxLayout* lay);
    void buildGrille(QVBoxLayout* lay);
    QString coteDuOnglet() const;
    bool m_shown = false;
    std::optional<int> m_codeGarde; // the partner to stand on again after a reading
};

// The SMS template (French and Arabic texts) of that name; false when there is none.
bool Modele_SMS(const QString& nom, QString& francais, QString& arabe);

} // namespace korvel::partners
