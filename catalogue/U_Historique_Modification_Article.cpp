#include "catalogue/U_Historique_Modification_Article.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace korvel::catalogue {

namespace {
const QDateTime Minimum(QDate(1900, 1, 1), QTime(0, 0));

QDateTimeEdit* boite(QWidget* parent, const QString& name) {
    auto* e = new QDateTimeEdit(parent);
    e->setObjectName(name);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    e->setCalendarPopup(true);
    e->setMinimumDateTime(Minimum);
    e->setSpecialValueText(QStringLiteral(" "));
    return e;
}
} // namespace

QString TF_Historique_Modification_Article::SqlQ() {
    return QStringLiteral(
        "SELECT A.*, (SELECT Designation FROM Article AS B WHERE B.Ref = A.Ref) AS Designation "
        "FROM Article_Modifier_Qte AS A WHERE A.Modification >= :D1 AND A.Modification < :D2 "
        "ORDER BY A.Modification");
}

QDateTime TF_Historique_Modification_Article::Fin(const QDateTime& d2) {
    return QDateTime(d2.date().addDays(1), QTime(0, 0));
}

bool TF_Historique_Modification_Article::Vide(const QDateTimeEdit* e) {
    return e->dateTime() <= e->minimumDateTime();
}

TF_Historique_Modification_Article::TF_Historique_Modification_Article(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Historique_Modification_Article"));
    setWindowTitle(QStringLiteral("Historique Modification Article"));
    resize(820, 520);
    auto* lay = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    D1 = boite(this, QStringLiteral("D1"));
    D2 = boite(this, QStringLiteral("D2"));
    OK = ui::button(this, QStringLiteral("OK"), QStringLiteral("OK"));
    auto* l1 = new QLabel(QStringLiteral("Du "), this);
    l1->setObjectName(QStringLiteral("L_D1"));
    auto* l2 = new QLabel(QStringLiteral("Au "), this);
    l2->setObjectName(QStringLiteral("L_D2"));
    h->addWidget(l1);
    h->addWidget(D1);
    h->addWidget(l2);
    h->addWidget(D2);
    h->addWidget(OK);
    h->addStretch(1);
    lay->addLayout(h);

    Q = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    Q->setObjectName(QStringLiteral("Q"));
    connect(Q, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    Q->setSQL(SqlQ());
    G_Historique = new ui::Grid(this, QStringLiteral("G_Historique"));
    const std::pair<const char*, const char*> cols[] = {{"Ref", "Ref"},
                                                        {"Designation", "Désignation"},
                                                        {"Modification", "Modification"},
                                                        {"Ancien_Qte", "Ancien Qte"},
                                                        {"Nouveaux_Qte", "Nouvelle Qte"},
                                                        {"utilisateur", "Utilisateur"}};
    for (const auto& [field, caption] : cols)
        G_Historique
            ->addColumn(QStringLiteral("G_Historique") + QString::fromLatin1(field),
                        QString::fromLatin1(field), QString::fromUtf8(caption))
            ->setReadOnly(true);
    G_Historique->setFindPanelVisible(true);
    G_Historique->setRowSelect(true);
    G_Historique->setDataset(Q);
    lay->addWidget(G_Historique, 1);
    connect(OK, &QPushButton::clicked, this, &TF_Historique_Modification_Article::OKClick);
}

void TF_Historique_Modification_Article::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TF_Historique_Modification_Article::FormShow() {
    const QDate today =
        data::Data1 && data::Data1->C1.isOpen() ? data::Data1->GetDateServer_MSSQL() : QDate::currentDate();
    D1->setDateTime(QDateTime(today, QTime(0, 0)));
    D2->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    OKClick();
}

void TF_Historique_Modification_Article::OKClick() {
    if (Vide(D1)) return D1->setFocus();
    if (Vide(D2)) return D2->setFocus();
    if (!Q->connection() || !Q->connection()->isOpen()) return;
    Q->Close();
    Q->ParamByName(QStringLiteral("D1")).setValue(D1->dateTime());
    Q->ParamByName(QStringLiteral("D2")).setValue(Fin(D2->dateTime()));
    Q->OpenAsync();
}

void TF_Historique_Modification_Article::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Article"), Qt::CaseInsensitive) == 0 ||
        ATable.compare(QLatin1String("Article_Modifier_Qte"), Qt::CaseInsensitive) == 0)
        if (Q->Active()) data::TDATA_EV::RefreshDataSet(Q);
}

} // namespace korvel::catalogue
