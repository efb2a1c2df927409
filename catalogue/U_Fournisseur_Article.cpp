#include "catalogue/U_Fournisseur_Article.h"
#include "catalogue/U_Derniere_Entree.h"
#include "catalogue/U_Fournisseur_Article_Regles.h"
#include "catalogue/U_Info_Article.h"
#include "catalogue/U_Lecture.h"
#include "catalogue/U_Sites_Recherche_Liste.h"
#include "data/U_Data1.h"
#include "data/U_Layouts.h"
#include "data/U_Parametres_Societe.h"
#include "data/U_Photo_Web.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace korvel::catalogue {

namespace {

db::Connection* c1() {
    return data::Data1 ? &data::Data1->C1 : nullptr;
}

QString texte(const db::Dataset* d, const char* champ) {
    if (!d->Active() || d->IsEmpty()) return {};
    return d->FieldByName(QString::fromLatin1(champ))->AsString().trimmed();
}

void ouvrir(db::Dataset* d, const db::QueryPart& q) {
    if (d->isEditing()) d->Cancel();
    if (q.sql != d->SQL()) d->setSQL(q.sql);
    for (const auto& [name, value] : q.params)
        if (d->hasParam(name)) d->ParamByName(name).setValue(value);
    d->OpenAsync();
}

} // namespace

TF_Fournisseur_Article::TF_Fournisseur_Article(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Fournisseur_Article"));
    setWindowTitle(QStringLiteral("Fournisseur Articles"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Fournisseur_Client = new db::Dataset(this, c1());
    Fournisseur_Client->setObjectName(QStringLiteral("Fournisseur_Client"));
    Fournisseur_Client->setSQL(
        QStringLiteral("SELECT F_C, Code, Nom FROM Fournisseur_Client WHERE F_C = 'F' ORDER BY Nom, Code"));
    Tous = new db::Dataset(this, c1());
    Tous->setObjectName(QStringLiteral("Tous"));
    Facture_1 = new db::Dataset(this, c1());
    Facture_1->setObjectName(QStringLiteral("Facture_1"));
    // Rows are written by their own statements: the mapping and the quantity.
    for (db::Dataset* d : {Tous, Facture_1}) {
        d->setUpdateTable(QStringLiteral("Fournisseur_Article"));
        d->setKeyFields(QStringLiteral("F_C;Code;Ref_Four"));
        d->setReadOnlyFields(
            QStringLiteral("F_C;Code;Ref_Four;Date_Arivage;Designation_Four;Marque_Four;Qte_Four;"
                           "Prix_Achat_Four;Ref_OR_Four;Ref"));
        d->BeforePost = [this](db::Dataset& ds) { ecrireLigne(ds); };
        d->AfterPost = [this](db::Dataset&) {
            QTimer::singleShot(0, this, [this] {
                RechercherTous();
                RechercherFacture();
            });
        };
    }

    creerDetails();

    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    lay->addWidget(PC);
    buildTous();
    buildCharger();
    buildMenu();
    PC->addTab(TS_Tous, QStringLiteral("Tous"));
    PC->addTab(TS_Charger, QStringLiteral("Charger Arrivage"));
    PC->setCurrentWidget(TS_Charger);
    G_Tous->setDataset(Tous);
    G_Facture->setDataset(Facture_1);
    G_Article_OR->setDataset(Article_OR);
    G_FF->setDataset(FF);
    G_CF->setDataset(CF);
    G_Tous->view()->installEventFilter(this);
    G_Article_OR->view()->installEventFilter(this);

    connecter();
}

// The lists beside the chosen row, opened a moment after the row stops moving.
void TF_Fournisseur_Article::creerDetails() {
    auto detail = [this](const char* nom, const QString& sql) {
        auto* d = new db::Dataset(this, c1());
        d->setObjectName(QString::fromLatin1(nom));
        d->setSQL(sql);
        return d;
    };
    Article_OR = detail("Article_OR", TFournisseur_Article::SqlArticle_OR());
    FF = detail("FF", TFournisseur_Article::SqlFF());
    CF = detail("CF", TFournisseur_Article::SqlCF());
    Commande_Existe = detail("Commande_Existe", TFournisseur_Article::SqlCommande_Existe());
    m_detailsTimer = new QTimer(this);
    m_detailsTimer->setSingleShot(true);
    m_detailsTimer->setInterval(150);
    connect(m_detailsTimer, &QTimer::timeout, this, &TF_Fournisseur_Article::OuvrirDetails);
    connect(Tous, &db::Dataset::currentChanged, m_detailsTimer, qOverload<>(&QTimer::start));
    connect(Tous, &db::Dataset::opened, m_detailsTimer, qOverload<>(&QTimer::start));
    for (db::Dataset* d : {Article_OR, FF, CF, Commande_Existe})
        connect(d, &db::Dataset::opened, this, [this] {
            if (m_detailsAttendus > 0 && --m_detailsAttendus == 0) emit detailsOuverts();
        });
}

void TF_Fournisseur_Article::connecter() {
    connect(Fournisseur_Client, &db::Dataset::opened, this, [this] {
        const QSignalBlocker b(Nom1);
        Nom1->clear();
        for (Fournisseur_Client->First(); !Fournisseur_Client->Eof(); Fournisseur_Client->Next())
            Nom1->addItem(Fournisseur_Client->FieldByName(QStringLiteral("Code"))->AsString() +
                              QStringLiteral("  ") +
                              Fournisseur_Client->FieldByName(QStringLiteral("Nom"))->AsString(),
                          Fournisseur_Client->FieldByName(QStringLiteral("Code"))->AsInteger());
        Nom1->setCurrentIndex(-1);
    });
    connect(Nom1, &QComboBox::activated, this, [this] { OK->setFocus(); });
    connect(OK, &QPushButton::clicked, this, &TF_Fournisseur_Article::OKClick);
    connect(PERLION, &QPushButton::clicked, this, &TF_Fournisseur_Article::PERLIONClick);
    connect(Vider, &QPushButton::clicked, this, &TF_Fournisseur_Article::ViderClick);
    connect(Recherche1, &QLineEdit::textChanged, this, &TF_Fournisseur_Article::RechercherTous);
    connect(Stock_Null, &QCheckBox::clicked, this, &TF_Fournisseur_Article::RechercherTous);
    connect(Top_Ligne, &QLineEdit::textChanged, this, &TF_Fournisseur_Article::Top_LigneChange);
    connect(Recherche2, &QLineEdit::textChanged, this, &TF_Fournisseur_Article::RechercherFacture);
    connect(Stock_Null2, &QCheckBox::clicked, this, &TF_Fournisseur_Article::RechercherFacture);
}

TF_Fournisseur_Article::~TF_Fournisseur_Article() {
    // The grids and their lists go before the connection they read on.
    for (db::Dataset* d : {Tous, Facture_1, Fournisseur_Client, Article_OR, FF, CF, Commande_Existe})
        d->disconnect(this);
    m_detailsTimer->stop();
    delete G_Tous;
    delete G_Facture;
    delete G_Article_OR;
    delete G_FF;
    delete G_CF;
    for (db::Dataset* d : {Article_OR, FF, CF, Commande_Existe})
        delete d;
    delete Tous;
    delete Facture_1;
    delete Fournisseur_Client;
}

void TF_Fournisseur_Article::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Fournisseur_Article::FormShow() {
    if (!c1() || !c1()->isOpen()) return;
    m_lecture = ConnexionLecture();
    for (db::Dataset* d : {Fournisseur_Client, Tous, Facture_1, Article_OR, FF, CF, Commande_Existe})
        d->setConnection(m_lecture.get());
    Fournisseur_Client->OpenAsync();
    // Setting the limit runs the first search of "Tous".
    Top_Ligne->setText(QString::number(data::Parametres().TOP_Ligne().value_or(0)));
    Exporter_Excel->setEnabled(data::Data1->Export_XLS);
    Derniere_Entree->setEnabled(data::Data1->Dernire_Entree);
    chargerSites();
}

void TF_Fournisseur_Article::chargerSites() {
    for (QAction* a : Sites)
        delete a;
    Sites.clear();
    const QStringList noms = TSites_Recherche::Noms(data::Data1 ? data::Data1->Sites_Recherche : nullptr);
    for (int r = 0; r < noms.size(); ++r) {
        const QString& caption = noms[r];
        auto* a = new QAction(caption, GG_Menu);
        a->setObjectName(QStringLiteral("Site_%1").arg(r + 1));
        GG_Menu->insertAction(m_finSites, a);
        connect(a, &QAction::triggered, this, [this, caption] { SiteClick(caption); });
        Sites << a;
    }
}

int TF_Fournisseur_Article::CodeChoisi() const {
    return Nom1->currentIndex() < 0 ? -1 : Nom1->currentData().toInt();
}

void TF_Fournisseur_Article::Top_LigneChange() {
    if (Top_Ligne->text().isEmpty()) {
        Top_Ligne->setText(QStringLiteral("0"));
        Top_Ligne->selectAll();
        return;
    }
    RechercherTous();
}

void TF_Fournisseur_Article::RechercherTous() {
    if (!m_lecture || !m_lecture->isOpen()) return;
    ouvrir(Tous, TFournisseur_Article::SqlTous(Recherche1->text(), Top_Ligne->text().toLongLong(),
                                               Stock_Null->isChecked()));
}

void TF_Fournisseur_Article::RechercherFacture() {
    if (!m_lecture || !m_lecture->isOpen() || CodeChoisi() < 0) return;
    db::QueryPart q = TFournisseur_Article::SqlFacture_1(Recherche2->text(), Stock_Null2->isChecked());
    q.params.append({QStringLiteral("F_C"), QStringLiteral("F")});
    q.params.append({QStringLiteral("Code"), CodeChoisi()});
    ouvrir(Facture_1, q);
}

void TF_Fournisseur_Article::OKClick() {
    RechercherFacture();
}

void TF_Fournisseur_Article::PERLIONClick() {
    if (CodeChoisi() < 0) {
        ui::ShowMessage(QStringLiteral("Veuillez sélectionner un Fournisseur !"), this);
        Nom1->setFocus();
        return;
    }
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_PERLION"), this));
    if (auto* d = qobject_cast<QDialog*>(w.get())) {
        d->setProperty("Table_Cible", QStringLiteral("Fournisseur_Article"));
        d->setProperty("Code_", CodeChoisi());
        ui::FinishForm(d);
        if (d->exec() == QDialog::Accepted) RechercherFacture();
    }
    RechercherTous();
}

void TF_Fournisseur_Article::ViderClick() {
    if (CodeChoisi() < 0 || !c1()) return;
    if (!ui::Confirm(QStringLiteral("Supprimer TOUTES les lignes en attente, pour cet Fournisseur ?"),
                     QStringLiteral("Confirmation"), this))
        return;
    TFournisseur_Article::Vider(*c1(), QStringLiteral("F"), CodeChoisi());
    RechercherFacture();
    RechercherTous();
}

void TF_Fournisseur_Article::ecrireLigne(db::Dataset& d) {
    const QString f_c = d.FieldByName(QStringLiteral("F_C"))->OldValue().toString();
    const int code = d.FieldByName(QStringLiteral("Code"))->OldValue().toInt();
    const QString refFour = d.FieldByName(QStringLiteral("Ref_Four"))->OldValue().toString();
    if (const db::Field* r = d.FindField(QStringLiteral("Ref1")); r && r->Value() != r->OldValue())
        TFournisseur_Article::Associer(*c1(), f_c, code, refFour, r->AsString());
    const db::Field* q = d.FieldByName(QStringLiteral("Qte_Four"));
    if (Money::fromVariant(q->Value()) != Money::fromVariant(q->OldValue()))
        TFournisseur_Article::EcrireQte(*c1(), f_c, code, refFour, Money::fromVariant(q->Value()));
}

QString TF_Fournisseur_Article::RefACommander() const {
    if (!Tous->Active() || Tous->IsEmpty()) return {};
    return texte(Tous, "Ref1").isEmpty() ? texte(Tous, "Ref_Four") : texte(Tous, "Ref1");
}

void TF_Fournisseur_Article::CommanderClick() {
    // Only a row matched to an article (its purchase price shows) is ordered.
    if (!Tous->Active() || Tous->IsEmpty() || Tous->FieldByName(QStringLiteral("Prix_Achat_Stock"))->IsNull())
        return;
    data::Data1->Commander_Qte(RefACommander(), Tous->FieldByName(QStringLiteral("Code"))->AsString(), true);
}

void TF_Fournisseur_Article::GO_G2Click() {
    const QString ref = RefACommander();
    if (ref.isEmpty() || !m_lecture) return;
    // Read now for this row: the list the side panel holds may be an older row's.
    Commande_Existe->CancelOpen();
    Commande_Existe->Close();
    Commande_Existe->ParamByName(QStringLiteral("Ref")).setValue(ref);
    Commande_Existe->Open();
    m_refCommande = ref;
    if (Commande_Existe->IsEmpty()) CommanderClick();
}

void TF_Fournisseur_Article::OuvrirDetails() {
    if (!m_lecture || !m_lecture->isOpen()) return;
    m_refDetails = texte(Tous, "Ref2");
    m_refCommande = RefACommander();
    const QString refOR = texte(Tous, "Ref_OR");
    auto ouvrirAvec = [](db::Dataset* d, const char* param, const QString& v) {
        d->ParamByName(QString::fromLatin1(param)).setValue(v);
        d->OpenAsync();
    };
    m_detailsAttendus = 4;
    ouvrirAvec(Article_OR, "Ref_OR", refOR);
    ouvrirAvec(FF, "Ref", m_refDetails);
    ouvrirAvec(CF, "Ref", m_refDetails);
    ouvrirAvec(Commande_Existe, "Ref", m_refCommande);
}

void TF_Fournisseur_Article::Historique_ArticleClick() {
    const QString ref = texte(Tous, "Ref1");
    if (!ref.isEmpty()) data::Data1->Article_Operation(ref, false);
}

void TF_Fournisseur_Article::Derniere_EntreeClick() {
    const QString ref = texte(Tous, "Ref1");
    if (ref.isEmpty() || !Derniere_Entree->isEnabled()) return;
    TF_Derniere_Entree d(this);
    d.Ref1 = ref;
    ui::FinishForm(&d);
    d.exec();
}

void TF_Fournisseur_Article::PhotoClick() {
    TF_Info_Article* f = F_Info_Article();
    f->setD(Tous);
    f->show();
}

void TF_Fournisseur_Article::Sauvegarder_GridClick() {
    data::TSauvgardeGridStore store(data::Data1->C1);
    G_Tous->saveTo(store, objectName(), windowTitle());
}

void TF_Fournisseur_Article::Restaurer_GridClick() {
    data::TSauvgardeGridStore store(data::Data1->C1);
    G_Tous->restoreFrom(store, objectName(), windowTitle(), true);
}

void TF_Fournisseur_Article::Rechercher_GoogleClick() {
    const QString ref = texte(Tous, "Ref_Four");
    if (!ref.isEmpty()) data::RechercheGooglePhoto(ref);
}

void TF_Fournisseur_Article::SiteClick(const QString& Name_Grid) {
    db::Dataset* ds = data::Data1->Sites_Recherche;
    if (!ds->Active() || !ds->Locate(QStringLiteral("Name_Grid"), {Name_Grid}, true)) return;
    const QString modele = ds->FieldByName(QStringLiteral("Configuration"))->AsString();
    const QString refFour = texte(Tous, "Ref_Four");
    if (!refFour.isEmpty()) TSites_Recherche::Ouvrir(modele, refFour);
    // The matched article has an OEM reference: the supplier's one is looked up too.
    const QString refORFour = texte(Tous, "Ref_OR_Four");
    if (!texte(Tous, "Ref_OR").isEmpty() && !refORFour.isEmpty()) TSites_Recherche::Ouvrir(modele, refORFour);
}

bool TF_Fournisseur_Article::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        if (o == G_Tous->view())
            F_Info_Article()->setD(Tous);
        else if (o == G_Article_OR->view())
            F_Info_Article()->setD(Article_OR);
    }
    return QWidget::eventFilter(o, e);
}

void TF_Fournisseur_Article::Ajouter_Modifier_ArticleClick() {
    if (!Tous->Active() || Tous->IsEmpty()) return;
    if (!texte(Tous, "Ref2").isEmpty())
        data::Data1->Ajouter_Modifier_Article(false, texte(Tous, "Ref2"));
    else
        data::Data1->Ajouter_Modifier_Article(true, texte(Tous, "Ref_Four"), texte(Tous, "Designation_Four"),
                                              texte(Tous, "Marque_Four"), texte(Tous, "Ref_OR_Four"));
    RechercherTous();
}

void TF_Fournisseur_Article::ExporterClick() {
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_T_EXEL"), this));
    if (w)
        QMetaObject::invokeMethod(w.get(), "sam_ExportGridToXLSX",
                                  Q_ARG(QString, QStringLiteral("Arivage_Tous")),
                                  Q_ARG(korvel::ui::Grid*, G_Tous));
}

void TF_Fournisseur_Article::RefreshFor(const QString& ATable) {
    // Read again without waiting; the rows shown stay until the new ones arrive.
    if (ATable.compare(QLatin1String("Fournisseur_Client"), Qt::CaseInsensitive) == 0) {
        if (Fournisseur_Client->Active()) Fournisseur_Client->OpenAsync();
    } else if (ATable.compare(QLatin1String("Fournisseur_Article"), Qt::CaseInsensitive) == 0) {
        if (Tous->Active()) Tous->OpenAsync();
        if (Facture_1->Active()) Facture_1->OpenAsync();
    }
}

} // namespace korvel::catalogue
