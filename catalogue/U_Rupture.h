#pragma once
// The shortages (TF_Rupture, tab "Rupture D'Article"): a server-mode list of the
// articles under the chosen stock condition, searched as the user types; beside it the
// focused article's equivalents and its supplier and client invoice lines.
#include "data/U_DATA_EV.h"
#include "platform/ui/ScreenTypes.h"
#include <QWidget>
#include <memory>

namespace korvel::catalogue {

class TF_Rupture : public QWidget, public data::IRefreshable {
    Q_OBJECT
public:
    explicit TF_Rupture(QWidget* parent = nullptr);
    ~TF_Rupture() override;

    QLineEdit* Recherche;
    QComboBox* Radion; // "Stock Min Null", "Stock Min", "Stock Zéro"
    ui::Grid* G_Rupture;
    QPushButton* Excel;
    // The side lists of the focused article.
    db::Dataset* Q_Ref_OR;
    db::Dataset* Q_Facture_Fournisseur;
    db::Dataset* Q_Facture_Client;
    ui::Grid* G_Ref_OR;
    ui::Grid* G_Facture_Fournisseur;
    ui::Grid* G_Facture_Client;
    // The focused article (the photo window follows it).
    db::Dataset* Q_Article;
    // The reference of the focused row.
    QString Ref_Rupture;

    QMenu* GG_Menu;
    QAction* Commander;
    QAction* Historique_Article;
    QAction* Derniere_Entree;
    QAction* Ajouter_Article;
    QAction* Modifier_Article;
    QAction* Photo;
    QAction* Exporter_Excel;

    void RefreshFor(const QString& ATable) override;

public slots:
    void FormShow();
    void Reconstruire();
    void ExcelClick();
    void G_RuptureFocusedRecordChanged();
    void CommanderClick();
    void Historique_ArticleClick();
    void Derniere_EntreeClick();
    void Ajouter_ArticleClick();
    void Modifier_ArticleClick();
    void PhotoClick();
    void Exporter_ExcelClick();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildOutils();
    void buildGrille();
    void buildCotes();
    void buildMenu();
    void ouvrirCotes();
    std::unique_ptr<db::Connection> m_lecture;
    bool m_shown = false;
};

} // namespace korvel::catalogue
