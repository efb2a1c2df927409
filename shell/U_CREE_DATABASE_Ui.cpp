#include "platform/ui/ScreenKit.h"
#include "shell/U_CREE_DATABASE.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvel::shell {

void TF_CREE_DATABASE::buildUi() {
    setWindowTitle(QStringLiteral("F_CREE_DATABASE"));
    setMinimumWidth(420);
    auto* g = new QGridLayout(this);
    g->setContentsMargins(16, 16, 16, 14);
    g->setHorizontalSpacing(10);
    Label1 = ui::label(this, QStringLiteral("Label1"), QStringLiteral("DATA BASE"));
    DATABASE = ui::edit(this, QStringLiteral("DATABASE"), 63);
    L_DIR_DATABASE = ui::label(this, QStringLiteral("L_DIR_DATABASE"), QStringLiteral("DRIVE :"));
    DIR_DATABASE = ui::edit(this, QStringLiteral("DIR_DATABASE"));
    DIR_DATABASE->setReadOnly(true);
    B1 = ui::button(this, QStringLiteral("B1"), QStringLiteral("..."));
    B1->setFixedWidth(36);
    CREE_NOUVELL_DATABASE = ui::named(new QCheckBox(QStringLiteral("CREE_NOUVELL_DATABASE"), this),
                                      QStringLiteral("CREE_NOUVELL_DATABASE"));
    g->addWidget(Label1, 0, 0);
    g->addWidget(DATABASE, 0, 1, 1, 2);
    g->addWidget(L_DIR_DATABASE, 1, 0);
    g->addWidget(DIR_DATABASE, 1, 1);
    g->addWidget(B1, 1, 2);
    g->addWidget(CREE_NOUVELL_DATABASE, 2, 1, 1, 2);
    OK = ui::button(this, QStringLiteral("OK"), QStringLiteral("OK"));
    Fermer = ui::button(this, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    for (QPushButton* b : {OK, Fermer})
        b->setMinimumSize(100, 32);
    g->addLayout(ui::buttonRow({OK, Fermer}), 3, 0, 1, 3);
    g->setColumnStretch(1, 1);
}

} // namespace korvel::shell
