#include "documents/U_Facture_non_Cree.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::documents {

TF_Facture_non_Cree::TF_Facture_non_Cree(db::Connection& c, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Facture_non_Cree"));
    setWindowTitle(QStringLiteral("N° Facture Manquant"));
    auto* lay = new QVBoxLayout(this);
    Q = new db::Dataset(this, &c);
    Q->setObjectName(QStringLiteral("Q"));
    // Every number between the year's smallest and largest, whatever the gap.
    Q->setSQL(QStringLiteral(
        "WITH b AS (SELECT min(Num_Annee) AS lo, max(Num_Annee) AS hi FROM Operation WHERE F_C = 'C' AND Op "
        "= 'F' "
        "AND Date_Op >= make_date(:ANNEE1::integer, 1, 1) AND Date_Op < make_date(:ANNEE1::integer + 1, 1, "
        "1)) "
        "SELECT :ANNEE1::integer AS Annee, g AS Num_Facture_Manquant, "
        "(:ANNEE1::integer)::text || '/' || lpad(g::text, 5, '0') AS Num_Fact "
        "FROM b CROSS JOIN LATERAL generate_series(b.lo, b.hi) AS g "
        "WHERE NOT EXISTS (SELECT 1 FROM Operation o WHERE o.F_C = 'C' AND o.Op = 'F' AND o.Num_Annee = g "
        "AND o.Date_Op >= make_date(:ANNEE1::integer, 1, 1) AND o.Date_Op < make_date(:ANNEE1::integer + 1, "
        "1, 1)) ORDER BY g"));
    G = new ui::Grid(this, QStringLiteral("G"));
    G->addColumn(QStringLiteral("QAnnee"), QStringLiteral("Annee"), QStringLiteral("Année"));
    G->addColumn(QStringLiteral("QNum_Facture_Manquant"), QStringLiteral("Num_Facture_Manquant"),
                 QStringLiteral("N° Manquant"));
    G->addColumn(QStringLiteral("QNum_Fact"), QStringLiteral("Num_Fact"), QStringLiteral("N° Facture"));
    G->setDataset(Q);
    lay->addWidget(G, 1);
    auto* b = new QHBoxLayout;
    Ok = new QPushButton(QStringLiteral("Ok"), this);
    Ok->setObjectName(QStringLiteral("Ok"));
    Fermer = new QPushButton(QStringLiteral("Fermer"), this);
    Fermer->setObjectName(QStringLiteral("Fermer"));
    b->addStretch();
    b->addWidget(Ok);
    b->addWidget(Fermer);
    lay->addLayout(b);
    connect(Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 360);
}

void TF_Facture_non_Cree::Ouvrir(int ANNEE1) {
    Q->Close();
    Q->ParamByName(QStringLiteral("ANNEE1")).setValue(ANNEE1);
    Q->Open();
    Ok->setVisible(!Q->IsEmpty());
}

int TF_Facture_non_Cree::QNum_Facture_Manquant() const {
    return Q->Active() && !Q->IsEmpty() ? Q->FieldByName(QStringLiteral("Num_Facture_Manquant"))->AsInteger()
                                        : 0;
}

QString TF_Facture_non_Cree::QNum_Fact() const {
    return Q->Active() && !Q->IsEmpty() ? Q->FieldByName(QStringLiteral("Num_Fact"))->AsString() : QString();
}

} // namespace korvel::documents
