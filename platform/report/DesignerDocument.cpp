#include "platform/report/DesignerDocument.h"
#include <QRegularExpression>
#include <QUndoStack>
#include <algorithm>

namespace korvel::report {

namespace {
std::unique_ptr<Report> copyOf(const Report& r) {
    auto c = std::make_unique<Report>();
    c->assignFrom(r);
    return c;
}
} // namespace

bool sameTemplate(const Report& a, const Report& b) {
    if (a.objectName() != b.objectName() || a.pageCount() != b.pageCount()) return false;
    for (int i = 0; i < a.pageCount(); ++i)
        if (!(*a.page(i) == *b.page(i))) return false;
    return true;
}

// One step of the history: the whole template before and after it.
class SnapshotCommand : public QUndoCommand {
public:
    SnapshotCommand(DesignerDocument* doc, const QString& text, std::unique_ptr<Report> before,
                    QString selBefore, std::unique_ptr<Report> after, QString selAfter)
        : QUndoCommand(text), m_doc(doc), m_before(std::move(before)), m_after(std::move(after)),
          m_selBefore(std::move(selBefore)), m_selAfter(std::move(selAfter)) {}
    void undo() override { m_doc->restore(*m_before, m_selBefore); }
    void redo() override {
        // The change itself already ran when the step was pushed.
        if (m_first) {
            m_first = false;
            return;
        }
        m_doc->restore(*m_after, m_selAfter);
    }

private:
    DesignerDocument* m_doc;
    std::unique_ptr<Report> m_before, m_after;
    QString m_selBefore, m_selAfter;
    bool m_first = true;
};

DesignerDocument::DesignerDocument(QObject* parent)
    : QObject(parent), m_report(std::make_unique<Report>()), m_undo(new QUndoStack(this)) {}

DesignerDocument::~DesignerDocument() {
    // The steps refer to this document: drop them first.
    m_undo->clear();
}

void DesignerDocument::load(const Report& from) {
    m_undo->clear();
    m_report->assignFrom(from);
    if (!m_report->findObject(m_selected)) m_selected.clear();
    emit changed();
    emit selectionChanged();
}

bool DesignerDocument::edit(const QString& text, const std::function<bool(Report&)>& change) {
    auto before = copyOf(*m_report);
    const QString selBefore = m_selected;
    if (!change(*m_report)) {
        m_report->assignFrom(*before);
        m_selected = selBefore;
        return false;
    }
    if (sameTemplate(*before, *m_report)) return false;
    if (!m_report->findObject(m_selected)) m_selected.clear();
    m_undo->push(
        new SnapshotCommand(this, text, std::move(before), selBefore, copyOf(*m_report), m_selected));
    emit changed();
    if (m_selected != selBefore) emit selectionChanged();
    return true;
}

void DesignerDocument::restore(const Report& from, const QString& selection) {
    m_report->assignFrom(from);
    m_selected = m_report->findObject(selection) ? selection : QString();
    emit changed();
    emit selectionChanged();
}

void DesignerDocument::select(const QString& name) {
    const QString n = m_report->findObject(name) ? name : QString();
    if (n == m_selected) return;
    m_selected = n;
    emit selectionChanged();
}

ObjectRef DesignerDocument::selectedRef() const {
    if (m_selected.isEmpty()) return {};
    return m_report->findObject(m_selected);
}

Band* DesignerDocument::currentBand() const {
    return selectedRef().band;
}

bool DesignerDocument::moveView(const QString& name, double dx, double dy) {
    return edit(QStringLiteral("Déplacer %1").arg(name), [&](Report& r) {
        View* v = r.findView(name);
        if (!v) return false;
        v->Left += dx;
        v->Top += dy;
        return true;
    });
}

bool DesignerDocument::resizeView(const QString& name, double dw, double dh) {
    return edit(QStringLiteral("Redimensionner %1").arg(name), [&](Report& r) {
        View* v = r.findView(name);
        if (!v) return false;
        v->Width = std::max(0.0, v->Width + dw);
        v->Height = std::max(0.0, v->Height + dh);
        return true;
    });
}

bool DesignerDocument::setGeometry(const QString& name, const QRectF& g) {
    return edit(QStringLiteral("Déplacer %1").arg(name), [&](Report& r) {
        View* v = r.findView(name);
        if (!v) return false;
        v->Left = g.left();
        v->Top = g.top();
        v->Width = std::max(0.0, g.width());
        v->Height = std::max(0.0, g.height());
        return true;
    });
}

QString DesignerDocument::addView(const QString& bandName, ViewKind kind, double left, double top) {
    QString name;
    edit(QStringLiteral("Ajouter %1").arg(viewKindName(kind)), [&](Report& r) {
        Band* b = r.findBand(bandName);
        if (!b) return false;
        View* v = r.createView(b, kind);
        if (!v) return false;
        const double mm = kUnitsPerMm;
        v->Left = left;
        v->Top = top;
        switch (kind) {
        case ViewKind::Memo:
        case ViewKind::RichText:
            v->Width = 50 * mm;
            v->Height = 6 * mm;
            break;
        case ViewKind::Picture:
        case ViewKind::QR:
            v->Width = 25 * mm;
            v->Height = 25 * mm;
            break;
        case ViewKind::Line:
            v->Width = 50 * mm;
            v->Height = 0;
            break;
        case ViewKind::Shape:
            v->Width = 30 * mm;
            v->Height = 15 * mm;
            v->frame.setAll(true);
            break;
        case ViewKind::Barcode:
            v->Width = 50 * mm;
            v->Height = 15 * mm;
            break;
        }
        // A code that prints something until the user gives its contents.
        if (kind == ViewKind::Barcode || kind == ViewKind::QR) v->Text = QStringLiteral("12345678");
        name = v->Name;
        m_selected = name;
        return true;
    });
    return name;
}

bool DesignerDocument::deleteSelected() {
    const ObjectRef ref = selectedRef();
    if (!ref.view) return false;
    const QString name = m_selected;
    return edit(QStringLiteral("Supprimer %1").arg(name), [&](Report& r) {
        m_selected.clear();
        return r.deleteObject(name);
    });
}

bool DesignerDocument::rename(const QString& from, const QString& to, QString* error) {
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (from == to) return false;
    QString err;
    if (!valid.match(to).hasMatch())
        err = QStringLiteral("Nom invalide : %1").arg(to);
    else if (from.compare(to, Qt::CaseInsensitive) != 0 && m_report->nameTaken(to))
        err = QStringLiteral("Nom déjà utilisé : %1").arg(to);
    if (!err.isEmpty()) {
        if (error) *error = err;
        return false;
    }
    const bool wasSelected = m_selected == from;
    return edit(QStringLiteral("Renommer %1").arg(from), [&](Report& r) {
        const ObjectRef ref = r.findObject(from);
        if (ref.view)
            ref.view->Name = to;
        else if (ref.band)
            ref.band->Name = to;
        else if (ref.page)
            ref.page->Name = to;
        else
            return false;
        if (wasSelected) m_selected = to;
        return true;
    });
}

} // namespace korvel::report
