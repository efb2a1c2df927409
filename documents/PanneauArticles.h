#pragma once
// The article side the editor and the counter sale share: the article list and its lots
// read on a connection of their own, opened away from the screen, so that a search
// never holds the document's; the search bound to the typing; the lots of the current
// article; the lot picked in the lot grid; the linked articles asked for once the list
// stops moving. The screen builds the grids and says what its search and its linked
// list are; the panel owns the rest and takes it down in the right order.
#include "data/U_Data1_Prix.h"
#include "documents/DocKind.h"
#include "documents/LineEntry.h"
#include "documents/Lots.h"
#include "platform/db/Connection.h"
#include "platform/db/Result.h"
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QWidget;
template <typename T> class QFutureWatcher;

namespace korvel::db {
class Dataset;
}
namespace korvel::ui {
class Grid;
class SearchBinding;
} // namespace korvel::ui

namespace korvel::documents {

class TOperationRecherche;

class TPanneauArticles {
public:
    // `ecran` owns the datasets, the timers and the typing binding (the tests and the
    // kind's settings find them by name under it) and shows the search's errors;
    // `mode` gives the search base; `rechercher` runs the screen's search once the
    // typing pauses for `delaiSaisieMs`; `ouvrirLies` reads the linked articles.
    TPanneauArticles(QWidget* ecran, TOpMode mode, int delaiSaisieMs, std::function<void()> rechercher,
                     std::function<void()> ouvrirLies);
    // The lists on the search connection go before it, the connection's opening waited for.
    ~TPanneauArticles();
    TPanneauArticles(const TPanneauArticles&) = delete;
    TPanneauArticles& operator=(const TPanneauArticles&) = delete;

    db::Dataset* Article() const { return m_article; }
    db::Dataset* Article_Lot() const { return m_articleLot; }
    TOperationRecherche* recherche() const { return m_recherche.get(); }
    ui::SearchBinding* saisie() const { return m_saisie; }
    // A list of the screen's read on the search connection too (the counter's equivalents
    // and its day list); the panel deletes it with the others.
    void lireSurRecherche(db::Dataset* ds);
    // The grids showing the panel's lists: they let them go before the lists are deleted.
    void montrerDans(std::initializer_list<ui::Grid*> grilles);

    // The connection is open and no opening is under way.
    bool disponible() const;
    bool ouvertureEnCours() const { return m_connexion != nullptr; }
    // Opens the search connection away from the screen; `pret` runs once it is open, an
    // error is shown over the screen.
    void ouvrirConnexion(const db::ConnectionParams& params, std::function<void()> pret);

    // The lots of the article list's current row, read again; nothing while no article
    // is current or the connection is not there.
    void ouvrirLots();
    // The lot list given up, a reading under way included.
    void fermerLots();
    // The lot grid shown or not; shown, it lists the lots of the current article.
    void montrerLots(ui::Grid* grilleLot, bool voulu);
    LotState& lot() { return m_lot; }
    // The lot grid's current row becomes the line's lot for the time of `charger`.
    void prendreLot(bool prixDuLot, const std::function<void()>& charger);
    // The last and average purchase prices beside the purchase price of `liste`, read by
    // every search from now on; nothing when the list's base names no purchase price.
    void ajouterPrixInfo(ui::Grid* liste, const db::Dataset& parametres);

    // The linked articles, asked for once the list stops moving.
    void planifierLies();
    QTimer* minuterieLies() const { return m_minuterieLies; }

private:
    QWidget* m_ecran;
    std::unique_ptr<db::Connection> m_connexionRecherche;
    db::Dataset* m_article;
    db::Dataset* m_articleLot;
    std::vector<db::Dataset*> m_autres;
    std::vector<ui::Grid*> m_grilles;
    std::unique_ptr<TOperationRecherche> m_recherche;
    ui::SearchBinding* m_saisie;
    QTimer* m_minuterieLies;
    QFutureWatcher<QString>* m_connexion = nullptr;
    LotState m_lot;
};

// The article's lots in stock, in lot order, with their sale prices.
std::vector<LotRow> LotsEnStock(db::Connection& c, const QString& ref);
// The ten sale prices of row `row` of a statement's result (Prix_01..Prix_10).
data::TPrixVente PrixDuResultat(const db::Result& r, int row);
// What an article put on a document reads of the server: its rate of tax (0 for an
// article that has none) and, given the costing method, its lot's own sale prices.
void LireArticleSurServeur(EntryContext& ctx, db::Connection& c, const std::optional<QString>& methode);
// Cell `colonne` of shown row `ligne` of grid `g` open for typing, the grid focused.
void EditerCellule(ui::Grid* g, int ligne, const QString& colonne);
// A cell of the grid is being typed (its editor is a visible child of the viewport).
bool CelluleEnEdition(const ui::Grid* g);
// Nothing is read again under the user's typing: while a cell of `g` is being typed,
// `table` waits in `tables` (";A;B;") and `t` starts again; true when it waits.
bool DiffererSousSaisie(const ui::Grid* g, QString& tables, const QString& table, QTimer* t);

} // namespace korvel::documents
