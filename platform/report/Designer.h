#pragma once
// The visual template designer: pages and bands to scale, objects moved and sized with
// the mouse and the keyboard, an object tree, a property panel, undo and redo, the
// preview over the working report's data, the XML source as a second tab, and saving
// through the caller's store.
#include "platform/report/Report.h"
#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QUndoStack;

namespace korvel::report {

class DesignerCanvas;
class DesignerDocument;
class DesignerProperties;
class ReportPreview;

// Stores the designed template `xml` under `name`. When it is called, the report the
// designer was opened on already holds the designed template. Errors are thrown.
using SaveFn = std::function<void(const QString& name, const QString& xml)>;

class Designer : public QDialog {
    Q_OBJECT
public:
    // `report` gives the datasets of the preview and receives the template when it is
    // previewed or saved; the designer works on a copy of its template.
    Designer(Report* report, const QString& templateName, SaveFn save, QWidget* parent = nullptr);
    ~Designer() override;

    DesignerDocument* document() const { return m_doc; }
    DesignerCanvas* canvas() const { return m_canvas; }
    DesignerProperties* properties() const { return m_props; }
    QUndoStack* undoStack() const;
    QString templateName() const { return m_name; }
    QString message() const;
    // Called with the preview before it is shown (tests close it; callers extend it).
    std::function<void(ReportPreview&)> onPreview;

public slots:
    bool SaveClick();
    bool PreviewClick();
    void UndoClick();
    void RedoClick();
    void DeleteClick();
    // Arms the canvas: the next click in a band places an object of that kind there.
    void addObject(ViewKind kind);
    // The source tab's text into the design; false (and the error shown) when invalid.
    bool applySource();

private:
    void say(const QString& m, bool error);
    void buildToolBar();
    void buildTabs(QWidget* parent);
    void connectSignals();
    void rebuildTree();
    void selectInTree();
    // The design into the source tab; `force` also replaces text the user typed.
    void refreshSource(bool force);
    void tabChanged(int index);

    QPointer<Report> m_report;
    QString m_name;
    SaveFn m_save;
    DesignerDocument* m_doc = nullptr;
    QToolBar* m_toolbar = nullptr;
    QTabWidget* m_tabs = nullptr;
    DesignerCanvas* m_canvas = nullptr;
    DesignerProperties* m_props = nullptr;
    QTreeWidget* m_tree = nullptr;
    QPlainTextEdit* m_source = nullptr;
    QLabel* m_message = nullptr;
    QString m_sourceShown; // the text the source tab last received from the design
    bool m_syncing = false;
};

// Opens the designer on `report` modally. `name` is the stored template's name.
int openDesigner(Report& report, const QString& name, SaveFn save, QWidget* parent = nullptr);
// What the program does to the designer before openDesigner shows it (its translation,
// as for every screen); registered at start-up by a higher layer.
void setDesignerFinish(std::function<void(QWidget*)> finish);

} // namespace korvel::report
