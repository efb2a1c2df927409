#pragma once
// The report preview: pages, zoom, navigation, print and PDF, a toolbar that callers
// extend after its own buttons, and the report's events (opened, after print or
// export, closed).
#include "platform/report/Report.h"
#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QPrinter;
class QScrollArea;
class QToolBar;
class QToolButton;

namespace korvel::report {

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(Report* report, QWidget* parent = nullptr);

    Report* report() const { return m_report; }
    QToolBar* toolBar() const { return m_toolbar; }
    // A button placed after the existing ones, named for the self-test.
    QToolButton* addToolButton(const QString& objectName, const QString& text, const QString& hint = {});

    // Its first size: as tall as a page allows, inside the screen's free area.
    static QSize sizeFor(const QRect& available);

    int pageCount() const;
    int currentPage() const { return m_page; } // 0-based
    void setCurrentPage(int page);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // The page as shown (for tests and captures).
    QImage pageImage() const { return m_image; }

    // Asked before printing; the default shows the print dialog when the report wants it.
    std::function<bool(QPrinter&)> confirmPrint;
    // The file the save dialog proposes: the document's name in the documents folder.
    QString proposedPdfPath() const;
    // Asked for the PDF file; the default shows a save dialog. Empty = cancelled.
    std::function<QString()> choosePdfFile;

public slots:
    // Prepares the report again (after a style change) and shows it, on the same page.
    bool reprepare();
    void refresh();
    void PrintClick();
    void PdfClick();
    bool exportPdfTo(const QString& path);
    void FirstClick() { setCurrentPage(0); }
    void PriorClick() { setCurrentPage(m_page - 1); }
    void NextClick() { setCurrentPage(m_page + 1); }
    void LastClick() { setCurrentPage(pageCount() - 1); }
    void ZoomInClick() { setZoom(m_zoom * 1.25); }
    void ZoomOutClick() { setZoom(m_zoom / 1.25); }

signals:
    void previewOpened();
    void afterPrintOrExport();
    void closed();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void render();
    QPointer<Report> m_report;
    QToolBar* m_toolbar = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    QImage m_image;
    int m_page = 0;
    double m_zoom = 1.0;
    bool m_opened = false;
};

// Shows the preview of a prepared report modally.
int ShowReportPreview(Report& report, QWidget* parent = nullptr);

} // namespace korvel::report
