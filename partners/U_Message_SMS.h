#pragma once
// The SMS templates (rows of Sauvgarde_Grid, Forme "Message_SMS"): the list, and the
// editor of one template's name, French and Arabic texts, each shown with what it costs
// as an SMS (its alphabet and its number of parts).
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::partners {

class TF_Message_SMS : public QDialog {
    Q_OBJECT
public:
    explicit TF_Message_SMS(QWidget* parent = nullptr);
    ~TF_Message_SMS() override;

    QTabWidget* Pages;
    QWidget* Liste;
    QWidget* Editeur;
    ui::Grid* G_Message_SMS;
    QLineEdit* Message1;
    QPlainTextEdit* Message_FR;
    QPlainTextEdit* Message_AR;
    QLabel* L_Codage_FR;
    QLabel* L_Codage_AR;
    QPushButton* B_Ajouter;
    QPushButton* B_Modifier;
    QPushButton* B_Supprimer;
    QPushButton* B_Valider;
    QPushButton* B_Annuler;
    QPushButton* B_Fermer;

    db::Dataset* Message_SMS() const;
    // "GSM 7 bits : 45 caractères, 1 SMS" / "UCS-2 : 80 caractères, 2 SMS".
    static QString Texte_Codage(const QString& text);

public slots:
    void FormShow();
    void B_AjouterClick();
    void B_ModifierClick();
    void B_SupprimerClick();
    void B_ValiderClick();
    void B_AnnulerClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void construire();
    void connecter();
    void chargerEditeur();
    void etatBoutons();
    void saisie();
    bool m_chargement = false;
};

} // namespace korvel::partners
