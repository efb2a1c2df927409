#include "documents/U_Recherche_Operation.h"
#include "data/U_Data1.h"
#include "data/U_Impression_Module.h"
#include "data/U_Layouts.h"
#include "data/U_MainWindowLink.h"
#include "data/U_Parametres_Societe.h"
#include "data/U_Sms.h"
#include "documents/Commandes.h"
#include "documents/DocKind.h"
#include "documents/U_Facture_Route_Info.h"
#include "documents/U_Recherche_Operation_Actions.h"
#include "documents/U_Recherche_Operation_Requete.h"
#include "platform/core/Abort.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Splash.h"
#include "platform/ui/TabArea.h"
#include "platform/ui/TabTheme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel::documents {

using data::Data1;

int TF_Recherche_Operation::Nb_Actualisations = 0;

namespace {
bool g_modeNom = false;

const QString kHorsLimite =
    QStringLiteral("Vous n'êtes pas autorisé de Modifier cette Facture contacter L'administrateur");

int entier(const db::Dataset* d, const char* f) {
    const db::Field* x = d && d->Active() && !d->IsEmpty() ? d->FindField(QString::fromLatin1(f)) : nullptr;
    if (!x || x->IsNull()) return -1;
    bool ok = false;
    const int v = x->AsString().trimmed().toInt(&ok);
    return ok ? v : -1;
}
} // namespace

void TF_Recherche_Operation::PrepareMode(bool ANom) {
    g_modeNom = ANom;
}

void TF_Recherche_Operation::Ouvrir(bool ANom) {
    PrepareMode(ANom);
    data::IMainWindowLink* link = data::mainWindowLink();
    auto* page = link ? qobject_cast<ui::TabArea*>(link->PAGE_PR()) : nullptr;
    if (Data1 && page)
        Data1->Afficher(QStringLiteral("TF_Recherche_Operation"), data::TAffichMode::amPage, page,
                        ANom ? QStringLiteral("Recherche Nom") : QStringLiteral("Recherche"));
}

TF_Recherche_Operation::TF_Recherche_Operation(QWidget* parent) : QWidget(parent) {
    FModeNom = g_modeNom;
    setObjectName(FModeNom ? QStringLiteral("F_Recherche_Operation_Nom")
                           : QStringLiteral("F_Recherche_Operation_Date"));
    setWindowTitle(FModeNom ? QStringLiteral("Recherche Opération Nom")
                            : QStringLiteral("Recherche Opération Date"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    db::Connection* c1 = Data1 ? &Data1->C1 : nullptr;
    // The list and the lines read on a connection of their own: the screen's writes on C1 never wait for
    // them.
    if (Data1 && Data1->C1.isOpen()) {
        m_lecture = std::make_unique<db::Connection>();
        m_lecture->open(Data1->C1Params());
    }
    Operation = new db::Dataset(this, m_lecture.get());
    Operation->setObjectName(QStringLiteral("Operation"));
    Operation_Lig = new db::Dataset(this, m_lecture.get());
    Operation_Lig->setObjectName(QStringLiteral("Operation_Lig"));
    Operation_Lig->setSQL(QStringLiteral(
        "SELECT L.*, A.Designation, A.Marque FROM Operation_Lig L LEFT JOIN Article A ON A.Ref = L.Ref "
        "WHERE L.F_C = :F_C AND L.Op = :Op AND L.Num = :Num ORDER BY L.Date_CR"));
    Liste_Client = new db::Dataset(this, c1);
    Liste_Client->setObjectName(QStringLiteral("Liste_Client"));
    Liste_Client->setSQL(
        QStringLiteral("SELECT F_C, Code, Nom, (Code::text || '  ' || coalesce(Nom, '')) AS Code_Nom "
                       "FROM Fournisseur_Client WHERE F_C = :F_C ORDER BY Nom"));
    connect(Liste_Client, &db::Dataset::opened, this, &TF_Recherche_Operation::remplirNoms);
    Fournisseur_Client = new db::Dataset(this, c1);
    Fournisseur_Client->setObjectName(QStringLiteral("Fournisseur_Client"));
    Fournisseur_Client->setSQL(
        QStringLiteral("SELECT * FROM Fournisseur_Client WHERE F_C = :F_C ORDER BY Nom"));

    buildFiltre();
    buildBoutons();
    buildPages();
    G1->setDataset(Operation);
    G_Lig->setDataset(Operation_Lig);
    ui::ApplyFormTabTheme(secPC);
    connecter();
}

TF_Recherche_Operation::~TF_Recherche_Operation() {
    Operation->CancelOpen();
    Operation_Lig->CancelOpen();
}

QString TF_Recherche_Operation::OldFormName() const {
    return FModeNom ? QStringLiteral("F_Recherche_Operation_Nom")
                    : QStringLiteral("F_Recherche_Operation_Date");
}

TRecherche_Operation_Actions& TF_Recherche_Operation::actions() {
    if (!m_actions) m_actions = std::make_unique<TRecherche_Operation_Actions>(Data1->C1);
    return *m_actions;
}

QList<QCheckBox*> TF_Recherche_Operation::casesTypes() const {
    return {CH_CF, CH_CA, CH_CC, CH_CP, CH_CV, CH_FF, CH_FA, CH_FC, CH_FV};
}

QString TF_Recherche_Operation::utilisateur() const {
    return Data1 ? Data1->currentUser() : QString();
}

void TF_Recherche_Operation::connecter() {
    connect(Label1, &QCheckBox::clicked, this, [this] { coteClique(Label1, QStringLiteral("C")); });
    connect(L_Fournisseur, &QCheckBox::clicked, this,
            [this] { coteClique(L_Fournisseur, QStringLiteral("F")); });
    for (QCheckBox* c : casesTypes())
        connect(c, &QCheckBox::toggled, this, [this] { typeChange(); });
    connect(CH_Periode, &QCheckBox::toggled, this, [this] {
        if (FInShow) return;
        Appliquer_Types();
        Rechercher(true);
    });
    connect(Valider, &QPushButton::clicked, this, &TF_Recherche_Operation::ValiderClick);
    connect(B_Consulter, &QPushButton::clicked, this, &TF_Recherche_Operation::ConsulterClick);
    connect(B_Imprimer, &QPushButton::clicked, this, &TF_Recherche_Operation::ImprimerClick);
    connect(B_Imprimer_Rapide, &QPushButton::clicked, this, &TF_Recherche_Operation::Imprimer_RapideClick);
    connect(B_Modifier_Versement, &QPushButton::clicked, this,
            &TF_Recherche_Operation::Modifier_VersementClick);
    connect(B_Supprimer, &QPushButton::clicked, this, &TF_Recherche_Operation::SupprimerClick);
    connect(B_Envoi_SMS, &QPushButton::clicked, this, &TF_Recherche_Operation::Envoi_SMSClick);
    connect(B_Excel, &QPushButton::clicked, this, &TF_Recherche_Operation::ExcelClick);
    connect(B_Regroupement, &QPushButton::clicked, this, &TF_Recherche_Operation::RegroupementClick);
    connect(B_Grouper_Route, &QPushButton::clicked, this, &TF_Recherche_Operation::Grouper_RouteClick);
    connect(B_Transfert_Commande, &QPushButton::clicked, this,
            &TF_Recherche_Operation::Transfert_CommandeClick);
    connect(G1->view(), &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        const ui::GridColumn* c = G1->columnOfField(G1->sourceFieldName(i.column()));
        if (c && (c->fieldName() == QLatin1String("Livre") || c->fieldName() == QLatin1String("Verifier")))
            return;
        ConsulterClick();
    });
    connect(G1->view(), &QTableView::clicked, this, [this](const QModelIndex& i) {
        const ui::GridColumn* c = G1->columnOfField(G1->sourceFieldName(i.column()));
        if (!c) return;
        if (c->fieldName() == QLatin1String("Livre")) LivreClick();
        if (c->fieldName() == QLatin1String("Verifier")) VerifierClick();
    });
    connect(Operation, &db::Dataset::currentChanged, this, [this] { ligneCourante(); });
    connect(Operation, &db::Dataset::opened, this, [this] {
        if (!m_garde.isEmpty()) Operation->Locate(QStringLiteral("F_C;Op;Num"), m_garde);
        m_garde.clear();
        ligneCourante();
        // The current cell sits in the key columns at the far end: the list still shows from its first
        // column.
        G1->view()->horizontalScrollBar()->setValue(G1->view()->horizontalScrollBar()->minimum());
        if (m_focusApres && G1->view()->isVisible()) G1->view()->setFocus();
        m_focusApres = false;
    });
    connect(Operation, &db::Dataset::dataChanged, this, [this] {
        if (!Operation->Active()) Operation_Lig->Close();
    });
    connect(Nom1->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int code = Nom1->currentText().trimmed().section(QLatin1Char(' '), 0, 0).toInt(&ok);
        if ((ok ? code : 0) != FLoadedCode) Rechercher(true);
    });
    connect(Nom1, qOverload<int>(&QComboBox::activated), this, [this] { Rechercher(true); });
    D2->installEventFilter(this);
    G1->RowStyle = [this](int row) -> const ui::GridStyle* {
        auto v = [this, row](const char* f) {
            const int i = Operation->FindField(QString::fromLatin1(f))
                              ? Operation->FindField(QString::fromLatin1(f))->index()
                              : -1;
            return i < 0 ? 0 : Operation->valueAt(row, i).toInt();
        };
        const ui::GridStyle* s =
            ui::sharedGridStyle(v("Valide") == 0 ? QStringLiteral("Style_Etat_Non_Valider")
                                                 : QStringLiteral("Style_Etat_Valider"));
        if (v("Verifier") == 1) s = ui::sharedGridStyle(QStringLiteral("Style_Etat_Verifier"));
        if (v("Livre") == 1) s = ui::sharedGridStyle(QStringLiteral("Style_Livre"));
        return s;
    };
}

void TF_Recherche_Operation::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

bool TF_Recherche_Operation::eventFilter(QObject* o, QEvent* e) {
    if (o == D2 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Rechercher(true);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TF_Recherche_Operation::FormShow() {
    secPC->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    D1->setDate(today);
    D2->setDate(today);
    FInShow = true;
    CH_Periode->setChecked(!FModeNom);
    FListe_F_C.clear();
    FLoadedCode = -1;
    const bool clients = Data1 && Data1->B_Clients, fournisseurs = Data1 && Data1->B_Fournisseurs;
    for (QCheckBox* c : {Label1, CH_CF, CH_CA, CH_CC, CH_CP, CH_CV})
        c->setEnabled(clients);
    for (QCheckBox* c : {L_Fournisseur, CH_FF, CH_FA, CH_FC, CH_FV})
        c->setEnabled(fournisseurs);
    FInShow = false;
    Choisir_Cote(clients || !fournisseurs ? QStringLiteral("C") : QStringLiteral("F"));
    Appliquer_Types();
    const bool benefice = Data1 && Data1->Affiche_Benefice, totaux = Data1 && Data1->Afficher_Totaux;
    G1->column(QStringLiteral("G_OperationBenefice"))->setVisible(benefice);
    for (const char* n : {"G_OperationNet_a_payer", "G_OperationVersement", "G_OperationRemise"})
        G1->column(QString::fromLatin1(n))->setVisible(totaux);
    if (data::Parametres().SOLDE_TTC())
        G1->column(QStringLiteral("G_OperationNet_a_payer"))->setCaption(QStringLiteral("TTC"));
    if (!FModeNom) Rechercher(false);
    Nom1->setFocus();
}

void TF_Recherche_Operation::coteClique(QCheckBox* box, const QString& cote) {
    if (FInShow) return;
    if (cote == FCote) {
        // The shown side stays chosen.
        FInShow = true;
        box->setChecked(true);
        FInShow = false;
        return;
    }
    Choisir_Cote(cote);
    Appliquer_Types();
    Rechercher(false);
}

void TF_Recherche_Operation::Choisir_Cote(const QString& ACote) {
    const bool avant = FInShow;
    FInShow = true;
    FCote = ACote;
    Label1->setChecked(ACote == QLatin1String("C"));
    L_Fournisseur->setChecked(ACote == QLatin1String("F"));
    const QStringList types = Types_Recherche();
    bool coche = false;
    for (int i = 0; i < types.size(); ++i) {
        QCheckBox* c = casesTypes()[i];
        const bool visible = types[i].startsWith(ACote);
        c->setVisible(visible);
        if (!visible) c->setChecked(false);
        coche = coche || (visible && c->isChecked());
    }
    if (!coche) (ACote == QLatin1String("C") ? CH_CF : CH_FF)->setChecked(true);
    FInShow = avant;
}

void TF_Recherche_Operation::typeChange() {
    if (FInShow) return;
    Appliquer_Types();
    Rechercher(false);
}

void TF_Recherche_Operation::Appliquer_Types() {
    QStringList t;
    const QStringList types = Types_Recherche();
    for (int i = 0; i < types.size(); ++i)
        if (casesTypes()[i]->isEnabled() && casesTypes()[i]->isChecked()) t << types[i];
    FTypes = t.join(QLatin1Char(','));
    F_C = Cote_Des_Types(t);
    Op = Op_Des_Types(t);
    if (!F_C.isEmpty()) {
        G1->column(QStringLiteral("G_OperationTotal_Achat"))->setVisible(F_C == QLatin1String("F"));
        G1->column(QStringLiteral("G_OperationTotal_Vente"))->setVisible(F_C == QLatin1String("C"));
    }
    const bool droit = F_C == QLatin1String("F") ? Data1 && Data1->B_Fournisseurs : Data1 && Data1->B_Clients;
    D1->setEnabled(CH_Periode->isChecked() && droit);
    D2->setEnabled(CH_Periode->isChecked() && droit);
    if (F_C.isEmpty()) {
        Nom1->setEnabled(false);
        Nom1->clearEditText();
    } else {
        Nom1->setEnabled(droit);
        if (F_C != FListe_F_C && Liste_Client->connection()) {
            // The side's partners come without waiting; what is typed meanwhile stays.
            Liste_Client->CancelOpen();
            Liste_Client->Close();
            Liste_Client->ParamByName(QStringLiteral("F_C")).setValue(F_C);
            FListe_F_C = F_C;
            Nom1->clear();
            Nom1->clearEditText();
            Liste_Client->OpenAsync();
        }
    }
    B_Regroupement->setVisible(Commande_Permise(TCommande::Regroupement, t));
    B_Grouper_Route->setVisible(Commande_Permise(TCommande::Grouper_Route, t));
    B_Imprimer_Rapide->setVisible(Commande_Permise(TCommande::Imprimer_Rapide, t));
    B_Supprimer->setVisible(Commande_Permise(TCommande::Supprimer, t));
    B_Transfert_Commande->setVisible(Commande_Permise(TCommande::Transfert, t));
    B_Modifier_Versement->setVisible(Commande_Permise(TCommande::Modifier_Versement, t));
    G1->setMultiSelect(Commande_Permise(TCommande::Multi_Selection, t));
    Operation->CancelOpen();
    Operation->Close();
}

void TF_Recherche_Operation::remplirNoms() {
    const QString tape = Nom1->currentText();
    Nom1->clear();
    const int nom = Liste_Client->FieldByName(QStringLiteral("Code_Nom"))->index();
    const int code = Liste_Client->FieldByName(QStringLiteral("Code"))->index();
    for (int r = 0; r < Liste_Client->RecordCount(); ++r)
        Nom1->addItem(Liste_Client->valueAt(r, nom).toString(), Liste_Client->valueAt(r, code));
    Nom1->setCurrentIndex(-1);
    Nom1->setEditText(tape);
}

void TF_Recherche_Operation::ValiderClick() {
    Rechercher(true);
}

void TF_Recherche_Operation::Rechercher(bool AFocus) {
    bool ok = false;
    const int code = Nom1->currentText().trimmed().section(QLatin1Char(' '), 0, 0).toInt(&ok);
    const int partenaire = ok ? code : 0;
    const QStringList types = FTypes.isEmpty() ? QStringList() : FTypes.split(QLatin1Char(','));
    if (types.isEmpty() || !m_lecture) {
        Operation->CancelOpen();
        Operation->Close();
        FLoadedCode = -1;
        return;
    }
    if (!CH_Periode->isChecked() && partenaire == 0) {
        Operation->CancelOpen();
        Operation->Close();
        FLoadedCode = -1;
        return;
    }
    TRecherche_Criteres k;
    k.Types = types;
    k.Code = partenaire;
    k.Periode = CH_Periode->isChecked();
    k.D1 = D1->date();
    k.D2 = D2->date();
    k.SoldeTTC = data::Parametres().SOLDE_TTC();
    const TRecherche_Requete q = Requete_Liste(k);
    Operation->CancelOpen();
    if (Operation->SQL() != q.sql) Operation->setSQL(q.sql);
    for (const auto& [name, value] : q.params)
        Operation->ParamByName(name).setValue(value);
    FLoadedCode = partenaire;
    secPC->setCurrentWidget(T1);
    m_focusApres = AFocus;
    Operation->OpenAsync();
}

void TF_Recherche_Operation::relireListe() {
    if (!Operation->Active() && !Operation->isExecuting()) return;
    QString fc, op;
    int num = -1;
    if (courant(fc, op, num)) m_garde = {fc, op, num};
    Operation->OpenAsync();
}

bool TF_Recherche_Operation::courant(QString& fc, QString& op, int& num) const {
    if (!Operation->Active() || Operation->IsEmpty() || Operation->RecNo() < 1) return false;
    fc = Operation->FieldByName(QStringLiteral("F_C"))->AsString();
    op = Operation->FieldByName(QStringLiteral("Op"))->AsString();
    num = entier(Operation, "Num");
    return true;
}

void TF_Recherche_Operation::ligneCourante() {
    QString fc, op;
    int num = -1;
    const bool ok = courant(fc, op, num);
    const bool valide = ok && Operation->FieldByName(QStringLiteral("Valide"))->AsInteger() == 1;
    B_Imprimer->setVisible(valide);
    const bool client = fc == QLatin1String("C");
    G_Lig->column(QStringLiteral("G_LigPrix_Vente"))->setVisible(!ok || client);
    G_Lig->column(QStringLiteral("G_LigTotal_Vente"))->setVisible(!ok || client);
    G_Lig->column(QStringLiteral("G_LigPrix_Achat"))->setVisible(ok && !client);
    G_Lig->column(QStringLiteral("G_LigTotal_Achat"))->setVisible(ok && !client);
    ouvrirLignes();
}

void TF_Recherche_Operation::ouvrirLignes() {
    QString fc, op;
    int num = -1;
    if (!courant(fc, op, num)) {
        Operation_Lig->CancelOpen();
        Operation_Lig->Close();
        return;
    }
    Operation_Lig->ParamByName(QStringLiteral("F_C")).setValue(fc);
    Operation_Lig->ParamByName(QStringLiteral("Op")).setValue(op);
    Operation_Lig->ParamByName(QStringLiteral("Num")).setValue(num);
    Operation_Lig->OpenAsync();
}

QStringList TF_Recherche_Operation::typesSelectionnes() const {
    QStringList t;
    if (!Operation->Active()) return t;
    const int fc = Operation->FieldByName(QStringLiteral("F_C"))->index();
    const int op = Operation->FieldByName(QStringLiteral("Op"))->index();
    for (int r : G1->selectedRows())
        t << Operation->valueAt(r, fc).toString().toUpper() + Operation->valueAt(r, op).toString().toUpper();
    return t;
}

QList<int> TF_Recherche_Operation::numerosSelectionnes() const {
    QList<int> n;
    if (!Operation->Active()) return n;
    const int num = Operation->FieldByName(QStringLiteral("Num"))->index();
    for (int r : G1->selectedRows())
        n << Operation->valueAt(r, num).toInt();
    return n;
}

void TF_Recherche_Operation::ConsulterClick() {
    QString fc, op;
    int num = -1;
    if (!courant(fc, op, num)) return;
    const bool valide = Operation->FieldByName(QStringLiteral("Valide"))->AsInteger() == 1;
    const QString proprio = Operation->FieldByName(QStringLiteral("utilisateur"))->AsString();
    if (!valide && proprio.compare(utilisateur(), Qt::CaseInsensitive) != 0 && Operation_Lig->Active() &&
        Operation_Lig->IsEmpty())
        return;
    Data1->Appel_Tab(true, fc + op, num, entier(Operation, "Code"));
}

data::IData_Imprission* TF_Recherche_Operation::ModuleImpression() {
    data::Creer_Module_Impression();
    data::IData_Imprission* p = data::Data_Imprission_Lien();
    if (!p) ui::ShowMessage(MessageEcranAbsent(QStringLiteral("TData_Imprission")), this);
    return p;
}

data::IData_Imprission* TF_Recherche_Operation::PreparerCourante(QString& fc, QString& op, int& num) {
    if (!courant(fc, op, num)) return nullptr;
    data::IData_Imprission* p = ModuleImpression();
    if (p) p->Preparer_Operation(fc, op, num);
    return p;
}

void TF_Recherche_Operation::ImprimerClick() {
    QString fc, op;
    int num = -1;
    data::IData_Imprission* p = PreparerCourante(fc, op, num);
    if (!p) return;
    if (QMenu* m = p->Popup(fc.toUpper() + op.toUpper())) m->popup(QCursor::pos());
}

void TF_Recherche_Operation::Imprimer_RapideClick() {
    if (!Operation->Active()) return;
    data::IData_Imprission* p = ModuleImpression();
    if (!p) return;
    const int fc = Operation->FieldByName(QStringLiteral("F_C"))->index();
    const int op = Operation->FieldByName(QStringLiteral("Op"))->index();
    const int num = Operation->FieldByName(QStringLiteral("Num"))->index();
    const int val = Operation->FieldByName(QStringLiteral("Valide"))->index();
    for (int r : G1->selectedRows()) {
        if (Operation->valueAt(r, val).toInt() != 1) continue;
        p->Preparer_Operation(Operation->valueAt(r, fc).toString(), Operation->valueAt(r, op).toString(),
                              Operation->valueAt(r, num).toInt());
        p->Imprimer_facture_proc(true);
    }
}

void TF_Recherche_Operation::Modifier_VersementClick() {
    QString fc, op;
    int num = -1;
    if (!courant(fc, op, num)) return;
    if (op.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0 ||
        op.compare(QLatin1String("P"), Qt::CaseInsensitive) == 0)
        return;
    if (!Data1->Modifier_Operation_hore_limite && actions().Hors_Limite(fc, op, num)) {
        ui::ShowMessage(kHorsLimite, this);
        Abort();
    }
    std::unique_ptr<QDialog> d = DialogueParNom(QStringLiteral("TF_Versement_Sur_Operation"), this);
    if (!d) return;
    if (!QMetaObject::invokeMethod(d.get(), "setD", Q_ARG(korvel::db::Dataset*, Operation)))
        return ui::ShowMessage(MessageEcranAbsent(QStringLiteral("TF_Versement_Sur_Operation")), this);
    d->exec();
    relireListe();
}

void TF_Recherche_Operation::SupprimerClick() {
    const TSelection_Verdict v = Verifier_Selection(typesSelectionnes(), {"CC", "CP", "FC"});
    if (!v.ok()) {
        ui::ShowMessage(v.message, this);
        Abort();
    }
    if (!ui::Confirm(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"), this))
        return;
    const QList<int> nums = numerosSelectionnes();
    actions().Supprimer_Bons(v.type.left(1), v.type.mid(1, 1), nums);
    G1->view()->clearSelection();
    relireListe();
}

void TF_Recherche_Operation::Envoi_SMSClick() {
    data::Envoyer_Sms_Document(Operation, QStringLiteral("Produits_prêts"), this);
}

void TF_Recherche_Operation::ExcelClick() {
    if (!EcranDisponible(QStringLiteral("TF_T_EXEL"), this)) return;
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_T_EXEL"), this));
    if (!w || !QMetaObject::invokeMethod(w.get(), "sam_ExportGridToXLSX",
                                         Q_ARG(QString, QStringLiteral("Recherche_Operations")),
                                         Q_ARG(korvel::ui::Grid*, G1)))
        ui::ShowMessage(MessageEcranAbsent(QStringLiteral("TF_T_EXEL")), this);
}

void TF_Recherche_Operation::RegroupementClick() {
    bool ok = false;
    const int code = Nom1->currentText().trimmed().section(QLatin1Char(' '), 0, 0).toInt(&ok);
    if (!ok || code == 0 || code != FLoadedCode) {
        ui::ShowMessage(QStringLiteral("Choisir le Nom puis charger ses factures avant le Regroupement"),
                        this);
        Nom1->setFocus();
        Abort();
    }
    const TSelection_Verdict v = Verifier_Selection(typesSelectionnes(), {"CF", "CC", "CP", "FC"});
    if (!v.ok()) {
        ui::ShowMessage(v.message, this);
        Abort();
    }
    if (!ui::Confirm(QStringLiteral("Confirmez le Regroupement ?"), QStringLiteral("Confirmation"), this))
        return;
    const QList<int> rows = G1->selectedRows();
    if (rows.size() <= 1) {
        ui::ShowMessage(QStringLiteral("Nombre Facture <=1"), this);
        Abort();
    }
    const QString fc = v.type.left(1), op = v.type.mid(1, 1);
    QList<int> nums;
    const int iNum = Operation->FieldByName(QStringLiteral("Num"))->index();
    const int iVal = Operation->FieldByName(QStringLiteral("Valide"))->index();
    const int iUser = Operation->FieldByName(QStringLiteral("utilisateur"))->index();
    for (int r : rows) {
        const int num = Operation->valueAt(r, iNum).toInt();
        const QString n = QString::number(num);
        if (Operation->valueAt(r, iVal).toInt() != 1) {
            ui::ShowMessage(QStringLiteral("La Facture N° : ") + n + QStringLiteral(" N'est Pas Valider"),
                            this);
            Abort();
        }
        const QString u = Operation->valueAt(r, iUser).toString();
        if (!Data1->Regroupement_Tous && u.compare(utilisateur(), Qt::CaseInsensitive) != 0) {
            ui::ShowMessage(QStringLiteral("La Facture N° : ") + n + QStringLiteral(" L'utilisateur ") + u +
                                QStringLiteral(" <> ") + utilisateur(),
                            this);
            Abort();
        }
        if (!Data1->Modifier_Operation_hore_limite && actions().Hors_Limite(fc, op, num)) {
            ui::ShowMessage(kHorsLimite, this);
            Abort();
        }
        // The document's editor tab closes: it is about to disappear.
        if (data::IMainWindowLink* link = data::mainWindowLink(); link && link->PAGE_PR()) {
            if (auto* pages = qobject_cast<ui::TabArea*>(link->PAGE_PR())) {
                const QString caption = TabCaption(fc, op, num);
                for (int i = pages->count() - 1; i >= 0; --i)
                    if (pages->captionAt(i) == caption) delete pages->widget(i);
            }
        }
        nums << num;
    }
    if (op.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0 && actions().Produit_En_Avoir(fc, nums)) {
        ui::ShowMessage(QStringLiteral("Produit en Avoir"), this);
        Abort();
    }
    ui::ShowSplash(QStringLiteral("Chargement"));
    struct Fin {
        ~Fin() { ui::HideSplash(); }
    } fin;
    actions().Regrouper(fc, op, nums, code, utilisateur());
    G1->view()->clearSelection();
    m_garde.clear();
    Operation->OpenAsync();
}

void TF_Recherche_Operation::Grouper_RouteClick() {
    const TSelection_Verdict v = Verifier_Selection(typesSelectionnes(), {"CF", "CC", "CP"});
    if (!v.ok()) {
        ui::ShowMessage(v.message, this);
        Abort();
    }
    QString fc, op;
    int num = -1;
    data::IData_Imprission* p = PreparerCourante(fc, op, num);
    if (!p) return;
    const int iNum = Operation->FieldByName(QStringLiteral("Num"))->index();
    const int iVal = Operation->FieldByName(QStringLiteral("Valide"))->index();
    const int iRemise = Operation->FieldByName(QStringLiteral("Remise"))->index();
    data::TFacture_Route_Groupee f;
    f.F_C = fc;
    QList<int> nums;
    for (int r : G1->selectedRows()) {
        if (Operation->valueAt(r, iVal).toInt() != 1) {
            ui::ShowMessage(QStringLiteral("La Facture N° : ") +
                                QString::number(Operation->valueAt(r, iNum).toInt()) +
                                QStringLiteral(" N'est Pas Valider"),
                            this);
            Abort();
        }
        nums << Operation->valueAt(r, iNum).toInt();
        const QVariant remise = Operation->valueAt(r, iRemise);
        if (!remise.isNull()) f.Remise += Money::fromVariant(remise);
    }
    if (nums.isEmpty()) {
        ui::ShowMessage(QStringLiteral("Sélectionner les factures"), this);
        Abort();
    }
    // The kind of the selection, one for all rows.
    f.lignes = actions().Lignes_Route(v.type.mid(1, 1), nums);
    TF_Facture_Route_Info d(this);
    ui::FinishForm(&d);
    d.Num_Facture->setText(Operation->FieldByName(QStringLiteral("Num_Fact"))->AsString());
    d.Date_Facture->setDate(Operation->FieldByName(QStringLiteral("Date_Op"))->AsDateTime().date());
    if (d.exec() != QDialog::Accepted) return;
    f.Num_Facture = d.Num_Facture->text();
    f.Date_Facture = d.Date_Facture->date();
    f.Date_Affichee = d.Date_Facture->text();
    f.Mode_Reglement = d.mode_reglement1->currentText();
    p->Imprimer_Facture_Route_Groupee(f, this);
}

void TF_Recherche_Operation::Transfert_CommandeClick() {
    QString fc, op;
    int num = -1;
    if (!courant(fc, op, num)) return;
    if (op.compare(QLatin1String("C"), Qt::CaseInsensitive) != 0 &&
        op.compare(QLatin1String("P"), Qt::CaseInsensitive) != 0)
        return;
    if (Operation->FieldByName(QStringLiteral("Valide"))->AsInteger() == 1) {
        ui::ShowMessage(QStringLiteral("Dévalider Votre Bon"), this);
        return;
    }
    if (!ui::Confirm(QStringLiteral("Confirmez le Transfert ?"), QStringLiteral("Confirmation"), this))
        return;
    const int n = actions().Transferer(fc, op, num);
    if (n > 0 && fc.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0)
        Data1->Appel_Tab(true, QStringLiteral("CF"), n, entier(Operation, "Code"));
    relireListe();
}

void TF_Recherche_Operation::LivreClick() {
    QString fc, op;
    int num = -1;
    if (!courant(fc, op, num)) return;
    const bool livre = Operation->FieldByName(QStringLiteral("Livre"))->AsInteger() == 1;
    if (livre ? !Data1->Decoche_Livre_Operation : !Data1->Coche_Livre_Operation) return;
    actions().Marquer_Livre(fc, op, num, !livre, utilisateur());
    relireListe();
}

void TF_Recherche_Operation::VerifierClick() {
    QString fc, op;
    int num = -1;
    if (!courant(fc, op, num)) return;
    TF_Verifier v(Data1->C1, this);
    if (v.exec() != QDialog::Accepted) return;
    actions().Marquer_Verifier(fc, op, num, v.choisi());
    relireListe();
}

void TF_Recherche_Operation::Sauvegarder_GridClick() {
    data::TSauvgardeGridStore store(Data1->C1);
    G1->saveTo(store, OldFormName(), windowTitle());
}

void TF_Recherche_Operation::Restaurer_GridClick() {
    data::TSauvgardeGridStore store(Data1->C1);
    G1->restoreFrom(store, OldFormName(), windowTitle(), true);
}

void TF_Recherche_Operation::RefreshFor(const QString& ATable) {
    const bool op = ATable.compare(QLatin1String("Operation"), Qt::CaseInsensitive) == 0;
    const bool lig = ATable.compare(QLatin1String("Operation_Lig"), Qt::CaseInsensitive) == 0;
    const bool fc = ATable.compare(QLatin1String("Fournisseur_Client"), Qt::CaseInsensitive) == 0;
    if (!op && !lig && !fc) return;
    // A tab that is not the active one is hidden.
    const bool cache = !isVisible();
    if (cache) {
        FPerime = true;
        return;
    }
    if (fc && Fournisseur_Client->Active()) data::TDATA_EV::RefreshDataSet(Fournisseur_Client);
    if (op || lig) relireListe();
}

void TF_Recherche_Operation::Actualiser() {
    if (!FPerime) return;
    FPerime = false;
    ++Nb_Actualisations;
    if (Fournisseur_Client->Active()) Fournisseur_Client->Refresh();
    if (Liste_Client->Active()) Liste_Client->Refresh();
    relireListe();
}

// ---- TF_Verifier ----

TF_Verifier::TF_Verifier(db::Connection& c, QWidget* parent) : QDialog(parent), m_c(c) {
    setObjectName(QStringLiteral("F_Verifier"));
    setWindowTitle(QStringLiteral("Verifier"));
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Utilisateur : "), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    utilisateur = new QComboBox(this);
    utilisateur->setObjectName(QStringLiteral("utilisateur"));
    const db::Result r = c.exec(QStringLiteral("SELECT utilisateur FROM utilisateur ORDER BY utilisateur"));
    for (int i = 0; i < r.rowCount(); ++i)
        utilisateur->addItem(r.value(i, 0).toString());
    auto* lMdp = new QLabel(QStringLiteral("Mot de passe : "), this);
    lMdp->setObjectName(QStringLiteral("L_Mdp"));
    Mdp = new QLineEdit(this);
    Mdp->setObjectName(QStringLiteral("Mdp"));
    Mdp->setEchoMode(QLineEdit::Password);
    lay->addWidget(Label1);
    lay->addWidget(utilisateur);
    lay->addWidget(lMdp);
    lay->addWidget(Mdp);
    auto* h = new QHBoxLayout;
    Oui = new QPushButton(QStringLiteral("Oui"), this);
    Oui->setObjectName(QStringLiteral("Oui"));
    Non = new QPushButton(QStringLiteral("Non"), this);
    Non->setObjectName(QStringLiteral("Non"));
    Oui->setAutoDefault(false);
    Non->setAutoDefault(false);
    h->addStretch();
    h->addWidget(Oui);
    h->addWidget(Non);
    lay->addLayout(h);
    connect(Oui, &QPushButton::clicked, this, &TF_Verifier::OuiClick);
    connect(Non, &QPushButton::clicked, this, &QDialog::reject);
}

QString TF_Verifier::choisi() const {
    return utilisateur->currentText();
}

void TF_Verifier::OuiClick() {
    // The check is recorded in the name of a user only once that user's password is known.
    TRecherche_Operation_Actions a(m_c);
    if (!a.Mdp_Utilisateur_Valide(choisi(), Mdp->text())) {
        Mdp->clear();
        ui::ShowMessage(QStringLiteral("Mot de passe incorrect."), this);
        Mdp->setFocus();
        return;
    }
    accept();
}

} // namespace korvel::documents
