#include "accounting/U_Articles_Vendu.h"
#include "accounting/U_Articles_Vendu_Requetes.h"
#include "accounting/U_Compta_Date.h"
#include "catalogue/U_Info_Article.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "printing/U_T_EXEL.h"

#include <QAction>
#include <QPushButton>
#include <QTableView>

namespace korvel::accounting {

TF_Articles_Vendu::TF_Articles_Vendu(QWidget* parent) : TF_Stat_Base(parent) {
    setObjectName(QStringLiteral("F_Articles_Vendu"));
    setWindowTitle(QStringLiteral("Articles Vendu Ou Commander"));
    Q = requete(QStringLiteral("Q"));
    Q_Photo = new db::Dataset(this);
    Q_Photo->setObjectName(QStringLiteral("Q_Photo"));
    Q_Photo->addField(QStringLiteral("Ref"), QMetaType(QMetaType::QString));
    Q_Photo->CreateDataSet();
    buildEntete();
    buildGrille();
    buildMenu();
    connect(G, &ui::Grid::currentRowChanged, this, &TF_Articles_Vendu::suivrePhoto);
    // The current row's page may come after the row: the photo follows once it is there.
    connect(G->view()->model(), &QAbstractItemModel::dataChanged, this, &TF_Articles_Vendu::suivrePhoto);
    connect(G->view()->model(), &QAbstractItemModel::modelReset, this, &TF_Articles_Vendu::suivrePhoto);
    connect(Valider, &QPushButton::clicked, this, &TF_Articles_Vendu::ValiderClick);
    connect(B_Export_XLS, &QPushButton::clicked, this, &TF_Articles_Vendu::B_Export_XLSClick);
}

TF_Articles_Vendu::~TF_Articles_Vendu() {
    // The grid lets go of its rows once the screen is gone.
    G->view()->model()->disconnect(this);
    G->disconnect(this);
}

void TF_Articles_Vendu::FormShow() {
    const bool export_ = data::Data1 && data::Data1->Export_XLS;
    B_Export_XLS->setVisible(export_);
    Exporter_Excel->setEnabled(export_);
    Derniere_Entree->setEnabled(data::Data1 && data::Data1->Dernire_Entree);
    D1->setDate(QDate::currentDate());
    D2->setDate(QDate::currentDate());
    ValiderClick();
}

void TF_Articles_Vendu::ValiderClick() {
    if (D1->isBlank() || !D1->date().isValid()) return D1->setFocus();
    if (D2->isBlank() || !D2->date().isValid()) return D2->setFocus();
    // A long period's rows are tens of thousands: the grid reads them a page at a
    // time, its footer summed by the server; what it still reads of the former
    // period is cancelled.
    Q->CancelOpen();
    Q->Close();
    lancerGrille(G, TArticles_Vendu_Requetes::Lignes(D1->date(), D2->date()),
                 TArticles_Vendu_Requetes::Sommes(D1->date(), D2->date()), TArticles_Vendu_Requetes::Cles());
}

void TF_Articles_Vendu::RefreshFor(const QString& ATable) {
    for (const char* t : {"Article", "Operation", "Operation_Lig"})
        if (ATable.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) {
            if (ui::GridServerModel* m = G->serverModel()) m->refresh();
            return;
        }
}

void TF_Articles_Vendu::B_Export_XLSClick() {
    // A grid read a page at a time is exported whole, in its order.
    if (!G->serverModel()) return;
    printing::TF_T_EXEL f(this);
    f.sam_ExportGridToXLSX(QStringLiteral("Articles_Vendu"), G);
}

QString TF_Articles_Vendu::refCourante() const {
    const ui::GridServerModel* m = G->serverModel();
    const int courante = G->currentRow();
    const int ligne = courante < 0 ? -1 : G->datasetRowOfShown(courante);
    if (!m || ligne < 0 || !m->isRowLoaded(ligne)) return {};
    return m->value(ligne, QStringLiteral("Ref")).toString().trimmed();
}

void TF_Articles_Vendu::suivrePhoto() {
    const QString ref = refCourante();
    if (!Q_Photo->IsEmpty() && Q_Photo->FieldByName(QStringLiteral("Ref"))->AsString() == ref) return;
    if (Q_Photo->IsEmpty())
        Q_Photo->Append();
    else
        Q_Photo->Edit();
    Q_Photo->FieldByName(QStringLiteral("Ref"))->setValue(ref);
    Q_Photo->Post();
    // Bound again, the photo window reads the new article's photos.
    if (m_photo && m_photo->D() == Q_Photo) m_photo->setD(Q_Photo);
}

void TF_Articles_Vendu::CommanderClick() {
    const QString ref = refCourante();
    if (!ref.isEmpty() && data::Data1) data::Data1->Commander_Qte(ref, QString(), true);
}

void TF_Articles_Vendu::Historique_ArticleClick() {
    const QString ref = refCourante();
    if (!ref.isEmpty() && data::Data1) data::Data1->Article_Operation(ref, false);
}

void TF_Articles_Vendu::Derniere_EntreeClick() {
    Afficher_Derniere_Entree(this, refCourante());
}

void TF_Articles_Vendu::PhotoClick() {
    catalogue::TF_Info_Article* f = catalogue::F_Info_Article();
    if (!f) return;
    m_photo = f;
    suivrePhoto();
    f->setD(Q_Photo);
    if (!f->isVisible()) f->show();
}

void TF_Articles_Vendu::Ajouter_ArticleClick() {
    if (data::Data1) data::Data1->Ajouter_Modifier_Article(true, QString());
}

void TF_Articles_Vendu::Modifier_ArticleClick() {
    const QString ref = refCourante();
    if (ref.isEmpty() || !data::Data1) return;
    data::Data1->Ajouter_Modifier_Article(false, ref);
    G->view()->setFocus();
}

} // namespace korvel::accounting
