#pragma once
// The main window's ribbon: tabs of tool groups holding large buttons named
// "B_..." (icon above text). Buttons carry the rights of the same name.
#include <QHash>
#include <QIcon>
#include <QTabWidget>
#include <QToolButton>

class QHBoxLayout;

namespace korvel::ui {

class RibbonGroup : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    RibbonGroup(const QString& name, const QString& caption, QWidget* parent);
    QString caption() const { return m_caption; }
    void setCaption(const QString& c);
    QToolButton* addLargeButton(const QString& name, const QString& caption, const QIcon& icon = {});

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_caption;
    QHBoxLayout* m_buttons;
};

class Ribbon : public QTabWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    QWidget* addTab(const QString& name, const QString& caption);
    RibbonGroup* addGroup(QWidget* tab, const QString& name, const QString& caption);
    QWidget* tab(const QString& name) const;

    QToolButton* button(const QString& name) const; // nullptr when absent
    QList<QToolButton*> largeButtons() const;

    // The Enabled state of every button as built, to come back to on a change of user.
    void rememberInitialStates();
    void restoreInitialStates();
    // A right row: every button of that exact name is disabled, then enabled when
    // `valide` is 1. False when no button has that name.
    bool applyRight(const QString& name, int valide);

    // Fixed menu: the groups always show; otherwise only the tab headers, and a
    // tab's groups open when it is clicked and close after a button is used.
    void setFixedMenu(bool on);
    bool fixedMenu() const { return m_fixed; }
    bool groupsShown() const;

private:
    void setGroupsShown(bool on);
    QHash<QString, bool> m_initial;
    bool m_fixed = true;
};

} // namespace korvel::ui
