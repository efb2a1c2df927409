#include "platform/ui/ScreenKit.h"
#include "platform/db/DbError.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTableView>
#include <QtConcurrent>

namespace korvel::ui {

QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QPushButton* dialogButton(QWidget* parent, const QString& name, const QString& text) {
    QPushButton* b = button(parent, name, text);
    b->setMinimumSize(110, 34);
    return b;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* l = new QHBoxLayout;
    l->addStretch(1);
    for (QPushButton* b : buttons)
        l->addWidget(b);
    return l;
}

QIcon svgIcon(const char* svg, QSize size) {
    QSvgRenderer r(QByteArray::fromRawData(svg, int(qstrlen(svg))));
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    r.render(&p);
    return QIcon(pm);
}

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

void setBoldFont(QWidget* w, int pixelSize) {
    QFont f = w->font();
    f.setBold(true);
    if (pixelSize > 0) f.setPixelSize(pixelSize);
    w->setFont(f);
}

QLineEdit* edit(QWidget* parent, const QString& name, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

QLineEdit* amountEdit(QWidget* parent, const QString& name, bool readOnly) {
    QLineEdit* e = edit(parent, name);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setReadOnly(readOnly);
    return e;
}

QComboBox* typedCombo(QWidget* parent, const QString& name, int maxLength) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(maxLength);
    c->setMaxVisibleItems(15);
    return c;
}

QAction* menuAction(QWidget* owner, QMenu* menu, const QString& name, const QString& text,
                    const QKeySequence& key) {
    auto* a = new QAction(text, owner);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        owner->addAction(a);
    }
    menu->addAction(a);
    return a;
}

QAction* gridAction(Grid* g, const QString& name, const QString& text, const QKeySequence& key) {
    auto* a = new QAction(text, g);
    a->setObjectName(name);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    g->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    g->view()->addAction(a);
    return a;
}

GridColumn* column(Grid* g, const QString& name, const QString& field, const QString& caption, int width) {
    GridColumn* c = g->addColumn(name, field, caption);
    c->setWidth(width);
    return c;
}

GridColumn* readOnlyColumn(Grid* g, const QString& name, const QString& field, const QString& caption,
                           int width, bool money) {
    GridColumn* c = column(g, name, field, caption, width);
    c->setReadOnly(true);
    if (money) c->setCurrencyProperties({2, QStringLiteral("### ### ##0.00")});
    return c;
}

TitleBand titleBand(QWidget* parent, const QString& titleName, const QString& text) {
    auto* band = new QFrame(parent);
    band->setObjectName(QStringLiteral("P_Titre"));
    band->setAutoFillBackground(true);
    band->setStyleSheet(
        QStringLiteral("#P_Titre { background: #2f5f8f; } #P_Titre QLabel { color: white; }"));
    auto* h = new QHBoxLayout(band);
    h->setContentsMargins(10, 6, 10, 6);
    QLabel* t = label(band, titleName, text);
    QFont f = t->font();
    f.setBold(true);
    if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() * 13 / 10);
    else
        f.setPointSizeF(f.pointSizeF() * 1.3);
    t->setFont(f);
    h->addWidget(t, 1);
    return {band, t, h};
}

ChangedElsewhereBanner changedElsewhereBanner(QWidget* parent, const QString& text) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("P_Change_Ailleurs"));
    frame->setStyleSheet(QStringLiteral("#P_Change_Ailleurs { background: #fff3b0; }"));
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(10, 4, 10, 4);
    QLabel* l = label(frame, QStringLiteral("L_Change_Ailleurs"), text);
    QPushButton* b = button(frame, QStringLiteral("B_Recharger"), QStringLiteral("Recharger"));
    h->addWidget(l, 1);
    h->addWidget(b);
    frame->hide();
    return {frame, l, b};
}

int execFinished(QDialog& dialog) {
    FinishForm(&dialog);
    return dialog.exec();
}

QFutureWatcher<QString>* openConnectionAway(QObject* owner, db::Connection& c,
                                            const db::ConnectionParams& params,
                                            std::function<void(const QString& error)> done,
                                            std::function<void(db::Connection&)> prepare) {
    auto* w = new QFutureWatcher<QString>(owner);
    QObject::connect(w, &QFutureWatcher<QString>::finished, owner, [w, done = std::move(done)] {
        const QString error = w->result();
        w->deleteLater();
        done(error);
    });
    db::Connection* conn = &c;
    w->setFuture(QtConcurrent::run([conn, params, prepare = std::move(prepare)]() -> QString {
        try {
            conn->open(params);
            conn->sortsTextByCodePoint();
            if (prepare) prepare(*conn);
            return {};
        } catch (const db::DbError& e) {
            return e.message();
        }
    }));
    return w;
}

} // namespace korvel::ui
