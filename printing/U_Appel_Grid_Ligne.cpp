#include "printing/U_Appel_Grid_Ligne.h"
#include "platform/os/Paths.h"
#include "platform/ui/ScreenKit.h"
#include "printing/U_LecteurXLSX.h"

#include <QDir>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel::printing {

TF_Appel_Grid_Ligne::TF_Appel_Grid_Ligne(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Appel_Grid_Ligne"));
    setWindowTitle(QStringLiteral("Sélectionner Référence"));
    resize(980, 560);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(ui::label(this, QStringLiteral("Label1"), QStringLiteral("Sélectionner Référence")));
    lay->addWidget(ui::label(this, QStringLiteral("Label2"),
                             QStringLiteral("Choisissez une pièce dans la liste ci-dessous")));
    auto* milieu = new QHBoxLayout;
    StringGrid1 = ui::named(new QTableWidget(this), QStringLiteral("StringGrid1"));
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    milieu->addWidget(StringGrid1, 1);
    buildColonnes();
    lay->addLayout(milieu, 1);
    milieu->addWidget(findChild<QGroupBox*>(QStringLiteral("Colonne")));
    Erreur = ui::label(this, QStringLiteral("Erreur"), QString());
    Erreur->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    Erreur->setVisible(false);
    lay->addWidget(Erreur);
    Edit1 = ui::edit(this, QStringLiteral("Edit1"));
    Edit2 = ui::edit(this, QStringLiteral("Edit2"));
    Charger_File = ui::button(this, QStringLiteral("Charger_File"), QStringLiteral("Charger"));
    for (QWidget* w : std::initializer_list<QWidget*>{Edit1, Edit2, Charger_File})
        w->setVisible(false);
    auto* bas = new QHBoxLayout;
    bas->addStretch(1);
    Sauvgarder = ui::button(this, QStringLiteral("Sauvgarder"), QStringLiteral("OK"));
    Anuller = ui::button(this, QStringLiteral("Anuller"), QStringLiteral("Annuler"));
    bas->addWidget(Sauvgarder);
    bas->addWidget(Anuller);
    lay->addLayout(bas);
    connect(Sauvgarder, &QPushButton::clicked, this, &QDialog::accept);
    connect(Anuller, &QPushButton::clicked, this, &QDialog::reject);
    connect(Charger_File, &QPushButton::clicked, this, &TF_Appel_Grid_Ligne::Charger_FileClick);
    connect(StringGrid1, &QTableWidget::cellClicked, this, &TF_Appel_Grid_Ligne::StringGrid1Click);
    connect(StringGrid1, &QTableWidget::cellChanged, this, [this](int, int c) { ajusterColonne(c); });
}

void TF_Appel_Grid_Ligne::buildColonnes() {
    auto* g = ui::named(new QGroupBox(QStringLiteral("Colonne"), this), QStringLiteral("Colonne"));
    auto* f = new QFormLayout(g);
    const auto champ = [&](const char* nom, const char* defaut, const char* texte) {
        QLineEdit* e = ui::edit(g, QString::fromLatin1(nom));
        e->setText(QString::fromLatin1(defaut));
        e->setMaximumWidth(60);
        f->addRow(ui::label(g, QStringLiteral("L_") + QString::fromLatin1(nom), QString::fromUtf8(texte)), e);
        return e;
    };
    REF = champ("REF", "1", "Référence");
    DESIGNATION = champ("DESIGNATION", "2", "Désignation");
    MARQUE = champ("MARQUE", "3", "Marque");
    PRIX_ACHAT = champ("PRIX_ACHAT", "4", "Prix Achat");
    QTE = champ("QTE", "6", "QTE");
    REf_OR = champ("REf_OR", "7", "Ref OR");
}

QString TF_Appel_Grid_Ligne::Classeur() const {
    return QDir(os::dataRoot()).filePath(QStringLiteral("ZOLI_DOC/R2") + Excel_Ext.trimmed());
}

void TF_Appel_Grid_Ligne::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Charger_FileClick();
}

void TF_Appel_Grid_Ligne::Charger_FileClick() {
    StringGrid1->clear();
    StringGrid1->setRowCount(0);
    StringGrid1->setColumnCount(0);
    TFeuilleXLSX f;
    try {
        f = Lire_XLSX(Classeur());
        Erreur->setVisible(false);
    } catch (const ELectureXLSX& e) {
        // The grid stays empty and says why.
        Erreur->setText(e.message());
        Erreur->setVisible(true);
        return;
    }
    const QSignalBlocker bloque(StringGrid1);
    StringGrid1->setRowCount(f.NbLignes + 1);
    StringGrid1->setColumnCount(f.NbColonnes + 1);
    auto entete = [&](int c, const QString& t) {
        auto* it = new QTableWidgetItem(t);
        it->setFlags(Qt::ItemIsEnabled);
        it->setTextAlignment(Qt::AlignCenter);
        it->setBackground(palette().button());
        StringGrid1->setItem(0, c, it);
    };
    entete(0, QStringLiteral("N°"));
    for (int c = 1; c <= f.NbColonnes; ++c)
        entete(c, c >= 2 ? QString::number(c) : QString());
    for (int r = 1; r <= f.NbLignes; ++r) {
        auto* n = new QTableWidgetItem(QString::number(r));
        n->setFlags(Qt::ItemIsEnabled);
        n->setBackground(palette().button());
        StringGrid1->setItem(r, 0, n);
        for (int c = 1; c <= f.NbColonnes; ++c)
            StringGrid1->setItem(r, c, new QTableWidgetItem(f.Texte(r, c)));
    }
    StringGrid1->setColumnWidth(1, 160);
    for (int c = 2; c <= f.NbColonnes; ++c)
        ajusterColonne(c);
}

void TF_Appel_Grid_Ligne::ajusterColonne(int c) {
    if (c < 2) return;
    const QFontMetrics fm(StringGrid1->font());
    int w = 0;
    for (int r = 0; r < StringGrid1->rowCount(); ++r)
        if (const QTableWidgetItem* it = StringGrid1->item(r, c))
            w = std::max(w, fm.horizontalAdvance(it->text()));
    StringGrid1->setColumnWidth(c, w + 50);
}

void TF_Appel_Grid_Ligne::StringGrid1Click(int ligne, int colonne) {
    if (ligne < 1 || colonne < 1) return;
    Edit1->setText(QString::number(ligne));
    Edit2->setText(QString::number(colonne));
    Sauvgarder->setFocus();
}

} // namespace korvel::printing
