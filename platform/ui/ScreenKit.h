#pragma once
#include "platform/ui/ScreenKit.h"
// The building blocks every screen is made of: the named button, label and edit box,
// the read-only grid column, the title band, the banner that says another workstation
// changed what the screen shows, the dialog finished and run in one call, and the
// second connection a screen's lists read on, opened away from the screen.
#include "platform/db/Connection.h"
#include <QKeySequence>
#include <QSize>
#include <QString>
#include <functional>
#include <initializer_list>

class QAction;
class QComboBox;
class QIcon;
class QDialog;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QObject;
class QPushButton;
class QWidget;
template <typename T> class QFutureWatcher;

namespace korvel::ui {

class Grid;
class GridColumn;

// `w` under its component name: what the translation, the layouts and the tests find.
template <class W> W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

// A button that never takes Enter for itself: Enter belongs to the screen.
QPushButton* button(QWidget* parent, const QString& name, const QString& text);
// A dialog's answer (OK, Oui, Fermer): the same button at the size of the house's dialogs.
QPushButton* dialogButton(QWidget* parent, const QString& name, const QString& text);
// A dialog's answers on one row, to its right.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);
// The icon a button shows, drawn from its SVG text at `size` pixels.
QIcon svgIcon(const char* svg, QSize size);
QLabel* label(QWidget* parent, const QString& name, const QString& text);
// The control's own font made bold and, when `pixelSize` is given, that many pixels high.
void setBoldFont(QWidget* w, int pixelSize = 0);
// `maxLength` 0: no limit.
QLineEdit* edit(QWidget* parent, const QString& name, int maxLength = 0);
// An amount, right-aligned; `readOnly`: shown, not typed.
QLineEdit* amountEdit(QWidget* parent, const QString& name, bool readOnly);
// A box the user types into and whose list completes it; what is typed is not added to the list.
QComboBox* typedCombo(QWidget* parent, const QString& name, int maxLength);

// A column of `field` under `caption`, `width` pixels wide.
GridColumn* column(Grid* g, const QString& name, const QString& field, const QString& caption,
                   int width = 90);
// A column the user reads but does not type into; `money`: two decimals, grouped.
GridColumn* readOnlyColumn(Grid* g, const QString& name, const QString& field, const QString& caption,
                           int width = 90, bool money = false);

// A command of `menu` owned by `owner`; with a key, the key works anywhere in `owner`.
QAction* menuAction(QWidget* owner, QMenu* menu, const QString& name, const QString& text,
                    const QKeySequence& key = {});
// A command of the grid's right-click menu; its key works while the focus is in the grid.
QAction* gridAction(Grid* g, const QString& name, const QString& text, const QKeySequence& key = {});

// The band at the top of a card: its title, large and bold, on the house blue; the
// band's layout takes the buttons that sit beside the title.
struct TitleBand {
    QFrame* band;
    QLabel* title;
    QHBoxLayout* layout;
};
TitleBand titleBand(QWidget* parent, const QString& titleName, const QString& text);

// "… a été modifié sur un autre poste." with its "Recharger" button, hidden until shown.
struct ChangedElsewhereBanner {
    QFrame* frame;       // P_Change_Ailleurs
    QLabel* text;        // L_Change_Ailleurs
    QPushButton* reload; // B_Recharger
};
ChangedElsewhereBanner changedElsewhereBanner(QWidget* parent, const QString& text);

// The dialog finished as the openers finish a screen, then run; its result.
int execFinished(QDialog& dialog);

// Opens `c` on a worker thread so that the screen never waits for the server; `done`
// runs on the screen's thread with the error's text, empty when the connection is open.
// The watcher returned (a child of `owner`) is the opening under way: the owner waits
// for it before it deletes `c`; it deletes itself once `done` has run. `prepare`, when
// given, runs on the worker once the connection is open (session settings).
QFutureWatcher<QString>* openConnectionAway(QObject* owner, db::Connection& c,
                                            const db::ConnectionParams& params,
                                            std::function<void(const QString& error)> done,
                                            std::function<void(db::Connection&)> prepare = {});

} // namespace korvel::ui
