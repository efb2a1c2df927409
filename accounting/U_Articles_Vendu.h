#pragma once
// "Articles Vendu Ou Commander" (TF_Articles_Vendu): the quantities of each article
// sold or ordered by clients in a period, per kind and sale price, with its stock,
// and the shortcuts to reorder, inspect or edit the article.
#include "accounting/U_Stat_Base.h"
#include "data/U_DATA_EV.h"
#include "platform/ui/ScreenTypes.h"

#include <QPointer>

namespace korvel::catalogue {
class TF_Info_Article;
} // namespace korvel::catalogue

namespace korvel::accounting {

class TDateBox;

class TF_Articles_Vendu : public TF_Stat_Base, public data::IRefreshable {
    Q_OBJECT
public:
    explicit TF_Articles_Vendu(QWidget* parent = nullptr);
    ~TF_Articles_Vendu() override;

    TDateBox* D1;
    TDateBox* D2;
    QPushButton* Valider;
    QPushButton* B_Export_XLS;
    ui::Grid* G;
    db::Dataset* Q;
    // The reference of the grid's current row, for the photo window that follows it.
    db::Dataset* Q_Photo;
    QAction *Commander, *Historique_Article, *Derniere_Entree, *Photo, *Ajouter_Article, *Modifier_Article,
        *Exporter_Excel;

    void RefreshFor(const QString& ATable) override;

public slots:
    void FormShow() override;
    void ValiderClick();
    void B_Export_XLSClick();
    void CommanderClick();
    void Historique_ArticleClick();
    void Derniere_EntreeClick();
    void PhotoClick();
    void Ajouter_ArticleClick();
    void Modifier_ArticleClick();

private:
    void buildEntete();
    void buildGrille();
    void buildMenu();
    QString refCourante() const;
    void suivrePhoto();
    QPointer<catalogue::TF_Info_Article> m_photo; // the photo window once bound to Q_Photo
};

} // namespace korvel::accounting
