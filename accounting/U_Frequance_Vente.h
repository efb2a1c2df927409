#pragma once
// "Fréquence de Vente" (TF_Frequance_Vente), a tab of the main window: the articles
// ranked by their average daily sale in a month of every year or over all time, with
// what to reorder; the sales per family as a chart; the margin per article of a period.
#include "data/U_DATA_EV.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"

#include <QWidget>

namespace korvel::accounting {

class TDateBox;
class TGraphe;
class TLecture_Stat;

class TF_Frequance_Vente : public QWidget, public ui::IEnterAsTab, public data::IRefreshable {
    Q_OBJECT
public:
    explicit TF_Frequance_Vente(QWidget* parent = nullptr);
    ~TF_Frequance_Vente() override;

    QTabWidget* PAGE;
    QComboBox* RECH; // the months
    QLineEdit* Recherche1;
    QLineEdit* Top_Ligne1;
    QPushButton* B_Recherche;
    QPushButton* B_Export_XLS;
    ui::Grid* G1;
    QLineEdit* Recherche2;
    QLineEdit* Top_Ligne2;
    QPushButton* B_Recherche2;
    ui::Grid* G2;
    TGraphe* Graph;
    TDateBox* D1;
    TDateBox* D2;
    QPushButton* Valider;
    ui::Grid* G_Benefice_Ref;
    QAction* Historique_Article;
    db::Dataset *Q, *Q_Famille;

    bool calcule() const;
    void RefreshFor(const QString& ATable) override;

public slots:
    void FormShow();
    void RECHChange();
    void B_RechercheClick();
    void B_Recherche2Click();
    void ValiderClick();
    void B_Export_XLSClick();
    void Historique_ArticleClick();

signals:
    void Calcule();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QWidget* buildParMois();
    QWidget* buildTous();
    QWidget* buildBenefice();
    void connecter();
    void lancerTous();
    qint64 limite(QLineEdit* e) const;
    TLecture_Stat* m_lecture;
    bool m_montre = false;
};

} // namespace korvel::accounting
