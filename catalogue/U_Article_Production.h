#pragma once
// The production formulas (TF_Article_Production), shown modally: the formulas with
// their lines, the remainder "Reste" (batch quantity less the main quantities), and
// the validation that locks a formula whose main quantities add up to its batch.
// A validated formula can be reopened only while no production order uses it.
#include "platform/core/Money.h"
#include "platform/ui/ScreenTypes.h"
#include <QColor>
#include <QDialog>

namespace korvel::catalogue {

class TArticle_Production_Regles {
public:
    // Qte_Production less the sum of the main quantities; accessories do not count.
    static Money Reste(Money Qte_Production, Money somme_Qte_Prem);
    // Lime at 0, red below, white above.
    static QColor Couleur_Reste(Money reste);
    // Validates the formula (its empty lines go) or reopens it; what the button does.
    enum class Action { Rien, Valider, Rouvrir, Utilisee };
    static Action Action_Validation(Money reste, bool valide, int ordres);
};

class TF_Article_Production : public QDialog {
    Q_OBJECT
public:
    explicit TF_Article_Production(QWidget* parent = nullptr);

    db::Dataset* Article_Production;
    db::Dataset* Article_Production_Lig;
    db::Dataset* Production;
    ui::Grid* G_Article_Production;
    ui::Grid* G_Article_Production_Lig;
    QLineEdit* Rest;
    QPushButton* B_Ajouter;
    QPushButton* B_Modifier;
    QPushButton* B_Supprimer;
    QPushButton* B_Valider;
    QPushButton* B_Ajouter_Lig;
    QPushButton* B_Modifier_Lig;
    QPushButton* B_Supprimer_Lig;

    Money Reste() const;

public slots:
    void FormShow();
    void B_AjouterClick();
    void B_ModifierClick();
    void B_SupprimerClick();
    void B_ValiderClick();
    void B_Ajouter_LigClick();
    void B_Modifier_LigClick();
    void B_Supprimer_LigClick();
    void Calculer_Reste();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildFormules();
    void buildLignes();
    bool valide() const;
    void afficherEtat();
    // Shows the formula dialog on the row being edited; true when it was posted.
    bool editerFormule(const QString& caption, bool ajout);
    bool editerLigne(const QString& caption);
    bool demanderDeuxFois(const QString& quoi);
    bool m_shown = false;
};

} // namespace korvel::catalogue
