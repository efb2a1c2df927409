#pragma once
// The program's drawn glyphs: a coloured tile with a short mark for ribbon buttons,
// and the login picture in its enabled and disabled looks.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace korvel::shell {

QIcon TuileIcone(const QString& caption, const QColor& colour);
QPixmap ImageLogin(bool enabled, int size);
QPixmap ImageLogo(int size);

} // namespace korvel::shell
