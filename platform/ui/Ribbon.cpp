#include "platform/ui/Ribbon.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace korvel::ui {

namespace {
constexpr int CaptionHeight = 18;
constexpr int GroupsHeight = 92;
} // namespace

RibbonGroup::RibbonGroup(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent), m_caption(caption) {
    setObjectName(name);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 2, 6, CaptionHeight);
    v->setSpacing(0);
    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(2);
    v->addLayout(m_buttons);
}

void RibbonGroup::setCaption(const QString& c) {
    m_caption = c;
    update();
}

QToolButton* RibbonGroup::addLargeButton(const QString& name, const QString& caption, const QIcon& icon) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(icon);
    b->setIconSize(QSize(32, 32));
    b->setToolButtonStyle(icon.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    b->setMinimumHeight(GroupsHeight - CaptionHeight - 6);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    b->setProperty("korvelLargeButton", true);
    m_buttons->addWidget(b);
    return b;
}

void RibbonGroup::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect cap(0, height() - CaptionHeight, width(), CaptionHeight);
    p.setPen(palette().color(QPalette::PlaceholderText));
    p.drawText(cap, Qt::AlignCenter, m_caption);
    p.setPen(QColor(0xD5, 0xD5, 0xD5));
    const int edge = isRightToLeft() ? 0 : width() - 1;
    p.drawLine(edge, 4, edge, height() - 4);
}

Ribbon::Ribbon(QWidget* parent) : QTabWidget(parent) {
    setDocumentMode(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int) {
        if (!m_fixed) setGroupsShown(true);
    });
}

QWidget* Ribbon::addTab(const QString& name, const QString& caption) {
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(0);
    h->addStretch(1);
    page->setFixedHeight(GroupsHeight);
    QTabWidget::addTab(page, caption);
    return page;
}

RibbonGroup* Ribbon::addGroup(QWidget* tab, const QString& name, const QString& caption) {
    auto* g = new RibbonGroup(name, caption, tab);
    auto* h = static_cast<QHBoxLayout*>(tab->layout());
    h->insertWidget(h->count() - 1, g);
    return g;
}

QWidget* Ribbon::tab(const QString& name) const {
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName() == name) return widget(i);
    return nullptr;
}

QToolButton* Ribbon::button(const QString& name) const {
    for (QToolButton* b : largeButtons())
        if (b->objectName() == name) return b;
    return nullptr;
}

QList<QToolButton*> Ribbon::largeButtons() const {
    QList<QToolButton*> out;
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->property("korvelLargeButton").toBool()) out << b;
    return out;
}

void Ribbon::rememberInitialStates() {
    m_initial.clear();
    for (QToolButton* b : largeButtons())
        m_initial.insert(b->objectName(), b->isEnabled());
}

void Ribbon::restoreInitialStates() {
    for (QToolButton* b : largeButtons()) {
        auto it = m_initial.constFind(b->objectName());
        if (it != m_initial.cend()) b->setEnabled(it.value());
    }
}

bool Ribbon::applyRight(const QString& name, int valide) {
    bool found = false;
    for (QToolButton* b : largeButtons()) {
        if (b->objectName() != name) continue;
        found = true;
        b->setEnabled(false);
        if (valide == 1) b->setEnabled(true);
    }
    return found;
}

void Ribbon::setFixedMenu(bool on) {
    m_fixed = on;
    setGroupsShown(on);
    for (QToolButton* b : largeButtons()) {
        disconnect(b, &QToolButton::clicked, this, nullptr);
        if (!on)
            connect(b, &QToolButton::clicked, this, [this] {
                if (!m_fixed) setGroupsShown(false);
            });
    }
}

bool Ribbon::groupsShown() const {
    auto* stack = findChild<QStackedWidget*>();
    return stack && !stack->isHidden();
}

void Ribbon::setGroupsShown(bool on) {
    if (auto* stack = findChild<QStackedWidget*>()) stack->setVisible(on);
}

} // namespace korvel::ui
