#include "platform/ui/ScreenKit.h"
#include "shell/U_Transfert_BASE_TO_BASE.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::shell {

void TF_Transfert_BASE_TO_BASE::buildUi() {
    setWindowTitle(QStringLiteral("Transfert d'une base vers une autre"));
    resize(820, 520);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 12);
    auto* top = new QHBoxLayout;
    top->setSpacing(6);
    L_Source = ui::label(this, QStringLiteral("L_Source"), QStringLiteral("Source : "));
    L_Destination = ui::label(this, QStringLiteral("L_Destination"), QStringLiteral("Destination : "));
    DB_SRC = ui::named(new QComboBox(this), QStringLiteral("DB_SRC"));
    DB_DEST = ui::named(new QComboBox(this), QStringLiteral("DB_DEST"));
    for (QComboBox* c : {DB_SRC, DB_DEST}) {
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(20);
        c->setMinimumWidth(240);
    }
    top->addWidget(L_Source);
    top->addWidget(DB_SRC, 1);
    top->addSpacing(30);
    top->addWidget(L_Destination);
    top->addWidget(DB_DEST, 1);
    v->addLayout(top);
    CH = ui::named(new QListWidget(this), QStringLiteral("CH"));
    // Three columns of table names, read down then across.
    CH->setFlow(QListView::TopToBottom);
    CH->setWrapping(true);
    CH->setResizeMode(QListView::Adjust);
    CH->setGridSize(QSize(260, 22));
    v->addWidget(CH, 1);
    PP = ui::named(new QProgressBar(this), QStringLiteral("PP"));
    PP->setValue(0);
    v->addWidget(PP);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    B_Transfert = ui::button(this, QStringLiteral("B_Transfert"), QStringLiteral("Transférer"));
    B_Transfert->setMinimumSize(140, 34);
    bottom->addWidget(B_Transfert);
    v->addLayout(bottom);
}

} // namespace korvel::shell
