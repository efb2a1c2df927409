#include "catalogue/U_Production.h"
#include "catalogue/U_Production_Regles.h"
#include "catalogue/U_Select_Lot_Production.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_MainWindowLink.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Result.h"
#include "platform/db/Retry.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TabArea.h"
#include "platform/ui/Translate.h"
#include "shell/U_Confirmer.h"

#include <QComboBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace korvel::catalogue {

namespace {

ui::TabArea* pages() {
    data::IMainWindowLink* l = data::mainWindowLink();
    return l ? qobject_cast<ui::TabArea*>(l->PAGE_PR()) : nullptr;
}

QString texteMontant(const db::Field* f) {
    return f ? f->AsMoney().toString(2) : QString();
}

bool estTable(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

TF_Production::TF_Production(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Production"));
    setWindowTitle(QStringLiteral("Production"));
    setAutoFillBackground(true);
    buildDatasets();
    buildTitre();
    buildEntete();
    buildProduits();
    buildMatieres();

    connect(Valider, &QPushButton::clicked, this, &TF_Production::ValiderClick);
    connect(Recherche, &QToolButton::clicked, this, &TF_Production::RechercheClick);
    connect(Supprimer_Production, &QAction::triggered, this, &TF_Production::Supprimer_ProductionClick);
    connect(Rafraichir, &QAction::triggered, this, &TF_Production::RafraichirClick);
    connect(B_Charger, &QPushButton::clicked, this, &TF_Production::B_ChargerClick);
    connect(B_Ajoutter_Article_Production, &QPushButton::clicked, this,
            &TF_Production::B_Ajoutter_Article_ProductionClick);
    connect(B_Suppriner_Article_Production, &QPushButton::clicked, this,
            &TF_Production::B_Suppriner_Article_ProductionClick);
    connect(Date_Op, &QDateTimeEdit::editingFinished, this, &TF_Production::PosterEntete);
    connect(Qte_Pro, &QLineEdit::editingFinished, this, &TF_Production::PosterEntete);
    connect(Designation_Pro, &QComboBox::activated, this, &TF_Production::PosterEntete);
    Designation_Pro->lineEdit()->installEventFilter(this);
    connecterOuverture();

    for (db::Dataset* ds : {Production, Count1}) {
        connect(ds, &db::Dataset::dataChanged, this, &TF_Production::afficherEntete);
        connect(ds, &db::Dataset::rowChanged, this, &TF_Production::afficherEntete);
        connect(ds, &db::Dataset::stateChanged, this, &TF_Production::afficherEntete);
    }
    for (db::Dataset* ds : {Production_Des, Production_Des_Lig}) {
        connect(ds, &db::Dataset::currentChanged, this, &TF_Production::afficherEtat);
        connect(ds, &db::Dataset::dataChanged, this, &TF_Production::afficherEtat);
    }
}

TF_Production::~TF_Production() {
    supprimerSiVide();
}

db::Connection* TF_Production::connexion() const {
    return Production->connection();
}

bool TF_Production::modeLots() const {
    return data::Parametres().Mode_Lots();
}

void TF_Production::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Production::FormShow() {
    // The order is the number at the end of this screen's tab caption.
    if (ui::TabArea* p = pages()) {
        int i = p->indexOfForm(this);
        if (i < 0) i = p->currentIndex();
        if (i >= 0)
            if (const int n = TProduction_Regles::Numero_De_Legende(p->captionAt(i)); n > 0) Num_Pro = n;
    }
    const bool lots = modeLots();
    for (ui::GridColumn* c : {G_D_Production_ProN_Lot, G_D_Production_ProPeremp, G_Production_Des_LigN_Lot,
                              G_Production_Des_LigPeremp})
        c->setVisible(lots);
    if (!connexion() || !connexion()->isOpen()) return;
    ouvrirTout();
}

// The order opens without holding the screen, in steps: the formulas and the header,
// then the products and the materials (whose quantities are the formula's), then the
// count, so that a screen whose count is open holds the whole order.
void TF_Production::ouvrirTout() {
    for (db::Dataset* ds : {Production, Production_Pro, Production_Des, Count1})
        ds->ParamByName(QStringLiteral("Num_Pro1")).setValue(Num_Pro);
    m_enAttente = 2;
    Article_Production->OpenAsync();
    Production->OpenAsync();
}

void TF_Production::connecterOuverture() {
    auto etape = [this](db::Dataset* ds, auto suite) {
        connect(ds, &db::Dataset::opened, this, [this, suite] {
            if (m_enAttente > 0 && --m_enAttente == 0) (this->*suite)();
        });
    };
    etape(Article_Production, &TF_Production::ouvrirMatieres);
    etape(Production, &TF_Production::ouvrirMatieres);
    for (db::Dataset* ds : {Production_Pro, Production_Des})
        connect(ds, &db::Dataset::opened, this, [this] {
            if (m_enAttente > 0 && --m_enAttente == 0) Count1->OpenAsync();
        });
    connect(Count1, &db::Dataset::opened, this, &TF_Production::afficherEntete);
}

void TF_Production::lierQteProduction() {
    const QVariant qp =
        Article_Production->Lookup(QStringLiteral("Designation_Pro"),
                                   {Production->FieldByName(QStringLiteral("Designation_Pro"))->Value()},
                                   QStringLiteral("Qte_Production"));
    Production_Des->ParamByName(QStringLiteral("Qte_Production"))
        .setValue(QVariant::fromValue(Money::fromVariant(qp)));
}

void TF_Production::ouvrirMatieres() {
    lierQteProduction();
    m_enAttente = 2;
    Production_Pro->OpenAsync();
    Production_Des->OpenAsync();
}

void TF_Production::rafraichirTout() {
    if (!Production->Active()) return ouvrirTout();
    lierQteProduction();
    for (db::Dataset* ds : {Production, Production_Pro, Production_Des, Production_Des_Lig, Count1})
        if (ds->isEditing()) ds->Cancel();
    for (db::Dataset* ds : {Production, Production_Pro, Production_Des, Count1})
        ds->Refresh();
    afficherEntete();
}

bool TF_Production::validee() const {
    return Production->Active() && !Production->IsEmpty() &&
           Production->FieldByName(QStringLiteral("Valide"))->AsInteger() == 1;
}

int TF_Production::nombreLots() const {
    return Count1->Active() && !Count1->IsEmpty() ? Count1->FieldByName(QStringLiteral("count1"))->AsInteger()
                                                  : 0;
}

void TF_Production::RefreshFor(const QString& ATable) {
    if (estTable(ATable, "Production")) {
        data::TDATA_EV::RefreshDataSet(Production);
    } else if (estTable(ATable, "Production_Pro")) {
        data::TDATA_EV::RefreshDataSet(Production_Pro);
    } else if (estTable(ATable, "Production_Des")) {
        data::TDATA_EV::RefreshDataSet(Production_Des);
    } else if (estTable(ATable, "Production_Des_Lig")) {
        data::TDATA_EV::RefreshDataSet(Production_Des_Lig);
        data::TDATA_EV::RefreshDataSet(Count1);
    }
}

void TF_Production::afficherEntete() {
    if (m_affichage) return;
    m_affichage = true;
    struct Fin {
        bool& b;
        ~Fin() { b = false; }
    } fin{m_affichage};
    const bool ligne = Production->Active() && !Production->IsEmpty();
    auto f = [this](const char* n) { return Production->FieldByName(QString::fromLatin1(n)); };
    if (ligne) {
        Num->setText(QString::number(f("Num_Pro")->AsInteger()));
        Date_Op->setDateTime(f("Date_Op")->AsDateTime());
        if (!Designation_Pro->lineEdit()->hasFocus())
            Designation_Pro->setEditText(f("Designation_Pro")->AsString());
        if (!Qte_Pro->hasFocus()) Qte_Pro->setText(texteMontant(f("Qte_Pro")));
        Total_Cout->setText(texteMontant(f("Total_Cout")));
        Frais->setText(texteMontant(f("Frais")));
        Frais_Pro->setText(texteMontant(f("Frais_Pro")));
    }
    if (Article_Production->Active()) {
        const QString texte = Designation_Pro->currentText();
        QStringList noms;
        const int d = Article_Production->fieldNames().indexOf(QStringLiteral("Designation_Pro"));
        for (int i = 0; i < Article_Production->RecordCount(); ++i)
            noms << Article_Production->valueAt(i, d).toString();
        QStringList avant;
        for (int i = 0; i < Designation_Pro->count(); ++i)
            avant << Designation_Pro->itemText(i);
        if (avant != noms) {
            Designation_Pro->clear();
            Designation_Pro->addItems(noms);
        }
        Designation_Pro->setEditText(texte);
    }
    afficherEtat();
}

void TF_Production::afficherEtat() {
    const bool valide = validee();
    const QString section = QStringLiteral("TF_Production");
    Valider->setText(
        valide ? ui::Texte(section, QStringLiteral("Valider_Modifier"), QStringLiteral("Modifier (F12)"))
               : ui::Texte(section, QStringLiteral("Valider"), QStringLiteral("Valider (F12)")));
    Valider->setProperty("imageIndex", valide ? 1 : 3);
    const ui::GridStyle* s =
        ui::sharedGridStyle(valide ? QStringLiteral("Style_Etat_Valider") : QStringLiteral("Style_Default"));
    QPalette pal = palette();
    if (s && s->background.isValid()) {
        pal.setColor(QPalette::Window, s->background);
        for (QWidget* w : {static_cast<QWidget*>(Designation_Pro), static_cast<QWidget*>(Date_Op)}) {
            QPalette p = w->palette();
            p.setColor(QPalette::Base, s->background);
            w->setPalette(p);
        }
    }
    setPalette(pal);
    P_1->setEnabled(nombreLots() <= 0 && !valide);
    bool sansLot = Production_Des->Active() && !Production_Des->IsEmpty() &&
                   Production_Des->FieldByName(QStringLiteral("Qte_Lig"))->AsMoney().isZero();
    B_Ajoutter_Article_Production->setEnabled(!valide && sansLot);
    B_Suppriner_Article_Production->setEnabled(!valide);
    for (ui::GridColumn* c : G_D_Production_Pro->columns()) {
        const QString f = c->fieldName();
        const bool editable =
            f == QLatin1String("N_Lot") || f == QLatin1String("Peremp") || f == QLatin1String("Taxe_tva");
        c->setReadOnly(valide || !editable);
    }
    G_Production_Des->refreshStyles();
}

void TF_Production::PosterEntete() {
    if (m_affichage || !Production->Active() || Production->IsEmpty() || validee()) return;
    auto f = [this](const char* n) { return Production->FieldByName(QString::fromLatin1(n)); };
    const std::optional<Money> q =
        Money::tryParse(Qte_Pro->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
    const QString designation = Designation_Pro->currentText().trimmed();
    const bool change = f("Date_Op")->AsDateTime() != Date_Op->dateTime() ||
                        f("Designation_Pro")->AsString() != designation ||
                        (q && f("Qte_Pro")->AsMoney() != *q);
    if (!change) return;
    try {
        if (!Production->isEditing()) Production->Edit();
        f("Date_Op")->setValue(Date_Op->dateTime());
        f("Designation_Pro")->setValue(designation.isEmpty() ? QVariant() : QVariant(designation));
        if (q) f("Qte_Pro")->setValue(QVariant::fromValue(*q));
        Production->Post();
    } catch (const db::DbError&) {
        // A refused header (a negative quantity) is left as it was.
        if (Production->isEditing()) Production->Cancel();
    }
    afficherEntete();
}

void TF_Production::B_ChargerClick() {
    db::Connection* c = connexion();
    if (!c || !Production->Active() || Production->IsEmpty()) return;
    if (Production->isEditing()) Production->Post();
    // A validated order or one whose materials already hold lots keeps its lines.
    if (validee() || nombreLots() > 0) return;
    TFormule_Production f;
    QList<TLigne_Formule> lignes;
    const QString designation = Production->FieldByName(QStringLiteral("Designation_Pro"))->AsString();
    if (!TProduction_Regles::Lire_Formule(*c, designation, f, lignes)) return;
    const Money q = Production->FieldByName(QStringLiteral("Qte_Pro"))->AsMoney();
    TProduction_Regles::Enregistrer_Chargement(*c, int(Num_Pro), TProduction_Regles::Charger(f, lignes, q));
    rafraichirTout();
}

void TF_Production::B_Ajoutter_Article_ProductionClick() {
    if (!connexion() || !Production_Des->Active() || Production_Des->IsEmpty() || validee()) return;
    if (modeLots())
        choisirLotsFenetre();
    else
        choisirLotsAuto();
}

void TF_Production::choisirLotsFenetre() {
    if (!Production_Des->FieldByName(QStringLiteral("Qte_Lig"))->AsMoney().isZero()) return;
    const QString ref = Production_Des->FieldByName(QStringLiteral("Ref"))->AsString();
    auto* dlg = new TF_Select_Lot_Production(this);
    F_Select_Lot_Production = dlg;
    struct Liberer {
        TF_Select_Lot_Production* d;
        ~Liberer() { delete d; }
    } liberer{dlg};
    dlg->D = Production_Des;
    dlg->Ref1 = ref;
    ui::FinishForm(dlg);
    if (dlg->exec() == QDialog::Accepted) {
        TProduction_Regles::Enregistrer_Lots(*connexion(), int(Num_Pro), ref, dlg->Lots_Choisis());
        Recalculer_Cout();
    }
    data::TDATA_EV::RefreshDataSet(Production_Des);
    data::TDATA_EV::RefreshDataSet(Count1);
    afficherEtat();
}

void TF_Production::choisirLotsAuto() {
    // Each material in turn; the first refusal stops, the materials served keep their lots.
    const db::Result r =
        connexion()->exec(QStringLiteral("SELECT numero, message FROM P_Production_Choix_Auto_Tout(:n)"),
                          {{QStringLiteral("n"), Num_Pro}});
    data::TDATA_EV::RefreshDataSet(Production_Des_Lig);
    Recalculer_Cout();
    data::TDATA_EV::RefreshDataSet(Production_Des);
    data::TDATA_EV::RefreshDataSet(Count1);
    afficherEtat();
    if (r.rowCount() > 0 && r.value(0, 0).toInt() != 0) ui::ShowError(r.value(0, 1).toString(), this);
}

void TF_Production::B_Suppriner_Article_ProductionClick() {
    if (!connexion() || !Production_Des->Active() || Production_Des->IsEmpty() || validee()) return;
    connexion()->exec(
        QStringLiteral("DELETE FROM Production_Des_Lig p USING Production x "
                       "WHERE p.Num_Pro = :n AND p.Ref = :r AND x.Num_Pro = p.Num_Pro "
                       "AND coalesce(x.Valide, 0) = 0"),
        {{QStringLiteral("n"), Num_Pro},
         {QStringLiteral("r"), Production_Des->FieldByName(QStringLiteral("Ref"))->AsString()}});
    data::TDATA_EV::RefreshDataSet(Count1);
    data::TDATA_EV::RefreshDataSet(Production_Des);
    afficherEtat();
}

void TF_Production::Recalculer_Cout() {
    if (!connexion()) return;
    TProduction_Regles::Recalculer_Cout(*connexion(), int(Num_Pro));
    data::TDATA_EV::RefreshDataSet(Production);
    data::TDATA_EV::RefreshDataSet(Production_Pro);
    afficherEntete();
}

void TF_Production::ValiderClick() {
    db::Connection* c = connexion();
    if (!c || !Production->Active() || Production->IsEmpty()) return;
    if (Production->isEditing()) Production->Post();
    if (Production_Pro->isEditing()) Production_Pro->Post();
    const int attendu = Production->FieldByName(QStringLiteral("Valide"))->AsInteger() == 1 ? 1 : 0;
    QString refus;
    try {
        db::runTransaction(*c, [&] {
            c->exec(QStringLiteral("SELECT P_Production_Valider(:n, :a)"),
                    {{QStringLiteral("n"), Num_Pro}, {QStringLiteral("a"), attendu}});
        });
    } catch (const db::DbError& e) {
        if (e.isConnectionLost()) throw;
        refus = e.message().isEmpty() ? QString::fromUtf8(e.what()) : e.message();
    }
    rafraichirTout();
    if (!refus.isEmpty()) ui::ShowError(refus, this);
}

void TF_Production::RechercheClick() {
    Menu_Production->popup(QCursor::pos());
}

void TF_Production::RafraichirClick() {
    rafraichirTout();
}

void TF_Production::Supprimer_ProductionClick() {
    db::Connection* c = connexion();
    if (!c) return;
    rafraichirTout();
    if (validee()) return;
    if (nombreLots() != 0) return ui::ShowMessage(QStringLiteral("Produit Non Supprimer"), this);
    shell::TF_Confirmer conf(this);
    ui::FinishForm(&conf);
    conf.Message1->setText(QStringLiteral("Êtes-vous sûr de Supprimer La Production ? "));
    if (conf.exec() != shell::TF_Confirmer::Yes) return;
    rafraichirTout();
    if (validee() || nombreLots() != 0) return;
    c->exec(QStringLiteral("SELECT P_Production_Supprimer(:n)"), {{QStringLiteral("n"), Num_Pro}});
    m_fermetureAcceptee = true;
    if (ui::TabArea* p = pages())
        if (const int i = p->indexOfForm(this); i >= 0) p->closeTabDirect(i);
}

bool TF_Production::FormCloseQuery() {
    if (m_fermetureAcceptee) return true;
    db::Connection* c = connexion();
    if (!c || !c->isOpen()) return true;
    // A loaded order without lots is deleted at close: the user says so first.
    const db::Result r =
        c->exec(QStringLiteral("SELECT coalesce(p.Valide, 0), "
                               "(SELECT count(*) FROM Production_Des_Lig x WHERE x.Num_Pro = p.Num_Pro), "
                               "(SELECT count(*) FROM Production_Pro x WHERE x.Num_Pro = p.Num_Pro) + "
                               "(SELECT count(*) FROM Production_Des x WHERE x.Num_Pro = p.Num_Pro) "
                               "FROM Production p WHERE p.Num_Pro = :n"),
                {{QStringLiteral("n"), Num_Pro}});
    if (r.rowCount() == 0 || r.value(0, 0).toInt() != 0 || r.value(0, 1).toInt() != 0 ||
        r.value(0, 2).toInt() == 0)
        return m_fermetureAcceptee = true;
    shell::TF_Confirmer conf(this);
    ui::FinishForm(&conf);
    conf.Message1->setText(QStringLiteral("La production N° ") + QString::number(Num_Pro) +
                           QStringLiteral(" n'a pas de lots : elle sera supprimée. Fermer ? "));
    m_fermetureAcceptee = conf.exec() == shell::TF_Confirmer::Yes;
    return m_fermetureAcceptee;
}

void TF_Production::supprimerSiVide() {
    db::Connection* c = connexion();
    if (!c || !c->isOpen() || Num_Pro <= 0) return;
    try {
        c->exec(QStringLiteral("SELECT P_Production_Supprimer(p.Num_Pro) FROM Production p "
                               "WHERE p.Num_Pro = :n AND coalesce(p.Valide, 0) = 0 AND NOT EXISTS "
                               "(SELECT 1 FROM Production_Des_Lig x WHERE x.Num_Pro = p.Num_Pro)"),
                {{QStringLiteral("n"), Num_Pro}});
    } catch (...) {
        // Closing goes on whatever the server says; an order left behind is harmless.
    }
}

bool TF_Production::eventFilter(QObject* o, QEvent* e) {
    if (o == Designation_Pro->lineEdit() && e->type() == QEvent::FocusOut) PosterEntete();
    return QWidget::eventFilter(o, e);
}

} // namespace korvel::catalogue
