#include "platform/ui/ScreenKit.h"
#include "shell/U_Telecharger_Mise_a_Jour.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace korvel::shell {

namespace {

QLineEdit* boiteVersion(QWidget* parent, QFormLayout* f, const QString& name, const QString& caption) {
    auto* e = ui::edit(parent, name);
    e->setReadOnly(true);
    auto* l = ui::label(parent, QStringLiteral("L_") + name, caption);
    f->addRow(l, e);
    return e;
}

QLabel* petit(QWidget* parent, const QString& name, const QString& text, int pt, bool gras, int x, int y) {
    auto* l = ui::label(parent, name, text);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPointSize(pt);
    f.setBold(gras);
    l->setFont(f);
    l->setStyleSheet(gras ? QString() : QStringLiteral("color: grey;"));
    // The panel keeps its places in Arabic: each caption stays over its value, whatever
    // the direction of its text.
    l->setAlignment(Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter);
    l->move(x, y);
    l->resize(150, pt * 2 + 6);
    return l;
}

} // namespace

void TF_Telecharger_Mise_a_Jour::buildVersions(QVBoxLayout* v) {
    auto* boites = new QWidget(this);
    auto* f = new QFormLayout(boites);
    Version_Produit_Application = boiteVersion(boites, f, QStringLiteral("Version_Produit_Application"),
                                               QStringLiteral("Version Application :"));
    Version_Produit_Site =
        boiteVersion(boites, f, QStringLiteral("Version_Produit_Site"), QStringLiteral("Version Site :"));
    Version_Produit_Server =
        boiteVersion(boites, f, QStringLiteral("Version_Produit_Server"), QStringLiteral("Version Server :"));
    Version_Produit_Updates = boiteVersion(boites, f, QStringLiteral("Version_Produit_Updates"),
                                           QStringLiteral("Version Updates :"));
    Version_Produit_Site_Date = boiteVersion(boites, f, QStringLiteral("Version_Produit_Site_Date"),
                                             QStringLiteral("Version Site Date :"));
    Version_Produit_Apply = boiteVersion(boites, f, QStringLiteral("Version_Produit_Apply"),
                                         QStringLiteral("Version Applicable :"));
    f->labelForField(Version_Produit_Apply)->hide();
    Version_Produit_Apply->hide();
    TextEdit_Software =
        boiteVersion(boites, f, QStringLiteral("TextEdit_Software"), QStringLiteral("Logiciel :"));
    v->addWidget(boites);
    mProgressBar = ui::named(new QProgressBar(this), QStringLiteral("mProgressBar"));
    mProgressBar->setRange(0, 100);
    mProgressBar->setValue(0);
    v->addWidget(mProgressBar);
}

void TF_Telecharger_Mise_a_Jour::buildPanel(QVBoxLayout* v) {
    Panel_Telechargement = ui::named(new QWidget(this), QStringLiteral("Panel_Telechargement"));
    Panel_Telechargement->setMinimumSize(480, 290);
    QWidget* p = Panel_Telechargement;
    lblSpeedCaption = petit(p, QStringLiteral("lblSpeedCaption"), QStringLiteral("Vitesse"), 8, false, 8, 10);
    lblDownCaption =
        petit(p, QStringLiteral("lblDownCaption"), QStringLiteral("Téléchargé"), 8, false, 165, 10);
    lblTotalCaption =
        petit(p, QStringLiteral("lblTotalCaption"), QStringLiteral("Taille Totale"), 8, false, 320, 10);
    lblSpeedVal = petit(p, QStringLiteral("lblSpeedVal"), QStringLiteral("0.0 KB/s"), 11, true, 8, 26);
    lblSpeedVal->setStyleSheet(QStringLiteral("color: palette(highlight);"));
    lblDownVal = petit(p, QStringLiteral("lblDownVal"), QStringLiteral("0 KB"), 11, true, 165, 26);
    lblTotalVal = petit(p, QStringLiteral("lblTotalVal"), QStringLiteral("- -"), 11, true, 320, 26);
    lblThreadsCaption =
        petit(p, QStringLiteral("lblThreadsCaption"), QStringLiteral("Progression Threads"), 8, false, 8, 62);
    lblThreadsVal = petit(p, QStringLiteral("lblThreadsVal"), QString(), 8, false, 165, 62);
    sbParts = ui::named(new QScrollArea(p), QStringLiteral("sbParts"));
    sbParts->setFrameShape(QFrame::NoFrame);
    sbParts->setGeometry(8, 80, 480 - 16, 170);
    sbParts->setWidgetResizable(true);
    sbParts->setWidget(new QWidget(sbParts));
    lblStatus = petit(p, QStringLiteral("lblStatus"), QStringLiteral("Prêt"), 9, false, 8, 258);
    lblStatus->resize(470, 24);
    lblStatus->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    v->addWidget(Panel_Telechargement);
    auto* boutons = new QHBoxLayout;
    B_Verifier = ui::button(this, QStringLiteral("B_Verifier"), QStringLiteral("Vérifier maintenant"));
    B_Installer = ui::button(this, QStringLiteral("B_Installer"), QStringLiteral("Installer maintenant"));
    B_Installer->setEnabled(false);
    boutons->addWidget(B_Verifier);
    boutons->addStretch();
    boutons->addWidget(B_Installer);
    v->addLayout(boutons);
}

void TF_Telecharger_Mise_a_Jour::ajouterLigneParties(int n) {
    QWidget* w = sbParts->widget();
    w->setMinimumHeight(n * 20 + 4);
    for (int i = 0; i < n; ++i) {
        auto* l = ui::label(w, QStringLiteral("L_Partie_%1").arg(i + 1), QStringLiteral("#%1").arg(i + 1));
        QFont f(QStringLiteral("Segoe UI"));
        f.setPointSize(7);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: grey;"));
        l->setGeometry(0, i * 20, 26, 16);
        auto* b = ui::named(new QProgressBar(w), QStringLiteral("P_Partie_%1").arg(i + 1));
        b->setRange(0, 100);
        b->setValue(0);
        b->setTextVisible(false);
        b->setGeometry(28, i * 20 + 1, sbParts->width() - 40, 14);
        l->show();
        b->show();
        FPartLabels << l;
        FPartBars << b;
    }
}

} // namespace korvel::shell
