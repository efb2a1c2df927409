#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Splitters.h"
#include "platform/ui/Translate.h"

#include <QList>
#include <QPair>
#include <QWidget>

namespace korvel::ui {

namespace {

const char* const FinishedMark = "korvelFinished";

QList<QPair<QString, FinishStep>>& steps() {
    static QList<QPair<QString, FinishStep>> s;
    return s;
}

} // namespace

void addFinishStep(const QString& name, FinishStep step) {
    for (auto& s : steps())
        if (s.first == name) {
            s.second = std::move(step);
            return;
        }
    steps().append({name, std::move(step)});
}

QString formNameOfClass(const QString& className) {
    return className.startsWith(QLatin1Char('T')) ? className.mid(1) : className;
}

bool isFinishedForm(const QWidget* form) {
    return form && form->property(FinishedMark).toBool();
}

void FinishForm(QWidget* form) {
    if (!form || isFinishedForm(form)) return;
    form->setProperty(FinishedMark, true);
    // The self-test finds a screen by its component name.
    if (form->objectName().isEmpty()) form->setObjectName(formNameOfClass(formClassName(form)));
    if (auto* keys = dynamic_cast<IEnterAsTab*>(form))
        installEnterAsTab(form, [keys] { return keys->EnterPassesThrough(); });
    TranslateForm(form, CurrentLanguage() + QStringLiteral(".ini"));
    for (const auto& s : steps())
        s.second(form);
    // A screen in a tab gets its splitters from the tab area.
    if (form->isWindow()) SplitterApplyOnShow(form);
}

} // namespace korvel::ui
