#include "data/U_Decimales.h"
#include "data/U_Nombres.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabArea.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace korvel::data {

namespace {

QPointer<TSuivi> g_suivi;

bool estFenetre(const QWidget* w) {
    const Qt::WindowType t = w->windowType();
    return t == Qt::Window || t == Qt::Dialog;
}

} // namespace

void AdjustCurrencyProperties(ui::CurrencyProperties& p) {
    if (NbDecimales() != 4) return;
    if (p.DecimalPlaces == 2) p.DecimalPlaces = 4;
    p.DisplayFormat = p.DisplayFormat.isEmpty() ? QStringLiteral(",0.0000;-,0.0000")
                                                : AdjustFormatForDecimals(p.DisplayFormat);
}

void ApplyDecimalsToComponent(QObject* component) {
    if (auto* f = qobject_cast<db::Field*>(component)) {
        if (!f->isNumeric()) return;
        f->DisplayFormat = AdjustFormatForDecimals(f->DisplayFormat);
        f->EditFormat = AdjustFormatForDecimals(f->EditFormat);
        return;
    }
    if (auto* g = qobject_cast<ui::Grid*>(component)) {
        for (ui::GridColumn* c : g->columns()) {
            if (c->isCurrency()) {
                ui::CurrencyProperties p = c->currencyProperties();
                AdjustCurrencyProperties(p);
                if (p != c->currencyProperties()) c->setCurrencyProperties(p);
            }
            if (c->summaryKind() != ui::SummaryKind::None) {
                const QString f = AdjustFormatForDecimals(c->summaryFormat());
                if (f != c->summaryFormat()) c->setSummary(c->summaryKind(), f);
            }
        }
        return;
    }
    if (auto* r = qobject_cast<report::Report*>(component)) ApplyDecimalsToReport(*r);
}

void ApplyDecimalsToForm(QObject* form, const std::function<void(QObject*)>& apply) {
    if (!form || NbDecimales() != 4) return;
    // Pointers to the objects as they are now; one destroyed meanwhile is skipped.
    QList<QPointer<QObject>> objets;
    for (QObject* o : form->findChildren<QObject*>())
        objets << o;
    for (const QPointer<QObject>& o : objets) {
        if (!o) continue;
        try {
            apply(o);
        } catch (...) {
        }
    }
}

void ApplyDecimalsToForm(QObject* form) {
    ApplyDecimalsToForm(form, ApplyDecimalsToComponent);
}

void ApplyDecimalsToReport(report::Report& report) {
    if (NbDecimales() != 4) return;
    for (report::View* v : report.allViews())
        if (v->kind == report::ViewKind::Memo) v->displayFormat = AdjustFormatForDecimals(v->displayFormat);
}

TSuivi* TSuivi::instance() {
    return g_suivi;
}

TSuivi* TSuivi::Assurer() {
    if (!g_suivi && QCoreApplication::instance()) g_suivi = new TSuivi(QCoreApplication::instance());
    return g_suivi;
}

TSuivi::TSuivi(QObject* AOwner) : QObject(AOwner) {
    setObjectName(QStringLiteral("Suivi_Decimales"));
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &TSuivi::ApplicationEventsIdle);
    QCoreApplication::instance()->installEventFilter(this);
    m_idle.start();
}

TSuivi::~TSuivi() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

QList<QObject*> TSuivi::formesEtModules() {
    QList<QObject*> out;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return out;
    if (qobject_cast<QApplication*>(app)) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!estFenetre(w)) continue;
            out << w;
            for (ui::TabArea* t : w->findChildren<ui::TabArea*>())
                for (int i = 0; i < t->count(); ++i)
                    if (QWidget* f = t->formAt(i)) out << f;
        }
    }
    for (QObject* o : app->children())
        if (!o->isWidgetType() && !qobject_cast<TSuivi*>(o)) out << o;
    return out;
}

void TSuivi::ApplicationEventsIdle() {
    if (NbDecimales() != 4) return;
    for (QObject* o : formesEtModules()) {
        if (Vus.contains(o)) continue;
        Vus.insert(o, true);
        // The address may serve again once the object is gone: it must not count as seen.
        connect(o, &QObject::destroyed, this, [this](QObject* gone) { Vus.remove(gone); });
        ApplyDecimalsToForm(o);
    }
}

bool TSuivi::eventFilter(QObject* o, QEvent* e) {
    // A window or screen that shows, or an object the application takes: look again
    // once the queue is empty.
    if ((e->type() == QEvent::Show && o->isWidgetType()) ||
        (e->type() == QEvent::ChildAdded && o == QCoreApplication::instance())) {
        if (NbDecimales() == 4 && !m_idle.isActive()) m_idle.start();
    }
    return QObject::eventFilter(o, e);
}

} // namespace korvel::data
