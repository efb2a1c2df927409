#pragma once
// The rows of the keyboard-shortcut help: screen group, key, French action and
// Arabic explanation.
#include <QList>
#include <QString>

namespace korvel::shell {

struct RaccourciLigne {
    QString Ecran, Touche, Action, Explication;
};

const QList<RaccourciLigne>& RaccourcisLignes(); // 61 rows, in order

} // namespace korvel::shell
