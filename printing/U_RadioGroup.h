#pragma once
// A choice group: captioned radio items laid out in columns, one chosen (ItemIndex),
// that callers rename and remove as the layouts of a document need.
#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace korvel::printing {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(QWidget* parent = nullptr, int columns = 1);

    QStringList Items() const { return m_items; }
    void setItems(const QStringList& items);
    int count() const { return int(m_items.size()); }
    QString item(int i) const { return m_items.value(i); }
    void setItem(int i, const QString& caption);
    void addItem(const QString& caption);
    void removeItem(int i);
    int indexOf(const QString& caption) const { return int(m_items.indexOf(caption)); }
    // -1 when none is chosen.
    int ItemIndex() const;
    void setItemIndex(int i);
    QString currentItem() const { return item(ItemIndex()); }
    QRadioButton* button(int i) const;
    int columns() const { return m_columns; }

signals:
    void changed(int index); // the chosen item changed, by code or by the user
    void itemClicked(int index);

private:
    void rebuild(int keep);
    QStringList m_items;
    int m_columns;
    QGridLayout* m_grid;
    QButtonGroup* m_group;
    QList<QRadioButton*> m_buttons;
    int m_index = -1;
};

} // namespace korvel::printing
