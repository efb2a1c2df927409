#include "catalogue/U_Article_Operation.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/MessageBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::catalogue {

namespace {

db::Connection* c1() {
    return data::Data1 ? &data::Data1->C1 : nullptr;
}

const QString kJoint =
    QStringLiteral("FROM Operation_Lig L JOIN Operation O ON O.F_C = L.F_C AND O.Op = L.Op AND O.Num = L.Num "
                   "LEFT JOIN Fournisseur_Client P ON P.F_C = O.F_C AND P.Code = O.Code ");
const QString kOrdre = QStringLiteral(" ORDER BY O.Date_Op DESC, O.Num DESC");

// The stocked quantity of one kind of document.
QString stocke(const char* fc, const char* op) {
    return QStringLiteral(
               "coalesce((SELECT sum(L.Qte) FROM Operation_Lig L WHERE L.Ref = A.Ref AND L.F_C = '%1' "
               "AND L.Op = '%2' AND L.Stocker = 1), 0)")
        .arg(QLatin1String(fc), QLatin1String(op));
}

} // namespace

QString TF_Article_Operation::SqlListe(const QString& name) {
    const bool fournisseur = name.startsWith(QLatin1Char('F'));
    const QString partenaire = fournisseur
                                   ? QStringLiteral("O.Code AS Code_Fournisseur, P.Nom AS Fournisseur")
                                   : QStringLiteral("O.Code AS Code_Client, P.Nom AS Client");
    const QString prix = fournisseur ? QStringLiteral("L.Prix_Achat, L.Total_Achat")
                                     : QStringLiteral("L.Prix_Vente, L.Total_Vente");
    if (name == QLatin1String("FF") || name == QLatin1String("FA") || name == QLatin1String("CF") ||
        name == QLatin1String("CA"))
        return QStringLiteral("SELECT L.F_C, L.Op, O.Num AS N_Facture, O.Date_Op AS Date_Facture, ") +
               partenaire + QStringLiteral(", L.Qte, ") + prix +
               QStringLiteral(", L.Stocker, O.Valide, O.Livre, O.Verifier ") + kJoint +
               QStringLiteral("WHERE L.Ref = :Ref1 AND L.F_C = '") + name.left(1) +
               QStringLiteral("' AND L.Op = '") + name.mid(1, 1) + QLatin1Char('\'') + kOrdre;
    if (name == QLatin1String("CC") || name == QLatin1String("FC"))
        return QStringLiteral("SELECT L.F_C, L.Op, O.Num AS N_Facture, O.Date_Op AS Date_Facture, L.Qte, ") +
               (fournisseur ? QStringLiteral("P.Nom AS Fournisseur, L.Prix_Achat, ")
                            : QStringLiteral("P.Nom AS Client, ")) +
               QStringLiteral("L.Stocker ") + kJoint + QStringLiteral("WHERE L.Ref = :Ref1 AND L.F_C = '") +
               name.left(1) +
               QStringLiteral(
                   "' AND ((L.Op = 'F' AND coalesce(L.Stocker, 0) = 0) OR (L.Op = 'C' AND L.Stocker = 1))") +
               kOrdre;
    if (name == QLatin1String("Dephasage"))
        return QStringLiteral("SELECT L.F_C, L.Op, L.Num, O.Valide, L.Stocker, O.Date_Op, L.Qte ") + kJoint +
               QStringLiteral("WHERE L.Ref = :Ref1 AND L.Op IN ('F', 'A') "
                              "AND coalesce(O.Valide, 0) <> coalesce(L.Stocker, 0)") +
               kOrdre;
    if (name == QLatin1String("Article"))
        return QStringLiteral("SELECT A.Ref, A.Designation, A.Qte, coalesce(A.Qte, 0) - ") +
               stocke("F", "F") + QStringLiteral(" + ") + stocke("F", "A") + QStringLiteral(" + ") +
               stocke("C", "F") + QStringLiteral(" - ") + stocke("C", "A") +
               QStringLiteral(" AS Qte_Ini FROM Article A WHERE A.Ref = :Ref1");
    return {};
}

TF_Article_Operation::TF_Article_Operation(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Article_Operation"));
    setWindowTitle(QStringLiteral("Historique d'Article"));
    resize(1000, 640);
    auto* v = new QVBoxLayout(this);

    Article = new db::Dataset(this, c1());
    Article->setObjectName(QStringLiteral("Article"));
    Article->setSQL(SqlListe(QStringLiteral("Article")));
    for (const char* n : {"FF", "FA", "CF", "CA", "CC", "FC", "Dephasage"}) {
        auto* d = new db::Dataset(this, c1());
        d->setObjectName(QString::fromLatin1(n));
        d->setSQL(SqlListe(QString::fromLatin1(n)));
        Listes.insert(QString::fromLatin1(n), d);
    }
    connect(Article, &db::Dataset::opened, this, &TF_Article_Operation::afficherArticle);
    for (db::Dataset* d : QList<db::Dataset*>{Article} + Listes.values())
        connect(d, &db::Dataset::openFailed, this,
                [this](const db::DbError& e) { ui::ShowError(e.message(), this); });

    auto* entete = new QHBoxLayout();
    auto champ = [this, entete](const QString& name, const QString& titre) {
        auto* f = new QFormLayout();
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(true);
        f->addRow(titre, e);
        entete->addLayout(f);
        return e;
    };
    ArticleRef = champ(QStringLiteral("ArticleRef"), QStringLiteral("Ref"));
    ArticleDesignation = champ(QStringLiteral("ArticleDesignation"), QStringLiteral("Désignation"));
    ArticleQte = champ(QStringLiteral("ArticleQte"), QStringLiteral("Qte"));
    ArticleQte_Ini = champ(QStringLiteral("ArticleQte_Ini"), QStringLiteral("Qte ini"));
    v->addLayout(entete);

    buildPages();
    v->addWidget(secPC_, 1);

    // Invoice rows by the state of their document (the later rule wins).
    for (const QString& n : {QStringLiteral("FF"), QStringLiteral("CF")}) {
        db::Dataset* d = Listes.value(n);
        Grilles.value(n)->RowStyle = [d](int row) -> const ui::GridStyle* {
            auto val = [d, row](const char* f) {
                const int i = d->fieldNames().indexOf(QString::fromLatin1(f));
                return i < 0 ? 0 : d->valueAt(row, i).toInt();
            };
            const char* style = val("Valide") != 0 ? "Style_Etat_Valider" : "Style_Etat_Non_Valider";
            if (val("Verifier") == 1) style = "Style_Etat_Verifier";
            if (val("Livre") == 1) style = "Style_Livre";
            return ui::sharedGridStyle(QString::fromLatin1(style));
        };
    }
    // Moving on the mismatch list names its document.
    connect(Listes.value(QStringLiteral("Dephasage")), &db::Dataset::currentChanged, this, [this] {
        db::Dataset* d = Listes.value(QStringLiteral("Dephasage"));
        if (d->Active() && !d->IsEmpty())
            Tab5_ = d->FieldByName(QStringLiteral("F_C"))->AsString() +
                    d->FieldByName(QStringLiteral("Op"))->AsString();
    });
}

// The histories, the orders and the mismatches, one tab each.
void TF_Article_Operation::buildPages() {
    secPC_ = new QTabWidget(this);
    secPC_->setObjectName(QStringLiteral("secPC"));
    auto* historiques = new QWidget(secPC_);
    historiques->setObjectName(QStringLiteral("Historiques"));
    auto* g = new QGridLayout(historiques);
    g->addWidget(grille(historiques, QStringLiteral("FF"), QStringLiteral("Facture Fournisseur")), 0, 0);
    g->addWidget(grille(historiques, QStringLiteral("FA"), QStringLiteral("Avoir Fournisseur")), 0, 1);
    g->addWidget(grille(historiques, QStringLiteral("CF"), QStringLiteral("Facture Client")), 1, 0);
    g->addWidget(grille(historiques, QStringLiteral("CA"), QStringLiteral("Avoir Client")), 1, 1);
    secPC_->addTab(historiques, QStringLiteral("Historiques"));
    auto* commandes = new QWidget(secPC_);
    commandes->setObjectName(QStringLiteral("Commandes"));
    auto* hc = new QHBoxLayout(commandes);
    hc->addWidget(grille(commandes, QStringLiteral("CC"), QStringLiteral("Bon de Commande Clients")));
    hc->addWidget(grille(commandes, QStringLiteral("FC"), QStringLiteral("Bon de Commande Fournisseurs")));
    secPC_->addTab(commandes, QStringLiteral("Commandes"));
    auto* dephasage = new QWidget(secPC_);
    dephasage->setObjectName(QStringLiteral("Dephasage"));
    auto* hd = new QHBoxLayout(dephasage);
    hd->addWidget(grille(dephasage, QStringLiteral("Dephasage"), QStringLiteral("Déphasage")));
    secPC_->addTab(dephasage, QStringLiteral("Déphasage"));
}

void TF_Article_Operation::afficherArticle() {
    if (Article->IsEmpty()) return;
    ArticleRef->setText(Article->FieldByName(QStringLiteral("Ref"))->AsString());
    ArticleDesignation->setText(Article->FieldByName(QStringLiteral("Designation"))->AsString());
    ArticleQte->setText(Article->FieldByName(QStringLiteral("Qte"))->AsString());
    ArticleQte_Ini->setText(Article->FieldByName(QStringLiteral("Qte_Ini"))->AsString());
}

QWidget* TF_Article_Operation::grille(QWidget* parent, const QString& liste, const QString& titre) {
    auto* box = new QWidget(parent);
    auto* g = new ui::Grid(box, QStringLiteral("G_") + liste);
    g->setObjectName(QStringLiteral("GG_") + liste);
    g->setToolTip(titre);
    db::Dataset* d = Listes.value(liste);
    const QString p = QStringLiteral("G_") + liste;
    auto col = [g, &p](const QString& champ, const QString& t, int w) {
        ui::GridColumn* c = g->addColumn(p + champ, champ, t);
        c->setReadOnly(true);
        c->setWidth(w);
        return c;
    };
    const bool fournisseur = liste.startsWith(QLatin1Char('F'));
    if (liste == QLatin1String("Dephasage")) {
        col(QStringLiteral("F_C"), QStringLiteral("F_C"), 50)->setSummary(ui::SummaryKind::Count);
        col(QStringLiteral("Op"), QStringLiteral("Op"), 50);
        col(QStringLiteral("Num"), QStringLiteral("N°"), 80);
        col(QStringLiteral("Valide"), QStringLiteral("Valide"), 60);
        col(QStringLiteral("Stocker"), QStringLiteral("Stocker"), 60);
        col(QStringLiteral("Date_Op"), QStringLiteral("Date"), 120);
        col(QStringLiteral("Qte"), QStringLiteral("Qte"), 70);
    } else {
        col(QStringLiteral("N_Facture"), QStringLiteral("N°"), 70)->setSummary(ui::SummaryKind::Count);
        if (liste == QLatin1String("CC") || liste == QLatin1String("FC"))
            col(QStringLiteral("Op"), QStringLiteral("Op"), 40);
        col(QStringLiteral("Date_Facture"), QStringLiteral("Date"), 110);
        col(fournisseur ? QStringLiteral("Fournisseur") : QStringLiteral("Client"),
            fournisseur ? QStringLiteral("Fournisseur") : QStringLiteral("Client"), 150);
        col(QStringLiteral("Qte"), QStringLiteral("Qte"), 60)
            ->setSummary(ui::SummaryKind::Sum, QStringLiteral("####.##"));
        if (liste != QLatin1String("CC")) {
            col(fournisseur ? QStringLiteral("Prix_Achat") : QStringLiteral("Prix_Vente"),
                QStringLiteral("Prix"), 80);
            if (liste != QLatin1String("FC"))
                col(fournisseur ? QStringLiteral("Total_Achat") : QStringLiteral("Total_Vente"),
                    QStringLiteral("Total"), 90)
                    ->setSummary(ui::SummaryKind::Sum);
        }
    }
    g->setFooterVisible(true);
    g->setRowSelect(true);
    g->setDataset(d);
    g->view()->installEventFilter(this);
    connect(g->view(), &QTableView::doubleClicked, this, [this, liste, d] {
        if (liste == QLatin1String("CC") || liste == QLatin1String("FC")) {
            if (d->Active() && !d->IsEmpty())
                Tab5_ = d->FieldByName(QStringLiteral("F_C"))->AsString() +
                        d->FieldByName(QStringLiteral("Op"))->AsString();
        }
        accept();
    });
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLineEdit(titre, box);
    label->setReadOnly(true);
    label->setObjectName(QStringLiteral("L_") + liste);
    v->addWidget(label);
    v->addWidget(g, 1);
    Grilles.insert(liste, g);
    return box;
}

QWidget* TF_Article_Operation::GG_CC() const {
    return Grilles.value(QStringLiteral("CC"));
}

QWidget* TF_Article_Operation::GG_FC() const {
    return Grilles.value(QStringLiteral("FC"));
}

void TF_Article_Operation::Preparer(const QString& ref, int tag) {
    Ref1 = ref;
    Tag_ = tag;
}

void TF_Article_Operation::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Article_Operation::FormShow() {
    if (Tag_ != 1) secPC_->setCurrentIndex(0);
    if (!c1() || !c1()->isOpen()) return;
    // The lists arrive one after the other; the header follows the article.
    for (db::Dataset* d : QList<db::Dataset*>{Article} + Listes.values()) {
        d->Close();
        d->ParamByName(QStringLiteral("Ref1")).setValue(Ref1);
        d->OpenAsync();
    }
    const bool prixAchat = data::Data1 && data::Data1->Afficher_Prix_Achat;
    for (const QString& n : {QStringLiteral("FF"), QStringLiteral("FA")})
        for (const char* f : {"Prix_Achat", "Total_Achat"})
            if (ui::GridColumn* c = Grilles.value(n)->columnOfField(QString::fromLatin1(f)))
                c->setVisible(prixAchat);
    if (ui::GridColumn* c = Grilles.value(QStringLiteral("FC"))->columnOfField(QStringLiteral("Prix_Achat")))
        c->setVisible(prixAchat);
}

bool TF_Article_Operation::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn)
        for (const QString& n :
             {QStringLiteral("FF"), QStringLiteral("FA"), QStringLiteral("CF"), QStringLiteral("CA")})
            if (o == Grilles.value(n)->view()) Tab5_ = n;
    return QDialog::eventFilter(o, e);
}

TF_Historiquie_Article_FC::TF_Historiquie_Article_FC(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Historiquie_Article_FC"));
    setWindowTitle(QStringLiteral("Historique Article"));
    resize(720, 420);
    Q_ = new db::Dataset(this, c1());
    Q_->setObjectName(QStringLiteral("Q"));
    Q_->setSQL(SqlQ());
    m_partenaire = new db::Dataset(this, c1());
    m_partenaire->setObjectName(QStringLiteral("Partenaire"));
    m_partenaire->setSQL(QStringLiteral("SELECT Nom FROM Fournisseur_Client WHERE F_C = :F AND Code = :C"));
    connect(m_partenaire, &db::Dataset::opened, this, [this] {
        Nom->setText(m_partenaire->IsEmpty() ? QString() : m_partenaire->Fields(0)->AsString());
    });
    for (db::Dataset* d : {Q_, m_partenaire})
        connect(d, &db::Dataset::openFailed, this,
                [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    auto* v = new QVBoxLayout(this);
    auto* entete = new QFormLayout();
    Nom = new QLineEdit(this);
    Nom->setObjectName(QStringLiteral("Nom"));
    Nom->setReadOnly(true);
    Ref = new QLineEdit(this);
    Ref->setObjectName(QStringLiteral("Ref"));
    Ref->setReadOnly(true);
    entete->addRow(QStringLiteral("Nom"), Nom);
    entete->addRow(QStringLiteral("Ref"), Ref);
    v->addLayout(entete);
    G_Q = new ui::Grid(this, QStringLiteral("G_Q"));
    auto col = [this](const QString& champ, const QString& t, int w) {
        ui::GridColumn* c = G_Q->addColumn(QStringLiteral("G_Q") + champ, champ, t);
        c->setReadOnly(true);
        c->setWidth(w);
        return c;
    };
    col(QStringLiteral("Op"), QStringLiteral("Op"), 40)->setSummary(ui::SummaryKind::Count);
    col(QStringLiteral("Num"), QStringLiteral("N° Facture"), 90);
    col(QStringLiteral("Date_Op"), QStringLiteral("Date"), 120);
    col(QStringLiteral("Prix_Achat"), QStringLiteral("Prix Achat"), 90);
    col(QStringLiteral("Prix_Vente"), QStringLiteral("Prix Vente"), 90);
    col(QStringLiteral("Qte"), QStringLiteral("Qte"), 70)->setSummary(ui::SummaryKind::Sum);
    G_Q->setFooterVisible(true);
    G_Q->setRowSelect(true);
    G_Q->setDataset(Q_);
    v->addWidget(G_Q, 1);
    auto* h = new QHBoxLayout();
    Prix_Achat = new QCheckBox(QStringLiteral("Prix Achat"), this);
    Prix_Achat->setObjectName(QStringLiteral("Prix_Achat"));
    Consulter = new QPushButton(QStringLiteral("Consulter"), this);
    Consulter->setObjectName(QStringLiteral("Consulter"));
    Fermer = new QPushButton(QStringLiteral("Fermer"), this);
    Fermer->setObjectName(QStringLiteral("Fermer"));
    for (QPushButton* b : {Consulter, Fermer})
        b->setAutoDefault(false);
    h->addWidget(Prix_Achat);
    h->addStretch(1);
    h->addWidget(Consulter);
    h->addWidget(Fermer);
    v->addLayout(h);
    connect(Prix_Achat, &QCheckBox::toggled, this, [this](bool on) {
        if (ui::GridColumn* c = G_Q->columnOfField(QStringLiteral("Prix_Achat"))) c->setVisible(on);
    });
    connect(Consulter, &QPushButton::clicked, this, [this] {
        if (Q_->Active() && !Q_->IsEmpty()) accept();
    });
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
}

QString TF_Historiquie_Article_FC::SqlQ() {
    return QStringLiteral("SELECT O.Num, O.Date_Op, L.Op, L.Ref, L.Prix_Achat, L.Prix_Vente, L.Qte, P.Nom ") +
           kJoint +
           QStringLiteral("WHERE L.Ref = :Ref1 AND L.F_C = :F_C1 AND O.Code = :Code1 AND L.Op IN ('F', 'A') "
                          "AND L.Stocker = 1") +
           kOrdre;
}

void TF_Historiquie_Article_FC::Preparer(const QString& fc, const QString& ref, int code, bool prixAchat) {
    F_C1 = fc;
    Ref1 = ref;
    Code1 = code;
    Prix_Achat->setChecked(prixAchat);
    if (ui::GridColumn* c = G_Q->columnOfField(QStringLiteral("Prix_Achat"))) c->setVisible(prixAchat);
}

void TF_Historiquie_Article_FC::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Historiquie_Article_FC::FormShow() {
    if (!c1() || !c1()->isOpen()) return;
    Q_->Close();
    Q_->ParamByName(QStringLiteral("F_C1")).setValue(F_C1);
    Q_->ParamByName(QStringLiteral("Ref1")).setValue(Ref1);
    Q_->ParamByName(QStringLiteral("Code1")).setValue(Code1);
    Q_->OpenAsync();
    Ref->setText(Ref1);
    m_partenaire->ParamByName(QStringLiteral("F")).setValue(F_C1);
    m_partenaire->ParamByName(QStringLiteral("C")).setValue(Code1);
    m_partenaire->OpenAsync();
}

} // namespace korvel::catalogue
