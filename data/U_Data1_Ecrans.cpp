// Screens open through one call: as a modal dialog, or as a tab of the work area
// keyed by its caption. Screen classes come from the form factory that every layer fills.
#include "data/U_Data1.h"
#include "platform/core/Abort.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/TabArea.h"
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>

namespace korvel::data {

bool TData1::IsFormCreated(const QWidget* Form) {
    if (!Form) return false;
    const QWidgetList tous = QApplication::allWidgets();
    return std::find(tous.cbegin(), tous.cend(), Form) != tous.cend();
}

QWidget* TData1::Afficher(const QString& AClass, TAffichMode Mode, ui::TabArea* cxPageControl,
                          const QString& descForm) {
    if (!ui::isFormClassRegistered(AClass)) return nullptr; // a screen of a layer not built
    if (Mode == TAffichMode::amModal) {
        std::unique_ptr<QWidget> form(ui::createForm(AClass, nullptr));
        if (!form) return nullptr;
        ui::FinishForm(form.get());
        if (auto* dlg = qobject_cast<QDialog*>(form.get())) {
            dlg->exec();
        } else {
            // A plain widget shown modally: wait until it is closed.
            form->setAttribute(Qt::WA_DeleteOnClose, false);
            form->setWindowModality(Qt::ApplicationModal);
            QEventLoop loop;
            form->installEventFilter(this);
            m_modalLoop = &loop;
            form->show();
            loop.exec();
            m_modalLoop = nullptr;
        }
        return nullptr;
    }
    if (!cxPageControl || FPageBusy) return nullptr;
    FPageBusy = true;
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{FPageBusy};
    return cxPageControl->Afficher(descForm, [&AClass](QWidget* page) {
        QWidget* w = ui::createForm(AClass, page);
        if (!w) throw db::DbError(QStringLiteral("Écran inconnu : ") + AClass);
        return w;
    });
}

bool TData1::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Close && m_modalLoop) m_modalLoop->quit();
    return QObject::eventFilter(o, e);
}

} // namespace korvel::data
