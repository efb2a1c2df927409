// The editor's life cycle as the user meets it: the state display, the keys, the
// change notifications that reach it while the user types, and the deletion of an
// empty document when its tab closes.
#include "data/U_DATA_EV.h"
#include "data/U_Data1.h"
#include "documents/DocumentSession.h"
#include "documents/PanneauArticles.h"
#include "documents/U_Operation.h"
#include "documents/U_Operation_Recherche.h"
#include "platform/db/Dataset.h"
#include "platform/db/Retry.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translate.h"

#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <cmath>

namespace korvel::documents {

namespace {

// Leaving the partner box: its deferred header refresh; pasting in it: a partner.
class SortiePartenaire : public QObject {
public:
    SortiePartenaire(QObject* parent, std::function<void()> f, std::function<bool(const QString&)> coller)
        : QObject(parent), m_f(std::move(f)), m_coller(std::move(coller)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, m_f);
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->matches(QKeySequence::Paste) ||
                (k->key() == Qt::Key_Insert && k->modifiers() == Qt::ShiftModifier))
                return m_coller(QGuiApplication::clipboard()->text());
        }
        return false;
    }

private:
    std::function<void()> m_f;
    std::function<bool(const QString&)> m_coller;
};

bool is(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

void TF_Operation::initCycle() {
    FPostRefreshTimer = new QTimer(this);
    FPostRefreshTimer->setObjectName(QStringLiteral("FPostRefreshTimer"));
    FPostRefreshTimer->setSingleShot(true);
    FPostRefreshTimer->setInterval(60);
    connect(FPostRefreshTimer, &QTimer::timeout, this, &TF_Operation::DeferredRefreshTick);
    Valider->setShortcut(QKeySequence());
    // The function keys act wherever the focus is in the tab, also on a control that keeps
    // its keys; the key press handler below serves the keys sent to the screen itself.
    auto* f12 = new QShortcut(QKeySequence(Qt::Key_F12), this);
    f12->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f12, &QShortcut::activated, this, [this] {
        if (Valider->isEnabled() && Valider->isVisible()) Valider->click();
    });
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    f10->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f10, &QShortcut::activated, this,
            [this] { QMetaObject::invokeMethod(this, "Historique1Click"); });
    connect(Valider, &QPushButton::clicked, this, &TF_Operation::ValiderClick);
    connect(Button1, &QPushButton::clicked, this, &TF_Operation::Button1Click);
    connect(Operation, &db::Dataset::opened, this, &TF_Operation::D_OperationDataChange);
    connect(Operation, &db::Dataset::dataChanged, this, &TF_Operation::D_OperationDataChange);
    connect(Operation, &db::Dataset::rowChanged, this, &TF_Operation::D_OperationDataChange);
    // The returns' partner box follows the number of lines.
    if (IsReturnKind(FOpMode)) {
        connect(Operation_Lig, &db::Dataset::dataChanged, this, &TF_Operation::D_OperationDataChange);
        connect(Operation_Lig, &db::Dataset::rowInserted, this, &TF_Operation::D_OperationDataChange);
        connect(Operation_Lig, &db::Dataset::rowRemoved, this, &TF_Operation::D_OperationDataChange);
    }
    if (auto* a = findChild<QAction*>(QStringLiteral("Refresh1")))
        connect(a, &QAction::triggered, this, &TF_Operation::Refresh1Click);
    auto* sortie = new SortiePartenaire(
        this, [this] { partenaireQuitte(); }, [this](const QString& t) { return Nom1Coller(t); });
    connect(Fournisseur_Client, &db::Dataset::opened, this, &TF_Operation::ApplyPartnerPriceLevel);
    Operation->AfterPost = [this](db::Dataset&) { OperationAfterPost(); };
    connect(Operation, &db::Dataset::opened, this, &TF_Operation::droitsAffichage);
    Nom1->installEventFilter(sortie);
    Nom1->lineEdit()->installEventFilter(sortie);
}

// ---- State display ----

void TF_Operation::D_OperationDataChange() {
    const bool ouvert = Operation->Active() && !Operation->IsEmpty();
    const bool valide = ouvert && Operation->FieldByName(QStringLiteral("Valide"))->AsInteger() == 1;
    const QString section = TranslationSection();
    Valider->setText(
        valide ? ui::Texte(section, QStringLiteral("Msg_Modifier"), QStringLiteral("Modifier (F12)"))
               : ui::Texte(section, QStringLiteral("Valider"), QStringLiteral("Valider (F12)")));
    Valider->setProperty("image", valide ? 1 : 3);
    const ui::GridStyle* style =
        ui::sharedGridStyle(valide ? QStringLiteral("Style_Etat_Valider") : QStringLiteral("Style_Default"));
    if (style && style->background.isValid()) {
        QPalette p = palette();
        p.setColor(QPalette::Window, style->background);
        setPalette(p);
        setAutoFillBackground(true);
    }
    if (FOpMode == omCF || FOpMode == omCC || FOpMode == omCP) D_Dernier_VisiteDataChange();
    P_1->setEnabled(!valide);
    if (FOpMode != omFC) Nom1->setEnabled(!valide);
    // Returns choose their partner before their first line.
    if (IsReturnKind(FOpMode) && !valide)
        Nom1->setEnabled(!Operation_Lig->Active() || Operation_Lig->IsEmpty());
    Date_Op1->setEnabled(data::Data1 && data::Data1->Modifier_Date_Operation);
    // A validated document's lines are not edited.
    G1->view()->setEditTriggers(valide
                                    ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed);
    auto action = [this](const char* n) { return findChild<QAction*>(QString::fromLatin1(n)); };
    if (QAction* a = action("SupprimerBon1")) a->setEnabled(!valide);
    if (QAction* a = action("Imprimer")) a->setEnabled(valide);
    Imprimer2->setEnabled(valide);
    if (FOpMode == omCF) {
        B_Ticket->setEnabled(valide);
        for (const char* n : {"Imprimer_Ticket", "Imprimer_Ticket_Avec_Solde", "Imprimer_Ticket_Sans_Solde"})
            if (QAction* a = action(n)) a->setEnabled(valide);
    }
    if (FOpMode == omCC || FOpMode == omCP)
        if (QAction* a = action("TransfertVertVente1")) a->setEnabled(!valide);
    if (FOpMode == omFC)
        if (QAction* a = action("TransfertAchat1")) a->setEnabled(!valide);
    if (FOpMode == omFF) {
        if (QAction* a = action("Facture1")) a->setVisible(valide);
        Prix_Moy->setVisible(!valide);
        L_Prix_Moy->setVisible(!valide);
    }
    // A new partner brings its price level.
    if (ouvert && Operation->FieldByName(QStringLiteral("Code"))->Value() != m_codeNiveau)
        ApplyPartnerPriceLevel();
    if (FOpMode == omCF && ouvert && Fournisseur_Client->Active()) {
        const QVariant code = Operation->FieldByName(QStringLiteral("Code"))->Value();
        const bool choisi = code.toInt() != 0 && !Nom1->currentText().isEmpty();
        auto champ = [this, &code](const char* f) {
            return Fournisseur_Client->FindField(QString::fromLatin1(f))
                       ? Fournisseur_Client->Lookup(QStringLiteral("Code"), {code}, QString::fromLatin1(f))
                             .toString()
                       : QString();
        };
        TEL->setText(choisi ? champ("Mobile") : QString());
        ADRESSE->setText(choisi ? champ("Adresse") : QString());
    }
}

// What the user's rights and the company's options show, once the document is there.
void TF_Operation::droitsAffichage() {
    if (!data::Data1) return;
    const data::TData1& d = *data::Data1;
    Affiche_Benefice->setVisible(d.Affiche_Benefice && Affiche_Benefice->isVisibleTo(this));
    if (FOpMode == omCF || FOpMode == omCA || FOpMode == omCC || FOpMode == omCP)
        if (auto* a = findChild<QAction*>(QStringLiteral("Bnfice1"))) a->setVisible(d.Affiche_Benefice);
    for (const char* n : {"ExportExcel1", "ExportExcel2"})
        if (auto* a = findChild<QAction*>(QString::fromLatin1(n)))
            a->setVisible(d.Export_XLS && a->isVisible());
    if ((FOpMode == omCF || FOpMode == omCC || FOpMode == omCP) &&
        data::TParametres_Societe(d.Societe_Parametres).Saisie_Rapide())
        Rapide2->setChecked(true);
}

void TF_Operation::OperationAfterPost() {
    if (FOpMode == omCF) {
        const QVariant bloque = Operation->connection()->scalar(
            QStringLiteral("SELECT Bloque FROM Fournisseur_Client WHERE F_C = :f AND Code = :c"),
            {{"f", F_C}, {"c", Operation->FieldByName(QStringLiteral("Code"))->Value()}});
        if (bloque.toInt() == 1)
            ui::ShowMessage(F_C == QLatin1String("C") ? QStringLiteral("Client Bloqué")
                                                      : QStringLiteral("Fournisseur Bloqué"),
                            this);
    } else if (IsReturnKind(FOpMode)) {
        QTimer::singleShot(0, this, &TF_Operation::RefreshLines);
    }
}

// ---- Partner box ----

void TF_Operation::ApplyPartnerPriceLevel() {
    if (FOpMode != omCF && FOpMode != omCC && FOpMode != omCP) return;
    if (!Operation->Active() || Operation->IsEmpty() || !Fournisseur_Client->Active()) return;
    m_codeNiveau = Operation->FieldByName(QStringLiteral("Code"))->Value();
    const int n = data::Num_Prix(categorie());
    const data::TParametres_Societe par = data::Parametres();
    const int utilises = par.Lu() ? par.Nombre_Prix() : 10;
    // Only the client's level shows; up to the fourth, the articles blocked at it are left out.
    const QString bloque = n >= 1 && n <= 4 ? QStringLiteral("Bloque_%1").arg(n) : QString();
    auto filtrer = [&bloque](db::Dataset* d) {
        if (!d) return;
        if (bloque.isEmpty()) {
            d->setFiltered(false);
            return;
        }
        d->setFilter([bloque](db::Dataset& x) {
            db::Field* f = x.FindField(bloque);
            return !f || f->AsInteger() == 0;
        });
        d->setFiltered(true);
    };
    for (int i = 1; i <= 10; ++i) {
        const bool voir = n > 0 ? i == n : i <= utilises;
        if (ui::GridColumn* c = GG->column(QStringLiteral("G_ArticlePrix_%1").arg(i))) c->setVisible(voir);
        if (ui::GridColumn* c = G2->column(QStringLiteral("G_Article_ORPrix_%1").arg(i))) c->setVisible(voir);
    }
    filtrer(Article);
    filtrer(m_session->findChild<db::Dataset*>(QStringLiteral("Article_OR")));
}

bool TF_Operation::Nom1Coller(const QString& texte) {
    if (!Nom1->isEnabled() || !Fournisseur_Client->Active() || !Operation->Active() || Operation->IsEmpty())
        return false;
    const QString t = texte.trimmed();
    // A text of several lines is not a partner: nothing is pasted.
    if (t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r'))) return true;
    if (t.isEmpty()) return false;
    // The first partner, in name order, whose code and name hold the text.
    const int iCode = Fournisseur_Client->FieldByName(QStringLiteral("Code"))->index();
    const int iNom = Fournisseur_Client->FieldByName(QStringLiteral("Nom"))->index();
    int choisi = -1;
    QString nomChoisi;
    for (int r = 0; r < Fournisseur_Client->RecordCount(); ++r) {
        const QString nom = Fournisseur_Client->valueAt(r, iNom).toString();
        const QString codeNom = Fournisseur_Client->valueAt(r, iCode).toString() + QStringLiteral("  ") + nom;
        if (!codeNom.contains(t, Qt::CaseInsensitive)) continue;
        if (choisi < 0 || QString::compare(nom, nomChoisi, Qt::CaseInsensitive) < 0) {
            choisi = r;
            nomChoisi = nom;
        }
    }
    if (choisi < 0) return false;
    const QVariant code = Fournisseur_Client->valueAt(choisi, iCode);
    QTimer::singleShot(0, this, [this, code] {
        Nom1->hidePopup();
        if (!Operation->isEditing()) Operation->Edit();
        Operation->FieldByName(QStringLiteral("Code"))->setValue(code);
        Operation->Post();
        relireEntete();
        Recherche1->setFocus();
        QTimer::singleShot(0, Nom1, [this] { Nom1->hidePopup(); });
    });
    return true;
}

// ---- Keys ----

void TF_Operation::keyPressEvent(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool retour = FOpMode == omCA || FOpMode == omFA;
    auto paiement = [this] {
        secPC->setCurrentWidget(P_Versement);
        QLineEdit* cible = (FOpMode == omCC || FOpMode == omCP || FOpMode == omFC) ? E_Remise : E_Versement;
        if (cible->isEnabled() && cible->isVisibleTo(this)) cible->setFocus();
    };
    if (e->key() == Qt::Key_F12 && !ctrl) {
        // The key stands for the button: it acts only when the button does.
        if (Valider->isEnabled() && Valider->isVisible()) Valider->click();
    } else if (e->key() == Qt::Key_F10 && !ctrl) {
        QMetaObject::invokeMethod(this, "Historique1Click");
    } else if (e->key() == Qt::Key_Escape) {
        secPC->setCurrentWidget(P_ART);
        Recherche1->setFocus();
    } else if (ctrl && e->key() == Qt::Key_S && !retour) {
        Stock_Null->click();
    } else if (ctrl && e->key() == Qt::Key_G && !retour) {
        if (data::Data1) data::Data1->G2_Ref_OR = !data::Data1->G2_Ref_OR;
        G2->setVisible(!G2->isVisible());
    } else if (ctrl && e->key() == Qt::Key_B) {
        if (FOpMode == omCF || FOpMode == omCA)
            if (QAction* a = findChild<QAction*>(QStringLiteral("Bnfice1")); a && a->isVisible())
                Bnfice1Click();
        paiement();
    } else if (ctrl && e->key() == Qt::Key_F && B_Fidelite_Vente) {
        B_Fidelite_VenteClick();
    } else {
        QWidget::keyPressEvent(e);
        return;
    }
    e->accept();
}

void TF_Operation::D_Dernier_VisiteDataChange() {
    db::Field* f = Operation->Active() && !Operation->IsEmpty()
                       ? Operation->FindField(QStringLiteral("Dernier_Visite"))
                       : nullptr;
    const QVariant jours = f ? f->Value() : QVariant();
    E_Dernier_Visite->setText(jours.isNull() ? QString() : QString::number(jours.toInt()));
    // A client unseen for more than eight days stands out; otherwise the form's colour.
    const ui::GridStyle* ancien = !jours.isNull() && jours.toInt() > 8
                                      ? ui::sharedGridStyle(QStringLiteral("Style_Etat_Non_Valider"))
                                      : nullptr;
    E_Dernier_Visite->setAutoFillBackground(ancien != nullptr);
    QPalette p = palette();
    if (ancien && ancien->background.isValid()) p.setColor(QPalette::Window, ancien->background);
    E_Dernier_Visite->setPalette(p);
}

void TF_Operation::Button1Click() {
    // The side panel takes the smaller golden section of the body, the lines the larger.
    if (auto* corps = findChild<QSplitter*>(QStringLiteral("P_Corps"))) {
        const QList<int> tailles = corps->sizes();
        int total = 0;
        for (int t : tailles)
            total += t;
        const int petit = int(std::llround(total - total / data::Get_Golden_Ratio_Derect()));
        corps->setSizes({total - petit, petit});
    }
    secPC->setCurrentWidget(P_ART);
    PPP2->setCurrentIndex(0);
}

void TF_Operation::Bnfice1Click() {
    Affiche_Benefice->setVisible(Affiche_Benefice->isHidden());
}

// ---- Change notifications ----

bool TF_Operation::celluleEnEdition() const {
    return CelluleEnEdition(G1);
}

bool TF_Operation::partenaireActif() const {
    return Nom1->hasFocus() || Nom1->lineEdit()->hasFocus() || (Nom1->view() && Nom1->view()->isVisible());
}

void TF_Operation::rafraichirRequete(const QString& nom) {
    if (auto* d = m_session->findChild<db::Dataset*>(nom)) data::TDATA_EV::RefreshDataSet(d);
}

void TF_Operation::RefreshFor(const QString& ATable) {
    if (m_detruit) return;
    if (DiffererSousSaisie(G1, FTablesDiff, ATable, FPostRefreshTimer)) return;
    auto entete = [this](bool historique) {
        if (partenaireActif()) {
            FRefreshOperationDiffere = true;
            return;
        }
        data::TDATA_EV::RefreshDataSet(Operation);
        if (historique) data::TDATA_EV::RefreshDataSet(Operation_Modification);
    };
    if (is(ATable, "Article")) {
        if (rechercheDisponible() && !recherche()->searching()) StartSearch();
        if (!IsReturnKind(FOpMode)) rafraichirRequete(QStringLiteral("Article_OR"));
        if (FOpMode == omCF || FOpMode == omCC || FOpMode == omCP)
            rafraichirRequete(QStringLiteral("Article_Prix_Qte"));
        if (!m_lignesRelues) RefreshLines();
        if (FOpMode == omCF) rafraichirRequete(QStringLiteral("Qte_D"));
        if (FOpMode == omFC) rafraichirRequete(QStringLiteral("Article_OR_C"));
    } else if (is(ATable, "Fournisseur_Client")) {
        data::TDATA_EV::RefreshDataSet(Fournisseur_Client);
        data::TDATA_EV::RefreshDataSet(Operation);
    } else if (is(ATable, "Operation")) {
        entete(true);
    } else if (is(ATable, "Operation_Lig")) {
        if (!m_lignesRelues) RefreshLines();
        if (FOpMode == omCF) rafraichirRequete(QStringLiteral("Qte_D"));
        entete(false);
    }
}

void TF_Operation::DeferredRefreshTick() {
    FPostRefreshTimer->stop();
    if (m_detruit || !Operation_Lig->Active()) return;
    // Still typing: again at the next quiet moment.
    if (Operation_Lig->isEditing() || celluleEnEdition()) {
        FPostRefreshTimer->start();
        return;
    }
    RefreshLines();
    const QStringList tables = FTablesDiff.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    FTablesDiff.clear();
    // The lines were just read: the tables that show in them do not read them again.
    m_lignesRelues = true;
    struct Fin {
        bool& b;
        ~Fin() { b = false; }
    } fin{m_lignesRelues};
    for (const QString& t : tables)
        RefreshFor(t);
}

void TF_Operation::RefreshLines() {
    if (!Operation_Lig->Active() || data::TDATA_EV::IsBeingEdited(Operation_Lig)) return;
    // A reload would close the open cell and lose what is typed: it waits for the edit to end.
    if (DiffererSousSaisie(G1, FTablesDiff, QStringLiteral("Operation_Lig"), FPostRefreshTimer)) return;
    Operation_Lig->DisableControls();
    struct Fin {
        db::Dataset* d;
        ~Fin() { d->EnableControls(); }
    } fin{Operation_Lig};
    m_session->RelireLignes();
}

void TF_Operation::Refresh1Click() {
    RefreshLines();
    if (!Operation->isEditing()) m_session->RelireEntete();
    // The settings may have changed meanwhile.
    UpdateLotVisibility();
}

void TF_Operation::partenaireQuitte() {
    if (!FRefreshOperationDiffere || partenaireActif()) return;
    FRefreshOperationDiffere = false;
    data::TDATA_EV::RefreshDataSet(Operation);
    data::TDATA_EV::RefreshDataSet(Operation_Modification);
}

// ---- Closing ----

void TF_Operation::FormDestroy() {
    m_detruit = true;
    if (FPostRefreshTimer) FPostRefreshTimer->stop();
    if (!data::Data1 || !data::Data1->C1.isOpen() || Num <= 0) return;
    m_session->Fermer();
    // An empty unvalidated document does not survive its tab; one that got a line
    // meanwhile (another workstation) stays.
    try {
        db::Connection& c1 = data::Data1->C1;
        db::runTransaction(c1, [&] {
            c1.exec(QStringLiteral(
                        "DELETE FROM Operation o WHERE o.F_C = :f AND o.Op = :o AND o.Num = :n AND "
                        "o.Valide = 0 AND NOT EXISTS (SELECT 1 FROM Operation_Lig l WHERE l.F_C = o.F_C "
                        "AND l.Op = o.Op AND l.Num = o.Num)"),
                    {{"f", F_C}, {"o", Op}, {"n", Num}});
        });
    } catch (const db::DbError& e) {
        // Closing a tab reports nothing; the next closing tries again.
        qWarning("F_Operation: document vide non supprime: %s", qPrintable(e.message()));
    }
}

} // namespace korvel::documents
