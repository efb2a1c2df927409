#include "shell/U_PRINCIPAL_Lien.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Splash.h"
#include "platform/ui/TabArea.h"
#include "shell/U_Connecter.h"
#include "shell/U_PRINCIPAL.h"

#include <QApplication>

namespace korvel::shell {

QWidget* LienFenetrePrincipale::mainWidget() {
    return F_PRINCIPAL;
}

QTabWidget* LienFenetrePrincipale::PAGE_PR() {
    return F_PRINCIPAL ? F_PRINCIPAL->PAGE_PR : nullptr;
}

void LienFenetrePrincipale::ShowSplash(const QString& text) {
    ui::ShowSplash(text);
}

void LienFenetrePrincipale::SetSplashText(const QString& text) {
    ui::SetSplashText(text);
}

void LienFenetrePrincipale::HideSplash() {
    ui::HideSplash();
}

void LienFenetrePrincipale::ShowMessage(const QString& caption, const QString& text) {
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent) parent = F_PRINCIPAL;
    if (caption.isEmpty())
        ui::ShowMessage(text, parent);
    else
        ui::ShowWarning(text, caption, parent);
}

void LienFenetrePrincipale::ArchiveAffichee(bool shown, const QString& caption) {
    if (F_PRINCIPAL) F_PRINCIPAL->Archive_Bandeau(shown, caption);
}

LienFenetrePrincipale& lienPrincipal() {
    static LienFenetrePrincipale l;
    return l;
}

} // namespace korvel::shell
