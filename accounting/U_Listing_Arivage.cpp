#include "accounting/U_Listing_Arivage.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Listing_Arivage_Controles.h"
#include "accounting/U_Listing_Arivage_Impression.h"
#include "accounting/U_Listing_Saisie.h"
#include "catalogue/U_Lecture.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/report/ReportData.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Splash.h"
#include "printing/U_Arrivage_XLSX.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::accounting {

namespace {

db::Dataset* liste(QObject* parent, const char* nom, const QString& sql) {
    auto* d = new db::Dataset(parent);
    d->setObjectName(QString::fromLatin1(nom));
    d->setSQL(sql);
    return d;
}

// The combo's items from a list: text of `champ`, data of `cle` (the text when empty).
void remplir(QComboBox* box, db::Dataset* d, const QString& champ, const QString& cle = {}) {
    const QSignalBlocker b(box);
    box->clear();
    const int t = d->FieldByName(champ)->index();
    const int k = cle.isEmpty() ? t : d->FieldByName(cle)->index();
    for (int r = 0; r < d->RecordCount(); ++r)
        box->addItem(d->valueAt(r, t).toString(), d->valueAt(r, k));
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

// Waits for an asynchronous open while the window keeps painting; the refusal is thrown.
void attendre(db::Dataset* d) {
    QEventLoop loop;
    std::optional<db::DbError> refus;
    const auto ok = QObject::connect(d, &db::Dataset::opened, &loop, &QEventLoop::quit);
    const auto ko = QObject::connect(d, &db::Dataset::openFailed, &loop, [&](const db::DbError& e) {
        refus = e;
        loop.quit();
    });
    d->OpenAsync();
    loop.exec();
    QObject::disconnect(ok);
    QObject::disconnect(ko);
    if (refus) throw *refus;
}

} // namespace

TF_Listing_Arivage::TF_Listing_Arivage(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Listing_Arivage"));
    setWindowTitle(QStringLiteral("Listing Arrivages"));
    Arivage = liste(this, "Arivage", {});
    Marque = liste(this, "Marque", TListing_Arivage::Sql_Liste(QStringLiteral("Marque")));
    Marque_Sel = new db::Dataset(this);
    Marque_Sel->setObjectName(QStringLiteral("Marque_Sel"));
    Marque_Sel->addField(QStringLiteral("Sel"), QMetaType(QMetaType::Bool));
    Marque_Sel->addField(QStringLiteral("Marque"), QMetaType(QMetaType::QString));
    Marque_Sel->CreateDataSet();
    Marque_Photo = liste(this, "Marque_Photo", TListing_Arivage::Sql_Liste(QStringLiteral("Marque_Photo")));
    Famille = liste(this, "Famille", TListing_Arivage::Sql_Liste(QStringLiteral("Famille")));
    Classe = liste(this, "Classe", TListing_Arivage::Sql_Liste(QStringLiteral("Classe")));
    Fournisseur = liste(this, "Fournisseur", TListing_Arivage::Sql_Liste(QStringLiteral("Fournisseur")));
    Client = liste(this, "Client", TListing_Arivage::Sql_Liste(QStringLiteral("Client")));
    Marque_Arivage = liste(this, "Marque_Arivage", {});
    B_Arivage = new report::DbReportDataset(QStringLiteral("B_Arivage"), Arivage, this);
    B_Marque_Photo = new report::DbReportDataset(QStringLiteral("B_Marque_Photo"), Marque_Photo, this);
    for (int i = 1; i <= 10; ++i)
        B_Arivage->setAlias(TListing_Arivage::Colonne_Prix(i), QStringLiteral("Prix_%1").arg(i));

    auto* lay = new QVBoxLayout(this);
    auto* haut = new QWidget(this);
    lay->addWidget(haut);
    buildDates(haut);
    auto* milieu = new QWidget(this);
    lay->addWidget(milieu, 1);
    auto* h = new QHBoxLayout(milieu);
    h->setContentsMargins(0, 0, 0, 0);
    auto* gauche = new QWidget(milieu);
    auto* droite = new QWidget(milieu);
    h->addWidget(gauche);
    h->addWidget(droite, 1);
    buildAffichage(gauche);
    buildFiltres(droite);

    // The listing's statement stands in its query from the start, as the options are.
    Arivage->setSQL(TListing_Arivage::Requete(Options()).sql);
    connect(Valider, &QPushButton::clicked, this, &TF_Listing_Arivage::ValiderClick);
    connect(B_Recherche, &QPushButton::clicked, this, &TF_Listing_Arivage::B_RechercheClick);
    connect(C_Marque_Arivage, &QCheckBox::clicked, this, &TF_Listing_Arivage::C_Marque_ArivageClick);
    for (QCheckBox* c : {CK_Ref, CK_Ref_OR, CK_Marque, CK_Prix_Vente, CK_Qte_Stock, CK_Photo, CK_Bloque})
        connect(c, &QCheckBox::clicked, this, &TF_Listing_Arivage::OptionClick);
    connect(Client1, &QComboBox::currentIndexChanged, this, &TF_Listing_Arivage::Client1Change);
    connecterFiltres();
    m_attendues = 0;
    for (db::Dataset* d : {Marque, Famille, Classe, Fournisseur, Client})
        connect(d, &db::Dataset::opened, this, [this, d] {
            if (d == Marque)
                remplirMarques();
            else if (d == Famille)
                remplir(Famille1, Famille, QStringLiteral("Famille"));
            else if (d == Classe)
                remplir(Classe1, Classe, QStringLiteral("Classe"));
            else if (d == Fournisseur)
                remplir(Fournisseur1, Fournisseur, QStringLiteral("Code_Nom"), QStringLiteral("Code"));
            else if (d == Client) {
                remplir(Client1, Client, QStringLiteral("Code_Nom"), QStringLiteral("Code"));
                Client1Change();
            }
            if (--m_attendues == 0) emit listesOuvertes();
        });
}

// The filter tick boxes and the brand chooser.
void TF_Listing_Arivage::connecterFiltres() {
    // A ticked filter shows its chooser and takes the focus there.
    const QList<QPair<QCheckBox*, QList<QWidget*>>> filtres = {
        {C_Marque, {GV_Marque}},
        {C_Famille, {Famille1}},
        {C_Classe, {Classe1}},
        {C_Designation, {Designation1}},
        {C_Fournisseur, {Fournisseur1}},
        {C_Client, {Client1, Categorie_Prix, L_Categorie_Prix}},
        {C_Marque_Arivage, {G_Marque_Arivage}}};
    for (const auto& [c, ws] : filtres) {
        for (QWidget* w : ws)
            w->setVisible(false);
        connect(c, &QCheckBox::toggled, this, [c, ws](bool on) {
            for (QWidget* w : ws)
                w->setVisible(on);
            if (on)
                (qobject_cast<ui::Grid*>(ws.first()) ? qobject_cast<ui::Grid*>(ws.first())->view()
                                                     : ws.first())
                    ->setFocus();
        });
    }
    // A click on a brand ticks or unticks it.
    connect(GV_Marque->view(), &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        const int r = GV_Marque->datasetRowOfShown(i.row());
        if (r < 0) return;
        Marque_Sel->First();
        for (int k = 0; k < r; ++k)
            Marque_Sel->Next();
        Marque_Sel->Edit();
        Marque_Sel->FieldByName(QStringLiteral("Sel"))
            ->setValue(!Marque_Sel->FieldByName(QStringLiteral("Sel"))->AsBoolean());
        Marque_Sel->Post();
    });
}

TF_Listing_Arivage::~TF_Listing_Arivage() {
    // The grids and datasets go before the reading connection.
    for (db::Dataset* d :
         {Arivage, Marque, Marque_Sel, Marque_Photo, Famille, Classe, Fournisseur, Client, Marque_Arivage})
        d->disconnect(this);
    delete GV_Marque;
    delete G_Marque_Arivage;
    delete B_Arivage;
    delete B_Marque_Photo;
    for (db::Dataset* d :
         {Arivage, Marque, Marque_Sel, Marque_Photo, Famille, Classe, Fournisseur, Client, Marque_Arivage})
        delete d;
}

void TF_Listing_Arivage::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

bool TF_Listing_Arivage::ListesOuvertes() const {
    return m_shown && m_attendues == 0;
}

void TF_Listing_Arivage::FormShow() {
    if (!data::Data1 || !data::Data1->C1.isOpen()) return;
    m_lecture = catalogue::ConnexionLecture();
    for (db::Dataset* d :
         {Arivage, Marque, Marque_Photo, Famille, Classe, Fournisseur, Client, Marque_Arivage})
        d->setConnection(m_lecture.get());
    const QDate jour = data::Data1->GetDateServer_MSSQL();
    D2->setDate(jour);
    D1->setDate(QDate(jour.year(), jour.month(), 1));
    Remplir_Prix_Vente(L_Prix_Vente);
    LOK_Order->setCurrentIndex(LOK_Order->findText(QStringLiteral("Designation")));
    m_attendues = 5;
    for (db::Dataset* d : {Marque, Famille, Classe, Fournisseur, Client})
        d->OpenAsync();
}

void TF_Listing_Arivage::remplirMarques() {
    Marque_Sel->EmptyDataSet();
    const int m = Marque->FieldByName(QStringLiteral("Marque"))->index();
    for (int r = 0; r < Marque->RecordCount(); ++r) {
        Marque_Sel->Append();
        Marque_Sel->FieldByName(QStringLiteral("Sel"))->setValue(false);
        Marque_Sel->FieldByName(QStringLiteral("Marque"))->setValue(Marque->valueAt(r, m));
        Marque_Sel->Post();
    }
    Marque_Sel->First();
}

QStringList TF_Listing_Arivage::MarquesChoisies() const {
    QStringList l;
    const int s = Marque_Sel->FieldByName(QStringLiteral("Sel"))->index();
    const int m = Marque_Sel->FieldByName(QStringLiteral("Marque"))->index();
    for (int r = 0; r < Marque_Sel->RecordCount(); ++r)
        if (Marque_Sel->valueAt(r, s).toBool()) l << Marque_Sel->valueAt(r, m).toString();
    return l;
}

void TF_Listing_Arivage::OptionClick() {
    L_Prix_Vente->setVisible(CK_Prix_Vente->isChecked());
    if (C_Client->isChecked()) Client1Change();
}

void TF_Listing_Arivage::Client1Change() {
    const QString libelle = libellePrixClient(Client, Client1->currentIndex());
    Categorie_Prix->setText(libelle);
    if (CK_Prix_Vente->isChecked() && C_Client->isChecked() && !libelle.isEmpty()) {
        const int i = L_Prix_Vente->findText(libelle);
        if (i >= 0) L_Prix_Vente->setCurrentIndex(i);
    }
}

void TF_Listing_Arivage::B_RechercheClick() {
    const QString t = E_Recherche->text().trimmed();
    if (t.isEmpty()) return;
    Recherche_affiche->setText(TListing_Arivage::Ajouter_Terme(Recherche_affiche->text(), t));
    E_Recherche->clear();
}

void TF_Listing_Arivage::ouvrirMarquesArivage() {
    Marque_Arivage->CancelOpen();
    Marque_Arivage->Close();
    if (!C_Marque_Arivage->isChecked() || !m_lecture || D1->isBlank() || D2->isBlank()) return;
    const db::QueryPart q = TListing_Arivage::Marques_Arivage(D1->date(), D2->date());
    Marque_Arivage->setSQL(q.sql);
    for (const auto& [n, v] : q.params)
        Marque_Arivage->ParamByName(n).setValue(v);
    Marque_Arivage->OpenAsync();
}

void TF_Listing_Arivage::C_Marque_ArivageClick() {
    ouvrirMarquesArivage();
}

TOptions_Arivage TF_Listing_Arivage::Options() const {
    TOptions_Arivage o = Options_Controles(*this);
    o.D2 = D2->date();
    o.Tous_Stock = Tous_Stock->isChecked();
    o.C_Marque = C_Marque->isChecked();
    o.Marques = MarquesChoisies();
    o.Termes = Recherche_affiche->text();
    return o;
}

TListing_Arivage::Colonnes TF_Listing_Arivage::ColonnesChoisies() const {
    return Colonnes_Controles(*this);
}

void TF_Listing_Arivage::ValiderClick() {
    printing::TData_Imprission* dm = printing::Data_Imprission;
    if (!dm || !data::Data1 || !m_lecture) throw std::runtime_error("Module d'impression absent");
    const TOptions_Arivage o = Options();
    data::Data1->Mail_F_C = QStringLiteral("C");
    dm->Name_File_Arivage = QStringLiteral("Nouveaux_Arrivages");
    dm->CATEGORIE1 = TListing_Arivage::Colonne_Prix(o.Niveau_Prix);
    dm->CK_Prix_Vente1 = o.CK_Prix_Vente;
    dm->Famille1 = Famille1->currentText();
    dm->CK_Famille1 = C_Famille->isChecked();
    if (D1->isBlank()) return D1->setFocus();
    if (D2->isBlank()) return D2->setFocus();
    report::Report& R = *dm->R_;
    const TFin_Listing fin(*this, R, *dm, [this] {
        Arivage->Close();
        ui::HideSplash();
    });
    ui::ShowSplash(QStringLiteral("Préparation de l'Arrivage"));
    Preparer_Modele_Listing(*this, R, *dm);
    if (o.C_Marque && !o.Marques.isEmpty())
        dm->Name_File_Arivage = TListing_Arivage::Nom_Fichier(true, o.Marques);

    const db::QueryPart q = TListing_Arivage::Requete(o);
    Arivage->Close();
    Arivage->setSQL(q.sql);
    for (const auto& [n, v] : q.params)
        Arivage->ParamByName(n).setValue(v);
    attendre(Arivage);
    ouvrirMarquesArivage();
    // The brand picture of the header: the one brand chosen, else none.
    Marque_Photo->Close();
    Marque_Photo->ParamByName(QStringLiteral("Marque"))
        .setValue(o.Marques.size() == 1 ? o.Marques.first() : QString());
    attendre(Marque_Photo);

    if (report::View* v = R.findView(QStringLiteral("C1_Marque")))
        v->Text = QStringLiteral(" MARQUE : ") + o.Marques.join(QStringLiteral(", "));
    Imprimer_Listing(*this, R, *dm, ColonnesChoisies());
}

} // namespace korvel::accounting
