#include "documents/U_Recherche_Historique.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::documents {

QString Sql_Recherche_Historique() {
    return QStringLiteral(
        "SELECT M.F_C AS Fournissur_Client, M.Op AS Operation, M.Num, M.date_modification, FC.Nom, "
        "M.modification, "
        "M.observation, M.utilisateur FROM Operation_Modification M LEFT JOIN Operation O ON O.F_C = M.F_C "
        "AND "
        "O.Op = M.Op AND O.Num = M.Num LEFT JOIN Fournisseur_Client FC ON FC.F_C = O.F_C AND FC.Code = "
        "O.Code "
        "WHERE M.date_modification >= :D1 AND M.date_modification <= :D2 ORDER BY M.date_modification DESC");
}

TF_Recherche_Historique::TF_Recherche_Historique(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Recherche_Historique"));
    setWindowTitle(QStringLiteral("Recherche Historique"));
    if (data::Data1 && data::Data1->C1.isOpen()) {
        m_lecture = std::make_unique<db::Connection>();
        m_lecture->open(data::Data1->C1Params());
    }
    auto* lay = new QVBoxLayout(this);
    auto* h = new QHBoxLayout;
    auto* l1 = new QLabel(QStringLiteral("Du"), this);
    l1->setObjectName(QStringLiteral("L_Du"));
    auto* l2 = new QLabel(QStringLiteral("Au"), this);
    l2->setObjectName(QStringLiteral("L_Au"));
    D1 = new QDateEdit(this);
    D1->setObjectName(QStringLiteral("D1"));
    D2 = new QDateEdit(this);
    D2->setObjectName(QStringLiteral("D2"));
    for (QDateEdit* d : {D1, D2}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setAlignment(Qt::AlignCenter);
    }
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    h->addWidget(l1);
    h->addWidget(D1);
    h->addWidget(l2);
    h->addWidget(D2);
    h->addWidget(OK);
    h->addStretch();
    lay->addLayout(h);
    Operation_Modification = new db::Dataset(this, m_lecture.get());
    Operation_Modification->setObjectName(QStringLiteral("Operation_Modification"));
    Operation_Modification->setSQL(Sql_Recherche_Historique());
    G = new ui::Grid(this, QStringLiteral("G"));
    for (const auto& [field, caption] :
         {std::pair{"Fournissur_Client", "Client / Fournisseur"}, std::pair{"Operation", "Opération"},
          std::pair{"Num", "N ° Bon"}, std::pair{"date_modification", "Date Modification"},
          std::pair{"Nom", "Nom"}, std::pair{"modification", "Modification"},
          std::pair{"observation", "Observation"}, std::pair{"utilisateur", "Utilisateur"}})
        G->addColumn(QStringLiteral("G") + QString::fromLatin1(field), QString::fromLatin1(field),
                     QString::fromUtf8(caption))
            ->setReadOnly(true);
    G->setDataset(Operation_Modification);
    lay->addWidget(G);
    connect(OK, &QPushButton::clicked, this, &TF_Recherche_Historique::OKClick);
}

TF_Recherche_Historique::~TF_Recherche_Historique() {
    Operation_Modification->CancelOpen();
}

void TF_Recherche_Historique::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

void TF_Recherche_Historique::FormShow() {
    D1->setDate(QDate::currentDate());
    D2->setDate(QDate::currentDate());
    OKClick();
}

void TF_Recherche_Historique::OKClick() {
    if (!m_lecture) return;
    Operation_Modification->ParamByName(QStringLiteral("D1")).setValue(QDateTime(D1->date(), QTime(0, 0)));
    Operation_Modification->ParamByName(QStringLiteral("D2"))
        .setValue(QDateTime(D2->date().addDays(1), QTime(0, 0)));
    Operation_Modification->OpenAsync();
}

void TF_Recherche_Historique::RefreshFor(const QString& ATable) {
    if ((ATable.compare(QLatin1String("Operation_Modification"), Qt::CaseInsensitive) == 0 ||
         ATable.compare(QLatin1String("Fournisseur_Client"), Qt::CaseInsensitive) == 0) &&
        (Operation_Modification->Active() || Operation_Modification->isExecuting()))
        Operation_Modification->OpenAsync();
}

} // namespace korvel::documents
