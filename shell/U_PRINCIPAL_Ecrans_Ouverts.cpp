#include "shell/U_PRINCIPAL_Ecrans_Ouverts.h"
#include "data/U_Data1.h"
#include "data/U_Parametres_Relecture.h"
#include "platform/ui/TabArea.h"
#include "shell/U_PRINCIPAL.h"
#include <QApplication>
#include <QPointer>

namespace korvel::shell {

namespace {
QPointer<data::TDATA_EV> g_dataEv;
TEcransOuverts g_ecrans;
} // namespace

QList<QObject*> TEcransOuverts::openScreens() const {
    // The settings are read again before any screen hears of their change.
    QList<QObject*> out{data::Relecture_Parametres()};
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) out << w;
    if (F_PRINCIPAL && F_PRINCIPAL->PAGE_PR)
        for (int i = 0; i < F_PRINCIPAL->PAGE_PR->count(); ++i)
            if (QWidget* f = F_PRINCIPAL->PAGE_PR->formAt(i)) out << f;
    return out;
}

void CreerDATA_EV() {
    if (g_dataEv || !data::Data1 || !data::Data1->C1.isOpen()) return;
    g_dataEv = new data::TDATA_EV(data::Data1->C1, g_ecrans, data::Data1);
    g_dataEv->setObjectName(QStringLiteral("DATA_EV"));
}

data::TDATA_EV* DATA_EV() {
    return g_dataEv;
}

} // namespace korvel::shell
