#pragma once
// The template a designer works on, its undo history and its selection. Every change
// goes through edit(), which keeps the template as it was before and after the change,
// so that undo and redo give back exactly the earlier text. Objects are named, so the
// selection is a name and survives undo.
#include "platform/report/Report.h"
#include <QObject>
#include <QRectF>

class QUndoStack;

namespace korvel::report {

class DesignerDocument : public QObject {
    Q_OBJECT
public:
    explicit DesignerDocument(QObject* parent = nullptr);
    ~DesignerDocument() override;

    Report& report() { return *m_report; }
    const Report& report() const { return *m_report; }
    QUndoStack* undoStack() const { return m_undo; }
    // Starts over from `from`'s template, with no history.
    void load(const Report& from);

    // Runs `change` on the template as one undoable step named `text`. When it answers
    // false, or changes nothing, the template stays as it was and no step is kept.
    bool edit(const QString& text, const std::function<bool(Report&)>& change);

    QString selected() const { return m_selected; }
    void select(const QString& name);
    ObjectRef selectedRef() const;
    View* selectedView() const { return selectedRef().view; }
    // The selected band, or the band of the selected view.
    Band* currentBand() const;

    // Geometry in 1/96 inch; false when the view does not exist.
    bool moveView(const QString& name, double dx, double dy);
    bool resizeView(const QString& name, double dw, double dh);
    bool setGeometry(const QString& name, const QRectF& r);
    // A new view of that kind in the band, at (left, top), selected; its name, empty
    // when the band does not exist.
    QString addView(const QString& bandName, ViewKind kind, double left, double top);
    bool deleteSelected();
    // Renames an object: false (and `error` set) for an empty, badly formed or taken name.
    bool rename(const QString& from, const QString& to, QString* error = nullptr);

signals:
    // The template changed (an edit, an undo, a redo, a load).
    void changed();
    void selectionChanged();

private:
    friend class SnapshotCommand;
    void restore(const Report& from, const QString& selection);
    std::unique_ptr<Report> m_report;
    QUndoStack* m_undo;
    QString m_selected;
};

// Both templates hold the same pages, bands and views.
bool sameTemplate(const Report& a, const Report& b);

} // namespace korvel::report
