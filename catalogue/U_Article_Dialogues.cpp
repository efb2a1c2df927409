#include "catalogue/U_Article_Dialogues.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::catalogue {

TDlgEtiquette::TDlgEtiquette(QWidget* parent, int nombre, const QStringList& niveaux) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Qte_Code_a_Barre"));
    setWindowTitle(QStringLiteral(" Nombres "));
    auto* v = new QVBoxLayout(this);
    auto* f = new QFormLayout();
    Nombre = new QLineEdit(QString::number(nombre), this);
    Nombre->setObjectName(QStringLiteral("Nombre"));
    Categorie = new QComboBox(this);
    Categorie->setObjectName(QStringLiteral("Categorie"));
    for (int i = 0; i < niveaux.size(); ++i)
        Categorie->addItem(niveaux[i], QStringLiteral("Prix_%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    Afficher_Prix = new QCheckBox(QStringLiteral("Afficher le Prix"), this);
    Afficher_Prix->setObjectName(QStringLiteral("Afficher_Prix"));
    Afficher_Prix->setChecked(true);
    f->addRow(QStringLiteral("Nombre :"), Nombre);
    f->addRow(QStringLiteral("Prix :"), Categorie);
    f->addRow(QString(), Afficher_Prix);
    v->addLayout(f);
    auto* h = new QHBoxLayout();
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    Annuler = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler->setObjectName(QStringLiteral("Annuler"));
    h->addStretch(1);
    h->addWidget(OK);
    h->addWidget(Annuler);
    v->addLayout(h);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

QString TDlgEtiquette::Champ_Prix() const {
    return Categorie->currentData().toString();
}

TF_Avont_Supprimer_Article::TF_Avont_Supprimer_Article(QWidget* parent, db::Dataset* lignes)
    : QDialog(parent) {
    setObjectName(QStringLiteral("F_Avont_Supprimer_Article"));
    setWindowTitle(QStringLiteral("Article Utilisé"));
    resize(420, 360);
    auto* v = new QVBoxLayout(this);
    Grid = new ui::Grid(this, QStringLiteral("G_Operation"));
    auto col = [this](const QString& champ, const QString& titre, int w) {
        ui::GridColumn* c = Grid->addColumn(QStringLiteral("G_Operation") + champ, champ, titre);
        c->setReadOnly(true);
        c->setWidth(w);
        return c;
    };
    col(QStringLiteral("Operation1"), QStringLiteral("Opération"), 100)->setSummary(ui::SummaryKind::Count);
    col(QStringLiteral("Num"), QStringLiteral("N° Bon"), 100);
    col(QStringLiteral("Qte"), QStringLiteral("Qte"), 100);
    Grid->setFooterVisible(true);
    Grid->setRowSelect(true);
    Grid->setDataset(lignes);
    v->addWidget(Grid);
}

} // namespace korvel::catalogue
