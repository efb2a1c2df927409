#pragma once
// "Client Marque" (TF_Client_Marque_Famille): the lines of one brand bought by one
// client in a period, printable and exportable.
#include "accounting/U_Stat_Base.h"
#include "platform/ui/ScreenTypes.h"

namespace korvel::report {
class Report;
}

namespace korvel::accounting {

class TDateBox;

class TF_Client_Marque_Famille : public TF_Stat_Base {
    Q_OBJECT
public:
    explicit TF_Client_Marque_Famille(QWidget* parent = nullptr);

    QComboBox* Nom1; // data: Code
    QComboBox* Marque1;
    TDateBox* D1;
    TDateBox* D2;
    QPushButton* OK;
    QPushButton* B_Imprime;
    QPushButton* B_Excel;
    ui::Grid* G_Q;
    db::Dataset* Clients;
    db::Dataset* Marques;
    db::Dataset* Q;

    // The chosen client's Code, none when the text names no client of the list.
    std::optional<int> CodeClient() const;
    report::Report* Construire_Rapport(QObject* owner) const;

public slots:
    void FormShow() override;
    void OKClick();
    void B_ImprimeClick();
    void B_ExcelClick();

private:
    void buildEntete();
    void buildGrille();
    void remplirListes();
};

} // namespace korvel::accounting
