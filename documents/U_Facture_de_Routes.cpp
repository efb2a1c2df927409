#include "documents/U_Facture_de_Routes.h"
#include "data/U_Data1.h"
#include "data/U_Impression_Module.h"
#include "data/U_MainWindowLink.h"
#include "platform/db/Arrays.h"
#include "platform/db/Dataset.h"
#include "platform/db/Retry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Translate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::documents {

namespace {
int g_mode = mfRoute;

QString texte(const QString& section, const QString& key, const QString& def) {
    if (ui::CurrentLanguage() == QLatin1String("FR")) return def;
    return ui::LanguageIni().value(section, key, def);
}
} // namespace

int Supprimer_Factures_Route(db::Connection& c, const QList<TCle_Facture_Route>& cles) {
    int n = 0;
    db::runTransaction(c, [&] {
        QStringList fc, op;
        QList<int> num, annee;
        for (const TCle_Facture_Route& k : cles) {
            fc << k.F_C;
            op << k.Op;
            num << k.Num;
            annee << k.Annee;
        }
        n = c.exec(QStringLiteral(
                       "DELETE FROM Facture_Route r USING unnest(:f::text[], :o::text[], "
                       ":n::integer[], :a::integer[]) AS k(f, o, n, a) WHERE r.F_C = k.f::citext AND "
                       "r.Op = k.o::citext AND r.Num = k.n AND r.Annee = k.a"),
                   {{QStringLiteral("f"), db::textArray(fc)},
                    {QStringLiteral("o"), db::textArray(op)},
                    {QStringLiteral("n"), db::intArray(num)},
                    {QStringLiteral("a"), db::intArray(annee)}})
                .affectedRows();
    });
    return n;
}

void TF_Facture_de_Routes::PrepareMode(int AMode) {
    g_mode = AMode == mfAchat ? mfAchat : mfRoute;
}

QString TF_Facture_de_Routes::Caption(TModeFacture AMode) {
    return AMode == mfAchat ? texte(QStringLiteral("TF_Facture_Achat"), QStringLiteral("Panel1"),
                                    QStringLiteral(" Factures d'achat    "))
                            : texte(QStringLiteral("TF_Facture_de_Routes"), QStringLiteral("Caption"),
                                    QStringLiteral(" Facture route"));
}

QString TF_Facture_de_Routes::PanelCaption(TModeFacture AMode) {
    return AMode == mfAchat ? Caption(mfAchat)
                            : texte(QStringLiteral("TF_Facture_de_Routes"), QStringLiteral("Panel1"),
                                    QStringLiteral(" Factures de routes    "));
}

TF_Facture_de_Routes::TF_Facture_de_Routes(db::Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setObjectName(QStringLiteral("F_Facture_de_Routes"));
    Mode = TModeFacture(g_mode);
    new QVBoxLayout(this);
    Facture_Route = new db::Dataset(this, &c);
    Facture_Route->setObjectName(QStringLiteral("Facture_Route"));
    Operation = new db::Dataset(this, &c);
    Operation->setObjectName(QStringLiteral("Operation"));
    Operation->setSQL(
        QStringLiteral("SELECT B1.*, FC.Nom, FC.Famille, FC.Mobile FROM Operation B1 LEFT JOIN "
                       "Fournisseur_Client FC ON FC.F_C = "
                       "B1.F_C AND FC.Code = B1.Code WHERE B1.F_C = :F_C AND B1.Op = :Op AND B1.Num = :Num"));
    Operation_Lig = new db::Dataset(this, &c);
    Operation_Lig->setObjectName(QStringLiteral("Operation_Lig"));
    Operation_Lig->setSQL(QStringLiteral(
        "SELECT L.*, A.Designation, A.Marque FROM Operation_Lig L LEFT JOIN Article A ON A.Ref = L.Ref "
        "WHERE L.F_C = :F_C AND L.Op = :Op AND L.Num = :Num ORDER BY L.Date_CR"));
    buildListe();
    buildDocument();
    connect(Facture_Route, &db::Dataset::currentChanged, this, [this] { documentCourant(); });
    connect(Facture_Route, &db::Dataset::dataChanged, this, [this] { documentCourant(); });
    connect(C_Mode, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (!m_enMode && i >= 0) AppliquerMode(i);
    });
    connect(Supprimer, &QPushButton::clicked, this, &TF_Facture_de_Routes::SupprimerClick);
    connect(G_Facture_Route->view(), &QTableView::doubleClicked, this, &TF_Facture_de_Routes::Double_Click);
    connect(G_Operation->view(), &QTableView::doubleClicked, this, &TF_Facture_de_Routes::Double_Click);
    resize(1000, 600);
}

void TF_Facture_de_Routes::buildListe() {
    auto* top = new QWidget(this);
    auto* h = new QHBoxLayout(top);
    h->setContentsMargins(4, 4, 4, 4);
    Panel1 = new QLabel(top);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    QFont f = Panel1->font();
    f.setBold(true);
    // The font may be sized in pixels (pointSize() is then -1).
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() + 2);
    else
        f.setPixelSize(f.pixelSize() + 3);
    Panel1->setFont(f);
    C_Mode = new QComboBox(top);
    C_Mode->setObjectName(QStringLiteral("C_Mode"));
    C_Mode->setVisible(false);
    Supprimer = ui::button(top, QStringLiteral("Supprimer"), QStringLiteral("Supprimer"));
    h->addWidget(Panel1, 1);
    h->addWidget(C_Mode);
    h->addWidget(Supprimer);
    layout()->addWidget(top);

    G_Facture_Route = new ui::Grid(this, QStringLiteral("G_Facture_Route"));
    auto col = [this](const char* field, const QString& caption) {
        const QString fld = QString::fromLatin1(field);
        ui::GridColumn* c = G_Facture_Route->addColumn(QStringLiteral("G_Facture_Route") + fld, fld, caption);
        c->setReadOnly(true);
        return c;
    };
    col("Annee", QStringLiteral("Annee"));
    col("Op", QStringLiteral("Op"));
    col("Num_Fact_Route", QStringLiteral("N° fact"));
    col("Nom", QStringLiteral("Nom"))->setWidth(220);
    col("Num", QStringLiteral("Num"));
    col("Date_F", QStringLiteral("Date facture"));
    col("Taxe_Tva", QStringLiteral("Taxe TVA"));
    col("Reduction_Fact_Route", QStringLiteral("Réduction"));
    col("Mode_Reglement", QStringLiteral("Mode règlement"));
    G_Facture_Route->setRowSelect(true);
    G_Facture_Route->setMultiSelect(true);
    G_Facture_Route->setDataset(Facture_Route);
    layout()->addWidget(G_Facture_Route);
}

void TF_Facture_de_Routes::buildDocument() {
    auto* split = new QSplitter(Qt::Vertical, this);
    G_Operation = new ui::Grid(split, QStringLiteral("G_Operation"));
    auto col = [this](const char* field, const QString& caption) {
        const QString fld = QString::fromLatin1(field);
        ui::GridColumn* c = G_Operation->addColumn(QStringLiteral("G_Operation") + fld, fld, caption);
        c->setReadOnly(true);
        return c;
    };
    col("Valide", QStringLiteral("Valide"));
    col("Num", QStringLiteral("Num"));
    col("Num_Fact", QStringLiteral("N° bon"));
    col("Date_Op", QStringLiteral("Date"));
    col("Nom", QStringLiteral("Nom"))->setWidth(220);
    col("Total_Achat", QStringLiteral("Total achat"))->setVisible(false);
    col("Total_Vente", QStringLiteral("Total vente"))->setVisible(false);
    col("Net_a_payer", QStringLiteral("Net a payer"));
    col("utilisateur", QStringLiteral("Utilisateur"));
    G_Operation->setDataset(Operation);
    G_Lig = new ui::Grid(split, QStringLiteral("G_Lig"));
    for (const auto& [field, caption] :
         {std::pair{"Ref", "Ref"}, std::pair{"Designation", "Designation"}, std::pair{"Marque", "Marque"},
          std::pair{"Qte", "Qte"}, std::pair{"Prix_Vente", "Prix"}, std::pair{"Total_Vente", "Total"}})
        G_Lig
            ->addColumn(QStringLiteral("G_Lig") + QString::fromLatin1(field), QString::fromLatin1(field),
                        QString::fromUtf8(caption))
            ->setReadOnly(true);
    G_Lig->setDataset(Operation_Lig);
    layout()->addWidget(split);
}

void TF_Facture_de_Routes::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

void TF_Facture_de_Routes::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) return reject();
    QDialog::keyPressEvent(e);
}

void TF_Facture_de_Routes::FormShow() {
    m_enMode = true;
    C_Mode->clear();
    C_Mode->addItems({PanelCaption(mfRoute), PanelCaption(mfAchat)});
    m_enMode = false;
    // The mode box only for a user for whom both ribbon commands are enabled.
    bool deux = false;
    if (data::IMainWindowLink* link = data::mainWindowLink(); link && link->mainWidget()) {
        QWidget* route = link->mainWidget()->findChild<QWidget*>(QStringLiteral("B_Facture_de_Routes"));
        QWidget* achat = link->mainWidget()->findChild<QWidget*>(QStringLiteral("B_Facture_Achat"));
        deux = route && achat && route->isEnabled() && achat->isEnabled();
    }
    C_Mode->setVisible(deux);
    AppliquerMode(Mode);
}

void TF_Facture_de_Routes::AppliquerMode(int AMode) {
    Mode = AMode == mfAchat ? mfAchat : mfRoute;
    Operation_Lig->Close();
    Operation->Close();
    Facture_Route->Close();
    Facture_Route->setSQL(QStringLiteral(
        "SELECT A.*, FC.Nom FROM Facture_Route A LEFT JOIN Operation O ON O.F_C = A.F_C AND O.Op = A.Op AND "
        "O.Num "
        "= A.Num LEFT JOIN Fournisseur_Client FC ON FC.F_C = O.F_C AND FC.Code = O.Code WHERE A.F_C = :Cote "
        "ORDER BY A.Annee DESC, A.Num_Fact_Route DESC"));
    Facture_Route->ParamByName(QStringLiteral("Cote"))
        .setValue(Mode == mfAchat ? QStringLiteral("F") : QStringLiteral("C"));
    G_Facture_Route->column(QStringLiteral("G_Facture_RouteReduction_Fact_Route"))
        ->setVisible(Mode == mfRoute);
    setWindowTitle(Caption(Mode));
    Panel1->setText(PanelCaption(Mode));
    m_enMode = true;
    C_Mode->setCurrentIndex(Mode);
    m_enMode = false;
    // The list comes without holding the screen; its current document follows it.
    Facture_Route->OpenAsync();
    documentCourant();
}

void TF_Facture_de_Routes::documentCourant() {
    Operation_Lig->Close();
    Operation->Close();
    if (!Facture_Route->Active() || Facture_Route->IsEmpty()) return;
    for (db::Dataset* d : {Operation, Operation_Lig}) {
        d->ParamByName(QStringLiteral("F_C"))
            .setValue(Facture_Route->FieldByName(QStringLiteral("F_C"))->Value());
        d->ParamByName(QStringLiteral("Op"))
            .setValue(Facture_Route->FieldByName(QStringLiteral("Op"))->Value());
        d->ParamByName(QStringLiteral("Num"))
            .setValue(Facture_Route->FieldByName(QStringLiteral("Num"))->Value());
        d->Open();
    }
    QMenu* menu = nullptr;
    if (!Operation_Lig->IsEmpty()) {
        if (data::IData_Imprission* p = data::Data_Imprission_Lien()) {
            p->Preparer_Operation(Operation->FieldByName(QStringLiteral("F_C"))->AsString(),
                                  Operation->FieldByName(QStringLiteral("Op"))->AsString(),
                                  Operation->FieldByName(QStringLiteral("Num"))->AsInteger());
            menu = p->Popup(Mode == mfAchat ? QStringLiteral("FF") : QStringLiteral("CF"));
        }
    }
    for (ui::Grid* g : {G_Operation, G_Lig}) {
        g->view()->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::NoContextMenu);
        disconnect(g->view(), &QWidget::customContextMenuRequested, this, nullptr);
        if (menu)
            connect(g->view(), &QWidget::customContextMenuRequested, this,
                    [menu](const QPoint&) { menu->popup(QCursor::pos()); });
    }
}

void TF_Facture_de_Routes::relire() {
    if (Facture_Route->Active()) Facture_Route->Refresh();
    documentCourant();
}

void TF_Facture_de_Routes::SupprimerClick() {
    if (!Facture_Route->Active() || Facture_Route->IsEmpty()) return;
    if (!ui::Confirm(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"), this))
        return;
    if (!ui::Confirm(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"), this))
        return;
    QList<TCle_Facture_Route> cles;
    QList<int> rows = G_Facture_Route->selectedRows();
    if (rows.isEmpty()) rows << Facture_Route->RecNo() - 1;
    auto v = [this](int r, const char* f) {
        return Facture_Route->valueAt(r, Facture_Route->FieldByName(QString::fromLatin1(f))->index());
    };
    for (int r : rows)
        cles << TCle_Facture_Route{v(r, "F_C").toString(), v(r, "Op").toString(), v(r, "Num").toInt(),
                                   v(r, "Annee").toInt()};
    Supprimer_Factures_Route(m_c, cles);
    G_Facture_Route->view()->clearSelection();
    relire();
}

void TF_Facture_de_Routes::Double_Click() {
    if (Operation->Active() && !Operation->IsEmpty())
        accept();
    else
        done(QDialog::Rejected);
}

int TF_Facture_de_Routes::OperationCode() const {
    return Operation->Active() && !Operation->IsEmpty()
               ? Operation->FieldByName(QStringLiteral("Code"))->AsInteger()
               : -1;
}

int TF_Facture_de_Routes::OperationNum() const {
    return Operation->Active() && !Operation->IsEmpty()
               ? Operation->FieldByName(QStringLiteral("Num"))->AsInteger()
               : -1;
}

void TF_Facture_de_Routes::RefreshFor(const QString& ATable) {
    for (const char* t : {"Operation", "Operation_lig", "Article", "Facture_Route"})
        if (ATable.compare(QString::fromLatin1(t), Qt::CaseInsensitive) == 0) return relire();
}

} // namespace korvel::documents
