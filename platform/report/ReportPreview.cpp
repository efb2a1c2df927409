#include "platform/report/ReportPreview.h"
#include "platform/report/Render.h"
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

namespace korvel::report {

namespace {
QToolButton* button(QToolBar* bar, const QString& name, const QString& text, const QString& hint) {
    auto* b = new QToolButton(bar);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(b);
    return b;
}
} // namespace

QSize ReportPreview::sizeFor(const QRect& available) {
    // The window's frame and title bar stay on the screen too.
    const int frame = 40;
    return {900, std::min(1000, available.height() - frame)};
}

ReportPreview::ReportPreview(Report* report, QWidget* parent) : QDialog(parent), m_report(report) {
    setObjectName("PreviewForm");
    setWindowTitle(QStringLiteral("Aperçu"));
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    resize(sizeFor(screen ? screen->availableGeometry() : QRect(0, 0, 900, 1000)));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName("ToolBar");
    lay->addWidget(m_toolbar);
    connect(button(m_toolbar, "B_Imprimer", QStringLiteral("Imprimer"), QStringLiteral("Imprimer")),
            &QToolButton::clicked, this, &ReportPreview::PrintClick);
    connect(button(m_toolbar, "B_PDF", QStringLiteral("PDF"), QStringLiteral("Exporter en PDF")),
            &QToolButton::clicked, this, &ReportPreview::PdfClick);
    m_toolbar->addSeparator();
    connect(button(m_toolbar, "B_ZoomMoins", QStringLiteral("−"), QStringLiteral("Réduire")),
            &QToolButton::clicked, this, &ReportPreview::ZoomOutClick);
    connect(button(m_toolbar, "B_ZoomPlus", QStringLiteral("+"), QStringLiteral("Agrandir")),
            &QToolButton::clicked, this, &ReportPreview::ZoomInClick);
    m_toolbar->addSeparator();
    connect(button(m_toolbar, "B_Premier", QStringLiteral("|◀"), QStringLiteral("Première page")),
            &QToolButton::clicked, this, &ReportPreview::FirstClick);
    connect(button(m_toolbar, "B_Precedent", QStringLiteral("◀"), QStringLiteral("Page précédente")),
            &QToolButton::clicked, this, &ReportPreview::PriorClick);
    m_pageLabel = new QLabel(m_toolbar);
    m_pageLabel->setObjectName("L_Page");
    m_toolbar->addWidget(m_pageLabel);
    connect(button(m_toolbar, "B_Suivant", QStringLiteral("▶"), QStringLiteral("Page suivante")),
            &QToolButton::clicked, this, &ReportPreview::NextClick);
    connect(button(m_toolbar, "B_Dernier", QStringLiteral("▶|"), QStringLiteral("Dernière page")),
            &QToolButton::clicked, this, &ReportPreview::LastClick);
    m_toolbar->addSeparator();

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName("Pages");
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel;
    m_view->setObjectName("Page");
    m_scroll->setWidget(m_view);
    lay->addWidget(m_scroll, 1);

    confirmPrint = [this](QPrinter& printer) {
        if (m_report && !m_report->showPrintDialog) return true;
        QPrintDialog dlg(&printer, this);
        return dlg.exec() == QDialog::Accepted;
    };
    choosePdfFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("PDF"), proposedPdfPath(),
                                            QStringLiteral("PDF (*.pdf)"));
    };
    render();
}

QString ReportPreview::proposedPdfPath() const {
    QString name = m_report ? m_report->displayName().trimmed() : QString();
    // A file name, whatever the document's name holds.
    name.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    if (name.isEmpty()) name = QStringLiteral("Document");
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(name + QStringLiteral(".pdf"));
}

QToolButton* ReportPreview::addToolButton(const QString& objectName, const QString& text,
                                          const QString& hint) {
    return button(m_toolbar, objectName, text, hint);
}

int ReportPreview::pageCount() const {
    return m_report ? m_report->preparedPageCount() : 0;
}

void ReportPreview::setCurrentPage(int page) {
    const int n = pageCount();
    m_page = n == 0 ? 0 : std::clamp(page, 0, n - 1);
    render();
}

void ReportPreview::setZoom(double zoom) {
    m_zoom = std::clamp(zoom, 0.25, 4.0);
    render();
}

void ReportPreview::render() {
    const int n = pageCount();
    m_pageLabel->setText(QStringLiteral(" %1 / %2 ").arg(n ? m_page + 1 : 0).arg(n));
    if (n == 0) {
        m_image = QImage();
        m_view->setPixmap(QPixmap());
        return;
    }
    m_image = renderPage(m_report->prepared().pages[size_t(m_page)], 96 * m_zoom);
    m_view->setPixmap(QPixmap::fromImage(m_image));
    m_view->resize(m_image.size());
}

void ReportPreview::refresh() {
    setCurrentPage(m_page);
}

bool ReportPreview::reprepare() {
    if (!m_report) return false;
    const bool silent = m_report->silentMode;
    m_report->silentMode = true;
    const bool ok = m_report->prepare();
    m_report->silentMode = silent;
    refresh();
    return ok;
}

void ReportPreview::PrintClick() {
    if (!m_report || pageCount() == 0) return;
    QPrinter printer(QPrinter::HighResolution);
    if (!m_report->printerName.isEmpty()) printer.setPrinterName(m_report->printerName);
    printer.setCopyCount(std::max(1, m_report->copies));
    if (!confirmPrint || !confirmPrint(printer)) return;
    if (printer.outputFormat() == QPrinter::NativeFormat && queueCheck() &&
        !queueCheck()(printer.printerName()))
        return;
    QString err;
    if (!printToPrinter(*m_report, printer, &err)) {
        if (err.isEmpty()) return;
        throw std::runtime_error(err.toStdString());
    }
    emit afterPrintOrExport();
    emit m_report->afterPrintReport();
}

void ReportPreview::PdfClick() {
    const QString path = choosePdfFile ? choosePdfFile() : QString();
    if (!path.isEmpty()) exportPdfTo(path);
}

bool ReportPreview::exportPdfTo(const QString& path) {
    if (!m_report || !exportPdf(*m_report, path)) return false;
    emit afterPrintOrExport();
    emit m_report->afterPrintReport();
    return true;
}

void ReportPreview::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_opened) return;
    m_opened = true;
    emit previewOpened();
    if (m_report) emit m_report->previewOpened(this);
}

void ReportPreview::done(int r) {
    emit closed();
    if (m_report) emit m_report->previewClosed();
    QDialog::done(r);
}

int ShowReportPreview(Report& report, QWidget* parent) {
    ReportPreview p(&report, parent);
    return p.exec();
}

} // namespace korvel::report
