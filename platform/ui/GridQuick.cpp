// The grid's quick column customisation: the button at the end of the header and
// its list of columns.
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"

#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace korvel::ui {

void Grid::buildQuickCustomization() {
    m_quickButton = new QToolButton(m_view);
    m_quickButton->setObjectName(objectName() + QStringLiteral("_Colonnes"));
    m_quickButton->setArrowType(Qt::DownArrow);
    m_quickButton->setAutoRaise(true);
    m_quickButton->setFocusPolicy(Qt::NoFocus);
    m_quickButton->hide();
    connect(m_quickButton, &QToolButton::clicked, this, &Grid::dropQuickMenu);
    m_view->horizontalHeader()->installEventFilter(this);
}

void Grid::setColumnsQuickCustomization(bool on) {
    m_quickButton->setVisible(on);
    if (!on && m_quickMenu) m_quickMenu->hide();
    placeQuickButton();
}

bool Grid::columnsQuickCustomization() const {
    return !m_quickButton->isHidden();
}

void Grid::placeQuickButton() {
    if (m_quickButton->isHidden()) return;
    const QRect h = m_view->horizontalHeader()->geometry();
    const int side = std::max(h.height(), m_quickButton->sizeHint().height());
    // The header's far end, where the columns rarely reach.
    const int x = isRightToLeft() ? h.left() : h.right() - side + 1;
    m_quickButton->setGeometry(x, h.top(), side, side);
    m_quickButton->raise();
}

void Grid::dropQuickMenu() {
    // Made at its first use: a grid without the choice has no window of it.
    if (!m_quickMenu) {
        m_quickMenu = new QMenu(m_quickButton);
        m_quickMenu->setObjectName(objectName() + QStringLiteral("_Colonnes_Liste"));
    }
    m_quickMenu->clear();
    for (GridColumn* c : m_columns) {
        QAction* a = m_quickMenu->addAction(c->caption());
        a->setObjectName(c->objectName());
        a->setCheckable(true);
        a->setChecked(c->isVisible());
        // By name: the column may be gone by the time the choice is made.
        connect(a, &QAction::toggled, this, [this, name = c->objectName()](bool on) {
            if (GridColumn* col = column(name)) col->setVisible(on);
        });
    }
    m_quickMenu->setLayoutDirection(layoutDirection());
    const QRect r = m_quickButton->rect();
    m_quickMenu->popup(m_quickButton->mapToGlobal(isRightToLeft() ? r.bottomRight() : r.bottomLeft()));
}

} // namespace korvel::ui
