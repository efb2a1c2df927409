#include "accounting/U_Satat_Mouvement_Article.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Satat_Mouvement_Article_Requetes.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "printing/U_T_EXEL.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace korvel::accounting {

using RMouvements = TSatat_Mouvement_Article_Requetes;

TF_Satat_Mouvement_Article::TF_Satat_Mouvement_Article(QWidget* parent) : TF_Stat_Base(parent) {
    setObjectName(QStringLiteral("F_Satat_Mouvement_Article"));
    setWindowTitle(QStringLiteral("  État Mouvement Articles  "));
    setTexteChargement(QStringLiteral("Chargement...."));
    // The groupings (OEM reference, brand, family, class) sum a period's article rows.
    setParallele(true);
    for (const QString& r : RMouvements::Regroupements())
        Requetes << requete(QStringLiteral("Q_") + r);
    Q_Ref = Requetes[0];
    Q_Ref_OR = Requetes[1];
    Q_Marque = Requetes[2];
    Q_Famille = Requetes[3];
    Q_Classe = Requetes[4];
    buildEntete();
    buildOnglets();
    buildMenu();
    connect(Valider, &QPushButton::clicked, this, &TF_Satat_Mouvement_Article::ValiderClick);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxButton1, &QPushButton::clicked, this, &TF_Satat_Mouvement_Article::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TF_Satat_Mouvement_Article::cxButton2Click);
}

void TF_Satat_Mouvement_Article::FormShow() {
    Derniere_Entree->setEnabled(data::Data1 && data::Data1->Dernire_Entree);
    const QDate jour =
        data::Data1 && data::Data1->C1.isOpen() ? data::Data1->GetDateServer_MSSQL() : QDate::currentDate();
    D1->setDate(jour);
    D2->setDate(jour);
    ValiderClick();
    D1->setFocus();
}

void TF_Satat_Mouvement_Article::ValiderClick() {
    if (D1->isBlank() || !D1->date().isValid()) return D1->setFocus();
    if (D2->isBlank() || !D2->date().isValid()) return D2->setFocus();
    // A month's articles are tens of thousands: their grid reads them a page at a
    // time, its footer summed by the server. The other groupings are a few thousand
    // rows at most.
    Q_Ref->CancelOpen();
    Q_Ref->Close();
    lancerGrille(Grilles[0], RMouvements::Lignes_Ref(D1->date(), D2->date()), QString(),
                 RMouvements::Cles_Ref());
    QList<QPair<db::Dataset*, db::QueryPart>> l;
    for (int i = 1; i < Requetes.size(); ++i)
        l.append(
            {Requetes[i], RMouvements::Mouvements(RMouvements::Regroupements()[i], D1->date(), D2->date())});
    lancer(l);
}

void TF_Satat_Mouvement_Article::exporter(int onglet, const QString& nom) {
    if (onglet == 0 ? !Grilles[0]->serverModel() : !Requetes[onglet]->Active()) return;
    printing::TF_T_EXEL f(this);
    f.sam_ExportGridToXLSX(nom, Grilles[onglet]);
}

void TF_Satat_Mouvement_Article::cxButton1Click() {
    exporter(0, QStringLiteral("Satat_Mouvement_Articles_Ref"));
}

void TF_Satat_Mouvement_Article::cxButton2Click() {
    exporter(1, QStringLiteral("Satat_Mouvement_Articles_Ref_OR"));
}

QString TF_Satat_Mouvement_Article::refCourante() const {
    const ui::GridServerModel* m = Grilles[0]->serverModel();
    const int courante = Grilles[0]->currentRow();
    const int ligne = courante < 0 ? -1 : Grilles[0]->datasetRowOfShown(courante);
    if (!m || ligne < 0 || !m->isRowLoaded(ligne)) return {};
    return m->value(ligne, QStringLiteral("Ref")).toString().trimmed();
}

void TF_Satat_Mouvement_Article::Historique_ArticleClick() {
    const QString ref = refCourante();
    if (!ref.isEmpty() && data::Data1) data::Data1->Article_Operation(ref, false);
}

void TF_Satat_Mouvement_Article::Derniere_EntreeClick() {
    Afficher_Derniere_Entree(this, refCourante());
}

void TF_Satat_Mouvement_Article::Modifier_ArticleClick() {
    const QString ref = refCourante();
    if (!ref.isEmpty() && data::Data1) data::Data1->Ajouter_Modifier_Article(false, ref);
}

} // namespace korvel::accounting
