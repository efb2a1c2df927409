#pragma once
// The four other photos of the article that "Photo Article" shows, two by two.
#include "catalogue/U_Photo_Fenetre.h"
#include <array>

namespace korvel::catalogue {

class TF_Photo_Article : public TPhoto_Fenetre {
    Q_OBJECT
public:
    explicit TF_Photo_Article(QWidget* parent = nullptr);

    std::array<TPhoto_Box*, 4> Photos{}; // Photo_1 .. Photo_4

    static QString SqlPhoto();

protected:
    void afficher() override;
    QRect Position() const override { return QRect(820, 280, 400, 400); }
};

} // namespace korvel::catalogue
