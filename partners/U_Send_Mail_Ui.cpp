#include "partners/U_Send_Mail.h"
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::partners {

void TF_Send_Mail::construire() {
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    auto ligne = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    From = ligne("From");
    From->setReadOnly(true);
    Password = ligne("Password");
    Password->setEchoMode(QLineEdit::Password);
    Password->hide();
    Port = ligne("Port");
    Port->setText(QStringLiteral("465"));
    Port->hide();
    edtTo = ligne("edtTo");
    Subject = ligne("Subject");
    f->addRow(QStringLiteral("De"), From);
    f->addRow(QStringLiteral("A"), edtTo);
    f->addRow(QStringLiteral("Sujet"), Subject);
    v->addLayout(f);
    Body = new QPlainTextEdit(this);
    Body->setObjectName(QStringLiteral("Body"));
    v->addWidget(Body, 2);
    auto* bccLabel = new QLabel(QStringLiteral("B.C.C"), this);
    bccLabel->setObjectName(QStringLiteral("L_Memo1"));
    v->addWidget(bccLabel);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    v->addWidget(Memo1, 1);

    auto* g = new QGroupBox(QStringLiteral("Attachments"), this);
    g->setObjectName(QStringLiteral("G_Attachments"));
    auto* gl = new QHBoxLayout(g);
    lstAttachments = new QListWidget(g);
    lstAttachments->setObjectName(QStringLiteral("lstAttachments"));
    lstAttachments->setSelectionMode(QAbstractItemView::ExtendedSelection);
    gl->addWidget(lstAttachments, 1);
    auto* gb = new QVBoxLayout;
    B_Ajouter = new QPushButton(QStringLiteral("Ajouter"), g);
    B_Ajouter->setObjectName(QStringLiteral("B_Ajouter"));
    B_Supprimer = new QPushButton(QStringLiteral("Supprimer"), g);
    B_Supprimer->setObjectName(QStringLiteral("B_Supprimer"));
    gb->addWidget(B_Ajouter);
    gb->addWidget(B_Supprimer);
    gb->addStretch();
    gl->addLayout(gb);
    v->addWidget(g, 1);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    v->addWidget(ProgressBar1);
    auto* b = new QHBoxLayout;
    b->addStretch();
    B_Envoyer = new QPushButton(QStringLiteral("Envoyer"), this);
    B_Envoyer->setObjectName(QStringLiteral("B_Envoyer"));
    B_Fermer = new QPushButton(QStringLiteral("Fermer"), this);
    B_Fermer->setObjectName(QStringLiteral("B_Fermer"));
    b->addWidget(B_Envoyer);
    b->addWidget(B_Fermer);
    v->addLayout(b);
    B_Envoyer->setAutoDefault(false);
    B_Fermer->setAutoDefault(false);
    connect(B_Envoyer, &QPushButton::clicked, this, &TF_Send_Mail::EnvoyerClick);
    connect(B_Fermer, &QPushButton::clicked, this, &TF_Send_Mail::reject);
    connect(B_Ajouter, &QPushButton::clicked, this, &TF_Send_Mail::AjouterClick);
    connect(B_Supprimer, &QPushButton::clicked, this, &TF_Send_Mail::SupprimerClick);
    resize(560, 520);
}

} // namespace korvel::partners
