#include "partners/U_Info_Fournisseur_Client.h"
#include "catalogue/U_Photo_Box.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace korvel::partners {

namespace {

db::Dataset* requete(QObject* owner, const QString& name, const QString& sql) {
    auto* q = new db::Dataset(owner, data::Data1 ? &data::Data1->C1 : nullptr);
    q->setObjectName(name);
    q->setSQL(sql);
    return q;
}

QByteArray photoDe(db::Dataset* q) {
    if (!q->Active() || q->IsEmpty()) return {};
    return q->FieldByName(QStringLiteral("Photo"))->Value().toByteArray();
}

QPointer<TF_Info_Fournisseur_Client> g_info;
QPointer<TF_Photo_Client> g_photo;

} // namespace

TF_Info_Fournisseur_Client::TF_Info_Fournisseur_Client(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("F_Info_Fournisseur_Client"));
    setWindowTitle(QStringLiteral("Photo"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Fournisseur_Client =
        requete(this, QStringLiteral("Fournisseur_Client"),
                QStringLiteral("SELECT F_C,Code, Photo FROM Fournisseur_Client Where F_C=:F_C and "
                               "Code=:Code"));
    Photo = new catalogue::TPhoto_Box(QStringLiteral("Photo"), this, false);
    lay->addWidget(Photo);
    connect(Photo, &catalogue::TPhoto_Box::doubleClicked, this, &TF_Info_Fournisseur_Client::PhotoDblClick);
    Fournisseur_Client->AfterOpen = [this](db::Dataset&) { afficher(); };
    // The partner's picture comes without holding the list it follows.
    Fournisseur_Client->setDetailAsync(true);
}

void TF_Info_Fournisseur_Client::setD(db::Dataset* D) {
    if (m_d == D) return;
    m_d = D;
    Fournisseur_Client->Close();
    Fournisseur_Client->setMaster(D, QStringLiteral("F_C;Code"));
    if (isVisible() && D && D->Active()) FormShow();
}

void TF_Info_Fournisseur_Client::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TF_Info_Fournisseur_Client::FormShow() {
    setGeometry(980, 0, 340, 280);
    if (!Fournisseur_Client->connection() || !m_d || !m_d->Active() || m_d->IsEmpty()) return afficher();
    Fournisseur_Client->ParamByName(QStringLiteral("F_C"))
        .setValue(m_d->FieldByName(QStringLiteral("F_C"))->Value());
    Fournisseur_Client->ParamByName(QStringLiteral("Code"))
        .setValue(m_d->FieldByName(QStringLiteral("Code"))->Value());
    Fournisseur_Client->Close();
    Fournisseur_Client->OpenAsync();
}

void TF_Info_Fournisseur_Client::afficher() {
    Photo->setBytes(photoDe(Fournisseur_Client));
}

void TF_Info_Fournisseur_Client::PhotoDblClick() {
    // Taller by a quarter, then wider by a quarter of the new height; the right edge stays.
    QRect g = geometry();
    const int h = g.height() + g.height() / 4;
    const int plus = h / 4;
    g.setHeight(h);
    g.setLeft(g.left() - plus);
    setGeometry(g);
}

void TF_Info_Fournisseur_Client::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TF_Info_Fournisseur_Client::closeEvent(QCloseEvent* e) {
    Fournisseur_Client->Close();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_Photo_Article") && w->isVisible()) w->close();
    QWidget::closeEvent(e);
}

TF_Photo_Client::TF_Photo_Client(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("F_Photo_Client"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    // The window's size is the picture's business, not its contents'.
    lay->setSizeConstraint(QLayout::SetNoConstraint);
    Photo_Client =
        requete(this, QStringLiteral("Photo_Client"),
                QStringLiteral("SELECT Code, Photo FROM Fournisseur_Client Where Code=:Code and F_C='C'"));
    Photo = new catalogue::TPhoto_Box(QStringLiteral("Photo"), this, false);
    Fermer = new QPushButton(QStringLiteral("Fermer"), this);
    Fermer->setObjectName(QStringLiteral("Fermer"));
    lay->addWidget(Photo, 1);
    lay->addWidget(Fermer);
    connect(Fermer, &QPushButton::clicked, this, &TF_Photo_Client::FermerClick);
    Photo_Client->AfterOpen = [this](db::Dataset&) { afficher(); };
    Photo_Client->setDetailAsync(true);
    afficher();
}

void TF_Photo_Client::setDD(db::Dataset* DD) {
    Photo_Client->Close();
    Photo_Client->setMaster(DD, QStringLiteral("Code"));
    if (isVisible()) FormShow();
}

void TF_Photo_Client::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TF_Photo_Client::FormShow() {
    db::Dataset* dd = Photo_Client->master();
    if (Photo_Client->connection() && dd && dd->Active() && !dd->IsEmpty()) {
        Photo_Client->ParamByName(QStringLiteral("Code"))
            .setValue(dd->FieldByName(QStringLiteral("Code"))->Value());
        Photo_Client->Close();
        Photo_Client->OpenAsync();
    }
    afficher();
}

void TF_Photo_Client::afficher() {
    Photo->setBytes(photoDe(Photo_Client));
    // Nothing to see: the window takes no room even while shown.
    if (Photo->isEmpty() || Photo->image().isNull())
        setFixedSize(0, 0);
    else
        setFixedSize(300, 300);
}

void TF_Photo_Client::FermerClick() {
    close();
}

TF_Info_Fournisseur_Client* F_Info_Fournisseur_Client(bool creer) {
    if (!g_info && creer) g_info = new TF_Info_Fournisseur_Client(QApplication::activeWindow());
    return g_info;
}

TF_Photo_Client* F_Photo_Client(bool creer) {
    if (!g_photo && creer) g_photo = new TF_Photo_Client(QApplication::activeWindow());
    return g_photo;
}

} // namespace korvel::partners
