#include "catalogue/U_Info_Article.h"
#include "catalogue/U_Photo_Article.h"
#include "catalogue/U_Photo_Box.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Translate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::catalogue {

namespace {
QPointer<TF_Info_Article> g_info;
QPointer<TF_Photo_Article> g_photo;
} // namespace

QString TF_Info_Article::SqlPhoto() {
    return QStringLiteral(
        "SELECT A.Ref, A.Photo, A.Nb_Photo AS Nombre_Photo FROM Article AS A WHERE A.Ref = :Ref");
}

TF_Info_Article::TF_Info_Article(QWidget* parent)
    : TPhoto_Fenetre(parent, SqlPhoto(), {QStringLiteral("Photo")}) {
    setObjectName(QStringLiteral("F_Info_Article"));
    setWindowTitle(QStringLiteral("Photo Article"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    Photo1 = new TPhoto_Box(QStringLiteral("Photo1"), this, false);
    Fermer = ui::button(this, QStringLiteral("Fermer"), QStringLiteral("Autre Photos"));
    B_Fermer = ui::button(this, QStringLiteral("B_Fermer"), QStringLiteral("Fermer"));
    lay->addWidget(Photo1, 1);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(Fermer, 1);
    boutons->addWidget(B_Fermer);
    lay->addLayout(boutons);
    connect(Fermer, &QPushButton::clicked, this, &TF_Info_Article::FermerClick);
    connect(B_Fermer, &QPushButton::clicked, this, &QWidget::close);
    connect(Photo1, &TPhoto_Box::doubleClicked, this, &TPhoto_Fenetre::Agrandir);
}

void TF_Info_Article::afficher() {
    const bool ligne = Photo->Active() && !Photo->IsEmpty();
    Photo1->setBytes(ligne ? Photo->FieldByName(QStringLiteral("Photo"))->Value().toByteArray()
                           : QByteArray());
    const int n = ligne ? Photo->FieldByName(QStringLiteral("Nombre_Photo"))->AsInteger() : 0;
    const QString section = QStringLiteral("TF_Info_Article");
    Fermer->setText(ui::Texte(section, QStringLiteral("Fermer"), QStringLiteral("Autre Photos")) +
                    QStringLiteral("             ") +
                    ui::Texte(section, QStringLiteral("Msg_Nbr_Photo"), QStringLiteral("Nbr Photo =")) +
                    QLatin1Char(' ') + QString::number(n));
}

void TF_Info_Article::FermerClick() {
    TF_Photo_Article* p = F_Photo_Article();
    p->setD(Photo);
    p->show();
}

void TF_Info_Article::closeEvent(QCloseEvent* e) {
    if (g_photo && g_photo->isVisible()) g_photo->close();
    TPhoto_Fenetre::closeEvent(e);
}

void Creer_Fenetres_Article() {
    F_Photo_Article();
    F_Info_Article();
}

TF_Info_Article* F_Info_Article() {
    if (!g_info) {
        g_info = new TF_Info_Article(QApplication::activeWindow());
        ui::FinishForm(g_info);
    }
    return g_info;
}

TF_Photo_Article* F_Photo_Article() {
    if (!g_photo) {
        g_photo = new TF_Photo_Article(QApplication::activeWindow());
        ui::FinishForm(g_photo);
    }
    return g_photo;
}

} // namespace korvel::catalogue
