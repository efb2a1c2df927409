#pragma once
// A report: its pages (the template), the datasets and values it prints from, the
// hooks code registers, and after prepare() the prepared pages.
#include "platform/report/ReportModel.h"
#include <QHash>
#include <QPointer>
#include <QVariant>

class QWidget;

namespace korvel::report {

class ReportDataset;

struct ReportError {
    // Template: the template itself is at fault (unknown name, bad expression).
    // Data: something outside it failed (a closed dataset, a lost connection).
    enum class Kind { Template, Data };
    Kind kind = Kind::Template;
    QString text;
};

// One prepared page: the views as they print, at absolute positions (1/96 inch from the
// sheet's top-left corner), texts evaluated.
struct PreparedPage {
    double widthMm = 210, heightMm = 297;
    Orientation orientation = Orientation::Portrait;
    int paperSize = 9;
    PrintMode printMode = PrintMode::Default;
    int printOnSheet = 0;
    Frame frame;
    double frameLeft = 0, frameTop = 0, frameWidth = 0, frameHeight = 0;
    std::vector<View> items;
};

struct PreparedReport {
    std::vector<PreparedPage> pages;
    void clear() { pages.clear(); }
};

// Where a named object lives.
struct ObjectRef {
    Page* page = nullptr;
    Band* band = nullptr;
    View* view = nullptr;
    explicit operator bool() const { return page != nullptr; }
};

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // Template
    void clear();
    const std::vector<std::unique_ptr<Page>>& pages() const { return m_pages; }
    int pageCount() const { return int(m_pages.size()); }
    Page* page(int i) const { return m_pages[i].get(); }
    Page* addPage(std::unique_ptr<Page> p = nullptr);
    ObjectRef findObject(const QString& name) const; // pages, bands and views, case ignored
    View* findView(const QString& name) const;
    Band* findBand(const QString& name) const;
    QList<View*> allViews() const;
    QList<Band*> allBands() const;
    bool nameTaken(const QString& name) const;
    QString uniqueName(const QString& prefix) const; // prefix + 1, 2, ...
    View* createView(Band* band, ViewKind kind, const QString& name = {});
    bool deleteObject(const QString& name);

    bool loadFromXml(const QString& xml, QString* error = nullptr);
    QString toXml() const;
    bool assignFrom(const Report& other); // copies the template only

    // Name of the stored template this report was loaded from (print styles use it).
    QString templateName;
    // What the printed document is called (PDF title and proposed file name); empty: the
    // report's object name.
    QString documentName;
    QString displayName() const { return documentName.trimmed().isEmpty() ? objectName() : documentName; }

    // Data
    void addDataset(ReportDataset* ds);
    void removeDataset(ReportDataset* ds);
    ReportDataset* findDataset(const QString& userName) const;
    QList<ReportDataset*> datasets() const;
    // Values for names the engine does not know: true when the name is handled.
    std::function<bool(const QString& name, QVariant& value)> onGetValue;
    QVariantHash variables;
    // Code run before a band prints, once per printed instance (no script engine).
    void addBeforePrint(const QString& bandName, std::function<void(Band&)> hook);
    void clearBeforePrint() { m_hooks.clear(); }

    // Prepare
    bool silentMode = false;
    QList<ReportError> errors;
    bool hasDataErrors() const;
    bool prepare();
    const PreparedReport& prepared() const { return m_prepared; }
    int preparedPageCount() const { return int(m_prepared.pages.size()); }
    // Evaluates an expression (as written inside brackets) outside a prepare.
    QVariant evaluate(const QString& expression, QString* error = nullptr);

    // Printing
    QString printerName; // empty: the default printer
    int copies = 1;
    // The print job's name: the document's (documentName above), else the template's.
    QString jobName() const {
        if (!documentName.trimmed().isEmpty()) return documentName.trimmed();
        return templateName.isEmpty() ? objectName() : templateName;
    }
    bool showPrintDialog = true;

signals:
    // The preview dialog that opened (callers add their toolbar buttons to it).
    void previewOpened(QWidget* preview);
    void afterPrintReport();
    void previewClosed();

private:
    friend class Engine;
    std::vector<std::unique_ptr<Page>> m_pages;
    QList<QPointer<ReportDataset>> m_datasets;
    QHash<QString, std::vector<std::function<void(Band&)>>> m_hooks; // key: upper-cased band name
    PreparedReport m_prepared;
};

} // namespace korvel::report
