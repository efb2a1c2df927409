#pragma once
// What the openers do to every screen they open (TData1.Afficher, the tab area),
// once, before it shows: its name, Enter as Tab when it asks for it, its
// translation, then the steps higher layers add (decimals, grid layouts).
#include <QString>
#include <functional>

class QWidget;

namespace korvel::ui {

// A screen on which Enter moves to the next control, as Tab does.
class IEnterAsTab {
public:
    virtual ~IEnterAsTab() = default;
    // True while Enter must reach the focused control (a search box that uses it).
    virtual bool EnterPassesThrough() const { return false; }
};

using FinishStep = std::function<void(QWidget* form)>;
// A step run on every screen after its translation; a second step of the same
// name replaces the first.
void addFinishStep(const QString& name, FinishStep step);

// Finishes a screen once; a later call on the same screen does nothing.
void FinishForm(QWidget* form);
bool isFinishedForm(const QWidget* form);

// The component name of a screen of class "TF_X": "F_X".
QString formNameOfClass(const QString& className);

} // namespace korvel::ui
