#pragma once
// One factory of every window class, keyed by its class name ("TF_Confirmer"):
// screens register at start-up; the screen opener and the self-test create them
// by name.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace korvel::ui {

using FormCreator = std::function<QWidget*(QWidget* parent)>;

void registerFormClass(const QString& className, FormCreator creator);
bool isFormClassRegistered(const QString& className);
// nullptr when the class is unknown.
QWidget* createForm(const QString& className, QWidget* parent = nullptr);
QStringList registeredFormClasses();

// The class name of a screen as the program knows it: the C++ class without its
// namespace ("korvel::shell::TF_Confirmer" gives "TF_Confirmer").
QString formClassName(const QWidget* form);

} // namespace korvel::ui
