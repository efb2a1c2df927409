#pragma once
// What the data module needs of the main window and the loading window. The shell
// registers an implementation at start-up; the data module never includes a shell header.
#include <QString>

class QWidget;
class QTabWidget;

namespace korvel::data {

class IMainWindowLink {
public:
    virtual ~IMainWindowLink() = default;
    virtual QWidget* mainWidget() = 0;
    virtual QTabWidget* PAGE_PR() = 0;
    virtual void ShowSplash(const QString& text) = 0;
    virtual void SetSplashText(const QString& text) = 0;
    virtual void HideSplash() = 0;
    // A message to the user (caption, text); the shell shows its message box.
    virtual void ShowMessage(const QString& caption, const QString& text) = 0;
    // An archive database was opened (its banner with the caption) or closed.
    virtual void ArchiveAffichee(bool /*shown*/, const QString& /*caption*/) {}
};

void registerMainWindowLink(IMainWindowLink* link);
IMainWindowLink* mainWindowLink(); // may be null (tests, maintenance mode)

} // namespace korvel::data
