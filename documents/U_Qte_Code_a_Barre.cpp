#include "documents/U_Qte_Code_a_Barre.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::documents {

TF_Qte_Code_a_Barre::TF_Qte_Code_a_Barre(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Qte_Code_a_Barre"));
    setWindowTitle(QStringLiteral(" Nombres "));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Qte = new QLineEdit(QStringLiteral("1"), this);
    Qte->setObjectName(QStringLiteral("Qte"));
    Qte->setValidator(new QIntValidator(1, 100000, Qte));
    auto* label1 = new QLabel(QStringLiteral("Qte : "), this);
    label1->setObjectName(QStringLiteral("Label1"));
    form->addRow(label1, Qte);
    Affiche_Prix = new QCheckBox(QStringLiteral("Afficher le Prix"), this);
    Affiche_Prix->setObjectName(QStringLiteral("Affiche_Prix"));
    form->addRow(QString(), Affiche_Prix);
    Categorie1 = new QComboBox(this);
    Categorie1->setObjectName(QStringLiteral("Categorie1"));
    Categorie1->hide();
    form->addRow(QString(), Categorie1);
    lay->addLayout(form);
    auto* b = new QHBoxLayout;
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    Annuler = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler->setObjectName(QStringLiteral("Annuler"));
    b->addStretch();
    b->addWidget(OK);
    b->addWidget(Annuler);
    lay->addLayout(b);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(Affiche_Prix, &QCheckBox::toggled, Categorie1, &QWidget::setVisible);
    Categorie = new db::Dataset(this);
    Categorie->setObjectName(QStringLiteral("Categorie"));
    Categorie->addField(QStringLiteral("Categorie"), QMetaType::fromType<QString>());
    Categorie->addField(QStringLiteral("Libelle"), QMetaType::fromType<QString>());
    if (const data::TParametres_Societe p = data::Parametres(); p.Lu()) {
        QStringList l;
        const int n = p.Nombre_Prix();
        for (int i = 1; i <= n; ++i)
            l << p.Libelle_Prix(i);
        setNiveaux(n, l);
    }
}

void TF_Qte_Code_a_Barre::setNiveaux(int prixUtilises, const QStringList& libelles) {
    m_niveaux = prixUtilises;
    m_libelles = libelles;
}

void TF_Qte_Code_a_Barre::remplir() {
    Categorie->CreateDataSet();
    Categorie1->clear();
    for (int i = 1; i <= m_niveaux; ++i) {
        const QString cat = QStringLiteral("Prix_") + data::Format_Deux_Chiffres(i);
        const QString lib = m_libelles.value(i - 1, cat);
        Categorie->Append();
        Categorie->FieldByName(QStringLiteral("Categorie"))->setValue(cat);
        Categorie->FieldByName(QStringLiteral("Libelle"))->setValue(lib);
        Categorie->Post();
        Categorie1->addItem(lib, cat);
    }
    Categorie1->setCurrentIndex(Categorie1->count() > 0 ? 0 : -1);
}

QString TF_Qte_Code_a_Barre::categorie() const {
    return Categorie1->currentData().toString();
}

void TF_Qte_Code_a_Barre::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    remplir();
}

void TF_Qte_Code_a_Barre::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Annuler->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace korvel::documents
