#include "documents/CelluleVerifiee.h"
#include "platform/core/Money.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include <QLineEdit>
#include <QTableView>

namespace korvel::documents {

TCelluleVerifiee::TCelluleVerifiee(ui::Grid* grid, std::function<bool(const QString&)> verifiee)
    : QStyledItemDelegate(grid), m_inner(grid->view()->itemDelegate()), m_grid(grid),
      m_verifiee(std::move(verifiee)) {}

void TCelluleVerifiee::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
    m_inner->paint(p, o, i);
}

QSize TCelluleVerifiee::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const {
    return m_inner->sizeHint(o, i);
}

QWidget* TCelluleVerifiee::createEditor(QWidget* parent, const QStyleOptionViewItem& o,
                                        const QModelIndex& i) const {
    if (!verifiee(i)) return m_inner->createEditor(parent, o, i);
    auto* e = new QLineEdit(parent);
    e->setObjectName(colonne(i) + QStringLiteral("_Editeur"));
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    preparer(e);
    return e;
}

void TCelluleVerifiee::setEditorData(QWidget* editor, const QModelIndex& i) const {
    if (auto* e = qobject_cast<QLineEdit*>(editor); e && verifiee(i)) {
        const QVariant v = i.data(Qt::EditRole);
        e->setText(v.isNull() ? QString() : Money::fromVariant(v).toPlainString());
        e->selectAll();
        return;
    }
    m_inner->setEditorData(editor, i);
}

void TCelluleVerifiee::setModelData(QWidget* editor, QAbstractItemModel* m, const QModelIndex& i) const {
    if (auto* e = qobject_cast<QLineEdit*>(editor); e && verifiee(i)) {
        remettre(colonne(i), e->text(), i);
        return;
    }
    m_inner->setModelData(editor, m, i);
}

void TCelluleVerifiee::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& o,
                                            const QModelIndex& i) const {
    m_inner->updateEditorGeometry(editor, o, i);
}

QString TCelluleVerifiee::colonne(const QModelIndex& i) const {
    ui::GridColumn* c = m_grid->columnOfField(m_grid->sourceFieldName(i.column()));
    return c ? c->objectName() : QString();
}

} // namespace korvel::documents
