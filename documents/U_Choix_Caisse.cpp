#include "documents/U_Choix_Caisse.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Retry.h"
#include "platform/ui/MessageBox.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace korvel::documents {

namespace {

const QString kNom = QStringLiteral("Choix_Caisse");

int scaled(const QWidget* w, int px) {
    const int dpi = w ? w->logicalDpiY() : 96;
    return px * (dpi > 0 ? dpi : 96) / 96;
}

QFont police(const QWidget* w) {
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(scaled(w, 16));
    return f;
}

struct Cle3 {
    QString F_C, Op;
    int Num = 0;
    bool ok = false;
};

Cle3 decouper(const QString& cle) {
    const QStringList p = cle.split(QLatin1Char('|'));
    Cle3 k;
    if (p.size() != 3) return k;
    k.F_C = p[0];
    k.Op = p[1];
    k.Num = p[2].toInt(&k.ok);
    return k;
}

db::Connection* c1() {
    return data::Data1 && data::Data1->C1.isOpen() ? &data::Data1->C1 : nullptr;
}

} // namespace

QString TChoixCaisse_Regles::Cle(const db::Dataset* ds) {
    if (!ds || !ds->Active() || ds->IsEmpty() || ds->State() == db::DataSetState::Insert) return {};
    const db::Field* f = ds->FindField(QStringLiteral("F_C"));
    const db::Field* o = ds->FindField(QStringLiteral("Op"));
    const db::Field* n = ds->FindField(QStringLiteral("Num"));
    if (!f || !o || !n || n->IsNull()) return {};
    return f->AsString() + QLatin1Char('|') + o->AsString() + QLatin1Char('|') + n->AsString();
}

bool TChoixCaisse_Regles::Visible(const QString& cle) {
    const Cle3 k = decouper(cle);
    if (!k.ok) return false;
    const QString op = k.Op.toUpper();
    return op == QLatin1String("F") || op == QLatin1String("A") || op == QLatin1String("V");
}

QString TChoixCaisse_Regles::SqlComptes() {
    return QStringLiteral(
        "SELECT c.Compte1::text AS compte, (SELECT coalesce(nullif(btrim(o.Compte1), ''), 'CAISSE')::text "
        "FROM Operation o WHERE o.F_C = :F_C AND o.Op = :Op AND o.Num = :Num) AS courant "
        "FROM Comptes c WHERE c.Compte1 <> 'STOCKS' ORDER BY (c.Compte1 <> 'CAISSE'), c.Compte1");
}

QString TChoixCaisse_Regles::Enregistrer(db::Connection& c, const QString& cle, const QString& compte) {
    const Cle3 k = decouper(cle);
    if (!k.ok || compte.isEmpty()) return {};
    QString mode;
    db::runTransaction(c, [&] {
        mode = c.scalar(QStringLiteral("SELECT P_Caisse_Choisir(:F_C, :Op, :Num, :Compte)"),
                        {{"F_C", k.F_C}, {"Op", k.Op}, {"Num", k.Num}, {"Compte", compte}})
                   .toString();
    });
    return mode;
}

bool TChoixCaisse_Regles::EstValide(db::Connection& c, const QString& cle) {
    const Cle3 k = decouper(cle);
    if (!k.ok) return false;
    return c.scalar(QStringLiteral("SELECT coalesce(Valide, 0) FROM Operation WHERE F_C = :F_C AND Op = :Op "
                                   "AND Num = :Num"),
                    {{"F_C", k.F_C}, {"Op", k.Op}, {"Num", k.Num}})
               .toInt() == 1;
}

QString TChoixCaisse_Regles::MessageValidee() {
    return QStringLiteral("Pièce validée : cliquez sur Modifier avant de changer la caisse.");
}

TChoixCaisse::TChoixCaisse(QWidget* owner, db::Dataset* source, bool differe)
    : QObject(owner), FSource(source), FDiffere(differe) {
    setObjectName(kNom);
    m_comptes = new db::Dataset(this, c1());
    m_comptes->setObjectName(QStringLiteral("Comptes"));
    m_comptes->setSQL(TChoixCaisse_Regles::SqlComptes());
    connect(m_comptes, &db::Dataset::opened, this, &TChoixCaisse::remplir);
    connect(m_comptes, &db::Dataset::openFailed, this, [this](const db::DbError& e) {
        FCharge = false;
        // The cancel of another screen's superseded read can reach this one: read again.
        if (e.isCancelled() && !m_relu) {
            m_relu = true;
            Actualiser();
            return;
        }
        ui::ShowError(e.message(), qobject_cast<QWidget*>(parent()));
    });
    if (source)
        for (auto sig : {&db::Dataset::dataChanged, &db::Dataset::stateChanged, &db::Dataset::opened})
            connect(source, sig, this, &TChoixCaisse::verifierCle);
    if (source) {
        connect(source, &db::Dataset::currentChanged, this, &TChoixCaisse::verifierCle);
        connect(source, &db::Dataset::rowChanged, this, &TChoixCaisse::verifierCle);
    }
}

TChoixCaisse::~TChoixCaisse() = default;

QString TChoixCaisse::Choix() const {
    return Liste && Liste->currentIndex() >= 0 ? Liste->currentText() : QString();
}

void TChoixCaisse::verifierCle() {
    if (TChoixCaisse_Regles::Cle(FSource) != FCle) Actualiser();
}

void TChoixCaisse::Actualiser() {
    db::Connection* c = c1();
    if (!c) {
        if (Etiquette) Etiquette->setVisible(false);
        if (Liste) Liste->setVisible(false);
        return;
    }
    FCle = TChoixCaisse_Regles::Cle(FSource);
    const bool visible = TChoixCaisse_Regles::Visible(FCle);
    if (Etiquette) Etiquette->setVisible(visible);
    if (Liste) Liste->setVisible(visible);
    if (!visible) {
        m_comptes->CancelOpen();
        return;
    }
    FCharge = true;
    const QStringList k = FCle.split(QLatin1Char('|'));
    m_comptes->setConnection(c);
    m_comptes->ParamByName(QStringLiteral("F_C")).setValue(k[0]);
    m_comptes->ParamByName(QStringLiteral("Op")).setValue(k[1]);
    m_comptes->ParamByName(QStringLiteral("Num")).setValue(k[2].toInt());
    m_comptes->OpenAsync();
}

void TChoixCaisse::remplir() {
    FCharge = true;
    if (Liste) {
        const QSignalBlocker b(Liste);
        Liste->clear();
        QString courant;
        for (m_comptes->First(); !m_comptes->Eof(); m_comptes->Next()) {
            Liste->addItem(m_comptes->FieldByName(QStringLiteral("compte"))->AsString());
            courant = m_comptes->FieldByName(QStringLiteral("courant"))->AsString();
        }
        Liste->setCurrentIndex(Liste->findText(courant, Qt::MatchFixedString));
    }
    m_comptes->Close();
    FCharge = false;
    m_relu = false;
}

void TChoixCaisse::ListeChange() {
    if (FCharge || FDiffere || !Liste || Liste->currentIndex() < 0) return;
    if (!TChoixCaisse_Regles::Visible(FCle)) return;
    db::Connection* c = c1();
    if (!c) return;
    const bool paiement =
        FCle.section(QLatin1Char('|'), 1, 1).compare(QLatin1String("V"), Qt::CaseInsensitive) == 0;
    if (!paiement && TChoixCaisse_Regles::EstValide(*c, FCle)) {
        ui::ShowWarning(TChoixCaisse_Regles::MessageValidee(), QStringLiteral("Caisse"),
                        qobject_cast<QWidget*>(parent()));
        Actualiser();
        return;
    }
    Enregistrer();
}

void TChoixCaisse::Enregistrer() {
    db::Connection* c = c1();
    const QString compte = Choix();
    if (!c || decouper(FCle).ok == false || compte.isEmpty()) return;
    try {
        const QString mode = TChoixCaisse_Regles::Enregistrer(*c, FCle, compte);
        db::Dataset* ds = FSource;
        if (!mode.isEmpty() && ds && ds->Active() && !ds->IsEmpty() &&
            ds->State() != db::DataSetState::Insert)
            if (db::Field* f = ds->FindField(QStringLiteral("Mode_Reglement")); f && f->AsString() != mode) {
                if (!ds->isEditing()) ds->Edit();
                f->setValue(mode);
                ds->Post();
            }
    } catch (const std::exception& e) {
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        ui::ShowError(QStringLiteral("Caisse non enregistrée : ") +
                          (d ? d->message() : QString::fromUtf8(e.what())),
                      qobject_cast<QWidget*>(parent()));
        Actualiser();
    }
}

TChoixCaisse* FindCashAccountChooser(QObject* form) {
    return form ? form->findChild<TChoixCaisse*>(kNom, Qt::FindDirectChildrenOnly) : nullptr;
}

TChoixCaisse* CreateCashAccountChooser(QWidget* owner, QWidget* container, db::Dataset* ds, int left, int top,
                                       int width, bool differe) {
    auto* ch = new TChoixCaisse(owner, ds, differe);
    ch->Etiquette = new QLabel(QStringLiteral("Caisse"), container);
    ch->Etiquette->setObjectName(QStringLiteral("Etiquette"));
    ch->Etiquette->setFont(police(owner));
    ch->Etiquette->setAttribute(Qt::WA_TranslucentBackground);
    ch->Liste = new QComboBox(container);
    ch->Liste->setObjectName(QStringLiteral("Liste"));
    ch->Liste->setEditable(false);
    ch->Liste->setFont(police(owner));
    ch->Liste->setStyleSheet(QStringLiteral("QComboBox { background-color: #FFFF99; }"));
    ch->Liste->setFixedHeight(scaled(owner, 26));
    QObject::connect(ch->Liste, &QComboBox::currentIndexChanged, ch, &TChoixCaisse::ListeChange);
    // A container that lays out its children gets a row; otherwise the given place.
    QLayout* lay = container->layout();
    if (auto* form = qobject_cast<QFormLayout*>(lay)) {
        form->addRow(ch->Etiquette, ch->Liste);
    } else if (auto* grid = qobject_cast<QGridLayout*>(lay)) {
        const int r = grid->rowCount();
        grid->addWidget(ch->Etiquette, r, 0);
        grid->addWidget(ch->Liste, r, 1, 1, qMax(1, grid->columnCount() - 1));
    } else if (auto* box = qobject_cast<QBoxLayout*>(lay)) {
        auto* h = new QHBoxLayout;
        h->addWidget(ch->Etiquette);
        h->addWidget(ch->Liste, 1);
        box->addLayout(h);
    } else {
        ch->Etiquette->move(scaled(owner, left), scaled(owner, top + 4));
        ch->Etiquette->adjustSize();
        ch->Liste->setGeometry(scaled(owner, left + 70), scaled(owner, top), scaled(owner, width),
                               scaled(owner, 26));
    }
    if (!lay) ch->Liste->setMinimumWidth(scaled(owner, width));
    ch->Actualiser();
    return ch;
}

TChoixCaisse* PlaceEditorCashAccountChooser(QWidget* editor, QWidget* paymentPage, db::Dataset* header) {
    if (TChoixCaisse* ch = FindCashAccountChooser(editor)) return ch;
    if (!paymentPage) return nullptr;
    auto* panel = paymentPage->findChild<QWidget*>(QStringLiteral("Panel4"));
    if (!panel) {
        panel = new QWidget(paymentPage);
        panel->setObjectName(QStringLiteral("Panel4"));
        auto* h = new QHBoxLayout(panel);
        h->setContentsMargins(0, 0, 0, 0);
        if (auto* form = qobject_cast<QFormLayout*>(paymentPage->layout()))
            form->addRow(panel);
        else if (auto* box = qobject_cast<QBoxLayout*>(paymentPage->layout()))
            box->addWidget(panel);
    }
    panel->setMinimumHeight(panel->minimumHeight() + scaled(editor, 33));
    return CreateCashAccountChooser(editor, panel, header, 0, 0, 200, false);
}

} // namespace korvel::documents
