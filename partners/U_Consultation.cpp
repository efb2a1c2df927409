#include "partners/U_Consultation.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translate.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel::partners {

using data::Data1;

QString TF_Consultation::Legende(int nonContactes) {
    return ui::Texte(QStringLiteral("TF_Consultation"), QStringLiteral("Legende"),
                     QStringLiteral("CONSULTATION  (%1)"))
        .arg(nonContactes);
}

TF_Consultation::TF_Consultation(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Consultation"));
    setWindowTitle(QStringLiteral("CONSULTATION"));
    auto* lay = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    auto* lJour = new QLabel(QStringLiteral("Jour : "), this);
    lJour->setObjectName(QStringLiteral("L_Jour"));
    Jour = new QComboBox(this);
    Jour->setObjectName(QStringLiteral("Jour"));
    auto* lResp = new QLabel(QStringLiteral("Responsable : "), this);
    lResp->setObjectName(QStringLiteral("L_Responsable"));
    Responsable = new QComboBox(this);
    Responsable->setObjectName(QStringLiteral("Responsable"));
    haut->addWidget(lJour);
    haut->addWidget(Jour);
    haut->addSpacing(20);
    haut->addWidget(lResp);
    haut->addWidget(Responsable);
    haut->addStretch(1);
    lay->addLayout(haut);

    buildGrille();
    lay->addWidget(G_Consultation, 1);

    buildListes();
    connect(Jour, &QComboBox::currentIndexChanged, this, &TF_Consultation::JourChange);
    connect(Responsable, &QComboBox::currentIndexChanged, this, &TF_Consultation::JourChange);
}

void TF_Consultation::buildGrille() {
    G_Consultation = new ui::Grid(this, QStringLiteral("G_Consultation"));
    const std::pair<const char*, const char*> cols[] = {{"Client", "Client"},
                                                        {"Mobile", "Mobile"},
                                                        {"Jour_Consultation", "Jour Consultation"},
                                                        {"Ville", "Ville"},
                                                        {"Dernier_Visite", "Dernière visite"},
                                                        {"Contact", "Contact"},
                                                        {"Observetion", "Observation"},
                                                        {"user_cons", "Responsable"}};
    for (const auto& [f, caption] : cols) {
        ui::GridColumn* c =
            G_Consultation->addColumn(QStringLiteral("G_Consultation") + QString::fromLatin1(f),
                                      QString::fromLatin1(f), QString::fromUtf8(caption));
        c->setReadOnly(true);
    }
    G_Consultation->column(QStringLiteral("G_ConsultationContact"))
        ->setLookupItems({{0, QStringLiteral("Non")}, {1, QStringLiteral("Oui")}});
    G_Consultation->column(QStringLiteral("G_ConsultationContact"))->setReadOnly(false);
    G_Consultation->column(QStringLiteral("G_ConsultationObservetion"))->setReadOnly(false);
    G_Consultation->column(QStringLiteral("G_ConsultationClient"))->setWidth(220);
}

// The users and the count of clients not yet contacted; the day's list is Data1's.
void TF_Consultation::buildListes() {
    db::Connection* c1 = Data1 ? &Data1->C1 : nullptr;
    Utilisateurs = new db::Dataset(this, c1);
    Utilisateurs->setObjectName(QStringLiteral("Utilisateurs"));
    Utilisateurs->setSQL(QStringLiteral("SELECT utilisateur FROM utilisateur ORDER BY utilisateur"));
    Non_Contactes = new db::Dataset(this, c1);
    Non_Contactes->setObjectName(QStringLiteral("Non_Contactes"));
    Non_Contactes->setSQL(
        QStringLiteral("SELECT count(*) AS n FROM Client_Consultation WHERE coalesce(Contact, 0) = 0"));
    connect(Utilisateurs, &db::Dataset::opened, this, [this] {
        const QSignalBlocker b(Responsable);
        Responsable->clear();
        for (int i = 0; i < Utilisateurs->RecordCount(); ++i)
            Responsable->addItem(Utilisateurs->valueAt(i, 0).toString());
        Responsable->setCurrentIndex(Responsable->findText(Data1->currentUser(), Qt::MatchFixedString));
    });
    connect(Non_Contactes, &db::Dataset::opened, this, [this] {
        if (!Non_Contactes->IsEmpty()) setWindowTitle(Legende(Non_Contactes->Fields(0)->AsInteger()));
    });
    for (db::Dataset* d : {Utilisateurs, Non_Contactes})
        connect(d, &db::Dataset::openFailed, this,
                [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    if (Data1) {
        db::Dataset* cc = Data1->Client_Consultation;
        connect(cc, &db::Dataset::openFailed, this,
                [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
        G_Consultation->setDataset(cc);
        // Rows not yet contacted stand out.
        G_Consultation->RowStyle = [cc](int row) -> const ui::GridStyle* {
            const QVariant c = cc->valueAt(row, cc->FieldByName(QStringLiteral("Contact"))->index());
            return ui::sharedGridStyle(c.toInt() == 0 ? QStringLiteral("Style_Etat_Non_Valider")
                                                      : QStringLiteral("Style_Etat_Valider"));
        };
        // A changed row is saved at once; the list and its caption follow.
        connect(cc, &db::Dataset::stateChanged, this, [this, cc] {
            if (cc->State() == db::DataSetState::Edit)
                QTimer::singleShot(0, this, &TF_Consultation::enregistrerLigne);
        });
        connect(cc, &db::Dataset::opened, this, &TF_Consultation::Actualiser_Legende);
    }
}

void TF_Consultation::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Consultation::FormShow() {
    if (!Data1 || !Data1->C1.isOpen()) return;
    db::Dataset* cc = Data1->Client_Consultation;
    const bool droit = Data1->Responsable_Cons;
    G_Consultation->column(QStringLiteral("G_Consultationuser_cons"))->setReadOnly(!droit);
    Responsable->setEnabled(droit);
    const QSignalBlocker b1(Jour);
    Utilisateurs->OpenAsync();
    db::Dataset* jours = Data1->Jour_Consultation;
    const QString courant = jours->FieldByName(QStringLiteral("Jour_Consultation"))->AsString();
    Jour->clear();
    for (int i = 0; i < jours->RecordCount(); ++i)
        Jour->addItem(jours->valueAt(i, 0).toString());
    Jour->setCurrentIndex(Jour->findText(courant));
    // The caption follows the list once it has arrived.
    if (!cc->Active())
        cc->OpenAsync();
    else
        Actualiser_Legende();
}

void TF_Consultation::JourChange() {
    if (!Data1 || !Data1->C1.isOpen()) return;
    db::Dataset* cc = Data1->Client_Consultation;
    cc->ParamByName(QStringLiteral("utilisateur1")).setValue(Responsable->currentText());
    if (Jour->currentIndex() >= 0)
        Data1->Jour_Consultation->Locate(QStringLiteral("Jour_Consultation"), {Jour->currentText()});
    cc->OpenAsync();
}

void TF_Consultation::enregistrerLigne() {
    db::Dataset* cc = Data1->Client_Consultation;
    if (cc->State() != db::DataSetState::Edit) return;
    cc->Post();
    cc->Refresh();
    Actualiser_Legende();
}

void TF_Consultation::Actualiser_Legende() {
    if (!Data1 || !Data1->C1.isOpen()) return;
    Non_Contactes->OpenAsync();
}

void TF_Consultation::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Client_Consultation"), Qt::CaseInsensitive) == 0) Actualiser_Legende();
}

} // namespace korvel::partners
