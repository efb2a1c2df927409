#pragma once
// The dialog that adds or changes a user (TF_Ajouter_Modifier_UTILISATEUR): its
// name, a new password typed masked, and the user whose rights it may copy
// ("Tache de :" with "Charger"). The users screen reads the boxes back on OK.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::shell {

class TF_Ajouter_Modifier_UTILISATEUR : public QDialog {
    Q_OBJECT
public:
    explicit TF_Ajouter_Modifier_UTILISATEUR(QWidget* parent = nullptr);

    QLabel* L_Utilisateur;
    QLineEdit* UTILISATEUR1;
    QLabel* L_Pass;
    QLineEdit* PASS;
    QLabel* L_Tache;
    QComboBox* UTILISATEUR2;
    QCheckBox* Charger;
    QPushButton* OK;
    QPushButton* Annuler;
    // The users other than the name typed (parameter s).
    db::Dataset* Autres;

    // Whether a password was typed in the box.
    bool passSaisi() const { return m_passSaisi; }

public slots:
    // Reopens the list of the other users and preselects the first.
    void ChargerAutres();
    void OKClick();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool m_passSaisi = false;
};

// The family dialog (TF_Ajouter_Modifier_Famille): one of the families of the articles.
class TF_Ajouter_Modifier_Famille : public QDialog {
    Q_OBJECT
public:
    explicit TF_Ajouter_Modifier_Famille(QWidget* parent = nullptr);

    QLabel* L_Famille;
    QComboBox* Famille;
    QPushButton* OK;
    QPushButton* Annuler;

    void setFamilles(const QStringList& familles);
};

} // namespace korvel::shell
