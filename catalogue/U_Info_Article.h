#pragma once
// "Photo Article": the main photo of the current article of the screen that
// binds its dataset, beside that screen; its button opens the four other photos.
#include "catalogue/U_Photo_Fenetre.h"

class QPushButton;

namespace korvel::catalogue {

class TF_Photo_Article;

class TF_Info_Article : public TPhoto_Fenetre {
    Q_OBJECT
public:
    explicit TF_Info_Article(QWidget* parent = nullptr);

    TPhoto_Box* Photo1;
    QPushButton* Fermer;   // "Autre Photos             Nbr Photo = n"
    QPushButton* B_Fermer; // closes the window

    static QString SqlPhoto();

public slots:
    void FermerClick();

protected:
    void afficher() override;
    QRect Position() const override { return QRect(980, 0, 340, 280); }
    void closeEvent(QCloseEvent* e) override;
};

// The side windows made once after the login, and made on first use when a
// screen asks for them first.
TF_Info_Article* F_Info_Article();
TF_Photo_Article* F_Photo_Article();
void Creer_Fenetres_Article();

} // namespace korvel::catalogue
