#pragma once
// "État Mouvement Articles" (TF_Satat_Mouvement_Article): for a period, the quantities
// sold net of returns with their purchase and sale values and margin, per article,
// OEM reference, brand, family and class.
#include "accounting/U_Stat_Base.h"
#include "platform/ui/ScreenTypes.h"

namespace korvel::accounting {

class TDateBox;

class TF_Satat_Mouvement_Article : public TF_Stat_Base {
    Q_OBJECT
public:
    explicit TF_Satat_Mouvement_Article(QWidget* parent = nullptr);

    TDateBox* D1;
    TDateBox* D2;
    QPushButton* Valider;
    QPushButton* Fermer;
    QPushButton* cxButton1; // workbook of "Ref"
    QPushButton* cxButton2; // workbook of "Ref OR"
    QTabWidget* PAGE;
    // In the order of the tabs: Ref, Ref OR, Marques, Famille, Classe.
    QList<ui::Grid*> Grilles;
    QList<db::Dataset*> Requetes;
    db::Dataset *Q_Ref, *Q_Ref_OR, *Q_Marque, *Q_Famille, *Q_Classe;
    QAction *Historique_Article, *Derniere_Entree, *Modifier_Article, *Exporter_Excel_Ref,
        *Exporter_Excel_Ref_OR;

public slots:
    void FormShow() override;
    void ValiderClick();
    void cxButton1Click();
    void cxButton2Click();
    void Historique_ArticleClick();
    void Derniere_EntreeClick();
    void Modifier_ArticleClick();

private:
    void buildEntete();
    void buildOnglets();
    void buildMenu();
    void exporter(int onglet, const QString& nom);
    QString refCourante() const;
};

} // namespace korvel::accounting
