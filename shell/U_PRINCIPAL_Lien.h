#pragma once
// The data module reaches the main window and the loading window through this link.
#include "data/U_MainWindowLink.h"

namespace korvel::shell {

class LienFenetrePrincipale : public data::IMainWindowLink {
public:
    QWidget* mainWidget() override;
    QTabWidget* PAGE_PR() override;
    void ShowSplash(const QString& text) override;
    void SetSplashText(const QString& text) override;
    void HideSplash() override;
    void ShowMessage(const QString& caption, const QString& text) override;
    void ArchiveAffichee(bool shown, const QString& caption) override;
};

LienFenetrePrincipale& lienPrincipal();

} // namespace korvel::shell
