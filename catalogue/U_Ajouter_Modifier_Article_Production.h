#pragma once
// "Formule de production" (TF_Ajouter_Modifier_Article_Production) and "Ligne de
// formule" (TF_Ajouter_Modifier_Article_Production_Lig): the dialogs that edit the
// current formula row and the current line row of the formula screen. They read the
// row when shown and write the boxes into it on "OK"; the screen posts it. The articles
// are listed with their designation and filter on any part of what is typed.
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::catalogue {

// An article box: the references with their designation, chosen by any part of either.
class TChoix_Article {
public:
    static QComboBox* creer(QWidget* parent, const QString& name);
    // Lists the articles, all but `sauf` (empty: all).
    static void remplir(QComboBox* box, const QString& sauf = {});
    static QString ref(const QComboBox* box);
    static void choisir(QComboBox* box, const QString& ref);
};

class TF_Ajouter_Modifier_Article_Production : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Ajouter_Modifier_Article_Production(QWidget* parent = nullptr);

    db::Dataset* D = nullptr; // the formula row being edited

    QComboBox* Ref_Pro;
    QLineEdit* Qte_Production;
    QLineEdit* Designation_Pro;
    QComboBox* Ref_Dec;
    QLineEdit* Taux_Dec;
    QLineEdit* Frais;
    QPushButton* B_OK;
    QPushButton* B_Annuler;

public slots:
    void FormShow();
    void B_OKClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};

class TF_Ajouter_Modifier_Article_Production_Lig : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Ajouter_Modifier_Article_Production_Lig(QWidget* parent = nullptr);

    db::Dataset* D = nullptr; // the line row being edited
    QString Ref_Pro;          // the formula's product, not offered

    QComboBox* Ref;
    QLineEdit* Quantite;
    QCheckBox* Qte_prem;
    QPushButton* B_OK;
    QPushButton* B_Annuler;

public slots:
    void FormShow();
    void B_OKClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool m_shown = false;
};

} // namespace korvel::catalogue
