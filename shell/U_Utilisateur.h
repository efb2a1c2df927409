#pragma once
// The users screen (TF_Utilisateur, "Utilisateur"), opened modally from the ribbon:
// the users with their passwords shown as "A ressaisir", the rights of the user
// chosen and the article families it is limited to. Users are added and changed
// through TF_Ajouter_Modifier_UTILISATEUR, families through TF_Ajouter_Modifier_Famille.
#include "data/U_DATA_EV.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::shell {

class TF_Utilisateur : public QDialog, public data::IRefreshable {
    Q_OBJECT
public:
    explicit TF_Utilisateur(QWidget* parent = nullptr);
    ~TF_Utilisateur() override;

    db::Dataset* utilisateur;
    db::Dataset* utilisateur_tache;
    db::Dataset* utilisateur_Famille;
    db::Dataset* Famille;

    ui::Grid* G_user1;
    ui::GridColumn* G_user1utilisateur;
    ui::GridColumn* G_user1pass;
    ui::Grid* G_TACHE;
    ui::GridColumn* G_TACHEvalide;
    ui::GridColumn* G_TACHEtache;
    ui::GridColumn* G_TACHEbutton_AR;
    ui::Grid* G_Famille;
    ui::GridColumn* G_FamilleFamille;

    QPushButton* B_Ajouter;
    QPushButton* B_Modifier;
    QPushButton* B_Supprimer;
    QPushButton* B_ADD_Tache;
    QPushButton* B_Ajouter_Famille;
    QPushButton* B_Supprimer_Famille;
    QPushButton* B_Fermer;

    void RefreshFor(const QString& ATable) override;

    // The text the password column shows for a row.
    QString texteMdp(int row) const;

public slots:
    void FormShow();
    void AjouterClick();
    void ModifierClick();
    void SupprimerClick();
    void B_ADD_TacheClick();
    void Ajouter_FamilleClick();
    void Supprimer_FamilleClick();
    // Turns the right of the current row on or off and posts it.
    void BasculerDroit();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

public:
    // Posts the pending edits and closes the datasets, however the screen closes.
    void done(int r) override;

private:
    void buildUtilisateurs();
    void buildDroits();
    void buildFamilles();
    void buildBas();
    void rafraichirDroits();
    // The user dialog on the current row; true when the row was posted.
    bool editerUtilisateur(bool ajout);
    QString utilisateurCourant() const;

    void poserDelegues();
    bool m_delegues = false;
    bool m_shown = false;
};

} // namespace korvel::shell
