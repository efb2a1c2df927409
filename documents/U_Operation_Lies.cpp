// The list that follows the article list's current row (the linked articles sharing
// its Ref_OR) and the automatic filling up to the calculator's amount.
#include "data/U_Data1.h"
#include "documents/DocumentSession.h"
#include "documents/KindConfig.h"
#include "documents/LineEntry.h"
#include "documents/PanneauArticles.h"
#include "documents/U_Calcul_TTC.h"
#include "documents/U_Operation.h"
#include "documents/U_Operation_Recherche.h"
#include "platform/core/Abort.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTimer>

namespace korvel::documents {

void TF_Operation::connecterLies() {
    // Moving along the list asks again only once it stops.
    if (FOpMode == omCF || FOpMode == omFF || FOpMode == omFC)
        connect(Article, &db::Dataset::currentChanged, this, &TF_Operation::ScheduleLinkedArticles);
    connect(recherche(), &TOperationRecherche::searchFinished, this, [this] {
        if (FOpMode == omCF)
            ScheduleLinkedArticles();
        else if (FOpMode == omCC || FOpMode == omCP)
            OpenLinkedArticles();
    });
    connect(B_Calcul_F, &QPushButton::clicked, this, &TF_Operation::B_Calcul_FClick);
    connect(B_Calcul_C, &QPushButton::clicked, this, &TF_Operation::B_Calcul_CClick);
}

void TF_Operation::ScheduleLinkedArticles() {
    if (m_autoFill) return;
    m_articles->planifierLies();
}

void TF_Operation::OpenLinkedArticles() {
    m_articles->minuterieLies()->stop();
    if (!data::Data1 || !Article->Active() || Article->IsEmpty()) return;
    db::Field* orF = Article->FindField(QStringLiteral("Ref_OR"));
    if (data::Data1->G2_Ref_OR && orF && !IsHidden(FOpMode, QStringLiteral("G2"))) {
        db::Dataset* lies = m_session->Requete(QStringLiteral("Article_OR"));
        if (lies && lies->connection()) {
            if (G2->dataset() != lies) G2->setDataset(lies);
            // On the document's connection, as its other lists: a few rows by an index,
            // read once the list stops moving.
            lies->Close();
            lies->ParamByName(QStringLiteral("Ref_OR")).setValue(orF->AsString().trimmed());
            lies->Open();
            emit linkedArticlesOpened();
        }
    }
}

// ---- Automatic filling ----

void TF_Operation::B_Calcul_FClick() {
    chargerAuto();
}

void TF_Operation::B_Calcul_CClick() {
    chargerAuto();
}

void TF_Operation::chargerAuto() {
    secPC->setCurrentWidget(P_ART);
    if (Operation->FieldByName(QStringLiteral("Code"))->AsInteger() < 1) {
        ui::ShowMessage(QStringLiteral("Charger le Client"), this);
        Nom1->setFocus();
        Abort();
    }
    // Only with the calculator showing this document.
    TF_Calcul_TTC* calc = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* x = qobject_cast<TF_Calcul_TTC*>(w); x && x->isVisible() && x->D() == Operation) calc = x;
    if (!calc) return;
    struct Fin {
        TF_Operation* f;
        TSourceLigne source;
        ~Fin() {
            f->m_autoFill = false;
            f->m_source = source;
            f->Article->EnableControls();
        }
    } fin{this, m_source};
    m_autoFill = true;
    m_autoFillStep = Money::fromInt(calc->add() > 0 ? calc->add() : 1);
    m_source = TSourceLigne::Automatique;
    Stock_Null->setChecked(false);
    Rapide2->setChecked(true);
    calc->B_CalculClick();
    Article->DisableControls();
    AutoFillHooks h;
    h.restHT = [calc] { return calc->restHT(); };
    h.rowCount = [this] { return Article->Active() ? Article->RecordCount() : 0; };
    h.rowStock = [this](int r) {
        return Money::fromVariant(Article->valueAt(r, Article->FieldByName(QStringLiteral("Qte"))->index()));
    };
    h.charger = [this](int r) {
        Article->setRecNo(r + 1);
        Charger();
    };
    h.refreshHeader = [this, calc] {
        m_session->RelireEntete();
        afficherEntete();
        calc->B_CalculClick();
    };
    h.deleteZeroLines = [this] { m_session->SupprimerLignesSansQuantite(); };
    h.lines = [this] { return lignesDocument(); };
    h.setLineQte = [this](int i, Money q) {
        Operation_Lig->setRecNo(i + 1);
        m_session->ModifierLigne(QVariantMap{{QStringLiteral("Qte"), QVariant::fromValue(q)}},
                                 TSourceLigne::Automatique);
    };
    h.processEvents = [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    h.random = [](int n) { return int(QRandomGenerator::global()->bounded(n)); };
    const AutoFillResult r = RunAutoFill(h);
    m_session->RelireEntete();
    afficherEntete();
    emit lignesChanged();
    ui::ShowMessage(r.message, this);
}

} // namespace korvel::documents
