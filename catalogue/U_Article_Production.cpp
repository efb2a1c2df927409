#include "catalogue/U_Article_Production.h"
#include "catalogue/U_Ajouter_Modifier_Article_Production.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translate.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>

namespace korvel::catalogue {

Money TArticle_Production_Regles::Reste(Money Qte_Production, Money somme_Qte_Prem) {
    return Qte_Production - somme_Qte_Prem;
}

QColor TArticle_Production_Regles::Couleur_Reste(Money reste) {
    if (reste.isZero()) return QColor(Qt::green); // lime
    return reste < Money() ? QColor(Qt::red) : QColor(Qt::white);
}

TArticle_Production_Regles::Action TArticle_Production_Regles::Action_Validation(Money reste, bool valide,
                                                                                 int ordres) {
    if (!reste.isZero()) return Action::Rien;
    if (!valide) return Action::Valider;
    return ordres == 0 ? Action::Rouvrir : Action::Utilisee;
}

TF_Article_Production::TF_Article_Production(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Article_Production"));
    setWindowTitle(QStringLiteral("Production"));
    resize(900, 620);
    static db::Connection aucune;
    db::Connection* c1 = data::Data1 ? &data::Data1->C1 : &aucune;
    Article_Production = new db::Dataset(this, c1);
    Article_Production->setObjectName(QStringLiteral("Article_Production"));
    Article_Production->setSQL(QStringLiteral("SELECT * FROM Article_Production ORDER BY Designation_Pro"));
    Article_Production->setUpdateTable(QStringLiteral("Article_Production"));
    Article_Production->setKeyFields(QStringLiteral("Designation_Pro"));
    Article_Production_Lig = new db::Dataset(this, c1);
    Article_Production_Lig->setObjectName(QStringLiteral("Article_Production_Lig"));
    Article_Production_Lig->setSQL(
        QStringLiteral("SELECT L.Designation_Pro, L.Ref, L.Qte_Prem, L.Qte_Acce, A.Designation "
                       "FROM Article_Production_Lig L LEFT JOIN Article A ON A.Ref = L.Ref "
                       "WHERE L.Designation_Pro = :Designation_Pro ORDER BY L.Ref"));
    Article_Production_Lig->setUpdateTable(QStringLiteral("Article_Production_Lig"));
    Article_Production_Lig->setKeyFields(QStringLiteral("Designation_Pro;Ref"));
    Article_Production_Lig->setReadOnlyFields(QStringLiteral("Designation"));
    Article_Production_Lig->setMaster(Article_Production, QStringLiteral("Designation_Pro"));
    Article_Production_Lig->OnNewRecord = [this](db::Dataset& d) {
        d.FieldByName(QStringLiteral("Designation_Pro"))
            ->setValue(Article_Production->FieldByName(QStringLiteral("Designation_Pro"))->Value());
        d.FieldByName(QStringLiteral("Qte_Prem"))->setValue(QVariant::fromValue(Money()));
        d.FieldByName(QStringLiteral("Qte_Acce"))->setValue(QVariant::fromValue(Money()));
    };
    Production = new db::Dataset(this, c1);
    Production->setObjectName(QStringLiteral("Production"));
    Production->setSQL(QStringLiteral("select count(A.Num_Pro) as Count1 from Production A "
                                      "where A.Designation_Pro = :Designation_Pro"));
    Production->setMaster(Article_Production, QStringLiteral("Designation_Pro"));

    buildFormules();
    buildLignes();

    connect(B_Ajouter, &QPushButton::clicked, this, &TF_Article_Production::B_AjouterClick);
    connect(B_Modifier, &QPushButton::clicked, this, &TF_Article_Production::B_ModifierClick);
    connect(B_Supprimer, &QPushButton::clicked, this, &TF_Article_Production::B_SupprimerClick);
    connect(B_Valider, &QPushButton::clicked, this, &TF_Article_Production::B_ValiderClick);
    connect(B_Ajouter_Lig, &QPushButton::clicked, this, &TF_Article_Production::B_Ajouter_LigClick);
    connect(B_Modifier_Lig, &QPushButton::clicked, this, &TF_Article_Production::B_Modifier_LigClick);
    connect(B_Supprimer_Lig, &QPushButton::clicked, this, &TF_Article_Production::B_Supprimer_LigClick);
    connect(G_Article_Production->view(), &QTableView::doubleClicked, this,
            &TF_Article_Production::B_ModifierClick);
    connect(G_Article_Production_Lig->view(), &QTableView::doubleClicked, this, [this] {
        if (!valide()) B_Modifier_LigClick();
    });
    connect(Article_Production, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    for (db::Dataset* d : {Article_Production, Article_Production_Lig}) {
        connect(d, &db::Dataset::currentChanged, this, &TF_Article_Production::Calculer_Reste);
        connect(d, &db::Dataset::dataChanged, this, &TF_Article_Production::Calculer_Reste);
        connect(d, &db::Dataset::rowChanged, this, &TF_Article_Production::Calculer_Reste);
    }
}

void TF_Article_Production::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Article_Production::FormShow() {
    if (!Article_Production->connection()->isOpen()) return;
    // The formulas arrive without waiting; their lines and orders follow the current one.
    Article_Production->OpenAsync();
    Calculer_Reste();
}

bool TF_Article_Production::valide() const {
    return Article_Production->Active() && !Article_Production->IsEmpty() &&
           Article_Production->FieldByName(QStringLiteral("Valide"))->AsInteger() == 1;
}

Money TF_Article_Production::Reste() const {
    if (!Article_Production->Active() || Article_Production->IsEmpty()) return Money();
    Money prem;
    if (Article_Production_Lig->Active()) {
        const int i = Article_Production_Lig->fieldNames().indexOf(QStringLiteral("Qte_Prem"));
        for (int r = 0; r < Article_Production_Lig->RecordCount(); ++r)
            prem += Money::fromVariant(Article_Production_Lig->valueAt(r, i));
    }
    return TArticle_Production_Regles::Reste(
        Article_Production->FieldByName(QStringLiteral("Qte_Production"))->AsMoney(), prem);
}

void TF_Article_Production::Calculer_Reste() {
    const Money r = Reste();
    Rest->setText(r.toString(2));
    QPalette p = Rest->palette();
    p.setColor(QPalette::Base, TArticle_Production_Regles::Couleur_Reste(r));
    p.setColor(QPalette::Text, Qt::black);
    Rest->setPalette(p);
    afficherEtat();
}

void TF_Article_Production::afficherEtat() {
    const bool v = valide();
    B_Valider->setProperty("imageIndex", v ? 5 : 3);
    const QString section = QStringLiteral("TF_Article_Production");
    B_Valider->setText(v ? ui::Texte(section, QStringLiteral("B_Modifier"), QStringLiteral("Modifier"))
                         : ui::Texte(section, QStringLiteral("B_Valider"), QStringLiteral("Valider")));
    for (QPushButton* b : {B_Ajouter_Lig, B_Modifier_Lig, B_Supprimer_Lig})
        b->setEnabled(!v && Article_Production->Active() && !Article_Production->IsEmpty());
    G_Article_Production->refreshStyles();
}

bool TF_Article_Production::editerFormule(const QString& caption, bool ajout) {
    TF_Ajouter_Modifier_Article_Production dlg(this);
    dlg.D = Article_Production;
    ui::FinishForm(&dlg);
    dlg.setWindowTitle(caption);
    if (dlg.exec() != QDialog::Accepted) {
        Article_Production->Cancel();
        return false;
    }
    auto blanc = [this](const char* f) {
        return Article_Production->FieldByName(QString::fromLatin1(f))->AsString().trimmed().isEmpty();
    };
    if (blanc("Ref_Pro") || (ajout && blanc("Ref_Dec"))) {
        Article_Production->Cancel();
        return false;
    }
    try {
        Article_Production->Post();
    } catch (const db::DbError&) {
        // A refused formula (a missing value, a designation taken) is dropped without a word.
        Article_Production->Cancel();
        return false;
    }
    return true;
}

void TF_Article_Production::B_AjouterClick() {
    if (!Article_Production->Active()) return;
    Article_Production->Append();
    Article_Production->FieldByName(QStringLiteral("Valide"))->setValue(0);
    const bool fait = editerFormule(QStringLiteral("Ajouter Article_Production"), true);
    const QVariant cle =
        fait ? Article_Production->FieldByName(QStringLiteral("Designation_Pro"))->Value() : QVariant();
    Article_Production->Refresh();
    if (fait) Article_Production->Locate(QStringLiteral("Designation_Pro"), {cle}, true);
}

void TF_Article_Production::B_ModifierClick() {
    if (!Article_Production->Active() || Article_Production->IsEmpty()) return;
    if (valide()) return ui::ShowMessage(QStringLiteral("Article_Production valider"), this);
    Article_Production->Edit();
    editerFormule(QStringLiteral("Modifier Article_Production"), false);
    Article_Production->Refresh();
}

bool TF_Article_Production::demanderDeuxFois(const QString& quoi) {
    for (int i = 0; i < 2; ++i)
        if (ui::Ask(QStringLiteral("Confirmez la Suppression ?  ") + quoi, QStringLiteral("Confirmation"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this) != QMessageBox::Yes)
            return false;
    return true;
}

void TF_Article_Production::B_SupprimerClick() {
    if (!Article_Production->Active() || Article_Production->IsEmpty() || valide()) return;
    if (!demanderDeuxFois(Article_Production->FieldByName(QStringLiteral("Designation_Pro"))->AsString()))
        return;
    Article_Production->Delete();
    Calculer_Reste();
}

void TF_Article_Production::B_ValiderClick() {
    if (!Article_Production->Active() || Article_Production->IsEmpty()) return;
    using A = TArticle_Production_Regles::Action;
    if (Production->Active()) Production->Refresh();
    const int ordres = Production->Active() && !Production->IsEmpty()
                           ? Production->FieldByName(QStringLiteral("Count1"))->AsInteger()
                           : 0;
    const A a = TArticle_Production_Regles::Action_Validation(Reste(), valide(), ordres);
    if (a == A::Rien) return;
    if (a == A::Utilisee) return ui::ShowMessage(QStringLiteral("Formule Utilisé. "), this);
    db::Connection& c = *Article_Production->connection();
    const QVariant cle = Article_Production->FieldByName(QStringLiteral("Designation_Pro"))->Value();
    {
        db::Transaction t(c);
        if (a == A::Valider)
            c.exec(QStringLiteral("DELETE FROM Article_Production_Lig WHERE Designation_Pro = :d "
                                  "AND coalesce(Qte_Prem, 0) + coalesce(Qte_Acce, 0) = 0"),
                   {{QStringLiteral("d"), cle}});
        Article_Production->Edit();
        Article_Production->FieldByName(QStringLiteral("Valide"))->setValue(a == A::Valider ? 1 : 0);
        try {
            Article_Production->Post();
        } catch (...) {
            Article_Production->Cancel();
            throw;
        }
        t.commit();
    }
    Article_Production->Refresh();
    Calculer_Reste();
}

bool TF_Article_Production::editerLigne(const QString& caption) {
    TF_Ajouter_Modifier_Article_Production_Lig dlg(this);
    dlg.D = Article_Production_Lig;
    dlg.Ref_Pro = Article_Production->FieldByName(QStringLiteral("Ref_Pro"))->AsString();
    ui::FinishForm(&dlg);
    dlg.setWindowTitle(caption);
    if (dlg.exec() != QDialog::Accepted ||
        Article_Production_Lig->FieldByName(QStringLiteral("Ref"))->AsString().trimmed().isEmpty()) {
        Article_Production_Lig->Cancel();
        return false;
    }
    try {
        Article_Production_Lig->Post();
    } catch (const db::DbError&) {
        // An article already in the formula is dropped without a word.
        Article_Production_Lig->Cancel();
        return false;
    }
    return true;
}

void TF_Article_Production::B_Ajouter_LigClick() {
    if (!Article_Production->Active() || Article_Production->IsEmpty() || valide()) return;
    Article_Production_Lig->Append();
    editerLigne(QStringLiteral("Ajouter Article_Production_Lig"));
    Article_Production_Lig->Refresh();
    Calculer_Reste();
}

void TF_Article_Production::B_Modifier_LigClick() {
    if (valide() || !Article_Production_Lig->Active() || Article_Production_Lig->IsEmpty()) return;
    Article_Production_Lig->Edit();
    editerLigne(QStringLiteral("Modifier Article_Production_Lig"));
    Article_Production_Lig->Refresh();
    Calculer_Reste();
}

void TF_Article_Production::B_Supprimer_LigClick() {
    if (valide() || !Article_Production_Lig->Active() || Article_Production_Lig->IsEmpty()) return;
    if (!demanderDeuxFois(Article_Production_Lig->FieldByName(QStringLiteral("Ref"))->AsString())) return;
    Article_Production_Lig->Delete();
    Calculer_Reste();
}

} // namespace korvel::catalogue
