#include "printing/U_Data_Imprission.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Impression.h"
#include "data/U_MainWindowLink.h"
#include "platform/ui/MessageBox.h"
#include "printing/U_Data_Imprission_Regles.h"
#include "printing/U_Data_Imprission_Requetes.h"
#include "printing/U_Facture_Route.h"
#include "printing/U_Impression_Sure.h"
#include "printing/U_Imprimer.h"
#include "printing/U_Modeles_Base.h"
#include "printing/U_Style_Impression.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <stdexcept>

namespace korvel::printing {

TData_Imprission* Data_Imprission = nullptr;

namespace {

TData_Imprission::SourceModeles& sourceModeles() {
    static TData_Imprission::SourceModeles s;
    return s;
}

db::Connection* c1() {
    if (!data::Data1) throw std::runtime_error("Module de données absent");
    return &data::Data1->C1;
}

QString texte(const db::Dataset* ds, const QString& field) {
    if (!ds->Active() || ds->IsEmpty()) return {};
    const db::Field* f = ds->FindField(field);
    return f ? f->AsString() : QString();
}

Money argent(const db::Dataset* ds, const QString& field) {
    if (!ds->Active() || ds->IsEmpty()) return {};
    const db::Field* f = ds->FindField(field);
    return f ? f->AsMoney() : Money();
}

} // namespace

TData_Imprission::TData_Imprission(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Data_Imprission"));
    createDatasets();

    R_ = new report::Report(this);
    R_->setObjectName(QStringLiteral("R"));
    connect(R_, &report::Report::previewOpened, this, &TData_Imprission::RPreview);
    connect(R_, &report::Report::afterPrintReport, this, &TData_Imprission::RAfterPrintReport);
    connect(R_, &report::Report::previewClosed, this, &TData_Imprission::RClosePreview);
    for (const QString& name : NomsModeles()) {
        auto* m = new report::Report(this);
        m->setObjectName(name);
    }
    Recharger_Modeles();

    B_Operation = new report::DbReportDataset(QStringLiteral("B_Operation"), Operation_, this);
    B_Fournisseur_Client =
        new report::DbReportDataset(QStringLiteral("B_Fournisseur_Client"), Fournisseur_Client_, this);
    B_Operation_Lig = new report::DbReportDataset(QStringLiteral("B_Operation_Lig"), Operation_Lig_, this);
    for (int i = 1; i <= 10; ++i)
        B_Operation_Lig->setAlias(QStringLiteral("Prix_%1").arg(i, 2, 10, QChar('0')),
                                  QStringLiteral("Prix_%1").arg(i));
    B_Client_Ticket = new report::DbReportDataset(QStringLiteral("B_Client_Ticket"), Client_Ticket_, this);
    B_Article = new report::DbReportDataset(QStringLiteral("B_Article"), nullptr, this);
    B_Societe_Parametres = new report::DbReportDataset(QStringLiteral("B_Societe_Parametres"),
                                                       data::Data1->Societe_Parametres, this);
    StringDS = new report::UserDataset(QStringLiteral("StringDS"), 0, this);
    for (report::ReportDataset* ds : std::initializer_list<report::ReportDataset*>{
             B_Operation, B_Fournisseur_Client, B_Operation_Lig, B_Client_Ticket, B_Article,
             B_Societe_Parametres, StringDS})
        R_->addDataset(ds);

    createMenus();

    Mail_Affectaion.clear();
    Name_File_PDF.clear();
    SAVE_PDF = false;

    data::PrintModuleLink& link = data::printModuleLink();
    link.rapportDeTravail = [this] { return R_; };
    link.preparerSurement = [this](report::Report& r) {
        TStoreModeles store(*c1());
        SafePrintContext ctx;
        ctx.store = &store;
        ctx.workingReport = R_;
        ctx.imprissionName = data::Data1->Imprission_Name;
        ctx.showMessage = [](const QString& text) { ui::ShowError(text); };
        return SafePrepareReport(r, ctx);
    };
    Data_Imprission = this;
    data::setData_Imprission_Lien(this);
}

TData_Imprission::~TData_Imprission() {
    for (QMenu* m :
         {Popup_CF, Popup_CA, Popup_CC, Popup_CP, Popup_CV, Popup_FF, Popup_FA, Popup_FC, Popup_FV})
        delete m;
    for (const QString& name : NomsModeles())
        if (report::Report* m = Modele(name)) UnregisterReportTemplate(m);
    data::PrintModuleLink& link = data::printModuleLink();
    link.rapportDeTravail = nullptr;
    link.preparerSurement = nullptr;
    if (Data_Imprission == this) Data_Imprission = nullptr;
    if (data::Data_Imprission_Lien() == this) data::setData_Imprission_Lien(nullptr);
}

void TData_Imprission::createDatasets() {
    db::Connection* c = c1();
    const auto make = [this, c](const QString& name, const QString& sql) {
        auto* ds = new db::Dataset(this, c);
        ds->setObjectName(name);
        ds->setSQL(sql);
        return ds;
    };
    Operation_ = make(QStringLiteral("Operation"), requetes::Operation());
    Operation_->setUpdateTable(QStringLiteral("Operation"));
    Operation_->setKeyFields(QStringLiteral("F_C;Op;Num"));
    Operation_->setReadOnlyFields(QStringLiteral("Nom;Total_Dette;Nouveau_Solde;Ancien_Solde;Total_G"));
    Fournisseur_Client_ = make(QStringLiteral("Fournisseur_Client"), requetes::Fournisseur_Client());
    Fournisseur_Client_->setUpdateTable(QStringLiteral("Fournisseur_Client"));
    Fournisseur_Client_->setKeyFields(QStringLiteral("F_C;Code"));
    Fournisseur_Client_->setReadOnlyFields(
        QStringLiteral("Activite_1;Dernier_Visite;Credit;Credit_Relation"));
    Fournisseur_Client_->addCalcField(QStringLiteral("Credit_Resultat"), QMetaType::fromType<Money>());
    Fournisseur_Client_->OnCalcFields = [](db::Dataset& ds) {
        const db::Field* rel = ds.FieldByName(QStringLiteral("Code_Relation"));
        const int code = rel->IsNull() ? -1 : rel->AsInteger();
        ds.FieldByName(QStringLiteral("Credit_Resultat"))
            ->setValue(QVariant::fromValue(
                Credit_Resultat(ds.FieldByName(QStringLiteral("Credit"))->AsMoney(),
                                ds.FieldByName(QStringLiteral("Credit_Relation"))->AsMoney(), code)));
    };
    Operation_Lig_ = make(QStringLiteral("Operation_Lig"), requetes::Operation_Lig());
    Facture_Route = make(QStringLiteral("Facture_Route"), requetes::Facture_Route());
    Facture_Route->setUpdateTable(QStringLiteral("Facture_Route"));
    Max_Num = make(QStringLiteral("Max_Num"), requetes::Max_Num());
    Facture_Route_Existe = make(QStringLiteral("Facture_Route_Existe"), requetes::Facture_Route_Existe());

    Client_Ticket_ = new db::Dataset(this);
    Client_Ticket_->setObjectName(QStringLiteral("Client_Ticket"));
    Client_Ticket_->addField(QStringLiteral("Num"), QMetaType::fromType<int>());
    Client_Ticket_->addField(QStringLiteral("Total_Num"), QMetaType::fromType<int>());
    Client_Ticket_->CreateDataSet();
    SMS = new db::Dataset(this);
    SMS->setObjectName(QStringLiteral("SMS"));
    SMS->addField(QStringLiteral("Code"), QMetaType::fromType<int>());
    SMS->addField(QStringLiteral("Mobile"), QMetaType::fromType<QString>());
    SMS->addField(QStringLiteral("Client"), QMetaType::fromType<QString>());
    SMS->CreateDataSet();

    Operation_->AfterOpen = [this](db::Dataset&) { OperationAfterOpen(); };
    Operation_->AfterPost = [this](db::Dataset&) { Facture_Route_Existe->Close(); };
    connect(Operation_, &db::Dataset::stateChanged, this, [this] {
        const bool open = Operation_->Active();
        if (m_operationWasOpen && !open) OperationClosed();
        m_operationWasOpen = open;
    });
}

void TData_Imprission::OperationAfterOpen() {
    const QVariant fc = Operation_->IsEmpty() ? QVariant() : Operation_->FieldByName("F_C")->Value();
    const QVariant op = Operation_->IsEmpty() ? QVariant() : Operation_->FieldByName("Op")->Value();
    const QVariant num = Operation_->IsEmpty() ? QVariant() : Operation_->FieldByName("Num")->Value();
    const QVariant code = Operation_->IsEmpty() ? QVariant() : Operation_->FieldByName("Code")->Value();
    Facture_Route_Existe->Close();
    Facture_Route_Existe->ParamByName(QStringLiteral("F_C")).Value = fc;
    Facture_Route_Existe->ParamByName(QStringLiteral("Op")).Value = op;
    Facture_Route_Existe->ParamByName(QStringLiteral("Num")).Value = num;
    Facture_Route_Existe->Open();
    Fournisseur_Client_->Close();
    Fournisseur_Client_->ParamByName(QStringLiteral("F_C")).Value = fc;
    Fournisseur_Client_->ParamByName(QStringLiteral("Code")).Value = code;
    Fournisseur_Client_->Open();
    Operation_Lig_->Close();
    Operation_Lig_->ParamByName(QStringLiteral("F_C")).Value = fc;
    Operation_Lig_->ParamByName(QStringLiteral("Op")).Value = op;
    Operation_Lig_->ParamByName(QStringLiteral("Num")).Value = num;
    Operation_Lig_->Open();
    // The partner's own print style applies while its document is open.
    styleState().Partenaire_F_C = fc.toString();
    styleState().Partenaire_Code = code.toInt();
}

void TData_Imprission::OperationClosed() {
    Fournisseur_Client_->Close();
    Operation_Lig_->Close();
    styleState().Partenaire_F_C.clear();
    styleState().Partenaire_Code = 0;
}

QString TData_Imprission::F_C1() const {
    return Operation_->ParamByName(QStringLiteral("F_C1")).Value.toString();
}

QString TData_Imprission::Op1() const {
    return Operation_->ParamByName(QStringLiteral("Op1")).Value.toString();
}

int TData_Imprission::Num1() const {
    return Operation_->ParamByName(QStringLiteral("Num1")).Value.toInt();
}

void TData_Imprission::Preparer_Operation(const QString& F_C1, const QString& Op1, int Num1) {
    Operation_->Close();
    Operation_Lig_->Close();
    data::Data1->Mail_F_C = F_C1;
    Operation_->ParamByName(QStringLiteral("F_C1")).Value = F_C1;
    Operation_->ParamByName(QStringLiteral("Op1")).Value = Op1;
    Operation_->ParamByName(QStringLiteral("Num1")).Value = Num1;
}

// --- templates ---

const QStringList& TData_Imprission::NomsModeles() {
    static const QStringList names = {"R_Client_F",
                                      "R_Client_F_NS",
                                      "R_Client_F_Son_Ref",
                                      "R_Client_Stockage",
                                      "R_Client_A",
                                      "R_Client_C",
                                      "R_Client_Bon_Commande",
                                      "R_Fournisseur_F",
                                      "R_Fournisseur_F_Son_Ref",
                                      "R_Fournisseur_Stockage",
                                      "R_Fournisseur_A",
                                      "R_Fournisseur_C",
                                      "R_Bon_Versement",
                                      "R_Facture_Route",
                                      "R_Ticket_S",
                                      "R_Ticket_N",
                                      "R_Ticket_Command",
                                      "R_Client_Ticket",
                                      "R_BARRE_CODE_Roul",
                                      "R_BARRE_CODE_Roul_G",
                                      "R_Ticket_Colis",
                                      "R_Credit",
                                      "R_Listing_Arivage",
                                      "R_Listing_Arivage_Prix_Qte",
                                      "R_Listing_Arivage_XLSX",
                                      "R_Listing_Arivage_Prix_Qte_XLSX",
                                      "R_Listing_Arivage_XLSX_PHOTO",
                                      "R_Etat_Periodique",
                                      "R_Historique_I",
                                      "R_Historique_D",
                                      "R_Etat_104",
                                      "R_Etat_vente",
                                      "R_JOURNAL_VENTES",
                                      "R_JOURNAL_ACHATS",
                                      "R_JOURNAL_AVOIR_ACHATS",
                                      "R_JOURNAL_AVOIR_VENTES",
                                      "R_ETAT_STOCKS",
                                      "R_BALANCE_STOCKS"};
    return names;
}

void TData_Imprission::setSourceModeles(SourceModeles source) {
    sourceModeles() = std::move(source);
}

report::Report* TData_Imprission::Modele(const QString& name) const {
    for (QObject* o : children())
        if (auto* r = qobject_cast<report::Report*>(o); r && r != R_ && r->objectName() == name) return r;
    return nullptr;
}

void TData_Imprission::Recharger_Modeles() {
    for (const QString& name : NomsModeles()) {
        report::Report* m = Modele(name);
        UnregisterReportTemplate(m);
        m->clear();
        const std::optional<QString> xml = sourceModeles() ? sourceModeles()(name) : std::nullopt;
        QString err;
        // A built-in template exists only when its text reads: an empty one would be
        // stored as the user's template.
        if (xml && m->loadFromXml(*xml, &err) && m->pageCount() > 0) {
            m->setObjectName(name);
            RegisterReportTemplate(m);
        }
    }
}

void TData_Imprission::Imprission_save_Store(const QString& Etat, const QString& Name1) {
    data::Data1->Imprission_Name = Name1;
    TStoreModeles store(*c1());
    if (Etat == QLatin1String("Save")) {
        store.save(Name1, R_->toXml());
        return;
    }
    data::IMainWindowLink* link = data::mainWindowLink();
    if (link) link->ShowSplash(QStringLiteral("Chargement du modèle d'impression..."));
    QString err;
    const bool ok = LoadReportTemplate(store, Name1, *R_, &err);
    if (!ok) {
        if (link) link->HideSplash();
        throw std::runtime_error(err.toStdString());
    }
}

void TData_Imprission::Lier_Etiquettes(db::Dataset* source) {
    B_Article->setDataset(source);
}

void TData_Imprission::Charger(const QString& name) {
    Imprission_save_Store(QStringLiteral("Store"), name);
}

void TData_Imprission::Demander_PDF(const QString& name) {
    SAVE_PDF = true;
    Name_File_PDF = name.trimmed();
}

void TData_Imprission::Imprimer_ALL(bool direct, const QString& model) {
    data::Data1->Imprimer_model_ALL(*R_, direct, model);
}

TF_Imprimer* TData_Imprission::Dialogue_Imprimer() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<TF_Imprimer*>(w); d && d->objectName() == QLatin1String("F_Imprimer"))
            return d;
    return nullptr;
}

bool TData_Imprission::Direct_Du_Dialogue() {
    TF_Imprimer* d = Dialogue_Imprimer();
    return d && d->Imprimer_Direct->isChecked();
}

QString TData_Imprission::Montant(const QVariant& v) {
    return Format_Monnaie(Money::fromVariant(v));
}

// --- print procedures ---

namespace {

struct Document {
    QString Num_Fact, Num, Nom, utilisateur, Recu_Livre_Par;
    Money Net_a_payer, Versement;
};

Document lireDocument(const TData_Imprission& m) {
    Document d;
    d.Num_Fact = texte(m.Operation_, QStringLiteral("Num_Fact")).trimmed();
    d.Num = texte(m.Operation_, QStringLiteral("Num"));
    d.Nom = m.Fournisseur_Client_->Active() && !m.Fournisseur_Client_->IsEmpty()
                ? texte(m.Fournisseur_Client_, QStringLiteral("Nom"))
                : texte(m.Operation_, QStringLiteral("Nom"));
    d.utilisateur = texte(m.Operation_, QStringLiteral("utilisateur"));
    d.Recu_Livre_Par = texte(m.Operation_, QStringLiteral("Recu_Livre_Par"));
    d.Net_a_payer = argent(m.Operation_, QStringLiteral("Net_a_payer"));
    d.Versement = argent(m.Operation_, QStringLiteral("Versement"));
    return d;
}

void qrVente(report::Report& r, const Document& d, bool avecNum) {
    if (report::View* q = r.findView(QStringLiteral("QR1")))
        q->Text =
            Texte_QR_Vente({avecNum ? d.Num : d.Num_Fact, d.Nom, d.Net_a_payer, d.Versement, d.utilisateur});
}

void qrStock(report::Report& r, const Document& d, int lignes, bool avoir) {
    if (report::View* q = r.findView(QStringLiteral("QR1")))
        q->Text = Texte_QR_Stock({avoir ? d.Num : d.Num_Fact, d.Nom, lignes, d.Recu_Livre_Par, avoir});
}

int nombreLignes(const db::Dataset* ds) {
    return ds->Active() ? ds->RecordCount() : 0;
}

} // namespace

void TData_Imprission::Imprimer_BL_CF_proc() {
    Charger(QStringLiteral("R_Client_F"));
    const Document d = lireDocument(*this);
    qrVente(*R_, d, false);
    Demander_PDF(QStringLiteral("Facture_Vente_") + d.Num_Fact + QChar('_') + d.Nom);
    Imprimer_ALL(Direct_Du_Dialogue());
}

void TData_Imprission::Imprimer_BL_CF_NS_proc() {
    Charger(QStringLiteral("R_Client_F_NS"));
    const Document d = lireDocument(*this);
    qrVente(*R_, d, false);
    Demander_PDF(QStringLiteral("Facture_Vente_") + d.Num_Fact + QChar('_') + d.Nom);
    Imprimer_ALL(Direct_Du_Dialogue());
}

void TData_Imprission::Imprimer_BL_Son_Ref_CF_proc() {
    Charger(QStringLiteral("R_Client_F_Son_Ref"));
    qrVente(*R_, lireDocument(*this), false);
    Imprimer_ALL(Direct_Du_Dialogue());
}

void TData_Imprission::Imprimer_Destockage_CF_proc() {
    Charger(QStringLiteral("R_Client_Stockage"));
    const Document d = lireDocument(*this);
    qrStock(*R_, d, nombreLignes(Operation_Lig_), false);
    Demander_PDF(QStringLiteral("DESTOKAGE_") + d.Num_Fact + QChar('_') + d.Nom);
    Imprimer_ALL(Direct_Du_Dialogue());
}

void TData_Imprission::Imprimer_Destockage_CA_proc() {
    Charger(QStringLiteral("R_Client_Stockage"));
    const Document d = lireDocument(*this);
    if (report::View* aa = R_->findView(QStringLiteral("AA"))) aa->Text = Texte_Memo_Avoir(d.Num);
    qrStock(*R_, d, nombreLignes(Operation_Lig_), true);
    Imprimer_ALL(Direct_Du_Dialogue());
}

void TData_Imprission::Imprimer_Bon_de_Commande_CF_proc() {
    Charger(QStringLiteral("R_Client_Bon_Commande"));
    Imprimer_ALL(Direct_Du_Dialogue());
}

void TData_Imprission::Imprimer_Facture_CA_proc() {
    Charger(QStringLiteral("R_Client_A"));
    qrVente(*R_, lireDocument(*this), true);
    Imprimer_ALL(Direct_Du_Dialogue());
}

void TData_Imprission::Imprimer_Facture_CC_proc() {
    Charger(QStringLiteral("R_Client_C"));
    Imprimer_ALL(Direct_Du_Dialogue());
}

void TData_Imprission::Imprimer_Facture_FF_proc() {
    Charger(QStringLiteral("R_Fournisseur_F"));
    Imprimer_ALL(Direct_Du_Dialogue());
}

void TData_Imprission::Imprimer_Facture_Son_Ref_FF_proc() {
    Charger(QStringLiteral("R_Fournisseur_F_Son_Ref"));
    Imprimer_ALL(Direct_Du_Dialogue());
}

void TData_Imprission::Imprimer_Destockage_FF_proc() {
    Charger(QStringLiteral("R_Fournisseur_Stockage"));
    Imprimer_ALL(Direct_Du_Dialogue());
}

void TData_Imprission::Imprimer_Facture_FA_proc() {
    Charger(QStringLiteral("R_Fournisseur_A"));
    qrVente(*R_, lireDocument(*this), true);
    Imprimer_ALL(Direct_Du_Dialogue());
}

void TData_Imprission::Imprimer_Facture_FC_proc() {
    Charger(QStringLiteral("R_Fournisseur_C"));
    TF_Imprimer* dlg = Dialogue_Imprimer();
    const bool prixAchat = dlg && dlg->Imprimer_Prix_Achat->isChecked();
    for (const char* name : {"Memo32", "Memo33", "Memo7", "Memo8", "ReportSummary1"}) {
        const report::ObjectRef o = R_->findObject(QString::fromLatin1(name));
        if (o.view)
            o.view->Visible = prixAchat;
        else if (o.band)
            o.band->Visible = prixAchat;
    }
    Imprimer_ALL(Direct_Du_Dialogue());
}

void TData_Imprission::Imprimer_Facture_CV_proc() {
    Charger(QStringLiteral("R_Bon_Versement"));
    Imprimer_ALL(false);
}

namespace {

// What a rebuilt invoice needs of the module: the document in the dialog's line
// order, the common print path, the PDF copy request and the numbering's date and mode.
void facture(TData_Imprission& m, const std::function<void(TImpressionFacture&)>& imprimer) {
    db::Connection* c = c1();
    TStoreModeles store(*c);
    TImpressionFacture p;
    p.c = c;
    p.store = &store;
    p.R = m.R_;
    p.dialog = TData_Imprission::Dialogue_Imprimer();
    p.document = [&m, c, dlg = p.dialog] {
        QString ordre = QStringLiteral("Order by A.Date_CR");
        if (dlg && dlg->LOK_Order->currentIndex() >= 0 &&
            dlg->LOK_Order->currentIndex() < TF_Imprimer::Ordres().size())
            ordre = TF_Imprimer::Ordres().at(dlg->LOK_Order->currentIndex()).second;
        return ChargerFactureDocument(*c, m.F_C1(), m.Op1(), m.Num1(), ordre);
    };
    p.imprimer = [&m](report::Report& r, bool direct, const QString& model) {
        // The module's lists are the ones the printed rows were filled from.
        const TFactureContexte& ctx = factureContexte();
        m.s1 = ctx.s1;
        m.s2 = ctx.s2;
        m.s3 = ctx.s3;
        m.s4 = ctx.s4;
        m.s5 = ctx.s5;
        m.s6 = ctx.s6;
        m.s7 = ctx.s7;
        data::Data1->Imprission_Name = kModeleFactureRoute;
        data::Data1->Imprimer_model_ALL(r, direct, model);
    };
    p.demanderPdf = [&m](const QString& name) { m.Demander_PDF(name); };
    p.numerotation = [&m](const QDate& date, const QString& mode) {
        m.Date_Facture_Route = date;
        m.Date_Facture_Mode_reg = mode;
    };
    data::Data1->Imprission_Name = kModeleFactureRoute;
    imprimer(p);
}

} // namespace

void TData_Imprission::Imprimer_fact_route_proc() {
    facture(*this, [](TImpressionFacture& p) { printing::Imprimer_fact_route_proc(p); });
}

void TData_Imprission::Imprimer_facture_speciale_proc() {
    facture(*this, [](TImpressionFacture& p) { printing::Imprimer_facture_speciale_proc(p); });
}

void TData_Imprission::Imprimer_facture_proc(bool Direct) {
    facture(*this, [Direct](TImpressionFacture& p) { printing::Imprimer_facture_proc(p, Direct); });
}

bool TData_Imprission::Imprimer(const QString& procedure) {
    const auto it = m_procedures.constFind(procedure);
    if (it == m_procedures.cend()) return false;
    (*it)();
    return true;
}

bool TData_Imprission::Verifier_Solde_Max() {
    const Money max = argent(Fournisseur_Client_, QStringLiteral("Solde_Max"));
    const Money nouveau = argent(Operation_, QStringLiteral("Nouveau_Solde"));
    if (Solde_Max_Respecte(max, nouveau)) return true;
    ui::ShowMessage(Message_Solde_Max(max));
    return false;
}

} // namespace korvel::printing
