#pragma once
// The staged supplier lines of the user, linked to the catalogue's articles, checked
// against the paper invoice and moved into the document the screen was opened from.
#include <QWidget>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace korvel::db {
class Dataset;
}
namespace korvel::ui {
class Grid;
}

namespace korvel::documents {

class TF_SAISIE_AUTO : public QWidget {
    Q_OBJECT
public:
    explicit TF_SAISIE_AUTO(QWidget* parent = nullptr);

    db::Dataset* Operation;
    db::Dataset* Facture_1;
    ui::Grid* G_Facture;
    QLineEdit* Recherche1;
    QCheckBox* Stock_Null;
    QCheckBox* Avec_Taux1;
    QDoubleSpinBox* NET_A_PAYER;
    QDoubleSpinBox* Remise;
    QLabel* DIFF;
    QPushButton *B_Transfer, *B_Integrer_Tous, *B_Vider, *Perlion;

    // The grid shows the staged rows (it is detached while they reload).
    bool D_Facture_1() const;
    double diff() const { return m_diff; }

public slots:
    void FormShow();
    void B_TransferClick();
    void B_Integrer_TousClick();
    void B_ViderClick();
    void PerlionClick();
    void REch();
    void NET_A_PAYERPropertiesChange();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildEntete();
    void buildGrille();
    void connecter();
    void lireCible();
    QString utilisateur() const;
    void ecrireLigne(db::Dataset& d);
    bool lots() const;

    QString m_fc, m_op;
    int m_num = 0;
    double m_diff = 0;
    bool m_montre = false;
    bool m_filtre = false;
};

} // namespace korvel::documents
