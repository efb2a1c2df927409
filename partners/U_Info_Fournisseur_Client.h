#pragma once
// "Photo": the picture of the partner a screen stands on. Made once after the login;
// a screen binds D to a dataset with F_C and Code and shows it. The picture keeps
// its proportions; a double click makes the window bigger; Escape closes it.
#include "platform/db/Dataset.h"
#include <QPointer>
#include <QWidget>

class QPushButton;
namespace korvel::catalogue {
class TPhoto_Box;
}

namespace korvel::partners {

class TF_Info_Fournisseur_Client : public QWidget {
    Q_OBJECT
public:
    explicit TF_Info_Fournisseur_Client(QWidget* parent = nullptr);

    db::Dataset* Fournisseur_Client; // F_C, Code, Photo of the partner of D
    catalogue::TPhoto_Box* Photo;
    // The master the window follows (fields F_C and Code).
    void setD(db::Dataset* D);
    db::Dataset* D() const { return m_d; }

public slots:
    void FormShow();
    void PhotoDblClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void afficher();
    QPointer<db::Dataset> m_d;
};

// "F_Photo_Client": the picture of the client of a document, 300 x 300 when there is
// one and 0 x 0 otherwise. A screen binds DD to a dataset with Code.
class TF_Photo_Client : public QWidget {
    Q_OBJECT
public:
    explicit TF_Photo_Client(QWidget* parent = nullptr);

    db::Dataset* Photo_Client; // Code, Photo of the client of DD
    catalogue::TPhoto_Box* Photo;
    QPushButton* Fermer;
    void setDD(db::Dataset* DD);

public slots:
    void FormShow();
    void FermerClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void afficher();
};

// The two windows, made on first use (the start-up makes them after the login);
// with `creer` false, nullptr when not made yet.
TF_Info_Fournisseur_Client* F_Info_Fournisseur_Client(bool creer = true);
TF_Photo_Client* F_Photo_Client(bool creer = true);

} // namespace korvel::partners
