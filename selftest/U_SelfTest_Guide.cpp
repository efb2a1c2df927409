#include "selftest/U_SelfTest_Guide.h"
#include "platform/ui/Ribbon.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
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
    auto absent = std::make_shared<bool>(false);
    // Polled on the main thread, so that it also runs inside the modal loop of a window
    // the click opened: the photo is taken once the window in front has read its lists
    // (after half a second, for a window to come in front; at most ten seconds).
    auto* veille = new QTimer(qApp);
    veille->setInterval(100);
    auto depuis = std::make_shared<QElapsedTimer>();
    depuis->start();
    QObject::connect(veille, &QTimer::timeout, qApp, [veille, depuis, photo, fait, absent] {
        QWidget* principal = MainWindow();
        QWidget* devant = QApplication::activeModalWidget();
        if (!devant) devant = QApplication::activeWindow();
        const bool pret = devant && devant->isVisible() ? ListsRead(devant) : ListsRead(principal);
        if (depuis->elapsed() < 500 || (!pret && depuis->elapsed() < 10000)) return;
        veille->stop();
        veille->deleteLater();
        WaitPumping(200); // the picture only: the rows paint
        auto* boite = qobject_cast<QMessageBox*>(devant);
        if (boite && boite->text() == shell::TF_PRINCIPAL::TexteNonDisponible()) {
            *absent = true;
            boite->reject();
        } else if (!devant || devant == principal || !devant->isWindow()) {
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
    veille->start();
    try {
        b->click();
    } catch (const std::exception& e) {
        SelfTestLog(QStringLiteral("  ") + bouton + QStringLiteral(" : ") + QString::fromUtf8(e.what()));
    }
    WaitUntil([fait] { return *fait; });
    WaitPumping(100); // the closed window's deferred deletions run
    if (*absent) {
        // A screen not in this release: the picture shows its button on the ribbon.
        SelfTestLog(QStringLiteral("  ") + photo + QStringLiteral(" : ecran non disponible, photo du ruban"));
        for (QWidget* w = b; w; w = w->parentWidget())
            if (const int i = p->dxRibbon1->indexOf(w); i >= 0) p->dxRibbon1->setCurrentIndex(i);
        p->dxRibbon1->setFixedMenu(true);
        WaitPumping(400); // the picture only: the ribbon shows the tab
        CaptureGuidePhoto(photo, MainWindow());
    }
}

} // namespace korvel::selftest
