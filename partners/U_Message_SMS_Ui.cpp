#include "partners/U_Message_SMS.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/ScreenKit.h"
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvel::partners {

void TF_Message_SMS::construire() {
    setWindowTitle(QStringLiteral("Message SMS"));
    auto* v = new QVBoxLayout(this);
    Pages = ui::named(new QTabWidget(this), QStringLiteral("Pages"));
    Liste = ui::named(new QWidget(Pages), QStringLiteral("TabSheet1"));
    Editeur = ui::named(new QWidget(Pages), QStringLiteral("TabSheet2"));
    Pages->addTab(Liste, QStringLiteral("Liste des Clients"));
    Pages->addTab(Editeur, QStringLiteral("Message_SMS"));
    auto* l = new QVBoxLayout(Liste);
    G_Message_SMS = new ui::Grid(Liste, QStringLiteral("G_Message_SMS"));
    ui::readOnlyColumn(G_Message_SMS, QStringLiteral("G_Message_SMSMessage1"), QStringLiteral("Message1"),
                       QStringLiteral("Message"), 140)
        ->setSummary(ui::SummaryKind::Count);
    ui::readOnlyColumn(G_Message_SMS, QStringLiteral("G_Message_SMSMessage_FR"), QStringLiteral("Message_FR"),
                       QStringLiteral("Message FR"), 360);
    ui::readOnlyColumn(G_Message_SMS, QStringLiteral("G_Message_SMSNombre_FR"), QStringLiteral("Nombre_FR"),
                       QStringLiteral("N FR"), 50);
    G_Message_SMS->setFooterVisible(true);
    G_Message_SMS->setRowSelect(true);
    l->addWidget(G_Message_SMS);

    auto* f = new QFormLayout(Editeur);
    Message1 = ui::edit(Editeur, QStringLiteral("Message1"), 100);
    Message_FR = ui::named(new QPlainTextEdit(Editeur), QStringLiteral("Message_FR"));
    Message_AR = ui::named(new QPlainTextEdit(Editeur), QStringLiteral("Message_AR"));
    Message_AR->setLayoutDirection(Qt::RightToLeft);
    L_Codage_FR = ui::label(Editeur, QStringLiteral("L_Codage_FR"), QString());
    L_Codage_AR = ui::label(Editeur, QStringLiteral("L_Codage_AR"), QString());
    f->addRow(ui::label(Editeur, QStringLiteral("L_Message1"), QStringLiteral("Message")), Message1);
    f->addRow(ui::label(Editeur, QStringLiteral("L_Message_FR"), QStringLiteral("Message FR")), Message_FR);
    f->addRow(QString(), L_Codage_FR);
    f->addRow(ui::label(Editeur, QStringLiteral("L_Message_AR"), QStringLiteral("Message AR")), Message_AR);
    f->addRow(QString(), L_Codage_AR);

    v->addWidget(Pages, 1);
    auto* b = new QHBoxLayout;
    B_Ajouter = ui::button(this, QStringLiteral("B_Ajouter"), QStringLiteral("Ajouter"));
    B_Modifier = ui::button(this, QStringLiteral("B_Modifier"), QStringLiteral("Modifier"));
    B_Supprimer = ui::button(this, QStringLiteral("B_Supprimer"), QStringLiteral("Supprimer"));
    B_Valider = ui::button(this, QStringLiteral("B_Valider"), QStringLiteral("Valider"));
    B_Annuler = ui::button(this, QStringLiteral("B_Annuler"), QStringLiteral("Annuler"));
    B_Fermer = ui::button(this, QStringLiteral("B_Fermer"), QStringLiteral("Fermer"));
    for (QPushButton* x : {B_Ajouter, B_Modifier, B_Supprimer, B_Valider, B_Annuler})
        b->addWidget(x);
    b->addStretch();
    b->addWidget(B_Fermer);
    v->addLayout(b);
    resize(720, 460);
}

} // namespace korvel::partners
