#pragma once
// What each kind's set-up makes of the one editor form, as data: the screen applies
// it to its widgets, datasets and grid views; the tests read it directly.
#include "documents/DocKind.h"
#include <QStringList>
#include <QVariant>
#include <vector>

namespace korvel::documents {

// Names grouped by the kinds they concern.
struct NameGroup {
    KindSet kinds;
    std::vector<const char*> names;
};

enum class PropertyValue { Text, Bool, Number, Reference, Reset };
struct PropertyChange {
    const char* component;
    const char* property; // dotted path
    PropertyValue kind;
    const char* value; // text, "true"/"false", a number or a component name; "" for Reset
    KindSet kinds;
};

// The declared default a Reset goes back to: true for Visible, Enabled, TabStop,
// Options.Editing, OptionsData.Inserting and Options.Focusing; false for ReadOnly,
// Filtered and OptionsBehavior.GoToNextCellOnEnter (and the other Booleans); an empty
// text for captions, key field lists, shortcuts and the other texts; an invalid
// value (none) for menus, data sources and other references.
QVariant PropertyDefault(const QString& property);

// An event bound to the form's handler of that name, or left without handler (handler "").
// An empty component is the form itself.
struct EventBinding {
    const char* component;
    const char* event;
    const char* handler;
    KindSet kinds;
};

enum class SummaryKind { Count, Sum };
struct FooterSummary {
    SummaryKind kind;
    QString column; // field name
    QString format; // display format, empty for none
    bool operator==(const FooterSummary&) const = default;
};

struct GridColumn {
    QString field;
    QString caption; // empty: the field's own
    bool operator==(const GridColumn&) const = default;
};

struct KindConfig {
    TOpMode mode;
    QString formName;                       // the form's caption and the layouts' Forme
    QString titleCaption;                   // Panel5
    QString numberField;                    // field of the header number label cxDBLabel3
    QString linesKeyFields;                 // master, detail and key fields of the lines view; empty for none
    QString deliveredBy;                    // "AAAA", "AAA" or empty
    QString deliveredByCaption;             // "Livré Par :" / "Vérifier Par :"
    QString debtLabel;                      // "L_Total_Dette", "Label13" or empty (the amount is cxDBLabel6)
    QString debtCaption;                    // its caption
    QString chargerAuto;                    // "B_Calcul_F", "B_Calcul_C" or empty
    bool paymentPanel;                      // payment, old and new balance, total, delivered
    bool stockNullChecked;                  // Stock_Null ticked at set-up
    bool rapideChecked;                     // Rapide2 ticked (where shown)
    bool linesBeforePost;                   // the lines' before-post check runs (every kind)
    bool headerBeforePost;                  // OperationBeforePost (FF, FA, FC)
    double supplierOrderGridScale;          // width factor of cxGrid1 (FC), else 0
    std::vector<GridColumn> linesColumns;   // visible columns of Operation_Lig1, in order
    std::vector<QString> linesColumnOrder;  // positions set explicitly (component suffixes)
    std::vector<FooterSummary> linesFooter; // Operation_Lig1's footer
    std::vector<GridColumn> articleColumns; // visible columns of G_Article
    std::vector<QString> articleColumnOrder;
    std::vector<FooterSummary> articleFooter;
    std::vector<FooterSummary> linkedFooter; // G_Article_OR's footer
    std::vector<QString> headerGroups;       // P_1 groups shown (FF, FA, FC)
};

const KindConfig& ConfigOf(TOpMode mode);

// Lists of one kind, from the tables below.
QStringList DetachedQueries(TOpMode mode);
QStringList FreedFields(TOpMode mode);
QStringList HiddenComponents(TOpMode mode);
std::vector<PropertyChange> PropertyChanges(TOpMode mode);
std::vector<EventBinding> EventBindings(TOpMode mode); // bound (handler set) and unbound
bool IsHidden(TOpMode mode, const QString& component);

// Menu entries of the form (popup menus PopupMenu1, G1_Menu, GG_Menu and the layout menus).
const QStringList& MenuEntries();
// The kinds in which a menu entry shows after set-up (not hidden).
KindSet MenuShownIn(const QString& entry);

// What a mentioned name is, so that a test can look it up where it lives.
enum class ComponentCategory {
    Control,
    LayoutItem,
    MenuEntry,
    LinesColumn,
    ArticleColumn,
    LinkedColumn,
    Query,
    DataSource,
    Field
};
struct MentionedComponent {
    QString name;
    ComponentCategory category;
    bool operator==(const MentionedComponent&) const = default;
};
// Every component name the configuration mentions (hidden components, property
// changes, events, detached queries, freed fields), once each. Fields are named as
// the designed form names them (dataset + column), before the set-up frees them.
std::vector<MentionedComponent> MentionedComponents();
ComponentCategory CategoryOf(const QString& name);

// The full tables, for the screen and the tests.
const std::vector<NameGroup>& detachedQueriesTable();
const std::vector<NameGroup>& freedFieldsTable();
const std::vector<NameGroup>& hiddenComponentsTable();
const std::vector<PropertyChange>& propertyChangesTable();
const std::vector<EventBinding>& eventBindingsTable();

} // namespace korvel::documents
