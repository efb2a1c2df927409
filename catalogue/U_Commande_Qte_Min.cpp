#include "catalogue/U_Commande_Qte_Min.h"
#include "catalogue/U_Commande_Qte_Min_Commande.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberInput.h"
#include "platform/ui/ScreenKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::catalogue {

namespace {

db::Connection* c1() {
    return data::Data1 ? &data::Data1->C1 : nullptr;
}

} // namespace

TF_Commande_Qte_Min::TF_Commande_Qte_Min(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Commande_Qte_Min"));
    setWindowTitle(QStringLiteral("Commande Fournisseur"));
    Q_ = new db::Dataset(this, c1());
    Q_->setObjectName(QStringLiteral("Q"));
    Q_->setSQL(TCommande_Qte_Min::SqlDernierAchat());
    Article_ = new db::Dataset(this, c1());
    Article_->setObjectName(QStringLiteral("Article"));
    Article_->setSQL(QStringLiteral("SELECT Ref, Designation, Marque FROM Article WHERE Ref = :Ref1"));
    Fournisseur_Client = new db::Dataset(this, c1());
    Fournisseur_Client->setObjectName(QStringLiteral("Fournisseur_Client"));
    Fournisseur_Client->setSQL(QStringLiteral(
        "SELECT Code, Nom, Code::text || '  ' || coalesce(Nom::text, '') AS Code_Nom FROM Fournisseur_Client "
        "WHERE F_C = :F_C1 ORDER BY Nom"));
    Fournisseur_Client->ParamByName(QStringLiteral("F_C1")).setValue(QStringLiteral("F"));

    auto* v = new QVBoxLayout(this);
    auto* titre = new QLabel(QStringLiteral("Commande Fournisseur"), this);
    titre->setObjectName(QStringLiteral("L_Titre"));
    QFont f = titre->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titre->setFont(f);
    v->addWidget(titre);
    auto* form = new QFormLayout();
    L_Ref_ = new QLabel(this);
    L_Ref_->setObjectName(QStringLiteral("L_Ref"));
    L_Designation = new QLabel(this);
    L_Designation->setObjectName(QStringLiteral("L_Designation"));
    L_Marque = new QLabel(this);
    L_Marque->setObjectName(QStringLiteral("L_Marque"));
    Fournisseur_ClientCode = new QComboBox(this);
    Fournisseur_ClientCode->setObjectName(QStringLiteral("Fournisseur_ClientCode"));
    Fournisseur_ClientCode->setMinimumWidth(260);
    Qte = new QLineEdit(this);
    Qte->setObjectName(QStringLiteral("Qte"));
    ui::setNumberInput(Qte);
    form->addRow(QStringLiteral("Ref       : "), L_Ref_);
    form->addRow(QStringLiteral("Article : "), L_Designation);
    form->addRow(QStringLiteral("Marque : "), L_Marque);
    form->addRow(QStringLiteral("Fournisseur : "), Fournisseur_ClientCode);
    form->addRow(QStringLiteral("Qte : "), Qte);
    v->addLayout(form);
    auto* bas = new QFormLayout();
    L_Date_Dernier_Achat = new QLabel(this);
    L_Date_Dernier_Achat->setObjectName(QStringLiteral("L_Date_Dernier_Achat"));
    L_Qte_Dernier_Achat = new QLabel(this);
    L_Qte_Dernier_Achat->setObjectName(QStringLiteral("L_Qte_Dernier_Achat"));
    bas->addRow(QStringLiteral("Date Dernier Achat"), L_Date_Dernier_Achat);
    bas->addRow(QStringLiteral("Qte"), L_Qte_Dernier_Achat);
    v->addLayout(bas);
    auto* h = new QHBoxLayout();
    OK = ui::button(this, QStringLiteral("OK"), QStringLiteral("OK"));
    h->addStretch(1);
    h->addWidget(OK);
    v->addLayout(h);
    connect(OK, &QPushButton::clicked, this, &TF_Commande_Qte_Min::OKClick);
    for (db::Dataset* d : {Q_, Article_, Fournisseur_Client}) {
        connect(d, &db::Dataset::opened, this, [this] {
            if (m_attendus > 0 && --m_attendus == 0) remplir();
        });
        connect(d, &db::Dataset::openFailed, this, [this](const db::DbError& e) {
            m_attendus = 0;
            ui::ShowError(e.message(), this);
        });
    }
}

void TF_Commande_Qte_Min::Preparer(const QString& code, std::optional<int>) {
    Code_Four = code;
}

void TF_Commande_Qte_Min::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Commande_Qte_Min::FormShow() {
    if (!c1() || !c1()->isOpen()) return;
    // The boxes are filled once the last purchase, the article and the suppliers have
    // arrived; "OK" waits for them.
    OK->setEnabled(false);
    m_attendus = 2;
    Q_->Close();
    Q_->OpenAsync();
    if (!Article_->Active() && Article_->hasParam(QStringLiteral("Ref1"))) {
        Article_->ParamByName(QStringLiteral("Ref1")).setValue(L_Ref_->text());
        ++m_attendus;
        Article_->OpenAsync();
    }
    Fournisseur_Client->Close();
    Fournisseur_Client->OpenAsync();
    Qte->setFocus();
}

bool TF_Commande_Qte_Min::Charge() const {
    return m_shown && m_attendus == 0 && OK->isEnabled();
}

void TF_Commande_Qte_Min::remplir() {
    OK->setEnabled(true);
    if (Article_->Active() && !Article_->IsEmpty()) {
        L_Designation->setText(Article_->FieldByName(QStringLiteral("Designation"))->AsString());
        L_Marque->setText(Article_->FieldByName(QStringLiteral("Marque"))->AsString());
    }
    Fournisseur_ClientCode->clear();
    Fournisseur_ClientCode->addItem(QString(), QVariant());
    for (Fournisseur_Client->First(); !Fournisseur_Client->Eof(); Fournisseur_Client->Next())
        Fournisseur_ClientCode->addItem(
            Fournisseur_Client->FieldByName(QStringLiteral("Code_Nom"))->AsString(),
            Fournisseur_Client->FieldByName(QStringLiteral("Code"))->AsInteger());
    // The supplier given, else the one of the last purchase.
    QVariant code;
    if (!Code_Four.trimmed().isEmpty())
        code = Code_Four.trimmed().toInt();
    else if (!Q_->IsEmpty())
        code = Q_->FieldByName(QStringLiteral("Code_Fournisseur"))->Value();
    const int i = code.isNull() ? -1 : Fournisseur_ClientCode->findData(code.toInt());
    Fournisseur_ClientCode->setCurrentIndex(std::max(i, 0));
    const QString qte =
        Q_->IsEmpty() ? QStringLiteral("0") : Q_->FieldByName(QStringLiteral("Qte"))->AsString();
    if (Q_->IsEmpty()) {
        L_Date_Dernier_Achat->clear();
        L_Qte_Dernier_Achat->clear();
    } else {
        L_Date_Dernier_Achat->setText(Q_->FieldByName(QStringLiteral("Date_Derniere_Achat"))
                                          ->AsDate()
                                          .toString(QStringLiteral("dd/MM/yyyy")));
        L_Qte_Dernier_Achat->setText(qte);
    }
    // A quantity typed while the lists were read stays.
    if (Qte->isModified()) return;
    Qte->setText(qte);
    Qte->setFocus();
    Qte->selectAll();
}

void TF_Commande_Qte_Min::OKClick() {
    Num_Commande = -1;
    const QVariant code = Fournisseur_ClientCode->currentData();
    const QString qte = ui::numberText(Qte->text());
    // Closed in every case; a line only with a supplier and a quantity other than 0.
    if (!code.isNull() && !qte.isEmpty() && qte != QLatin1String("0") && data::Data1) {
        const Money last = Q_->Active() && !Q_->IsEmpty()
                               ? Q_->FieldByName(QStringLiteral("Prix_Achat"))->AsMoney()
                               : Money();
        const QString ref = Article_->Active() && !Article_->IsEmpty()
                                ? Article_->FieldByName(QStringLiteral("Ref"))->AsString()
                                : L_Ref_->text();
        const std::optional<Money> quantite = Money::tryParse(qte);
        // The box lets only numbers through: one that cannot be read is too large.
        if (!quantite)
            throw db::DbError(
                qte.contains(QRegularExpression(QStringLiteral("[0-9]")))
                    ? QStringLiteral("Le nombre saisi dans « Qte » est trop grand : %1").arg(qte)
                    : QStringLiteral("« Qte » attend un nombre : « %1 » n'en est pas un.").arg(qte));
        try {
            Num_Commande = TCommande_Qte_Min::Commander(data::Data1->C1, data::Data1->currentUser(),
                                                        code.toInt(), ref, *quantite, last);
        } catch (const db::DbError& e) {
            // The dialog stays open with the quantity, to be put right.
            if (!ui::isValueRefusal(e)) throw;
            throw ui::valueRefused(e, QStringLiteral("Qte"), qte);
        }
    }
    accept();
}

void TF_Commande_Qte_Min::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // As "OK", adding nothing.
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

TF_Commande_Demander::TF_Commande_Demander(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Commande_Demander"));
    setWindowTitle(QStringLiteral("Commandes des clients"));
    resize(620, 380);
    Q = new db::Dataset(this, c1());
    Q->setObjectName(QStringLiteral("Q"));
    Q->setSQL(SqlQ());
    auto* v = new QVBoxLayout(this);
    G_Q = new ui::Grid(this, QStringLiteral("G_Q"));
    auto col = [this](const QString& champ, const QString& titre, int w) {
        ui::GridColumn* c = G_Q->addColumn(QStringLiteral("G_Q") + champ, champ, titre);
        c->setReadOnly(true);
        c->setWidth(w);
        return c;
    };
    col(QStringLiteral("Op"), QStringLiteral("Opération"), 80)->setSummary(ui::SummaryKind::Count);
    col(QStringLiteral("Date_Op"), QStringLiteral("Date"), 110);
    col(QStringLiteral("Num"), QStringLiteral("N° (F Ou C)"), 90);
    col(QStringLiteral("Nom"), QStringLiteral("Nom Client"), 200);
    col(QStringLiteral("Qte"), QStringLiteral("Qte"), 80)
        ->setSummary(ui::SummaryKind::Sum, QStringLiteral("########"));
    G_Q->setFooterVisible(true);
    G_Q->setRowSelect(true);
    G_Q->setDataset(Q);
    v->addWidget(G_Q);
    auto* h = new QHBoxLayout();
    Consulter = new QPushButton(QStringLiteral("Consulter"), this);
    Consulter->setObjectName(QStringLiteral("Consulter"));
    Fermer = new QPushButton(QStringLiteral("Fermer"), this);
    Fermer->setObjectName(QStringLiteral("Fermer"));
    for (QPushButton* b : {Consulter, Fermer})
        b->setAutoDefault(false);
    h->addStretch(1);
    h->addWidget(Consulter);
    h->addWidget(Fermer);
    v->addLayout(h);
    connect(Consulter, &QPushButton::clicked, this, [this] {
        if (Q->Active() && !Q->IsEmpty()) accept();
    });
    connect(G_Q->view(), &QTableView::doubleClicked, this, [this] {
        if (Q->Active() && !Q->IsEmpty()) accept();
    });
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
}

QString TF_Commande_Demander::SqlQ() {
    return QStringLiteral(
        "SELECT L.Op, O.Date_Op, L.Num, F.Nom, L.Qte FROM Operation_Lig L "
        "JOIN Operation O ON O.F_C = L.F_C AND O.Op = L.Op AND O.Num = L.Num "
        "LEFT JOIN Fournisseur_Client F ON F.F_C = 'C' AND F.Code = O.Code "
        "WHERE L.F_C = 'C' AND L.Ref = :REF1 AND ((L.Op = 'F' AND coalesce(L.Stocker, 0) = 0) "
        "OR (L.Op = 'C' AND L.Stocker = 1)) ORDER BY O.Date_Op DESC, L.Num DESC");
}

} // namespace korvel::catalogue
