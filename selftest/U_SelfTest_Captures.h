#pragma once
// Pictures and layout checks of the self-test: windows drawn by themselves
// (captures/<name>.bmp), photos of what the screen shows (guide/<name>.bmp), PDF copies
// of the report previews the screens open, and a walk of each pictured window that
// reports cut buttons, texts leaving their frame and covered texts once each.
#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QFont;
class QTimer;

namespace korvel::report {
class Report;
}

namespace korvel::selftest {

// captures/ under the program folder, created when missing; throws when it cannot be.
QString CapturesFolder();

// Paints the control into a picture of its size, saves captures/<name>.bmp, then checks
// its layout.
void CaptureControlToFile(QWidget* control, const QString& name);
// Copies the band of `height` pixels at the top of the main window from the screen.
void CaptureMainWindowBand(const QString& name, int height);
// A photo of the window as the screen shows it, into guide/<name>.bmp.
void CaptureGuidePhoto(const QString& name, QWidget* window);
// A picture that is no window (a printed page), into guide/<name>.bmp and its guide copy.
void SaveGuidePicture(const QString& name, const QImage& image);
bool WindowFullyVisible(const QRect& screenRect);

void CheckFormLayout(QWidget* control, const QString& name);
// The caption's widest line in `font`, hotkey marks removed (the first on ties).
QString WidestCaptionLine(const QString& caption, const QFont& font);
// Width a button needs for its caption: widest line + 10, + image + 8, + 16 with a menu.
int ButtonNeededWidth(const QString& caption, const QFont& font, int imageWidth, bool menuKind);
// Logs "TEXTE  " + text once per run (case ignored).
void LogTextOnce(const QString& text);

// The light tint of a style colour: each channel c becomes 255 - (255 - c) x 0.18,
// rounded to the nearest integer, ties to even.
QRgb StyleTint(QRgb colour);
// The report holds a shape named "Style_..." (case ignored) in the tint of 7354910.
bool HasStyleBanner(const report::Report& report);

// Report-preview catchers: while installed, a preview that opens is exported to PDF and
// closed, which ends its modal loop and gives control back to the caller.
struct ApercuState {
    QString captureName;
    int pageCount = 0;
    QString errorText;
    // style catcher
    bool styleDone = false;
    bool styleChooserFound = false;
    int pagesStyle1 = 0, pagesStyle2 = 0;
    bool bannerStyle1 = false, bannerStyle2 = false;
    QString styleErrorText;
};
ApercuState& Apercu();

enum class CatcherKind { Apercu, ApercuStyle };
class CatcherGuard {
public:
    explicit CatcherGuard(CatcherKind kind);
    ~CatcherGuard();
    CatcherGuard(const CatcherGuard&) = delete;
    CatcherGuard& operator=(const CatcherGuard&) = delete;

private:
    QTimer* m_timer;
};

// What the print styles add to a preview so that the style catcher can choose a style
// ("Choix_Style_Apercu"); the print-style code registers it.
void SetStyleChooserInstaller(std::function<void(QWidget* preview)> installer);

// Prints one statement screen through its preview and checks it.
void PrintReportScreen(QWidget* screen, const QString& name);

} // namespace korvel::selftest
