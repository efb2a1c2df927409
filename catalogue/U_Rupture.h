#pragma once
// The shortages (TF_Rupture, tab "Rupture D'Article"): a server-mode list of the
// articles under the chosen stock condition, searched as the user types; beside it the
// focused article's equivalents and its supplier and client invoice lines.
#include "data/U_DATA_EV.h"
#include <QWidget>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace korvel::db {
class Connection;
class Dataset;
} // namespace korvel::db
namespace korvel::ui {
class Grid;
}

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
    // The reference of the focused row.
    QString Ref_Rupture;

    void RefreshFor(const QString& ATable) override;

public slots:
    void FormShow();
    void Reconstruire();
    void ExcelClick();
    void G_RuptureFocusedRecordChanged();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildOutils();
    void buildGrille();
    void buildCotes();
    void ouvrirCotes();
    std::unique_ptr<db::Connection> m_lecture;
    bool m_shown = false;
};

} // namespace korvel::catalogue
