// Steps "Connexion : ancienne table Facture_Achat" (the connection clean-up moves the
// purchase road invoices of older releases into Facture_Route without overwriting a
// number, and keeps the old table whole when a row cannot move) and "Facture imprimee :
// le taux de la piece, pas celui du jour" (a road invoice prints with the rate and
// percentage of its road-invoice row, else the document's own rate).
#include "data/U_Data1.h"
#include "data/U_Document_Serveur.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Facture_Route.h"
#include "printing/U_Imprimer.h"
#include "printing/U_Style_Impression.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <memory>

namespace korvel::selftest {

using printing::TData_Imprission;

namespace {

db::Connection& connexionFactureRoute() {
    if (!data::Data1 || !data::Data1->C1.isOpen())
        throw db::DbError(QStringLiteral("Data1.C1 n'est pas connecte"));
    return data::Data1->C1;
}

const QString kCreerFactureAchat = QStringLiteral(
    "CREATE TABLE Facture_Achat (Annee int, Num_Fact varchar(20), F_C varchar(1), Op varchar(1), Num int, "
    "Date_F date, Taxe_Tva numeric(19,4), Mode_Reglement varchar(50))");

bool factureAchatExiste() {
    return SelfTestScalar(QStringLiteral("SELECT to_regclass('facture_achat') IS NOT NULL")).toBool();
}

} // namespace

void ImprimerFactureRouteApercu(int num, const QString& capture, const QString& fc) {
    CapturesFolder();
    data::Creer_Module_Impression();
    if (!printing::Data_Imprission) throw db::DbError(QStringLiteral("Data_Imprission n'existe pas"));
    TData_Imprission& m = *printing::Data_Imprission;
    m.Preparer_Operation(fc, QStringLiteral("F"), num);
    m.Operation_->Open();
    if (!m.Operation_Lig_->Active()) m.Operation_Lig_->Open();
    auto dlg = std::make_unique<printing::TF_Imprimer>();
    dlg->setObjectName(QStringLiteral("F_Imprimer"));
    dlg->Imprimer_Direct->setChecked(false);
    dlg->mode_reglement1->setCurrentText(QStringLiteral("Cheque"));
    dlg->Date_Facture->setDate(QDate::currentDate());
    dlg->Num_Facture->setText(QString::number(num));
    struct Fin {
        TData_Imprission& m;
        ~Fin() {
            printing::styleState().Style_Choisi = -1;
            m.Operation_Lig_->Close();
            m.Operation_->Close();
        }
    } fin{m};
    ApercuState& s = Apercu();
    s.captureName = capture;
    s.pageCount = 0;
    s.errorText.clear();
    CatcherGuard catcher(CatcherKind::Apercu);
    m.Imprimer_fact_route_proc();
    WaitUntil([&s] { return s.pageCount > 0 || !s.errorText.isEmpty(); });
    SelfTestLog(QStringLiteral("  facture de route : %1 page(s), taux %2, reduction %3")
                    .arg(s.pageCount)
                    .arg(printing::Dernier_Taux_TVA_Facture().toString(2),
                         printing::Derniere_Reduction_Fact_Route().toString(2)));
}

void Etape_Ancienne_table_Facture_Achat() {
    db::Connection& c = connexionFactureRoute();
    data::TData1& d = *data::Data1;
    struct Fin {
        db::Connection& c;
        ~Fin() {
            try {
                c.execSimple(QStringLiteral("DROP TABLE IF EXISTS Facture_Achat"));
                c.execSimple(QStringLiteral("DELETE FROM Facture_Route WHERE Annee = 2099"));
            } catch (const std::exception& e) {
                SelfTestLog(QStringLiteral("  nettoyage : ") + QString::fromUtf8(e.what()));
            }
        }
    } fin{c};
    c.execSimple(QStringLiteral("DROP TABLE IF EXISTS Facture_Achat"));
    c.execSimple(QStringLiteral("DELETE FROM Facture_Route WHERE Annee = 2099"));
    // 1-2. The old table, next to a road invoice whose number one of its rows takes.
    c.execSimple(kCreerFactureAchat);
    c.execSimple(QStringLiteral("INSERT INTO Facture_Route (Annee, Num_Fact_Route, F_C, Op, Num, Taxe_Tva, "
                                "Reduction_Fact_Route) VALUES (2099, 1, 'F', 'F', 11, 7, 50)"));
    c.execSimple(QStringLiteral(
        "INSERT INTO Facture_Achat (Annee, Num_Fact, F_C, Op, Num, Date_F, Taxe_Tva, Mode_Reglement) VALUES "
        "(2099, '1', 'F', 'F', 12, '2099-01-01', 19, 'Cheque'), (2099, '2', 'F', 'F', 13, '2099-01-02', 9, "
        "'Espece')"));
    // 3.
    d.Nettoyer_Base();
    SelfTestResult(QStringLiteral("Facture_Achat : copiee puis supprimee"), !factureAchatExiste());
    SelfTestResult(QStringLiteral("Facture_Achat : la facture nouvelle arrive"),
                   SelfTestScalar(QStringLiteral("SELECT count(*) FROM Facture_Route WHERE Annee = 2099 AND "
                                                 "Num_Fact_Route = 2 AND Num = 13 AND Taxe_Tva = 9"))
                           .toInt() == 1);
    SelfTestResult(
        QStringLiteral("Facture_Achat : la facture deja la est gardee"),
        SelfTestScalar(QStringLiteral("SELECT count(*) FROM Facture_Route WHERE Annee = 2099 AND "
                                      "Num_Fact_Route = 1 AND Num = 11 AND Reduction_Fact_Route = 50"))
                .toInt() == 1);
    // 4. A number that cannot be read: nothing moves, nothing is lost.
    c.execSimple(kCreerFactureAchat);
    c.execSimple(QStringLiteral(
        "INSERT INTO Facture_Achat (Annee, Num_Fact, F_C, Op, Num, Date_F, Taxe_Tva, Mode_Reglement) VALUES "
        "(2099, 'ABC', 'F', 'F', 14, '2099-01-03', 19, 'Cheque')"));
    d.Nettoyer_Base();
    SelfTestResult(
        QStringLiteral("Facture_Achat : copie impossible, rien de perdu"),
        factureAchatExiste() &&
            SelfTestScalar(QStringLiteral("SELECT count(*) FROM Facture_Achat WHERE Num_Fact = 'ABC'"))
                    .toInt() == 1);
    // 5.
    c.execSimple(QStringLiteral("DROP TABLE Facture_Achat"));
    c.execSimple(QStringLiteral("DELETE FROM Facture_Route WHERE Annee = 2099"));
    SelfTestResult(QStringLiteral("Connexion : parametres ouverts"),
                   d.Societe_Parametres->Active() && d.utilisateur->Active());
}

void Etape_Facture_imprimee_taux_de_la_piece() {
    db::Connection& c = connexionFactureRoute();
    data::TData1& d = *data::Data1;
    // 1.
    const Money taux = data::TParametres_Societe(d.Societe_Parametres).Taxe_Tva();
    SelfTestResult(QStringLiteral("Taux : parametres differents de 9 et 5"),
                   taux != Money::fromInt(9) && taux != Money::fromInt(5));
    // 2. A sale at 9 %, one line of the first article.
    TVenteTemporaire vente;
    const int n = vente.n;
    struct Fin {
        db::Connection& c;
        int n;
        ~Fin() {
            try {
                c.exec(QStringLiteral("DELETE FROM Facture_Route WHERE Annee = 2098"));
                c.exec(QStringLiteral("DELETE FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n"),
                       {{QStringLiteral("n"), n}});
            } catch (const std::exception& e) {
                SelfTestLog(QStringLiteral("  nettoyage : ") + QString::fromUtf8(e.what()));
            }
        }
    } fin{c, n};
    c.exec(QStringLiteral(
               "INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op, Remise, Total_Achat, Total_Vente, "
               "Mode_Reglement, Taux_TVA) VALUES ('C', 'F', :n, 0, localtimestamp, 0, 0, 0, 'Cheque', 9)"),
           {{QStringLiteral("n"), n}});
    const QString ref =
        SelfTestScalar(QStringLiteral("SELECT Ref::text FROM Article WHERE trim(Ref) <> '' ORDER BY "
                                      "Ref LIMIT 1"))
            .toString();
    c.exec(
        QStringLiteral("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                       "Prix_Vente, N_Lot, Peremp, Taxe_tva, Stocker) VALUES ('C', 'F', :n, -1, :r, 1, 10, "
                       "100, '', '3000-01-01', 0, 0)"),
        {{QStringLiteral("n"), n}, {QStringLiteral("r"), ref}});
    // 3. Without a road-invoice row: the document's rate.
    ImprimerFactureRouteApercu(n, QStringLiteral("taux_route"));
    SelfTestResult(QStringLiteral("Taux : sans facture de route, celui de la piece"),
                   printing::Dernier_Taux_TVA_Facture() == Money::fromInt(9));
    // 4. With one: its rate and its percentage.
    c.exec(QStringLiteral(
               "INSERT INTO Facture_Route (Annee, Num_Fact_Route, F_C, Op, Num, Date_F, Taxe_Tva, "
               "Reduction_Fact_Route, Mode_Reglement) VALUES (2098, :n, 'C', 'F', :n2, current_date, 5, "
               "50, 'Cheque')"),
           {{QStringLiteral("n"), n}, {QStringLiteral("n2"), n}});
    ImprimerFactureRouteApercu(n, QStringLiteral("taux_route"));
    SelfTestResult(QStringLiteral("Taux : facture de route, son taux enregistre"),
                   printing::Dernier_Taux_TVA_Facture() == Money::fromInt(5));
    SelfTestResult(QStringLiteral("Taux : facture de route, sa reduction enregistree"),
                   printing::Derniere_Reduction_Fact_Route() == Money::fromInt(50));
    // 5. The guards remove the road-invoice rows, the lines and the header.
}

} // namespace korvel::selftest
