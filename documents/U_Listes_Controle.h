#pragma once
// The check lists of documents that need attention, each a modal list whose caller
// reads the chosen row of its dataset "Operation" (or the list's own) and opens the
// document: undelivered sales (TF_Vente_Non_Livre), the user's unvalidated sales
// (TF_Bon_Non_Valide), lines whose stock state differs from their document
// (TF_Dephasage) and documents whose partner amount differs (TF_COMPAROSON_TALVERIN).
#include "data/U_DATA_EV.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::documents {

// The statements of the lists (tests run them without a window).
QString Sql_Vente_Non_Livre(bool soldeTTC);
QString Sql_Dephasage();
QString Sql_Comparaison();

class TF_Vente_Non_Livre : public QDialog, public data::IRefreshable {
    Q_OBJECT
public:
    TF_Vente_Non_Livre(db::Connection& c, QWidget* parent = nullptr);
    db::Dataset* Operation;
    db::Dataset* Operation_Lig;
    QTabWidget* cxPageControl1;
    ui::Grid* G1;
    ui::Grid* G_Lig;
    QPushButton* Consulter;
    QPushButton* Imprimer;
    QPushButton* Envoi_SMS;
    void RefreshFor(const QString& ATable) override;

public slots:
    void FormShow();
    void ConsulterClick();
    void ImprimerClick();
    void Envoi_SMSClick();
    void LivreClick();
    void VerifierClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void ligneCourante();
    void connecter();
    void relire();
    db::Connection& m_c;
    bool m_shown = false;
};

class TF_Bon_Non_Valide : public QDialog {
    Q_OBJECT
public:
    TF_Bon_Non_Valide(db::Dataset* liste, QWidget* parent = nullptr);
    db::Dataset* Bon_Non_Valide;
    ui::Grid* G;
    QPushButton* Ouvrir;
    QPushButton* Fermer;

public slots:
    void OuvrirClick();

protected:
    void showEvent(QShowEvent* e) override;
};

class TF_Dephasage : public QDialog {
    Q_OBJECT
public:
    TF_Dephasage(db::Connection& c, QWidget* parent = nullptr);
    db::Dataset* Operation;
    ui::Grid* G;
    QPushButton* Fermer;

protected:
    void showEvent(QShowEvent* e) override;
};

class TF_COMPAROSON_TALVERIN : public QDialog {
    Q_OBJECT
public:
    TF_COMPAROSON_TALVERIN(db::Connection& c, QWidget* parent = nullptr);
    db::Dataset* Operation;
    ui::Grid* G;
    QPushButton* Excel;
    QPushButton* Fermer;

public slots:
    void ExcelClick();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace korvel::documents
