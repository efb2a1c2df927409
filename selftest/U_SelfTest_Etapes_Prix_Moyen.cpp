// Step "Methode Prix Moyen (comme ZOLI QUIBET)", the screens before its production: in
// average-price mode the lot buttons hide, a road invoice prints each line at the
// company's rate, the purchase editor, the settings and the article list show nothing
// of lots, and the lot sale-price option leaves the article's price in force.
#include "catalogue/U_Article.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "documents/U_Operation.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "printing/U_Data_Imprission.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Executer.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"
#include "shell/U_Parametres.h"

#include <QToolButton>
#include <functional>
#include <memory>

namespace korvel::selftest {

namespace {

constexpr int kFactureGenerale = 99001;

db::Connection& connexionPrixMoyen() {
    if (!data::Data1 || !data::Data1->C1.isOpen())
        throw db::DbError(QStringLiteral("Data1.C1 n'est pas connecte"));
    return data::Data1->C1;
}

void supprimerFactureGenerale(db::Connection& c) {
    c.exec(QStringLiteral("DELETE FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n"),
           {{QStringLiteral("n"), kFactureGenerale}});
    c.exec(QStringLiteral("DELETE FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n"),
           {{QStringLiteral("n"), kFactureGenerale}});
}

// 2. A sale written directly, printed as a road invoice: its line at the general rate.
void factureTvaGenerale() {
    db::Connection& c = connexionPrixMoyen();
    supprimerFactureGenerale(c);
    struct Fin {
        db::Connection& c;
        ~Fin() {
            try {
                supprimerFactureGenerale(c);
            } catch (const std::exception& e) {
                SelfTestLog(QStringLiteral("  nettoyage : ") + QString::fromUtf8(e.what()));
            }
        }
    } fin{c};
    c.exec(
        QStringLiteral("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Prix_01) SELECT 'ST_L', 'ST "
                       "lot', 0, 0, 500 WHERE NOT EXISTS (SELECT 1 FROM Article WHERE Ref = 'ST_L')"));
    c.exec(QStringLiteral(
               "INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op, Remise, Total_Achat, Total_Vente, "
               "Mode_Reglement) VALUES ('C', 'F', :n, 0, localtimestamp + interval '5 minutes', 0, 0, 0, "
               "'Cheque')"),
           {{QStringLiteral("n"), kFactureGenerale}});
    c.exec(QStringLiteral(
               "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
               "Prix_Vente, N_Lot, Peremp, Taxe_tva, Stocker) VALUES ('C', 'F', :n, -1, 'ST_L', 1, 100, "
               "500, '', '3000-01-01', 0, 0)"),
           {{QStringLiteral("n"), kFactureGenerale}});
    ImprimerFactureRouteApercu(kFactureGenerale, QStringLiteral("facture_tva_generale"));
    const ApercuState& s = Apercu();
    SelfTestResult(QStringLiteral("Facture de route : autre methode, imprimee sans erreur"),
                   s.pageCount > 0 && s.errorText.trimmed().isEmpty());
    const Money taux = data::Data1->Societe_Parametres->FieldByName(QStringLiteral("Taxe_Tva"))->AsMoney();
    const QString attendu = QString::number(taux.toDouble(), 'g', 15) + QLatin1Char('%');
    const QStringList& s7 = printing::Data_Imprission->s7;
    SelfTestLog(QStringLiteral("  taux des lignes : ") + s7.join(QLatin1Char(',')) +
                QStringLiteral(", attendu ") + attendu);
    SelfTestResult(QStringLiteral("Facture de route : autre methode, TVA generale sur la ligne"),
                   !s7.isEmpty() && s7.first().trimmed() == attendu);
}

// 3. The purchase editor of "Achat avec lot", read again.
void achatSansLots(TExecuter& x) {
    auto* op = qobject_cast<documents::TF_Operation*>(x.OpF.data());
    if (!op)
        throw db::DbError(
            QStringLiteral("Prix Moyen : la facture d'achat de \"Achat avec lot\" n'est pas ouverte"));
    op->Refresh1Click();
    WaitUntil([op] { return !op->Operation_Lig->isExecuting() && ListsRead(op); });
    const auto cachee = [op](const char* name) {
        ui::GridColumn* c = op->G1->column(QString::fromLatin1(name));
        return c && !c->isVisible();
    };
    SelfTestResult(QStringLiteral("Prix Moyen : pas de colonne de lot a l'achat"),
                   cachee("Operation_Lig1N_Lot"));
    SelfTestResult(QStringLiteral("Prix Moyen : pas de TVA de lot ni de grille des lots"),
                   cachee("Operation_Lig1Taxe_tva") && op->G_Lot->isHidden());
}

// 4. The settings and the article list.
void parametresEtArticlesSansLots() {
    {
        auto p = std::make_unique<shell::TF_Parametres>(MainWindow());
        ui::FinishForm(p.get());
        p->show();
        p->FormShow();
        WaitUntil([&p] { return ListsRead(p.get()); });
        bool aucune = true;
        for (const char* n : {"C_Prix_Lot", "C_Prix_TTC", "C_Achat_TTC"}) {
            auto* w = p->findChild<QWidget*>(QString::fromLatin1(n));
            aucune = aucune && w && !w->isVisibleTo(p.get());
        }
        SelfTestResult(QStringLiteral("Prix Moyen : Parametres, pas d'option de lot"), aucune);
        p->close();
    }
    auto a = std::make_unique<catalogue::TF_Article>(MainWindow());
    ui::FinishForm(a.get());
    a->show();
    WaitUntil([&a] { return a->isVisible() && !a->rechercheEnCours() && ListsRead(a.get()); });
    SelfTestResult(QStringLiteral("Prix Moyen : Articles, pas de grille des lots"),
                   a->isVisible() && !a->G_Lot->isVisible());
}

// 5. Outside lot mode the lot prices are not applied.
void prixLotIgnore() {
    db::Dataset* sp = data::Data1->Societe_Parametres;
    const auto option = [sp](int v) {
        sp->Edit();
        sp->FieldByName(QStringLiteral("PRIX_VENTE_PAR_LOT"))->setValue(v);
        sp->Post();
    };
    option(1);
    struct Fin {
        std::function<void(int)> option;
        ~Fin() {
            try {
                option(0);
            } catch (const std::exception& e) {
                SelfTestLog(QStringLiteral("  PRIX_VENTE_PAR_LOT non remis : ") +
                            QString::fromUtf8(e.what()));
            }
        }
    } fin{option};
    data::TPrixVente p{};
    for (int i = 0; i < 4; ++i)
        p[size_t(i)] = Money::fromInt(11 * (i + 1));
    Money vente = Money::fromInt(11);
    data::Appliquer_Prix_Lot(connexionPrixMoyen(),
                             sp->FieldByName(QStringLiteral("Methode_Prix_Achat"))->AsString(), true,
                             QStringLiteral("ST_M"), QStringLiteral("Prix_01"), p, vente);
    SelfTestResult(QStringLiteral("Prix Moyen : prix de l'article a la vente"), vente == Money::fromInt(11));
}

} // namespace

void Etape_Prix_Moyen_Ecrans(TExecuter& x) {
    // 1.
    SetPurchasePriceMethod(QStringLiteral("Prix Moyen"));
    QToolButton* b = shell::F_PRINCIPAL ? shell::F_PRINCIPAL->bouton(QStringLiteral("B_Stocks")) : nullptr;
    SelfTestResult(QStringLiteral("Prix Moyen : boutons des lots caches"), b && b->isHidden());
    factureTvaGenerale();
    achatSansLots(x);
    parametresEtArticlesSansLots();
    prixLotIgnore();
}

} // namespace korvel::selftest
