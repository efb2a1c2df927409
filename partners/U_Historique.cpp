#include "partners/U_Historique.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Impression_Module.h"
#include "data/U_Parametres_Societe.h"
#include "partners/U_Historique_Requete.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportModel.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QEventLoop>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <memory>

namespace korvel::partners {

int TF_Historique::Nb_Actualisations = 0;

namespace {
constexpr int mrAbort = 3;

db::Connection* c1() {
    return data::Data1 ? &data::Data1->C1 : nullptr;
}

QDate aujourdhui() {
    return data::Data1 && data::Data1->C1.isOpen() ? data::Data1->GetDateServer_MSSQL()
                                                   : QDate::currentDate();
}

// Waits, processing events, until no request of the screen's lists runs on the connection.
void attendreConnexion(db::Connection* c) {
    if (!c || !c->isBusy()) return;
    QEventLoop boucle;
    QTimer sonde;
    QObject::connect(&sonde, &QTimer::timeout, &boucle, [&] {
        if (!c->isBusy()) boucle.quit();
    });
    sonde.start(10);
    boucle.exec();
}
} // namespace

TF_Historique::TF_Historique(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Historique"));
    setWindowTitle(QStringLiteral("Historique"));
    resize(1150, 680);

    M_O = new db::Dataset(this);
    M_O->setObjectName(QStringLiteral("M_O"));
    M_O->addField(QStringLiteral("Code"), QMetaType(QMetaType::QString));
    M_O->addField(QStringLiteral("Labelle"), QMetaType(QMetaType::QString));
    M_O->CreateDataSet();
    for (const auto& [c, l] :
         {std::pair{"F", "Historique Fournisseur"}, std::pair{"C", "Historique Client"}}) {
        M_O->Append();
        M_O->FieldByName(QStringLiteral("Code"))->setValue(QString::fromLatin1(c));
        M_O->FieldByName(QStringLiteral("Labelle"))->setValue(QString::fromLatin1(l));
        M_O->Post();
    }
    auto dataset = [this](const char* name) {
        auto* d = new db::Dataset(this, c1());
        d->setObjectName(QString::fromLatin1(name));
        return d;
    };
    Fournisseur_Client = dataset("Fournisseur_Client");
    Fournisseur_Client->setSQL(THistorique_Requete::SqlPartenaires());
    Historique = dataset("Historique");
    Historique_IMP = dataset("Historique_IMP");
    Operation_Non_Valide = dataset("Operation_Non_Valide");
    Operation = dataset("Operation");
    Operation->setSQL(THistorique_Requete::SqlOperation());
    Operation_Lig = dataset("Operation_Lig");
    Operation_Lig->setSQL(THistorique_Requete::SqlLignes());
    // Every list of the screen shares C1 and opens without waiting, one after the
    // other: the lines follow the document once it has arrived.
    connect(Operation, &db::Dataset::opened, this, &TF_Historique::ouvrirLignes);

    buildHaut();
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    auto* pHisto = new QWidget(PC);
    pHisto->setObjectName(QStringLiteral("P_Historique"));
    auto* pNonValide = new QWidget(PC);
    pNonValide->setObjectName(QStringLiteral("P_Non_Valide"));
    auto* pDetail = new QWidget(PC);
    pDetail->setObjectName(QStringLiteral("P_Detail"));
    PC->addTab(pHisto, QStringLiteral("Historique Client"));
    PC->addTab(pNonValide, QStringLiteral("OPÉRATIONS NON VALIDE"));
    PC->addTab(pDetail, QStringLiteral("Détail Facture"));
    buildHistorique(pHisto);
    buildNonValide(pNonValide);
    buildDetail(pDetail);
    layout()->addWidget(PC);
    buildBas();

    connecter();
}

void TF_Historique::connecter() {
    connect(OK, &QPushButton::clicked, this, &TF_Historique::OKClick);
    connect(Excel, &QPushButton::clicked, this, &TF_Historique::ExcelClick);
    connect(Modifier_Versement, &QPushButton::clicked, this, &TF_Historique::Modifier_VersementClick);
    connect(Consulter, &QPushButton::clicked, this, &TF_Historique::ConsulterClick);
    connect(Menu, &QPushButton::clicked, this, &TF_Historique::MenuClick);
    connect(Imprimer, &QPushButton::clicked, this, &TF_Historique::ImprimerClick);
    connect(Imprimer_Detail, &QPushButton::clicked, this, &TF_Historique::Imprimer_DetailClick);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(CH_Client, &QCheckBox::clicked, this, &TF_Historique::CH_ClientClick);
    connect(CH_Fournisseur, &QCheckBox::clicked, this, &TF_Historique::CH_FournisseurClick);
    connect(Nom1, &QComboBox::currentIndexChanged, this, &TF_Historique::Nom1Change);
    connect(G_Historique->view(), &QTableView::doubleClicked, this, &TF_Historique::ConsulterClick);
    connect(G_Historique->view(), &QTableView::clicked, this, &TF_Historique::G_HistoriqueClick);
    connect(G_Non_Valide->view(), &QTableView::doubleClicked, this, &TF_Historique::G_Non_ValideDblClick);
    Historique->AfterScroll = [this](db::Dataset&) { G_HistoriqueFocusedRecordChanged(); };
    connect(Historique, &db::Dataset::opened, this, [this] {
        Historique->First();
        G_HistoriqueFocusedRecordChanged();
    });
    for (db::Dataset* d : {Historique, Operation_Non_Valide, Fournisseur_Client})
        connect(d, &db::Dataset::openFailed, this,
                [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    Fournisseur_Client->AfterOpen = [this](db::Dataset& d) {
        const QSignalBlocker b(Nom1);
        const QVariant garde = PartenaireChoisi() ? QVariant(CodePartenaire()) : QVariant();
        Nom1->clear();
        for (d.First(); !d.Eof(); d.Next())
            Nom1->addItem(d.FieldByName(QStringLiteral("Code_Nom"))->AsString(),
                          d.FieldByName(QStringLiteral("Code"))->AsInteger());
        Nom1->setCurrentIndex(garde.isValid() ? Nom1->findData(garde) : -1);
        if (Nom1->currentIndex() < 0) Nom1->setEditText(QString());
    };
}

TF_Historique::~TF_Historique() = default;

void TF_Historique::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous() || m_shown) return;
    m_shown = true;
    FormShow();
}

bool TF_Historique::soldeTTC() const {
    return data::Parametres().SOLDE_TTC();
}

QString TF_Historique::operationTTC() const {
    if (!soldeTTC() || !c1() || !c1()->isOpen()) return {};
    return data::Appliquer_TTC_Lot(*c1(), data::Parametres().Methode_Prix_Achat());
}

void TF_Historique::FormShow() {
    PC->setCurrentIndex(0);
    if (soldeTTC()) {
        for (ui::Grid* g : {G_Historique, G_Non_Valide})
            if (ui::GridColumn* c = g->columnOfField(QStringLiteral("Net_a_payer")))
                c->setCaption(QStringLiteral("TTC"));
    }
    const QDate d = aujourdhui();
    D1->setDate(QDate(d.year(), 1, 1));
    D2->setDate(d);
    if (Appel) {
        choisirCote(F_C2.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0 ? QStringLiteral("F")
                                                                               : QStringLiteral("C"));
        // The partner's history is read once the partners have arrived.
        if (Fournisseur_Client->connection() && Fournisseur_Client->connection()->isOpen()) {
            auto* once = new QObject(this);
            connect(Fournisseur_Client, &db::Dataset::opened, once, [this, once] {
                delete once;
                setCodePartenaire(Code2.toInt());
                OKClick();
                Nom1->setFocus();
            });
            connect(Fournisseur_Client, &db::Dataset::openFailed, once, [once] { delete once; });
            Fournisseur_Client->OpenAsync();
        }
    } else {
        choisirCote(QStringLiteral("C"));
    }
    Nom1->setFocus();
}

bool TF_Historique::PartenaireChoisi() const {
    return Nom1->currentIndex() >= 0 && Nom1->currentData().isValid();
}

int TF_Historique::CodePartenaire() const {
    return PartenaireChoisi() ? Nom1->currentData().toInt() : -1;
}

void TF_Historique::setCodePartenaire(int code) {
    Nom1->setCurrentIndex(Nom1->findData(code));
}

void TF_Historique::choisirCote(const QString& code) {
    FMajType = true;
    CH_Client->setChecked(code == QLatin1String("C"));
    CH_Fournisseur->setChecked(code == QLatin1String("F"));
    FMajType = false;
    M_O->Locate(QStringLiteral("Code"), {code});
    F_C = code;
    const bool client = code == QLatin1String("C");
    const QString section = QStringLiteral("TF_Historique");
    L_Nom->setText(
        client ? ui::Texte(section, QStringLiteral("L_Nom_Client"), QStringLiteral("Client"))
               : ui::Texte(section, QStringLiteral("L_Nom_Fournisseur"), QStringLiteral("Fournisseur")));
    PC->setTabText(0, client ? ui::Texte(section, QStringLiteral("P_Historique_Client"),
                                         QStringLiteral("Historique Client"))
                             : ui::Texte(section, QStringLiteral("P_Historique_Fournisseur"),
                                         QStringLiteral("Historique Fournisseur")));
    if (data::Data1) {
        OK->setEnabled(client ? data::Data1->B_Clients : data::Data1->B_Fournisseurs);
        data::Data1->Mail_F_C = F_C;
    }
    ouvrirPartenaires();
}

void TF_Historique::ouvrirPartenaires() {
    Historique->Close();
    Fournisseur_Client->ParamByName(QStringLiteral("F_C1")).setValue(F_C);
    if (m_shown && !Appel && Fournisseur_Client->connection() && Fournisseur_Client->connection()->isOpen())
        Fournisseur_Client->OpenAsync();
}

void TF_Historique::CH_ClientClick() {
    if (FMajType) return;
    choisirCote(QStringLiteral("C"));
}

void TF_Historique::CH_FournisseurClick() {
    if (FMajType) return;
    choisirCote(QStringLiteral("F"));
}

void TF_Historique::Nom1Change() {
    Historique->Close();
}

void TF_Historique::OKClick() {
    if (!preparer()) return;
    Historique->OpenAsync();
    Operation_Non_Valide->OpenAsync();
    G_Historique->view()->setFocus();
}

bool TF_Historique::preparer() {
    PC->setCurrentIndex(0);
    Historique->CancelOpen();
    Historique->Close();
    // Partner codes may be negative (the counter's client): only an empty box is no partner.
    if (!PartenaireChoisi() || !Historique->connection()) return false;
    const int code = CodePartenaire();
    int relation = -1;
    if (Fournisseur_Client->Active() && Fournisseur_Client->Locate(QStringLiteral("Code"), {code})) {
        const db::Field* r = Fournisseur_Client->FieldByName(QStringLiteral("Code_Relation"));
        relation = r->IsNull() ? -1 : r->AsInteger();
    }
    m_sqlBase = THistorique_Requete::Sql(soldeTTC(), operationTTC());
    Historique->setSQL(m_sqlBase + THistorique_Requete::OrdreEcran());
    for (const auto& [n, v] :
         THistorique_Requete::Params(F_C, code, relation, D1->date(), D2->date(), Ch1->isChecked()))
        Historique->ParamByName(n).setValue(v);
    Operation_Non_Valide->setSQL(THistorique_Requete::SqlNonValide(soldeTTC(), operationTTC()));
    Operation_Non_Valide->ParamByName(QStringLiteral("F_C1")).setValue(F_C);
    Operation_Non_Valide->ParamByName(QStringLiteral("Code1")).setValue(code);
    return true;
}

void TF_Historique::G_HistoriqueFocusedRecordChanged() {
    if (m_impression) return; // the print holds the connection
    Operation->CancelOpen();
    Operation->Close();
    Operation_Lig->CancelOpen();
    Operation_Lig->Close();
    if (!Historique->Active() || Historique->IsEmpty()) return;
    AFocusedRecordIndex_R = Historique->RecNo() - 1;
    Numero = Historique->FieldByName(QStringLiteral("Numero"))->AsString();
    const THistorique_Numero n = THistorique_Numero::lire(Numero);
    Operation->Close();
    if (!n.valide() || n.soldeInitial()) return;
    // Prices shown follow the document's side: sale prices for a client, purchase ones for a supplier.
    const bool client = n.F_C.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0;
    G_Detail->column(QStringLiteral("G_DetailPrix_Vente"))->setVisible(client);
    G_Detail->column(QStringLiteral("G_DetailTotal_Vente"))->setVisible(client);
    G_Detail->column(QStringLiteral("G_DetailPrix_Achat"))->setVisible(!client);
    G_Detail->column(QStringLiteral("G_DetailTotal_Achat"))->setVisible(!client);
    Operation->ParamByName(QStringLiteral("F_C1")).setValue(n.F_C);
    Operation->ParamByName(QStringLiteral("Op1")).setValue(n.Op);
    Operation->ParamByName(QStringLiteral("Num1")).setValue(n.Num);
    if (Operation->connection() && Operation->connection()->isOpen()) Operation->OpenAsync();
}

void TF_Historique::ouvrirLignes() {
    if (Operation_Lig->master()) return; // the print walks the lines itself
    if (!Operation->Active() || Operation->IsEmpty()) return Operation_Lig->Close();
    for (const char* champ : {"F_C", "Op", "Num"})
        Operation_Lig->ParamByName(QString::fromLatin1(champ))
            .setValue(Operation->FieldByName(QString::fromLatin1(champ))->Value());
    Operation_Lig->OpenAsync();
}

QMenu* TF_Historique::menuDocumentCourant() {
    data::IData_Imprission* m = data::Data_Imprission_Lien();
    if (!m || !Historique->Active() || Historique->IsEmpty()) return nullptr;
    const THistorique_Numero n =
        THistorique_Numero::lire(Historique->FieldByName(QStringLiteral("Numero"))->AsString());
    if (!n.valide() || n.soldeInitial()) return nullptr;
    m->Preparer_Operation(n.F_C, n.Op, n.Num);
    return m->Popup(n.F_C + n.Op);
}

void TF_Historique::G_HistoriqueClick() {
    if (!data::Data_Imprission_Lien() || !Historique->Active() || Historique->IsEmpty()) return;
    QMenu* menu = menuDocumentCourant();
    G_Historique->view()->setContextMenuPolicy(menu ? Qt::CustomContextMenu : Qt::DefaultContextMenu);
    disconnect(G_Historique->view(), &QWidget::customContextMenuRequested, nullptr, nullptr);
    if (menu)
        connect(G_Historique->view(), &QWidget::customContextMenuRequested, menu,
                [menu](const QPoint&) { menu->popup(QCursor::pos()); });
}

void TF_Historique::MenuClick() {
    if (QMenu* menu = menuDocumentCourant()) menu->popup(QCursor::pos());
}

void TF_Historique::ConsulterClick() {
    if (!Operation->Active() || Operation->IsEmpty()) {
        if (Appel) done(mrAbort);
        return;
    }
    const QString code = Operation->FieldByName(QStringLiteral("F_C"))->AsString() +
                         Operation->FieldByName(QStringLiteral("Op"))->AsString();
    const int num = Operation->FieldByName(QStringLiteral("Num"))->AsInteger();
    Num = num;
    if (Appel) {
        // The opener reads the chosen row and opens the document itself.
        done(QDialog::Accepted);
        return;
    }
    const bool valide = Operation->FieldByName(QStringLiteral("Valide"))->AsInteger() == 1;
    const QString auteur = Operation->FieldByName(QStringLiteral("utilisateur"))->AsString();
    const QString moi = data::Data1 ? data::Data1->currentUser() : QString();
    if (!valide && auteur.compare(moi, Qt::CaseInsensitive) != 0 && Operation_Lig->Active() &&
        Operation_Lig->IsEmpty())
        return;
    if (data::Data1) data::Data1->Appel_Tab(true, code, num, CodePartenaire());
}

void TF_Historique::G_Non_ValideDblClick() {
    if (!Operation_Non_Valide->Active() || Operation_Non_Valide->IsEmpty()) {
        if (Appel) done(mrAbort);
        return;
    }
    if (!data::Data1) return;
    data::Data1->Appel_Tab(true,
                           Operation_Non_Valide->FieldByName(QStringLiteral("F_C"))->AsString() +
                               Operation_Non_Valide->FieldByName(QStringLiteral("Op"))->AsString(),
                           Operation_Non_Valide->FieldByName(QStringLiteral("Num"))->AsInteger(),
                           Operation_Non_Valide->FieldByName(QStringLiteral("Code"))->AsInteger());
}

void TF_Historique::Modifier_VersementClick() {
    if (!Historique->Active() || Historique->IsEmpty()) return;
    Numero1 = Historique->FieldByName(QStringLiteral("Numero"))->AsString();
    const THistorique_Numero n = THistorique_Numero::lire(Numero1);
    if (!n.valide() || n.Num == 0 || !Operation->Active() || Operation->IsEmpty()) return;
    const bool horsLimite = data::Data1 && data::Data1->Modifier_Operation_hore_limite != 0;
    if (!THistorique_Requete::ModificationPermise(Operation->FieldByName(QStringLiteral("Date_Op"))->AsDate(),
                                                  aujourdhui(), data::Parametres().nombre_jour_modifier(),
                                                  horsLimite)) {
        ui::ShowMessage(
            QStringLiteral("Vous n'êtes pas autorisé de Modifier cette Facture contacter L'administrateur"),
            this);
        return;
    }
    // The payment window edits the document row that D points at.
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_Versement_Sur_Operation"), this));
    auto* dlg = qobject_cast<QDialog*>(w.get());
    if (!dlg || !QMetaObject::invokeMethod(dlg, "setD", Q_ARG(korvel::db::Dataset*, Operation))) {
        ui::ShowMessage(QStringLiteral("La fenêtre \"Versement Sur Opération\" n'est pas disponible."), this);
        return;
    }
    ui::FinishForm(dlg);
    dlg->exec();
    w.reset();
    OKClick();
}

void TF_Historique::ExcelClick() {
    if (!Historique->Active()) return;
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_T_EXEL"), this));
    if (!w || !QMetaObject::invokeMethod(w.get(), "sam_ExportGridToXLSX",
                                         Q_ARG(QString, QStringLiteral("Historique")),
                                         Q_ARG(korvel::ui::Grid*, G_Historique)))
        ui::ShowMessage(QStringLiteral("L'export Excel n'est pas disponible."), this);
}

void TF_Historique::ImprimerClick() {
    imprimer(QStringLiteral("R_Historique_I"), false);
}

void TF_Historique::Imprimer_DetailClick() {
    imprimer(QStringLiteral("R_Historique_D"), true);
}

void TF_Historique::imprimer(const QString& modele, bool detail) {
    data::IData_Imprission* m = data::Data_Imprission_Lien();
    if (!m || !data::Data1 || !preparer()) return;
    // The print reads the same rows as the grid, oldest first, and waits for them.
    m_impression = true;
    struct Drapeau {
        bool& b;
        ~Drapeau() { b = false; }
    } drapeau{m_impression};
    for (db::Dataset* d : {Operation, Operation_Lig, Operation_Non_Valide})
        d->CancelOpen();
    attendreConnexion(Historique->connection());
    Historique->Open();
    Operation_Non_Valide->Open();
    Historique_IMP->setSQL(m_sqlBase + THistorique_Requete::OrdreImpression());
    for (const db::Param& p : Historique->Params())
        Historique_IMP->ParamByName(p.Name).setValue(p.Value);
    Historique_IMP->Open();
    if (detail) Operation_Lig->setMaster(Historique_IMP, QStringLiteral("F_C;Op;Num"));
    report::Report& R = *m->R();
    m->Imprission_save_Store(QStringLiteral("Store"), modele);
    report::DbReportDataset histo(QStringLiteral("B_Historique"), Historique_IMP);
    report::DbReportDataset lignes(QStringLiteral("B_Operation_Lig_H"), Operation_Lig);
    for (const QString& n : {QStringLiteral("B_Historique"), QStringLiteral("B_Operation_Lig_H")})
        if (report::ReportDataset* ancien = R.findDataset(n)) R.removeDataset(ancien);
    R.addDataset(&histo);
    if (detail) R.addDataset(&lignes);
    struct Rendre {
        TF_Historique* f;
        report::Report& R;
        report::DbReportDataset *h, *l;
        data::IData_Imprission* m;
        bool detail;
        ~Rendre() {
            R.removeDataset(h);
            R.removeDataset(l);
            f->G_Detail->setDataset(f->Operation_Lig);
            m->Affecter_Mail(QString(), QString());
            if (detail) f->Operation_Lig->setMaster(nullptr, QString());
            f->m_impression = false;
            f->Historique->First();
            f->G_HistoriqueFocusedRecordChanged();
        }
    } rendre{this, R, &histo, &lignes, m, detail};
    data::Data1->Mail_F_C = F_C;
    QString email;
    if (Fournisseur_Client->Active() &&
        Fournisseur_Client->Locate(QStringLiteral("Code"), {CodePartenaire()}))
        email = Fournisseur_Client->FieldByName(QStringLiteral("E_mail"))->AsString();
    m->Affecter_Mail(QStringLiteral("Historique"), email);
    const bool client = F_C == QLatin1String("C");
    auto texte = [&R](const char* nom, const QString& t) {
        if (report::View* v = R.findView(QString::fromLatin1(nom))) v->Text = t;
    };
    texte("D11", D1->date().toString(QStringLiteral("dd/MM/yyyy")));
    texte("D22", D2->date().toString(QStringLiteral("dd/MM/yyyy")));
    texte("Four_Cli",
          (client ? QStringLiteral("Client : ") : QStringLiteral("Fournisseur : ")) + Nom1->currentText());
    texte("Achat_Vente", client ? QStringLiteral("Total Vente ") : QStringLiteral("Total Achat "));
    // The detail grid lets go of the lines while the report walks them.
    G_Detail->setDataset(nullptr);
    data::Data1->Imprimer_model_ALL(R, false, QStringLiteral("Normal_1"));
}

void TF_Historique::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Operation"), Qt::CaseInsensitive) == 0 ||
        ATable.compare(QLatin1String("Operation_Lig"), Qt::CaseInsensitive) == 0)
        FPerime = true;
}

void TF_Historique::Actualiser() {
    if (!FPerime) return;
    FPerime = false;
    if (!Historique->Active()) return;
    ++Nb_Actualisations;
    const QString garde = Numero;
    auto* once = new QObject(this);
    connect(Historique, &db::Dataset::opened, once, [this, once, garde] {
        delete once;
        if (!garde.isEmpty()) Historique->Locate(QStringLiteral("Numero"), {garde});
    });
    Historique->OpenAsync();
    if (Operation_Non_Valide->Active()) Operation_Non_Valide->OpenAsync();
}

int TF_Historique::Ouvrir_Pour(const QString& F_C, int Code, QWidget* owner) {
    TF_Historique f(owner);
    f.Appel = true;
    f.F_C2 = F_C;
    f.Code2 = QString::number(Code);
    ui::FinishForm(&f);
    const int r = f.exec();
    if (r != QDialog::Accepted || !data::Data1) {
        if (data::Data1) data::Data1->Appel_Tab(false, QString(), -1, -1);
        return r;
    }
    const THistorique_Numero n = THistorique_Numero::lire(f.Numero);
    bool ok = false;
    const int code = f.Nom1->currentData().toInt(&ok);
    data::Data1->Appel_Tab(true, n.F_C + n.Op, f.Num >= 0 ? int(f.Num) : -1, ok ? code : -1);
    return r;
}

} // namespace korvel::partners
