#include "catalogue/U_Derniere_Entree.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/MessageBox.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>

namespace korvel::catalogue {

QString TF_Derniere_Entree::SqlQ() {
    return QStringLiteral(
        "SELECT O.Date_Op AS Date_Dernier_Achat, O.Code AS Code_Four, FC.Nom AS Nom_Fournisseur, "
        "A.Designation, "
        "L.Num, L.Qte, L.Prix_Achat, A.Qte AS Qte_Stock, O.Num_Fact "
        "FROM Operation_Lig L JOIN Operation O ON O.F_C = L.F_C AND O.Op = L.Op AND O.Num = L.Num "
        "JOIN Article A ON A.Ref = L.Ref "
        "LEFT JOIN Fournisseur_Client FC ON FC.F_C = 'F' AND FC.Code = O.Code "
        "WHERE L.F_C = 'F' AND L.Op = 'F' AND L.Ref = :Ref1 AND L.Num = (SELECT max(M.Num) FROM "
        "Operation_Lig M "
        "WHERE M.F_C = 'F' AND M.Op = 'F' AND M.Ref = :Ref2 AND M.Stocker = 1) "
        "ORDER BY L.Num_Achat_Vente, L.N_Lot LIMIT 1");
}

TF_Derniere_Entree::TF_Derniere_Entree(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Derniere_Entree"));
    setWindowTitle(QStringLiteral("Dernière Entrée"));
    Q = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    Q->setObjectName(QStringLiteral("Q"));
    Q->setSQL(SqlQ());
    connect(Q, &db::Dataset::opened, this, &TF_Derniere_Entree::remplir);
    connect(Q, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    auto* form = new QFormLayout(this);
    const std::pair<const char*, const char*> champs[] = {{"Date_Dernier_Achat", "Date Dernier Achat"},
                                                          {"Code_Four", "Code Four"},
                                                          {"Nom_Fournisseur", "Nom Fournisseur"},
                                                          {"Designation", "Désignation"},
                                                          {"Num", "Num"},
                                                          {"Qte", "Qte"},
                                                          {"Prix_Achat", "Prix Achat"},
                                                          {"Qte_Stock", "Qte Stock"},
                                                          {"Num_Fact", "N° Fact Fournisseur"}};
    for (const auto& [name, caption] : champs) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Q") + QString::fromLatin1(name));
        e->setReadOnly(true);
        auto* l = new QLabel(QString::fromUtf8(caption), this);
        l->setObjectName(QStringLiteral("L_") + QString::fromLatin1(name));
        form->addRow(l, e);
        Champs.insert(QString::fromLatin1(name), e);
    }
    resize(420, 320);
}

void TF_Derniere_Entree::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TF_Derniere_Entree::FormShow() {
    if (!Q->connection() || !Q->connection()->isOpen()) return;
    Q->Close();
    Q->ParamByName(QStringLiteral("Ref1")).setValue(Ref1);
    Q->ParamByName(QStringLiteral("Ref2")).setValue(Ref1);
    // The fields are filled once the row has arrived.
    Q->OpenAsync();
}

void TF_Derniere_Entree::remplir() {
    const bool ligne = !Q->IsEmpty();
    for (auto it = Champs.begin(); it != Champs.end(); ++it) {
        QString t;
        if (ligne) {
            db::Field* f = Q->FieldByName(it.key());
            if (f->IsNull())
                t.clear();
            else if (it.key() == QLatin1String("Date_Dernier_Achat"))
                t = f->AsDateTime().toString(QStringLiteral("dd/MM/yyyy"));
            else if (it.key() == QLatin1String("Qte") || it.key() == QLatin1String("Prix_Achat") ||
                     it.key() == QLatin1String("Qte_Stock"))
                t = report::formatFloat(QStringLiteral("#,##0.00"), f->AsMoney().toDouble());
            else
                t = f->AsString();
        }
        it.value()->setText(t);
    }
}

void TF_Derniere_Entree::closeEvent(QCloseEvent* e) {
    Q->Close();
    QDialog::closeEvent(e);
}

} // namespace korvel::catalogue
