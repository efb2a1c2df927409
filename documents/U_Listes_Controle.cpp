#include "documents/U_Listes_Controle.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Impression_Module.h"
#include "data/U_Parametres_Societe.h"
#include "data/U_Sms.h"
#include "documents/Commandes.h"
#include "documents/U_Recherche_Operation.h"
#include "documents/U_Recherche_Operation_Actions.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/TabTheme.h"
#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::documents {

using data::Data1;

namespace {
ui::Grid* grille(QWidget* parent, const QString& name, const QList<std::pair<const char*, QString>>& cols) {
    auto* g = new ui::Grid(parent, name);
    for (const auto& [field, caption] : cols)
        g->addColumn(name + QString::fromLatin1(field), QString::fromLatin1(field), caption)
            ->setReadOnly(true);
    g->setRowSelect(true);
    return g;
}
QLabel* titre(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("Panel1"));
    l->setAlignment(Qt::AlignCenter);
    QFont f = l->font();
    f.setBold(true);
    // The font may be sized in pixels (pointSize() is then -1).
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() + 3);
    else
        f.setPixelSize(f.pixelSize() + 4);
    l->setFont(f);
    return l;
}
bool soldeTTC() {
    return data::Parametres().SOLDE_TTC();
}
} // namespace

QString Sql_Vente_Non_Livre(bool ttc) {
    return QStringLiteral(
               "SELECT B1.*, FC.Nom, FC.Famille, FC.Mobile, F_Caisse(B1.F_C::text, B1.Op::text, B1.Num) AS "
               "Caisse "
               "FROM %1 LEFT JOIN Fournisseur_Client FC ON FC.F_C = B1.F_C AND FC.Code = B1.Code WHERE "
               "(B1.F_C = 'C' AND B1.Op IN ('F', 'C') AND ((B1.Valide = 1 AND coalesce(B1.Livre, 0) = 0) OR "
               "coalesce(B1.Valide, 0) = 0)) OR (B1.F_C = 'F' AND B1.Op IN ('F', 'A') AND "
               "coalesce(B1.Valide, 0) = 0) "
               "OR (B1.F_C = 'C' AND B1.Op = 'A' AND coalesce(B1.Valide, 0) = 0) "
               "ORDER BY coalesce(B1.Livre, 0), B1.Date_Op, B1.Num")
        .arg(ttc ? data::Operation_TTC_Design() : QStringLiteral("Operation AS B1"));
}

QString Sql_Dephasage() {
    return QStringLiteral(
        "SELECT L.Ref, A.Designation, (O.Code::text || '  ' || coalesce(FC.Nom, '')) AS Code_Nom, O.Date_Op, "
        "L.F_C, L.Op, L.Num, O.Valide, L.Stocker, L.Qte, O.Code FROM Operation_Lig L JOIN Operation O ON "
        "O.F_C = "
        "L.F_C AND O.Op = L.Op AND O.Num = L.Num LEFT JOIN Article A ON A.Ref = L.Ref LEFT JOIN "
        "Fournisseur_Client "
        "FC ON FC.F_C = O.F_C AND FC.Code = O.Code WHERE L.Op IN ('F', 'A') AND coalesce(O.Valide, 0) <> "
        "coalesce(L.Stocker, 0) ORDER BY O.Date_Op, L.F_C, L.Op, L.Num, L.Ref");
}

QString Sql_Comparaison() {
    return QStringLiteral(
        "SELECT O.F_C, O.Op, O.Date_Op, FC.Nom, O.Num, O.Num_Fact, O.Code, O.Net_a_payer, O.HOUOI, "
        "(O.Net_a_payer - O.HOUOI) AS Deference FROM Operation O LEFT JOIN Fournisseur_Client FC ON FC.F_C = "
        "O.F_C "
        "AND FC.Code = O.Code WHERE coalesce(O.HOUOI, 0) <> 0 AND O.HOUOI IS DISTINCT FROM O.Net_a_payer "
        "ORDER BY O.Date_Op, O.F_C, O.Op, O.Num");
}

// ---- Undelivered sales ----

TF_Vente_Non_Livre::TF_Vente_Non_Livre(db::Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setObjectName(QStringLiteral("F_Vente_Non_Livre"));
    setWindowTitle(QStringLiteral("Vente Non Livré"));
    auto* lay = new QVBoxLayout(this);
    Operation = new db::Dataset(this, &c);
    Operation->setObjectName(QStringLiteral("Operation"));
    Operation_Lig = new db::Dataset(this, &c);
    Operation_Lig->setObjectName(QStringLiteral("Operation_Lig"));
    Operation_Lig->setSQL(QStringLiteral(
        "SELECT L.*, A.Designation, A.Marque FROM Operation_Lig L LEFT JOIN Article A ON A.Ref = L.Ref "
        "WHERE L.F_C = :F_C AND L.Op = :Op AND L.Num = :Num ORDER BY L.Date_CR"));
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->setObjectName(QStringLiteral("cxPageControl1"));
    G1 = grille(cxPageControl1, QStringLiteral("G_Operation"),
                {{"Valide", "Valide"},
                 {"Verifier", "Verifier"},
                 {"Livre", "Livre"},
                 {"F_C", "Client / Fournisseur"},
                 {"Op", "Op"},
                 {"Num", "Num"},
                 {"Num_Fact", "N° Fact"},
                 {"Date_Op", "Date"},
                 {"Nom", "Nom"},
                 {"Net_a_payer", "Net a payer"},
                 {"Versement", "Versement"},
                 {"Caisse", "Caisse"},
                 {"Remise", "Remise"},
                 {"Verifier_Par", "Vérifié par"},
                 {"utilisateur", "Utilisateur"},
                 {"Recu_Livre_Par", "Reçu Livre Par"}});
    G1->setDataset(Operation);
    G_Lig = grille(cxPageControl1, QStringLiteral("G_Lig"),
                   {{"Ref", "Ref"},
                    {"Designation", "Designation"},
                    {"Marque", "Marque"},
                    {"Qte", "Qte"},
                    {"Prix_Vente", "Prix"},
                    {"Total_Vente", "Total"}});
    G_Lig->setDataset(Operation_Lig);
    cxPageControl1->addTab(G1, QStringLiteral("Facture "));
    cxPageControl1->addTab(G_Lig, QStringLiteral("Détail Facture"));
    ui::ApplyFormTabTheme(cxPageControl1);
    lay->addWidget(cxPageControl1);
    auto* h = new QHBoxLayout;
    Consulter = ui::button(this, "Consulter", QStringLiteral("Consulter"));
    Imprimer = ui::button(this, "Imprimer", QStringLiteral("Imprimer"));
    Envoi_SMS = ui::button(this, "Envoi_SMS", QStringLiteral("Envoi SMS"));
    h->addWidget(Consulter);
    h->addWidget(Imprimer);
    h->addWidget(Envoi_SMS);
    h->addStretch();
    lay->addLayout(h);
    connecter();
    resize(1100, 600);
}

// A click on the delivered or checked box marks it; elsewhere a double click opens the document.
void TF_Vente_Non_Livre::connecter() {
    connect(Consulter, &QPushButton::clicked, this, &TF_Vente_Non_Livre::ConsulterClick);
    connect(Imprimer, &QPushButton::clicked, this, &TF_Vente_Non_Livre::ImprimerClick);
    connect(Envoi_SMS, &QPushButton::clicked, this, &TF_Vente_Non_Livre::Envoi_SMSClick);
    connect(G1->view(), &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        const ui::GridColumn* col = G1->columnOfField(G1->sourceFieldName(i.column()));
        if (col &&
            (col->fieldName() == QLatin1String("Livre") || col->fieldName() == QLatin1String("Verifier")))
            return;
        ConsulterClick();
    });
    connect(G1->view(), &QTableView::clicked, this, [this](const QModelIndex& i) {
        const ui::GridColumn* col = G1->columnOfField(G1->sourceFieldName(i.column()));
        if (col && col->fieldName() == QLatin1String("Livre")) LivreClick();
        if (col && col->fieldName() == QLatin1String("Verifier")) VerifierClick();
    });
    connect(Operation, &db::Dataset::currentChanged, this, [this] { ligneCourante(); });
    for (db::Dataset* d : {Operation, Operation_Lig})
        connect(d, &db::Dataset::openFailed, this,
                [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    connect(Operation, &db::Dataset::dataChanged, this, [this] { ligneCourante(); });
    G1->RowStyle = [this](int row) -> const ui::GridStyle* {
        auto v = [this, row](const char* f) {
            const db::Field* x = Operation->FindField(QString::fromLatin1(f));
            return x ? Operation->valueAt(row, x->index()) : QVariant();
        };
        const ui::GridStyle* s =
            ui::sharedGridStyle(v("Valide").toInt() == 0 ? QStringLiteral("Style_Etat_Non_Valider")
                                                         : QStringLiteral("Style_Etat_Valider"));
        if (v("Verifier").toInt() == 1) s = ui::sharedGridStyle(QStringLiteral("Style_Etat_Verifier"));
        if (v("Livre").toInt() == 1) s = ui::sharedGridStyle(QStringLiteral("Style_Livre"));
        if (v("F_C").toString().compare(QLatin1String("F"), Qt::CaseInsensitive) == 0)
            s = ui::sharedGridStyle(QStringLiteral("Style_Etat_Non_Valider"));
        return s;
    };
}

void TF_Vente_Non_Livre::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

void TF_Vente_Non_Livre::FormShow() {
    cxPageControl1->setCurrentIndex(0);
    const bool ttc = soldeTTC();
    if (ttc) G1->column(QStringLiteral("G_OperationNet_a_payer"))->setCaption(QStringLiteral("TTC"));
    const bool totaux = Data1 && Data1->Afficher_Totaux;
    for (const char* n : {"G_OperationNet_a_payer", "G_OperationVersement", "G_OperationRemise"})
        G1->column(QString::fromLatin1(n))->setVisible(totaux);
    Operation->setSQL(Sql_Vente_Non_Livre(ttc));
    // The lines follow the current sale once the list has arrived.
    Operation->OpenAsync();
    ligneCourante();
}

void TF_Vente_Non_Livre::ligneCourante() {
    Operation_Lig->CancelOpen();
    Operation_Lig->Close();
    const bool ligne = Operation->Active() && !Operation->IsEmpty();
    Imprimer->setVisible(ligne && Operation->FieldByName(QStringLiteral("Valide"))->AsInteger() == 1);
    if (!ligne) return;
    for (const char* f : {"F_C", "Op", "Num"})
        Operation_Lig->ParamByName(QString::fromLatin1(f))
            .setValue(Operation->FieldByName(QString::fromLatin1(f))->Value());
    Operation_Lig->OpenAsync();
}

void TF_Vente_Non_Livre::relire() {
    if (Operation->Active()) Operation->Refresh();
    ligneCourante();
}

void TF_Vente_Non_Livre::ConsulterClick() {
    if (Operation->Active() && !Operation->IsEmpty())
        accept();
    else
        done(QDialog::Rejected);
}

void TF_Vente_Non_Livre::ImprimerClick() {
    if (!Operation->Active() || Operation->IsEmpty()) return;
    data::Creer_Module_Impression();
    data::IData_Imprission* p = data::Data_Imprission_Lien();
    if (!p) return ui::ShowMessage(MessageEcranAbsent(QStringLiteral("TData_Imprission")), this);
    const QString op = Operation->FieldByName(QStringLiteral("Op"))->AsString();
    p->Preparer_Operation(Operation->FieldByName(QStringLiteral("F_C"))->AsString(), op,
                          Operation->FieldByName(QStringLiteral("Num"))->AsInteger());
    if (QMenu* m = p->Popup(op.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0 ? QStringLiteral("CC")
                                                                                     : QStringLiteral("CF")))
        m->popup(QCursor::pos());
}

void TF_Vente_Non_Livre::Envoi_SMSClick() {
    data::Envoyer_Sms_Document(Operation, QStringLiteral("Produits_prêts"), this);
}

void TF_Vente_Non_Livre::LivreClick() {
    if (!Operation->Active() || Operation->IsEmpty()) return;
    const bool livre = Operation->FieldByName(QStringLiteral("Livre"))->AsInteger() == 1;
    if (livre ? !Data1->Decoche_Livre_Operation : !Data1->Coche_Livre_Operation) return;
    TRecherche_Operation_Actions(m_c).Marquer_Livre(
        Operation->FieldByName(QStringLiteral("F_C"))->AsString(),
        Operation->FieldByName(QStringLiteral("Op"))->AsString(),
        Operation->FieldByName(QStringLiteral("Num"))->AsInteger(), !livre, Data1->currentUser());
    relire();
}

void TF_Vente_Non_Livre::VerifierClick() {
    if (!Operation->Active() || Operation->IsEmpty()) return;
    TF_Verifier v(m_c, this);
    if (v.exec() != QDialog::Accepted) return;
    TRecherche_Operation_Actions(m_c).Marquer_Verifier(
        Operation->FieldByName(QStringLiteral("F_C"))->AsString(),
        Operation->FieldByName(QStringLiteral("Op"))->AsString(),
        Operation->FieldByName(QStringLiteral("Num"))->AsInteger(), v.choisi());
    relire();
}

void TF_Vente_Non_Livre::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Operation"), Qt::CaseInsensitive) == 0 ||
        ATable.compare(QLatin1String("Operation_Lig"), Qt::CaseInsensitive) == 0)
        relire();
}

// ---- The user's unvalidated sales ----

TF_Bon_Non_Valide::TF_Bon_Non_Valide(db::Dataset* liste, QWidget* parent)
    : QDialog(parent), Bon_Non_Valide(liste) {
    setObjectName(QStringLiteral("F_Bon_Non_Valide"));
    setWindowTitle(QStringLiteral("Bon Non Valide"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(titre(this, QStringLiteral("Opérations non validées")));
    G = grille(this, QStringLiteral("G"),
               {{"F_C", "F / C"},
                {"Op", "Op"},
                {"Num", "Num"},
                {"Num_Fact", "N° Fact"},
                {"Date_Op", "Date"},
                {"Nom", "Nom"}});
    G->setDataset(liste);
    if (liste)
        connect(liste, &db::Dataset::openFailed, this,
                [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    lay->addWidget(G);
    auto* h = new QHBoxLayout;
    Ouvrir = ui::button(this, "Ouvrir", QStringLiteral("Ouvrir"));
    Fermer = ui::button(this, "Fermer", QStringLiteral("Fermer"));
    h->addStretch();
    h->addWidget(Ouvrir);
    h->addWidget(Fermer);
    lay->addLayout(h);
    connect(Ouvrir, &QPushButton::clicked, this, &TF_Bon_Non_Valide::OuvrirClick);
    connect(G->view(), &QTableView::doubleClicked, this, &TF_Bon_Non_Valide::OuvrirClick);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 400);
}

void TF_Bon_Non_Valide::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (Bon_Non_Valide && !Bon_Non_Valide->Active() && !Bon_Non_Valide->isExecuting())
        Bon_Non_Valide->OpenAsync();
}

void TF_Bon_Non_Valide::OuvrirClick() {
    if (!Bon_Non_Valide || !Bon_Non_Valide->Active() || Bon_Non_Valide->IsEmpty()) return;
    bool ok = false;
    int num = Bon_Non_Valide->FieldByName(QStringLiteral("Num"))->AsString().toInt(&ok);
    if (!ok) num = -1;
    Data1->Appel_Tab(true,
                     Bon_Non_Valide->FieldByName(QStringLiteral("F_C"))->AsString() +
                         Bon_Non_Valide->FieldByName(QStringLiteral("Op"))->AsString(),
                     num, Bon_Non_Valide->FieldByName(QStringLiteral("Code"))->AsInteger());
    accept();
}

// ---- Stock state mismatch ----

TF_Dephasage::TF_Dephasage(db::Connection& c, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Dephasage"));
    setWindowTitle(QStringLiteral("Déphasage"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(titre(this, QStringLiteral("Déphasage Articles")));
    Operation = new db::Dataset(this, &c);
    Operation->setObjectName(QStringLiteral("Operation"));
    Operation->setSQL(Sql_Dephasage());
    G = grille(this, QStringLiteral("G"),
               {{"Ref", "Ref"},
                {"Designation", "Désignation"},
                {"Code_Nom", "Code et Nom"},
                {"Date_Op", "Date"},
                {"F_C", "Client / Fournisseur"},
                {"Op", "Op"},
                {"Num", "Num"},
                {"Valide", "Valide"},
                {"Stocker", "Stocker"},
                {"Qte", "Qte"}});
    G->setDataset(Operation);
    connect(Operation, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    lay->addWidget(G);
    auto* h = new QHBoxLayout;
    Fermer = ui::button(this, "Fermer", QStringLiteral("Fermer"));
    h->addStretch();
    h->addWidget(Fermer);
    lay->addLayout(h);
    connect(G->view(), &QTableView::doubleClicked, this, &QDialog::accept);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 500);
}

void TF_Dephasage::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!Operation->Active() && !Operation->isExecuting()) Operation->OpenAsync();
}

// ---- Partner amount mismatch ----

TF_COMPAROSON_TALVERIN::TF_COMPAROSON_TALVERIN(db::Connection& c, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_COMPAROSON_TALVERIN"));
    setWindowTitle(QStringLiteral("COMPARISON FDB"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(titre(this, QStringLiteral("DÉCALAGE")));
    Operation = new db::Dataset(this, &c);
    Operation->setObjectName(QStringLiteral("Operation"));
    Operation->setSQL(Sql_Comparaison());
    G = grille(this, QStringLiteral("G"),
               {{"F_C", "Client / Fournisseur"},
                {"Op", "Op"},
                {"Date_Op", "Date"},
                {"Nom", "Nom"},
                {"Num", "Num"},
                {"Num_Fact", "N° Fact"},
                {"Code", "Code Client"},
                {"Net_a_payer", "Net à payer"},
                {"HOUOI", "Net à payer (autre base)"},
                {"Deference", "Différence"}});
    G->setDataset(Operation);
    connect(Operation, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    lay->addWidget(G);
    auto* h = new QHBoxLayout;
    Excel = ui::button(this, "Excel", QStringLiteral("Transfert vers Excel"));
    Fermer = ui::button(this, "Fermer", QStringLiteral("Fermer"));
    h->addWidget(Excel);
    h->addStretch();
    h->addWidget(Fermer);
    lay->addLayout(h);
    connect(Excel, &QPushButton::clicked, this, &TF_COMPAROSON_TALVERIN::ExcelClick);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    resize(900, 500);
}

void TF_COMPAROSON_TALVERIN::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!Operation->Active() && !Operation->isExecuting()) Operation->OpenAsync();
}

void TF_COMPAROSON_TALVERIN::ExcelClick() {
    if (!EcranDisponible(QStringLiteral("TF_T_EXEL"), this)) return;
    QString base = Data1 ? Data1->C1.params().database : QString();
    base.replace(QLatin1Char('/'), QLatin1Char('-'));
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_T_EXEL"), this));
    if (!w || !QMetaObject::invokeMethod(w.get(), "sam_ExportGridToXLSX",
                                         Q_ARG(QString, QStringLiteral("DECALAGE_") + base),
                                         Q_ARG(korvel::ui::Grid*, G)))
        ui::ShowMessage(MessageEcranAbsent(QStringLiteral("TF_T_EXEL")), this);
}

} // namespace korvel::documents
