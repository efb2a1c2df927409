#include "selftest/U_SelfTest_Guide.h"
#include "platform/ui/Ribbon.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <exception>
#include <memory>

namespace korvel::selftest {

void Guide_Voir(const QString& bouton, const QString& photo) {
    shell::TF_PRINCIPAL* p = shell::F_PRINCIPAL;
    QToolButton* b = p && p->dxRibbon1 ? p->dxRibbon1->button(bouton) : nullptr;
    if (!b) {
        SelfTestLog(QStringLiteral("  bouton absent ") + bouton);
        return;
    }
    auto fait = std::make_shared<bool>(false);
    // Queued on the main thread, so that it also runs inside the modal loop of a window
    // the click opened.
    QTimer::singleShot(3500, qApp, [photo, fait] {
        QWidget* principal = MainWindow();
        QWidget* devant = QApplication::activeModalWidget();
        if (!devant) devant = QApplication::activeWindow();
        if (!devant || devant == principal || !devant->isWindow()) {
            CaptureGuidePhoto(photo, principal);
        } else {
            CaptureGuidePhoto(photo, devant);
            auto* d = qobject_cast<QDialog*>(devant);
            if (d && d->isModal())
                d->reject();
            else
                devant->close();
        }
        *fait = true;
    });
    try {
        b->click();
    } catch (const std::exception& e) {
        SelfTestLog(QStringLiteral("  ") + bouton + QStringLiteral(" : ") + QString::fromUtf8(e.what()));
    }
    for (int i = 0; i < 100 && !*fait; ++i)
        WaitPumping(100);
    WaitPumping(400);
}

} // namespace korvel::selftest
