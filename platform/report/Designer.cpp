#include "platform/report/Designer.h"
#include "platform/report/DesignerCanvas.h"
#include "platform/report/DesignerDocument.h"
#include "platform/report/DesignerProperties.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TemplateEditor.h"
#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace korvel::report {

namespace {
constexpr int kDesignTab = 0;
constexpr int kSourceTab = 1;
constexpr int kNameRole = Qt::UserRole + 1;
} // namespace

Designer::Designer(Report* report, const QString& templateName, SaveFn save, QWidget* parent)
    : QDialog(parent), m_report(report), m_name(templateName), m_save(std::move(save)) {
    setObjectName("ReportDesigner");
    setProperty("TranslationSection", QStringLiteral("TF_ReportDesigner"));
    setWindowTitle(QStringLiteral("Concepteur d'impression[*]"));
    resize(1280, 860);
    m_doc = new DesignerDocument(this);
    if (report) m_doc->load(*report);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName("toolBar");
    lay->addWidget(m_toolbar);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName("splitter");
    m_tree = new QTreeWidget(split);
    m_tree->setObjectName("objectTree");
    m_tree->setHeaderHidden(true);

    buildTabs(split);

    auto* propScroll = new QScrollArea(split);
    propScroll->setObjectName("propertiesScroll");
    propScroll->setWidgetResizable(true);
    m_props = new DesignerProperties(m_doc);
    propScroll->setWidget(m_props);
    split->addWidget(m_tree);
    split->addWidget(m_tabs);
    split->addWidget(propScroll);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 740, 340});
    lay->addWidget(split, 1);

    m_message = new QLabel(this);
    m_message->setObjectName("message");
    m_message->setWordWrap(true);
    lay->addWidget(m_message);

    buildToolBar();

    if (report) {
        QStringList fields, names;
        for (ReportDataset* ds : report->datasets()) {
            names << ds->userName();
            for (const QString& f : ds->fieldNames())
                fields << QStringLiteral("[%1.\"%2\"]").arg(ds->userName(), ds->aliasOf(f));
        }
        m_props->setFields(fields);
        m_props->setDatasets(names);
    }

    connectSignals();

    rebuildTree();
    refreshSource(true);
    m_canvas->setFocus();
}

// The design canvas and the template's source, one tab each.
void Designer::buildTabs(QWidget* parent) {
    m_tabs = new QTabWidget(parent);
    m_tabs->setObjectName("tabs");
    auto* scroll = new QScrollArea(m_tabs);
    scroll->setObjectName("canvasScroll");
    scroll->setBackgroundRole(QPalette::Dark);
    m_canvas = new DesignerCanvas(m_doc);
    scroll->setWidget(m_canvas);
    scroll->setLayoutDirection(Qt::LeftToRight);
    m_tabs->addTab(scroll, QStringLiteral("Conception"));
    auto* sourcePage = new QWidget(m_tabs);
    sourcePage->setObjectName("sourcePage");
    auto* sourceLay = new QVBoxLayout(sourcePage);
    sourceLay->setContentsMargins(0, 0, 0, 0);
    m_source = new QPlainTextEdit(sourcePage);
    m_source->setObjectName("source");
    m_source->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_source->setLayoutDirection(Qt::LeftToRight);
    sourceLay->addWidget(m_source);
    m_tabs->addTab(sourcePage, QStringLiteral("Source"));
}

void Designer::connectSignals() {
    connect(m_doc, &DesignerDocument::changed, this, [this] {
        rebuildTree();
        refreshSource(false);
    });
    connect(m_doc, &DesignerDocument::selectionChanged, this, &Designer::selectInTree);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_syncing || !item) return;
        m_doc->select(item->data(0, kNameRole).toString());
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, &Designer::tabChanged);
    connect(m_canvas, &DesignerCanvas::message, this, &Designer::say);
    connect(m_props, &DesignerProperties::message, this, &Designer::say);
    connect(m_doc->undoStack(), &QUndoStack::cleanChanged, this,
            [this](bool clean) { setWindowModified(!clean); });
    connect(m_doc->undoStack(), &QUndoStack::indexChanged, this, [this] { say({}, false); });
}

Designer::~Designer() {
    // Closing hides the window and takes the focus from a half-typed text: that is no
    // change of the design any more.
    m_props->textEdit()->removeEventFilter(m_props);
    if (QPlainTextEdit* ed = m_canvas->inPlaceEditor()) ed->removeEventFilter(m_canvas);
    m_doc->blockSignals(true);
    disconnect(m_doc, nullptr, this, nullptr);
}

QUndoStack* Designer::undoStack() const {
    return m_doc->undoStack();
}

QString Designer::message() const {
    return m_message->text();
}

void Designer::say(const QString& m, bool error) {
    m_message->setText(m);
    m_message->setStyleSheet(error ? QStringLiteral("color: #B00020") : QString());
}

void Designer::buildToolBar() {
    const auto add = [this](const char* name, const QString& text, const QString& hint) {
        auto* b = new QToolButton(m_toolbar);
        b->setObjectName(name);
        b->setText(text);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        m_toolbar->addWidget(b);
        return b;
    };
    QToolButton* save =
        add("save", QStringLiteral("Enregistrer"), QStringLiteral("Enregistrer le modèle (Ctrl+S)"));
    save->setEnabled(bool(m_save));
    connect(save, &QToolButton::clicked, this, &Designer::SaveClick);
    connect(add("preview", QStringLiteral("Aperçu"), QStringLiteral("Aperçu avec les données")),
            &QToolButton::clicked, this, &Designer::PreviewClick);
    m_toolbar->addSeparator();
    QToolButton* undo = add("undo", QStringLiteral("Annuler"), QStringLiteral("Annuler (Ctrl+Z)"));
    QToolButton* redo = add("redo", QStringLiteral("Rétablir"), QStringLiteral("Rétablir (Ctrl+Y)"));
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(undo, &QToolButton::clicked, this, &Designer::UndoClick);
    connect(redo, &QToolButton::clicked, this, &Designer::RedoClick);
    connect(m_doc->undoStack(), &QUndoStack::canUndoChanged, undo, &QWidget::setEnabled);
    connect(m_doc->undoStack(), &QUndoStack::canRedoChanged, redo, &QWidget::setEnabled);
    m_toolbar->addSeparator();
    const struct {
        const char* name;
        ViewKind kind;
        const char* text;
    } kinds[] = {{"addMemo", ViewKind::Memo, "Texte"},
                 {"addPicture", ViewKind::Picture, "Image"},
                 {"addLine", ViewKind::Line, "Ligne"},
                 {"addShape", ViewKind::Shape, "Forme"},
                 {"addBarcode", ViewKind::Barcode, "Code-barres"},
                 {"addQR", ViewKind::QR, "Code QR"}};
    for (const auto& k : kinds) {
        const ViewKind kind = k.kind;
        connect(add(k.name, QString::fromUtf8(k.text),
                    QStringLiteral("Ajouter : cliquez ensuite dans une bande à l'endroit voulu")),
                &QToolButton::clicked, this, [this, kind] { addObject(kind); });
    }
    m_toolbar->addSeparator();
    connect(add("zoomOut", QStringLiteral("−"), QStringLiteral("Réduire")), &QToolButton::clicked, this,
            [this] { m_canvas->setZoom(m_canvas->zoom() / 1.25); });
    connect(add("zoomIn", QStringLiteral("+"), QStringLiteral("Agrandir")), &QToolButton::clicked, this,
            [this] { m_canvas->setZoom(m_canvas->zoom() * 1.25); });
    m_toolbar->addSeparator();
    connect(add("deleteObject", QStringLiteral("Supprimer"), QStringLiteral("Supprimer l'objet (Suppr)")),
            &QToolButton::clicked, this, &Designer::DeleteClick);

    const auto shortcut = [this](const QList<QKeySequence>& keys, void (Designer::*slot)()) {
        auto* a = new QAction(this);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
    };
    shortcut({QKeySequence::Undo}, &Designer::UndoClick);
    QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    if (!redoKeys.contains(QKeySequence(Qt::CTRL | Qt::Key_Y)))
        redoKeys << QKeySequence(Qt::CTRL | Qt::Key_Y);
    shortcut(redoKeys, &Designer::RedoClick);
    auto* saveKey = new QAction(this);
    saveKey->setShortcut(QKeySequence::Save);
    connect(saveKey, &QAction::triggered, this, [this] {
        if (m_save) SaveClick();
    });
    addAction(saveKey);
}

void Designer::rebuildTree() {
    m_syncing = true;
    m_tree->clear();
    const Report& r = m_doc->report();
    // The stored template's name: the one saving writes to.
    auto* root = new QTreeWidgetItem(m_tree, {m_name.isEmpty() ? r.objectName() : m_name});
    for (const auto& p : r.pages()) {
        auto* pi = new QTreeWidgetItem(root, {p->Name});
        pi->setData(0, kNameRole, p->Name);
        for (const auto& b : p->bands()) {
            auto* bi = new QTreeWidgetItem(pi, {b->Name});
            bi->setData(0, kNameRole, b->Name);
            for (const auto& v : b->views()) {
                auto* vi = new QTreeWidgetItem(bi, {v->Name});
                vi->setData(0, kNameRole, v->Name);
                vi->setToolTip(0, viewKindName(v->kind));
            }
        }
    }
    m_tree->expandAll();
    m_syncing = false;
    selectInTree();
}

void Designer::selectInTree() {
    m_syncing = true;
    const QString sel = m_doc->selected();
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator it(m_tree); *it && !sel.isEmpty(); ++it)
        if ((*it)->data(0, kNameRole).toString() == sel) {
            found = *it;
            break;
        }
    m_tree->setCurrentItem(found);
    if (!found) m_tree->clearSelection();
    m_syncing = false;
}

void Designer::refreshSource(bool force) {
    const QString xml = m_doc->report().toXml();
    if (!force && m_source->toPlainText() != m_sourceShown) return; // the user is typing there
    m_sourceShown = xml;
    if (m_source->toPlainText() != xml) m_source->setPlainText(xml);
}

bool Designer::applySource() {
    const QString text = m_source->toPlainText();
    if (text == m_sourceShown) return true;
    int line = 0;
    const QString err = validateTemplate(text, &line);
    if (!err.isEmpty()) {
        say(err, true);
        if (m_tabs->currentIndex() != kSourceTab) {
            m_syncing = true;
            m_tabs->setCurrentIndex(kSourceTab);
            m_syncing = false;
        }
        if (line > 0) {
            const QTextBlock b = m_source->document()->findBlockByLineNumber(line - 1);
            if (b.isValid()) m_source->setTextCursor(QTextCursor(b));
        }
        m_source->setFocus();
        return false;
    }
    m_doc->edit(QStringLiteral("Source"), [&](Report& r) { return r.loadFromXml(text); });
    refreshSource(true);
    return true;
}

void Designer::tabChanged(int index) {
    if (m_syncing) return;
    if (index == kDesignTab) {
        if (!applySource()) return;
        m_canvas->setFocus();
    } else {
        refreshSource(true);
    }
}

bool Designer::SaveClick() {
    if (!m_save || !applySource()) return false;
    const QString xml = m_doc->report().toXml();
    if (m_report) m_report->assignFrom(m_doc->report());
    m_save(m_name, xml);
    m_doc->undoStack()->setClean();
    return true;
}

bool Designer::PreviewClick() {
    if (!applySource() || !m_report) return false;
    m_report->assignFrom(m_doc->report());
    const bool silent = m_report->silentMode;
    m_report->silentMode = true;
    const bool ok = m_report->prepare();
    m_report->silentMode = silent;
    if (!ok) {
        say(m_report->errors.isEmpty() ? QStringLiteral("L'impression n'a pas pu être préparée.")
                                       : m_report->errors.first().text,
            true);
        return false;
    }
    ReportPreview preview(m_report, this);
    if (onPreview) onPreview(preview);
    preview.exec();
    return true;
}

void Designer::UndoClick() {
    if (m_tabs->currentIndex() == kSourceTab && !applySource()) return;
    m_doc->undoStack()->undo();
}

void Designer::RedoClick() {
    if (m_tabs->currentIndex() == kSourceTab && !applySource()) return;
    m_doc->undoStack()->redo();
}

void Designer::DeleteClick() {
    m_doc->deleteSelected();
}

void Designer::addObject(ViewKind kind) {
    if (m_tabs->currentIndex() != kDesignTab) m_tabs->setCurrentIndex(kDesignTab);
    if (m_tabs->currentIndex() != kDesignTab) return;
    m_canvas->arm(kind);
    say(QStringLiteral("Cliquez dans une bande pour placer l'objet."), false);
}

namespace {
std::function<void(QWidget*)>& finishStep() {
    static std::function<void(QWidget*)> step;
    return step;
}
} // namespace

void setDesignerFinish(std::function<void(QWidget*)> finish) {
    finishStep() = std::move(finish);
}

int openDesigner(Report& report, const QString& name, SaveFn save, QWidget* parent) {
    Designer d(&report, name, std::move(save), parent);
    if (finishStep()) finishStep()(&d);
    return d.exec();
}

} // namespace korvel::report
