#include "printing/U_RadioGroup.h"
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <algorithm>

namespace korvel::printing {

TRadioGroup::TRadioGroup(QWidget* parent, int columns)
    : QGroupBox(parent), m_columns(std::max(1, columns)), m_grid(new QGridLayout(this)),
      m_group(new QButtonGroup(this)) {
    m_group->setExclusive(true);
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on || id == m_index) return;
        m_index = id;
        emit changed(id);
    });
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { emit itemClicked(id); });
}

void TRadioGroup::rebuild(int keep) {
    for (QRadioButton* b : m_buttons) {
        m_group->removeButton(b);
        delete b;
    }
    m_buttons.clear();
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    for (int i = 0; i < m_items.size(); ++i) {
        auto* b = new QRadioButton(m_items[i], this);
        b->setObjectName(QStringLiteral("%1_%2").arg(objectName()).arg(i));
        m_group->addButton(b, i);
        // Items fill the first column, then the next.
        m_grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
        m_buttons << b;
    }
    const int old = m_index;
    m_index = -1;
    if (keep >= 0 && keep < m_buttons.size()) {
        const QSignalBlocker block(m_group);
        m_buttons[keep]->setChecked(true);
        m_index = keep;
    }
    if (m_index != old) emit changed(m_index);
}

void TRadioGroup::setItems(const QStringList& items) {
    m_items = items;
    rebuild(m_index < m_items.size() ? m_index : -1);
}

void TRadioGroup::setItem(int i, const QString& caption) {
    if (i < 0 || i >= m_items.size()) return;
    m_items[i] = caption;
    m_buttons[i]->setText(caption);
}

void TRadioGroup::addItem(const QString& caption) {
    m_items << caption;
    rebuild(m_index);
}

void TRadioGroup::removeItem(int i) {
    if (i < 0 || i >= m_items.size()) return;
    m_items.removeAt(i);
    int keep = m_index;
    if (keep == i)
        keep = -1;
    else if (keep > i)
        --keep;
    rebuild(keep);
}

int TRadioGroup::ItemIndex() const {
    return m_index;
}

void TRadioGroup::setItemIndex(int i) {
    if (i < 0 || i >= m_buttons.size()) {
        if (m_index < 0) return;
        m_group->setExclusive(false);
        m_buttons[m_index]->setChecked(false);
        m_group->setExclusive(true);
        m_index = -1;
        emit changed(-1);
        return;
    }
    m_buttons[i]->setChecked(true);
}

QRadioButton* TRadioGroup::button(int i) const {
    return m_buttons.value(i);
}

} // namespace korvel::printing
