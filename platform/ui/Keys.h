#pragma once
// Enter moves to the next control, as Tab does, on the screens that ask for it.
#include <functional>

class QWidget;

namespace korvel::ui {

// `suppressed`, when given and true, lets Enter through (a search box that uses it).
void installEnterAsTab(QWidget* form, std::function<bool()> suppressed = {});

} // namespace korvel::ui
