// Step "Dix prix : tous les ecrans", the screens besides the article editor: the
// settings' label and margin of every level, the label count, the stock per lot, the
// inventory's count window, the counter's article list and the print service's line fields.
#include "catalogue/U_Saisie_Inventaire.h"
#include "catalogue/U_Stocks.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Impression_Module.h"
#include "documents/U_Client_Comptoire.h"
#include "documents/U_Qte_Code_a_Barre.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/report/ReportData.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/TabArea.h"
#include "printing/U_Data_Imprission.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"
#include "shell/U_Parametres.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <memory>

namespace korvel::selftest {

namespace {

void ecrireParametreDixPrix(const QString& field, const QVariant& v) {
    db::Dataset* p = data::Data1->Societe_Parametres;
    p->Edit();
    p->FieldByName(field)->setValue(v);
    p->Post();
}

// The ten price columns of a grid captioned with their labels.
bool dixColonnesNommees(ui::Grid* g, bool visibles) {
    const db::Dataset& par = *data::Data1->Societe_Parametres;
    for (int i = 1; i <= 10; ++i) {
        const ui::GridColumn* c = g->columnOfField(QStringLiteral("Prix_") + data::Format_Deux_Chiffres(i));
        if (!c || c->caption() != data::Libelle_Prix(par, i) || (visibles && !c->isVisible())) return false;
    }
    return true;
}

QWidget* pageDixPrix(const QString& classe, const QString& titre) {
    if (QWidget* w = FindOpenForm(classe)) return w;
    return shell::F_PRINCIPAL
               ? data::Data1->Afficher(classe, data::TAffichMode::amPage, shell::F_PRINCIPAL->PAGE_PR, titre)
               : nullptr;
}

// The inventory's count window, its components found by their names.
void saisieInventaireDixPrix() {
    auto s = std::make_unique<catalogue::TF_Saisie_Inventaire>(MainWindow());
    ui::FinishForm(s.get());
    s->show();
    WaitUntil([&s] { return s->isVisible(); });
    const auto* l = s->findChild<QLabel*>(QStringLiteral("Libelle_Prix_10"));
    SelfTestResult(QStringLiteral("10 prix ecrans : saisie d'inventaire, prix 10 visible"),
                   l && l->isVisible() &&
                       l->text() == data::Libelle_Prix(*data::Data1->Societe_Parametres, 10) &&
                       s->findChild<QLineEdit*>(QStringLiteral("Prix_10")) &&
                       s->findChild<QLineEdit*>(QStringLiteral("Prix_10"))->isVisible());
    s->close();
}

} // namespace

void Etape_Dix_prix_ecrans_parametres() {
    // 4. Each level's label and margin in the settings.
    auto p = std::make_unique<shell::TF_Parametres>(MainWindow());
    struct Fin {
        std::unique_ptr<shell::TF_Parametres>& p;
        ~Fin() {
            try {
                p.reset();
                ecrireParametreDixPrix(QStringLiteral("Libelle_Prix_07"), QStringLiteral("Prix_07"));
                ecrireParametreDixPrix(QStringLiteral("Marge_Prix_07"), 40);
            } catch (const std::exception& e) {
                SelfTestLog(QStringLiteral("  parametres non remis : ") + QString::fromUtf8(e.what()));
            }
        }
    } fin{p};
    ui::FinishForm(p.get());
    p->show();
    WaitUntil([&p] { return p->isVisible() && ListsRead(p.get()); });
    SelfTestResult(QStringLiteral("10 prix ecrans : Parametres, libelle 10 et marge 10 visibles"),
                   ShownOnItsTab(p->champs.value(QStringLiteral("libelle_prix_10"))) &&
                       ShownOnItsTab(p->champs.value(QStringLiteral("marge_prix_10"))));
    ecrireParametreDixPrix(QStringLiteral("Libelle_Prix_07"), QStringLiteral("Gros 7"));
    ecrireParametreDixPrix(QStringLiteral("Marge_Prix_07"), 42);
    // The notice of the change, as another workstation's would arrive.
    p->RefreshFor(QStringLiteral("Societe_Parametres"));
    WaitUntil([&p] { return ListsRead(p.get()); });
    auto* libelle7 = qobject_cast<QLineEdit*>(p->champs.value(QStringLiteral("libelle_prix_07")));
    const db::Result r = data::Data1->C1.exec(
        QStringLiteral("SELECT trim(Libelle_Prix_07), Marge_Prix_07 FROM Societe_Parametres LIMIT 1"));
    SelfTestResult(QStringLiteral("10 prix ecrans : Parametres, libelle 07 affiche et enregistre"),
                   libelle7 && libelle7->text().trimmed() == QLatin1String("Gros 7") && r.rowCount() == 1 &&
                       r.value(0, 0).toString() == QLatin1String("Gros 7") &&
                       Money::fromVariant(r.value(0, 1)) == Money::fromInt(42));
}

void Etape_Dix_prix_autres_ecrans() {
    // 8. The label count offers the ten categories.
    {
        auto q = std::make_unique<documents::TF_Qte_Code_a_Barre>(MainWindow());
        ui::FinishForm(q.get());
        q->show();
        WaitUntil([&q] { return ListsRead(q.get()) && q->Categorie->Active(); });
        bool dix = q->Categorie->Active() && q->Categorie->RecordCount() == 10;
        if (dix) {
            q->Categorie->First();
            dix = q->Categorie->FieldByName(QStringLiteral("Categorie"))->AsString() ==
                  QLatin1String("Prix_01");
        }
        SelfTestResult(QStringLiteral("10 prix ecrans : code barre, 10 categories Prix_01 .. Prix_10"), dix);
        q->close();
    }

    saisieInventaireDixPrix();

    // 9. The stock per lot with the lot prices held.
    db::Dataset* sp = data::Data1->Societe_Parametres;
    const QVariant parLot = sp->FieldByName(QStringLiteral("PRIX_VENTE_PAR_LOT"))->Value();
    ecrireParametreDixPrix(QStringLiteral("PRIX_VENTE_PAR_LOT"), 1);
    struct Fin {
        QVariant v;
        ~Fin() {
            try {
                ecrireParametreDixPrix(QStringLiteral("PRIX_VENTE_PAR_LOT"), v);
            } catch (const std::exception& e) {
                SelfTestLog(QStringLiteral("  PRIX_VENTE_PAR_LOT non remis : ") +
                            QString::fromUtf8(e.what()));
            }
        }
    } fin{parLot};
    QPointer<QWidget> w = pageDixPrix(QStringLiteral("TF_Stocks"), QStringLiteral("Stock par lot"));
    if (auto* st = qobject_cast<catalogue::TF_Stocks*>(w.data())) {
        st->FormShow();
        WaitUntil([&w] { return !w || ListsRead(w); });
        ui::GridColumn* c = w ? st->G_StocksPrix[9] : nullptr;
        SelfTestResult(QStringLiteral("10 prix ecrans : stock par lot, colonne Prix_10 visible et nommee"),
                       c && c->isVisible() && c->caption() == data::Libelle_Prix(*sp, 10));
    } else {
        SelfTestResult(QStringLiteral("10 prix ecrans : stock par lot, colonne Prix_10 visible et nommee"),
                       false);
    }

    // 10. The counter's article list.
    QPointer<QWidget> cw =
        pageDixPrix(QStringLiteral("TF_Client_Comptoire"), QStringLiteral("VENTE COMPTOIRE"));
    WaitUntil([&cw] {
        auto* f = qobject_cast<documents::TF_Client_Comptoire*>(cw.data());
        return !f || f->pret();
    });
    auto* comptoir = qobject_cast<documents::TF_Client_Comptoire*>(cw.data());
    SelfTestResult(QStringLiteral("10 prix ecrans : comptoir, 10 colonnes nommees"),
                   comptoir && dixColonnesNommees(comptoir->GG, false));

    // 11. The print service names level 7 as its templates do and carries level 10.
    data::Creer_Module_Impression();
    printing::TData_Imprission* m = printing::Data_Imprission;
    bool champs = false;
    if (m) {
        const int n =
            SelfTestScalar(QStringLiteral("SELECT coalesce(max(Num), 0) FROM Operation WHERE F_C = 'C' AND "
                                          "Op = 'F'"))
                .toInt();
        m->Preparer_Operation(QStringLiteral("C"), QStringLiteral("F"), n);
        m->Operation_->Open();
        if (!m->Operation_Lig_->Active()) m->Operation_Lig_->Open();
        champs = m->B_Operation_Lig->aliasOf(QStringLiteral("Prix_07")) == QLatin1String("Prix_7") &&
                 m->Operation_Lig_->FindField(QStringLiteral("Prix_10"));
        m->Operation_Lig_->Close();
        m->Operation_->Close();
    }
    SelfTestResult(QStringLiteral("10 prix ecrans : impression, alias Prix_07 -> Prix_7 et champ Prix_10"),
                   champs);
}

} // namespace korvel::selftest
