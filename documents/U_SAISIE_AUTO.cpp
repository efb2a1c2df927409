#include "documents/U_SAISIE_AUTO.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "documents/U_SAISIE_AUTO_Regles.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TabArea.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace korvel::documents {

namespace {

db::Connection* c1saisie() {
    return data::Data1 ? &data::Data1->C1 : nullptr;
}

} // namespace

TF_SAISIE_AUTO::TF_SAISIE_AUTO(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_SAISIE_AUTO"));
    setWindowTitle(QStringLiteral("SAISIE AUTO"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    Operation = new db::Dataset(this, c1saisie());
    Operation->setObjectName(QStringLiteral("Operation"));
    Operation->setSQL(
        QStringLiteral("SELECT o.*, fc.Categorie FROM Operation o LEFT JOIN Fournisseur_Client fc ON "
                       "fc.F_C = o.F_C AND fc.Code = o.Code WHERE o.F_C = :F_C1 AND o.Op = :Op1 AND "
                       "o.Num = :Num1"));
    Facture_1 = new db::Dataset(this, c1saisie());
    Facture_1->setObjectName(QStringLiteral("Facture_1"));
    // Rows are written by their own statements: the link and the quantity or price.
    Facture_1->setUpdateTable(QStringLiteral("Facture_SAISIE_AUTO"));
    Facture_1->setKeyFields(QStringLiteral("utilisateur;Ref_Four;N_Lot"));
    Facture_1->setReadOnlyFields(
        QStringLiteral("utilisateur;Ref_Four;Designation_Four;Marque_Four;Qte_Four;"
                       "Prix_Achat_Four;Ref_OR_Four;N_Lot;Taxe_tva;Date_heur;Date_CR"));
    Facture_1->BeforePost = [this](db::Dataset& d) { ecrireLigne(d); };
    Facture_1->AfterPost = [this](db::Dataset&) { QTimer::singleShot(0, this, &TF_SAISIE_AUTO::REch); };
    buildEntete();
    buildGrille();
    buildListes();
    buildMenu();
    G_Facture->setDataset(Facture_1);
    connecter();
    connecterListes();
    connecterLookup();
}

void TF_SAISIE_AUTO::connecter() {
    connect(B_Transfer, &QPushButton::clicked, this, &TF_SAISIE_AUTO::B_TransferClick);
    connect(B_Integrer_Tous, &QPushButton::clicked, this, &TF_SAISIE_AUTO::B_Integrer_TousClick);
    connect(B_Vider, &QPushButton::clicked, this, &TF_SAISIE_AUTO::B_ViderClick);
    connect(Perlion, &QPushButton::clicked, this, &TF_SAISIE_AUTO::PerlionClick);
    // Until the search or "Stock Null" first changes, the list holds all the user's rows.
    connect(Recherche1, &QLineEdit::textChanged, this, [this] {
        m_filtre = true;
        REch();
    });
    connect(Stock_Null, &QCheckBox::toggled, this, [this] {
        m_filtre = true;
        REch();
    });
    connect(NET_A_PAYER, &QDoubleSpinBox::valueChanged, this, &TF_SAISIE_AUTO::NET_A_PAYERPropertiesChange);
    connect(Remise, &QDoubleSpinBox::valueChanged, this, &TF_SAISIE_AUTO::NET_A_PAYERPropertiesChange);
    connect(Facture_1, &db::Dataset::opened, this, &TF_SAISIE_AUTO::NET_A_PAYERPropertiesChange);
    connect(Operation, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    G_Facture->RowStyle = [this](int row) -> const ui::GridStyle* {
        const auto v = [&](const char* f) {
            return Facture_1->valueAt(row, Facture_1->FieldByName(QString::fromLatin1(f))->index());
        };
        if (v("Ref").isNull() ||
            v("Ref").toString().compare(v("Ref_Four").toString(), Qt::CaseInsensitive) != 0)
            return nullptr;
        const double stock = Money::fromVariant(v("Prix_Achat_Stock")).toDouble();
        const double four = Money::fromVariant(v("Prix_Achat_Four")).toDouble();
        return ui::sharedGridStyle(stock > four && stock > 0 ? QStringLiteral("Style_Etat_Valider")
                                                             : QStringLiteral("Style_Livre"));
    };
}

QString TF_SAISIE_AUTO::utilisateur() const {
    if (!data::Data1 || !data::Data1->utilisateur->Active()) return {};
    return data::Data1->utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString();
}

bool TF_SAISIE_AUTO::lots() const {
    return m_fc.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0 && data::Parametres().Mode_Lots();
}

bool TF_SAISIE_AUTO::D_Facture_1() const {
    return G_Facture->dataset() == Facture_1;
}

void TF_SAISIE_AUTO::lireCible() {
    // The document is named by the tab's caption: "SAISIE_AUTO " + F_C + Op + Num.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<ui::TabArea*>(w)) {
            const int i = tabs->indexOfForm(this);
            const QString t = i >= 0 ? tabs->tabText(i) : QString();
            if (t.startsWith(QLatin1String("SAISIE_AUTO ")) && t.size() > 14) {
                Operation->ParamByName(QStringLiteral("F_C1")).setValue(t.mid(12, 1));
                Operation->ParamByName(QStringLiteral("Op1")).setValue(t.mid(13, 1));
                Operation->ParamByName(QStringLiteral("Num1")).setValue(t.mid(14).trimmed().toInt());
            }
            break;
        }
    m_fc = Operation->ParamByName(QStringLiteral("F_C1")).Value.toString();
    m_op = Operation->ParamByName(QStringLiteral("Op1")).Value.toString();
    m_num = Operation->ParamByName(QStringLiteral("Num1")).Value.toInt();
}

void TF_SAISIE_AUTO::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!m_montre) {
        m_montre = true;
        FormShow();
    }
}

void TF_SAISIE_AUTO::FormShow() {
    lireCible();
    G_Facture->column(QStringLiteral("G_FactureN_Lot"))->setVisible(lots());
    G_Facture->column(QStringLiteral("G_FactureTaxe_tva"))->setVisible(lots());
    if (c1saisie() && c1saisie()->isOpen()) {
        // The header waits behind a document another workstation is saving: not the screen.
        Operation->OpenAsync();
        REch();
        if (db::Dataset* sites = data::Data1->Sites_Recherche; sites && !sites->Active())
            sites->OpenAsync();
        else
            remplirSites();
    }
    Recherche1->setFocus();
}

void TF_SAISIE_AUTO::REch() {
    if (!c1saisie() || !c1saisie()->isOpen()) return;
    if (Facture_1->isEditing()) return;
    const db::QueryPart q =
        TSaisie_Auto::SqlFacture_1(utilisateur(), Recherche1->text(), Stock_Null->isChecked() || !m_filtre);
    if (q.sql != Facture_1->SQL()) Facture_1->setSQL(q.sql);
    for (const auto& [name, value] : q.params)
        Facture_1->ParamByName(name).setValue(value);
    Facture_1->OpenAsync();
}

void TF_SAISIE_AUTO::NET_A_PAYERPropertiesChange() {
    double total = 0;
    if (Facture_1->Active()) {
        const int i = Facture_1->FieldByName(QStringLiteral("Montant"))->index();
        for (int r = 0; r < Facture_1->RecordCount(); ++r)
            total += Money::fromVariant(Facture_1->valueAt(r, i)).toDouble();
    }
    m_diff = TSaisie_Auto::Diff(NET_A_PAYER->value(), total, Remise->value());
    DIFF->setText(QString::number(m_diff, 'f', 2));
    DIFF->setStyleSheet(TSaisie_Auto::DiffJuste(m_diff) ? QStringLiteral("QLabel { background: lime; }")
                                                        : QStringLiteral("QLabel { background: #FF5353; }"));
}

void TF_SAISIE_AUTO::ecrireLigne(db::Dataset& d) {
    const QString u = d.FieldByName(QStringLiteral("utilisateur"))->OldValue().toString();
    const QString ref = d.FieldByName(QStringLiteral("Ref_Four"))->OldValue().toString();
    const QString lot = d.FieldByName(QStringLiteral("N_Lot"))->OldValue().toString();
    const db::Field* q = d.FieldByName(QStringLiteral("Qte_Four"));
    const db::Field* p = d.FieldByName(QStringLiteral("Prix_Achat_Four"));
    if (Money::fromVariant(q->Value()) != Money::fromVariant(q->OldValue()) ||
        Money::fromVariant(p->Value()) != Money::fromVariant(p->OldValue()))
        c1saisie()->exec(
            QStringLiteral("UPDATE Facture_SAISIE_AUTO SET Qte_Four = :q, Prix_Achat_Four = :p WHERE "
                           "utilisateur = :u AND Ref_Four = :r AND N_Lot = :l"),
            {{QStringLiteral("q"), q->Value()},
             {QStringLiteral("p"), p->Value()},
             {QStringLiteral("u"), u},
             {QStringLiteral("r"), ref},
             {QStringLiteral("l"), lot}});
    const QString nouvelle = d.FieldByName(QStringLiteral("Ref_Four"))->AsString();
    if (nouvelle != ref) {
        const QString refus = TSaisie_Auto::Lier(*c1saisie(), u, ref, lot, nouvelle);
        if (!refus.isEmpty()) throw db::DbError(refus);
    }
}

void TF_SAISIE_AUTO::B_Integrer_TousClick() {
    if (!os::IsSelfTestRun() &&
        !ui::Confirm(QStringLiteral("Confirmez l'Intégration ?"), QStringLiteral("Confirmation"), this))
        return;
    G_Facture->setDataset(nullptr);
    const auto remettre = qScopeGuard([this] {
        G_Facture->setDataset(Facture_1);
        REch();
    });
    TSaisie_Auto::AjouterTous(*c1saisie(), utilisateur());
    if (!os::IsSelfTestRun()) ui::ShowMessage(QStringLiteral("T E R M I N E R"), this);
}

void TF_SAISIE_AUTO::B_TransferClick() {
    if (!Recherche1->text().isEmpty()) Recherche1->clear();
    lireCible();
    TSaisie_Auto::TCible c;
    c.f_c = m_fc;
    c.op = m_op;
    c.num = m_num;
    c.lots = lots();
    c.avecPrix = Avec_Taux1->isChecked();
    c.prixUtilises = data::Prix_Utilises(data::Parametres().Nombre_Prix());
    const QString refus = TSaisie_Auto::Transferer(*c1saisie(), utilisateur(), c);
    if (!refus.isEmpty()) return ui::ShowMessage(refus, this);
    if (os::IsSelfTestRun()) return;
    ui::ShowMessage(QStringLiteral("T E R M I N E R ."), this);
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<ui::TabArea*>(w)) {
            const int i = tabs->indexOfForm(this);
            if (i >= 0) QTimer::singleShot(0, tabs, [tabs, i] { tabs->closeTabDirect(i); });
            return;
        }
}

void TF_SAISIE_AUTO::B_ViderClick() {
    if (!ui::Confirm(QStringLiteral("Supprimer TOUTES les lignes en attente, pour cet utilisateur ?"),
                     QStringLiteral("Confirmation"), this))
        return;
    TSaisie_Auto::Vider(*c1saisie(), utilisateur());
    REch();
    QDir d(QDir(os::dataRoot()).filePath(QStringLiteral("ZOLI_DOC/Perlion")));
    for (const QString& f : d.entryList(QDir::Files | QDir::Hidden))
        d.remove(f);
}

void TF_SAISIE_AUTO::PerlionClick() {
    if (Operation->Active() && Operation->isEditing()) {
        try {
            Operation->Post();
        } catch (const std::exception&) {
            // The header is saved when it can: the analysis does not depend on it.
        }
    }
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_PERLION"), this));
    if (auto* d = qobject_cast<QDialog*>(w.get())) {
        d->setProperty("Table_Cible", QStringLiteral("Facture_SAISIE_AUTO"));
        ui::FinishForm(d);
        if (d->exec() == QDialog::Accepted) REch();
    }
}

} // namespace korvel::documents
