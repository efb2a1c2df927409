#include "platform/ui/FormFactory.h"

#include <QHash>
#include <QWidget>

namespace korvel::ui {

namespace {
QHash<QString, FormCreator>& registry() {
    static QHash<QString, FormCreator> r;
    return r;
}
} // namespace

void registerFormClass(const QString& className, FormCreator creator) {
    registry().insert(className, std::move(creator));
}

bool isFormClassRegistered(const QString& className) {
    return registry().contains(className);
}

QWidget* createForm(const QString& className, QWidget* parent) {
    auto it = registry().constFind(className);
    return it == registry().cend() ? nullptr : it.value()(parent);
}

QStringList registeredFormClasses() {
    QStringList l = registry().keys();
    l.sort();
    return l;
}

QString formClassName(const QWidget* form) {
    if (!form) return {};
    QString n = QString::fromLatin1(form->metaObject()->className());
    const int p = n.lastIndexOf(QLatin1String("::"));
    return p >= 0 ? n.mid(p + 2) : n;
}

} // namespace korvel::ui
