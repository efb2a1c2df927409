#pragma once
// The four extra photos of an article, two by two, each with its capture button;
// "Sauvegarder" keeps them (they reach the database with the article), "Annuler"
// drops the changes.
#include <QDialog>
#include <array>

class QPushButton;

namespace korvel::catalogue {

class TPhoto_Box;

class TF_Charger_Autre_Photos : public QDialog {
    Q_OBJECT
public:
    explicit TF_Charger_Autre_Photos(QWidget* parent = nullptr);

    std::array<TPhoto_Box*, 4> Photos{}; // Photo_1 .. Photo_4
    QPushButton* B_Capture;
    QPushButton* cxButton1;
    QPushButton* cxButton2;
    QPushButton* cxButton3;
    QPushButton* Sauvegarder;
    QPushButton* Annuler;

public slots:
    // Fills photo i (0..3) from a capture of the screen.
    void Capturer(int i);
};

} // namespace korvel::catalogue
