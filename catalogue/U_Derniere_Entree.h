#pragma once
// "Dernière Entrée": the latest posted purchase invoice of an article (Ref1, set
// by the caller before showing it): its date, supplier, line quantity and price,
// the stock now and the supplier's invoice number. Nothing for an article never bought.
#include <QDialog>
#include <QMap>

class QLineEdit;

namespace korvel::db {
class Dataset;
}

namespace korvel::catalogue {

class TF_Derniere_Entree : public QDialog {
    Q_OBJECT
    // Screens of other folders open it by class name and name the article this way.
    Q_PROPERTY(QString Ref1 MEMBER Ref1)
public:
    explicit TF_Derniere_Entree(QWidget* parent = nullptr);

    QString Ref1;
    db::Dataset* Q;
    // The boxes by field name (Date_Dernier_Achat, Code_Four, Nom_Fournisseur,
    // Designation, Num, Qte, Prix_Achat, Qte_Stock, Num_Fact).
    QMap<QString, QLineEdit*> Champs;

    static QString SqlQ();

public slots:
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // The boxes from the row read.
    void remplir();
};

} // namespace korvel::catalogue
