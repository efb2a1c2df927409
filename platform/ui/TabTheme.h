#pragma once
// The tab theme of page controls: flat tabs with two rounded outer corners, an
// accent strip on the active tab, hot tracking, and the colours of a palette.
#include <QColor>
#include <QFont>
#include <QString>
#include <QTabWidget>

namespace korvel::ui {

struct TPalette {
    QColor ActiveTab, ActiveText, HotTrackTab, HotTrackText, InactiveTab, InactiveText;
    QColor TabStrip, GapColor, PageColor;
    int CornerRadius = 0, AccentHeight = 0, TabMargin = 0, CloseMargin = 0, TabHeight = 0, TabWidth = 0;
    bool HotTrack = true, Rotate = false;
    QString FontName; // empty: the control's font
    int FontSize = 0; // 0: the control's size
    bool FontBold = false;
    QTabWidget::TabPosition TabPosition = QTabWidget::North;
};

TPalette MainTabPalette();
TPalette FormTabPalette();
TPalette SideTabPalette(QTabWidget::TabPosition position);

// Themes a page control once; a second call changes nothing.
void ApplyPageControlTheme(QTabWidget* pc, const TPalette& palette);
void ApplyMainTabTheme(QTabWidget* pc); // the main window's PAGE_PR: tabs 32 x 162
void ApplyFormTabTheme(QTabWidget* pc);
void ApplySideTabTheme(QTabWidget* pc, QTabWidget::TabPosition position);
// The palette a control was themed with, or nullptr.
const TPalette* themeOf(const QTabWidget* pc);

} // namespace korvel::ui
