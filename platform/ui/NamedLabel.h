#pragma once
// A label the translation can reach: it carries the name its text is filed under.
#include <QLabel>
#include <QString>

namespace korvel::ui {

inline QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace korvel::ui
