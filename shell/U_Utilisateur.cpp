#include "shell/U_Utilisateur.h"
#include "data/U_Data1.h"
#include "platform/core/Abort.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "shell/U_Ajouter_Modifier_UTILISATEUR.h"
#include "shell/U_Utilisateur_Droits.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableView>

namespace korvel::shell {

using R = TUtilisateur_Droits;

namespace {

// A stored password shows as "A ressaisir"; a new one is typed masked, and an
// editor left untouched changes nothing.
class MdpDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale&) const override { return R::texteMdp(value); }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(parent);
        e->setObjectName(QStringLiteral("Editeur_Mdp"));
        e->setEchoMode(QLineEdit::Password);
        return e;
    }
    void setEditorData(QWidget*, const QModelIndex&) const override {}
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* e = static_cast<QLineEdit*>(editor);
        if (e->isModified()) model->setData(index, e->text(), Qt::EditRole);
    }
};

// The "Select" column: a check box that stores 1.
class CocheDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem bg = option;
        initStyleOption(&bg, index);
        bg.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &bg, p);
        QStyleOptionButton box;
        const int s = 16;
        box.rect = QRect(option.rect.center() - QPoint(s / 2, s / 2), QSize(s, s));
        box.state = QStyle::State_Enabled |
                    (index.data(Qt::EditRole).toInt() == 1 ? QStyle::State_On : QStyle::State_Off);
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p);
    }
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override {
        return nullptr;
    }
};

} // namespace

TF_Utilisateur::TF_Utilisateur(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Utilisateur"));
    setWindowTitle(QStringLiteral("Utilisateur"));
    resize(1100, 620);
    db::Connection* c1 = data::Data1 ? &data::Data1->C1 : nullptr;
    auto make = [this, c1](const char* name, const QString& sql, const QString& table, const QString& keys) {
        auto* d = new db::Dataset(this, c1);
        d->setObjectName(QString::fromLatin1(name));
        d->setSQL(sql);
        if (!table.isEmpty()) {
            d->setUpdateTable(table);
            d->setKeyFields(keys);
        }
        return d;
    };
    utilisateur =
        make("utilisateur",
             QStringLiteral("select utilisateur, pass, style, admin from utilisateur order by utilisateur"),
             QStringLiteral("utilisateur"), QStringLiteral("utilisateur"));
    utilisateur_tache =
        make("utilisateur_tache",
             QStringLiteral("select utilisateur, tache, button_ar, valide from utilisateur_tache "
                            "where utilisateur = :utilisateur order by tache"),
             QStringLiteral("utilisateur_tache"), QStringLiteral("utilisateur;tache"));
    utilisateur_tache->setMaster(utilisateur, QStringLiteral("utilisateur"));
    connect(utilisateur, &db::Dataset::opened, this, &TF_Utilisateur::poserDelegues);
    connect(utilisateur, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    utilisateur_Famille = make("utilisateur_Famille",
                               QStringLiteral("select utilisateur, famille from utilisateur_famille "
                                              "where utilisateur = :utilisateur order by famille"),
                               QStringLiteral("utilisateur_famille"), QStringLiteral("utilisateur;famille"));
    utilisateur_Famille->setMaster(utilisateur, QStringLiteral("utilisateur"));
    Famille = make("Famille",
                   QStringLiteral("select distinct famille from article where famille is not null and "
                                  "famille <> '' order by famille"),
                   QString(), QString());

    // A password typed is stored as its hash; "A ressaisir" or an untouched box keeps the stored one.
    utilisateur->BeforePost = [](db::Dataset& d) {
        db::Field* p = d.FieldByName(QStringLiteral("pass"));
        const QVariant now = p->Value(), was = p->OldValue();
        if (now.isNull() || (now.toString() == was.toString() && !was.isNull())) return;
        if (now.toString() == R::ARessaisir) {
            p->setValue(was);
            return;
        }
        p->setValue(R::Hacher(*d.connection(), now.toString()));
    };

    buildUtilisateurs();
    buildDroits();
    buildFamilles();
    buildBas();
    G_user1->setDataset(utilisateur);
    G_TACHE->setDataset(utilisateur_tache);
    G_Famille->setDataset(utilisateur_Famille);

    connect(B_Ajouter, &QPushButton::clicked, this, &TF_Utilisateur::AjouterClick);
    connect(B_Modifier, &QPushButton::clicked, this, &TF_Utilisateur::ModifierClick);
    connect(B_Supprimer, &QPushButton::clicked, this, &TF_Utilisateur::SupprimerClick);
    connect(B_ADD_Tache, &QPushButton::clicked, this, &TF_Utilisateur::B_ADD_TacheClick);
    connect(B_Ajouter_Famille, &QPushButton::clicked, this, &TF_Utilisateur::Ajouter_FamilleClick);
    connect(B_Supprimer_Famille, &QPushButton::clicked, this, &TF_Utilisateur::Supprimer_FamilleClick);
    connect(B_Fermer, &QPushButton::clicked, this, &QDialog::close);
    connect(G_TACHE->view(), &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == G_TACHE->sourceColumn(QStringLiteral("valide"))) BasculerDroit();
    });
    G_TACHE->view()->installEventFilter(this);
}

TF_Utilisateur::~TF_Utilisateur() = default;

void TF_Utilisateur::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Utilisateur::FormShow() {
    if (!utilisateur->connection()) return;
    // The users arrive without waiting; their rights follow the first one.
    utilisateur->OpenAsync();
}

void TF_Utilisateur::poserDelegues() {
    if (m_delegues) return;
    m_delegues = true;
    // The delegates follow the columns the datasets gave.
    G_user1->view()->setItemDelegateForColumn(G_user1->sourceColumn(QStringLiteral("pass")),
                                              new MdpDelegate(G_user1->view()));
    G_TACHE->view()->setItemDelegateForColumn(G_TACHE->sourceColumn(QStringLiteral("valide")),
                                              new CocheDelegate(G_TACHE->view()));
}

QString TF_Utilisateur::utilisateurCourant() const {
    if (!utilisateur->Active() || utilisateur->IsEmpty()) return QString();
    return utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString();
}

QString TF_Utilisateur::texteMdp(int row) const {
    return R::texteMdp(utilisateur->valueAt(row, utilisateur->FieldByName(QStringLiteral("pass"))->index()));
}

void TF_Utilisateur::rafraichirDroits() {
    utilisateur_tache->Close();
    utilisateur_tache->Open();
}

bool TF_Utilisateur::editerUtilisateur(bool ajout) {
    TF_Ajouter_Modifier_UTILISATEUR dlg(this);
    ui::FinishForm(&dlg);
    dlg.setWindowTitle(ajout ? QStringLiteral("Ajouter UTILISATEUR")
                             : QStringLiteral("Modifier UTILISATEUR"));
    const QString avant = ajout ? QString() : utilisateurCourant();
    dlg.UTILISATEUR1->setText(avant);
    dlg.UTILISATEUR1->setEnabled(ajout || !R::estAdmin(avant));
    dlg.ChargerAutres();
    if (dlg.exec() != QDialog::Accepted || dlg.UTILISATEUR1->text().trimmed().isEmpty()) {
        utilisateur->Cancel();
        return false;
    }
    const QString nom = dlg.UTILISATEUR1->text().trimmed();
    const QString modele = dlg.UTILISATEUR2->currentText();
    const bool charger = dlg.Charger->isChecked() && !modele.isEmpty();
    db::Connection& c = *utilisateur->connection();
    try {
        db::Transaction t(c);
        if (dlg.UTILISATEUR1->isEnabled())
            utilisateur->FieldByName(QStringLiteral("utilisateur"))->setValue(nom);
        if (dlg.passSaisi()) utilisateur->FieldByName(QStringLiteral("pass"))->setValue(dlg.PASS->text());
        utilisateur->Post();
        const QString user = utilisateurCourant();
        if (charger)
            R::Update_Tache(c, user, modele);
        else if (ajout)
            R::Ajouter_Taches(c, user);
        t.commit();
    } catch (const db::DbError& e) {
        // The row goes back to what the server holds; the user is told why.
        if (utilisateur->isEditing()) utilisateur->Cancel();
        utilisateur->Refresh();
        ui::ShowError(e.message(), this);
        return false;
    }
    utilisateur->Refresh();
    utilisateur->Locate(QStringLiteral("utilisateur"), {nom});
    rafraichirDroits();
    return true;
}

void TF_Utilisateur::AjouterClick() {
    if (!utilisateur->Active()) return;
    utilisateur->CheckBrowseMode();
    utilisateur->Append();
    utilisateur->FieldByName(QStringLiteral("admin"))->setValue(1);
    editerUtilisateur(true);
}

void TF_Utilisateur::ModifierClick() {
    if (!utilisateur->Active() || utilisateur->IsEmpty()) return;
    utilisateur->Edit();
    editerUtilisateur(false);
}

void TF_Utilisateur::SupprimerClick() {
    if (!utilisateur->Active() || utilisateur->IsEmpty()) return;
    const QString user = utilisateurCourant();
    if (R::estAdmin(user)) return;
    const QString q = QStringLiteral("Confirmez la Suppression ?  ") + user;
    if (!ui::Confirm(q, QStringLiteral("Confirmation"), this)) return;
    if (!ui::Confirm(q, QStringLiteral("Confirmation"), this)) return;
    R::Supprimer(*utilisateur->connection(), user);
    utilisateur->Refresh();
    rafraichirDroits();
}

void TF_Utilisateur::B_ADD_TacheClick() {
    if (!utilisateur->Active() || utilisateur->IsEmpty()) return;
    utilisateur->CheckBrowseMode();
    R::Ajouter_Taches(*utilisateur->connection(), utilisateurCourant());
    rafraichirDroits();
}

void TF_Utilisateur::BasculerDroit() {
    if (!utilisateur_tache->Active() || utilisateur_tache->IsEmpty()) return;
    db::Field* v = utilisateur_tache->FieldByName(QStringLiteral("valide"));
    utilisateur_tache->Edit();
    v->setValue(v->AsInteger() == 1 ? 0 : 1);
    utilisateur_tache->Post();
}

void TF_Utilisateur::Ajouter_FamilleClick() {
    if (!utilisateur->Active() || utilisateur->IsEmpty()) return;
    Famille->Close();
    Famille->Open();
    QStringList familles;
    for (Famille->First(); !Famille->Eof(); Famille->Next())
        familles << Famille->FieldByName(QStringLiteral("famille"))->AsString();
    Famille->Close();
    TF_Ajouter_Modifier_Famille dlg(this);
    ui::FinishForm(&dlg);
    dlg.setWindowTitle(QStringLiteral("Ajouter FAMILLE"));
    dlg.setFamilles(familles);
    if (dlg.exec() != QDialog::Accepted || dlg.Famille->currentText().trimmed().isEmpty()) return;
    utilisateur_Famille->Append();
    utilisateur_Famille->FieldByName(QStringLiteral("utilisateur"))->setValue(utilisateurCourant());
    utilisateur_Famille->FieldByName(QStringLiteral("famille"))
        ->setValue(dlg.Famille->currentText().trimmed());
    try {
        utilisateur_Famille->Post();
    } catch (...) {
        utilisateur_Famille->Cancel();
        throw;
    }
}

void TF_Utilisateur::Supprimer_FamilleClick() {
    if (!utilisateur_Famille->Active() || utilisateur_Famille->IsEmpty()) return;
    const QString q = QStringLiteral("Confirmez la Suppression ?  ") +
                      utilisateur_Famille->FieldByName(QStringLiteral("famille"))->AsString();
    if (!ui::Confirm(q, QStringLiteral("Confirmation"), this)) return;
    if (!ui::Confirm(q, QStringLiteral("Confirmation"), this)) return;
    utilisateur_Famille->Delete();
}

void TF_Utilisateur::RefreshFor(const QString& ATable) {
    for (const char* t : {"utilisateur", "utilisateur_tache", "utilisateur_Famille"})
        if (ATable.compare(QLatin1String(t), Qt::CaseInsensitive) == 0) {
            data::TDATA_EV::RefreshDataSet(utilisateur);
            data::TDATA_EV::RefreshDataSet(utilisateur_tache);
            data::TDATA_EV::RefreshDataSet(utilisateur_Famille);
            return;
        }
}

void TF_Utilisateur::done(int r) {
    if (utilisateur->Active()) {
        utilisateur_tache->CheckBrowseMode();
        utilisateur->CheckBrowseMode();
    }
    utilisateur_Famille->Close();
    utilisateur_tache->Close();
    utilisateur->Close();
    QDialog::done(r);
}

bool TF_Utilisateur::eventFilter(QObject* o, QEvent* e) {
    if (o == G_TACHE->view() && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space &&
        G_TACHE->view()->currentIndex().column() == G_TACHE->sourceColumn(QStringLiteral("valide"))) {
        BasculerDroit();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace korvel::shell
