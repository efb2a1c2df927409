#pragma once
// The store of grid layouts and report templates in Sauvgarde_Grid, so that every
// workstation sees them. A layout text names its grid's form by the form's component
// name; the store keeps the screen's key in its place, so that a layout saved from one
// instance of a screen restores onto another whose component name differs.
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include <QString>
#include <functional>
#include <optional>

namespace korvel::data {

// What the store needs of a grid view: its name and its layout as text.
class IGridLayout {
public:
    virtual ~IGridLayout() = default;
    virtual QString layoutName() const = 0; // the Name_Grid of its row
    virtual QString saveLayout() const = 0;
    virtual void restoreLayout(const QString& text) = 0;
};

// Every whole-name occurrence of `from` (case ignored) replaced by `to`: "F_Article"
// inside "F_Article_Lot" or "TF_Article" is left alone.
QString Remplacer_Nom(const QString& text, const QString& from, const QString& to);

// The text of a Configuration field. Rows written by the older program may hold the
// bytes of the layout file packed two per character; those are unpacked whole.
QString Texte_Du_Champ(const QString& field);
// File bytes to text: UTF-8, or Windows-1252 when the bytes are not valid UTF-8.
QString Texte_Du_Fichier(const QByteArray& bytes);

// Stores the layout text of grid `nameGrid` (whose text names its form `tab1`) under key `forme`.
void Grid_Save(db::Connection& c1, const QString& tab1, const QString& forme, const QString& nameGrid,
               const QString& layoutText);
// The stored layout of (forme, nameGrid) renamed for form `tab1`; nothing when no row.
// `original`: the text of Configuration_Dorigine instead of Configuration.
std::optional<QString> Grid_Load(db::Connection& c1, const QString& tab1, const QString& forme,
                                 const QString& nameGrid, bool original);
// Etat "Save" stores the layout of grd, any other value restores it (Original = "Original":
// the second text). A restore without stored row changes nothing.
void Grid_save_Store(db::Connection& c1, const QString& Etat, const QString& Tab1, const QString& Forme,
                     const QString& Original, IGridLayout& grd);

// The store behind the grid platform's "Sauvegarder Grid" / "Restaurer Grid": rows of
// Sauvgarde_Grid on the connection it is given (TData1's C1). The grid renames the form.
class TSauvgardeGridStore : public ui::GridLayoutStore {
public:
    explicit TSauvgardeGridStore(db::Connection& c1) : m_c1(c1) {}
    void saveLayout(const QString& forme, const QString& nameGrid, const QString& text) override;
    std::optional<QString> loadLayout(const QString& forme, const QString& nameGrid, bool original) override;

private:
    db::Connection& m_c1;
};

// Report templates: rows ("Impression", Name1).
void Imprission_Save(db::Connection& c1, const QString& Name1, const QString& templateText);
std::optional<QString> Imprission_Load(db::Connection& c1, const QString& Name1, bool original);
// Load with the first-use rule: a template never stored is stored from its built-in text
// (`builtin` gives it, nothing when there is none) and then loaded.
std::optional<QString>
Imprission_Load_Or_Seed(db::Connection& c1, const QString& Name1, bool original,
                        const std::function<std::optional<QString>(const QString&)>& builtin);

// Sets the stored template aside as Name + "_ANCIEN", unless a copy set aside already exists.
void Garder_Modele(db::Connection& c1, const QString& ANom);
bool Layout_Exists(db::Connection& c1, const QString& AName);
void Del_sav(db::Connection& c1, const QString& forme, const QString& nameGrid);

} // namespace korvel::data
