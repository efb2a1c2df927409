#pragma once
// Automatic splitters between side-by-side grids: in a container whose box layout
// holds two or more neighbouring children that hold a grid, those children are
// moved into a QSplitter, so the user can share the room between them. A form is
// treated once (it then owns an object named "Zoli_Separateurs_Faits").
#include <QString>

class QSplitter;
class QWidget;

namespace korvel::ui {

inline const QString SplittersDoneName = QStringLiteral("Zoli_Separateurs_Faits");

void SplitterApplyOnce(QWidget* form);
// A window gets them once it has shown (after its own show handler), whoever opens it.
void SplitterApplyOnShow(QWidget* window);
int SplitterCount(QWidget* form);          // handles that SplitterApplyOnce would add; adds none
void SplitterSize(QSplitter* splitter);    // the handle's thickness for the screen's resolution
int splitterThickness(double dotsPerInch); // (dpi * 4 + 48) div 96
// Runs SplitterApplyOnce on every window that becomes active.
void InstallSplitterListener();

} // namespace korvel::ui
