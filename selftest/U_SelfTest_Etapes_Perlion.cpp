// Steps of the smart purchase entry: "Perlion : lot et TVA de la facture" (AI answers
// imported with lots and VAT only in lot mode, one article per new reference, one line
// per staged lot), "Facture lot : du fichier a la validation" (a lines file imported,
// reviewed, transferred and validated, the stock per lot and the amounts), and the
// transfer priced by the company's margins of "Dix prix : tous les ecrans".
#include "data/U_Data1.h"
#include "data/U_Document_Serveur.h"
#include "documents/U_PERLION.h"
#include "documents/U_SAISIE_AUTO.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/TabArea.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"

#include <QCheckBox>
#include <QPointer>
#include <memory>

namespace korvel::selftest {

namespace {

db::Connection& connexionPerlion() {
    if (!data::Data1 || !data::Data1->C1.isOpen())
        throw db::DbError(QStringLiteral("Data1.C1 n'est pas connecte"));
    return data::Data1->C1;
}

QString utilisateurPerlion() {
    return data::Data1->currentUser().trimmed();
}

void viderSaisiePerlion() {
    connexionPerlion().exec(QStringLiteral("DELETE FROM Facture_SAISIE_AUTO WHERE utilisateur = :u"),
                            {{QStringLiteral("u"), utilisateurPerlion()}});
}

int nouvelAchatPerlion() {
    db::Connection& c = connexionPerlion();
    const int n =
        c.scalar(
             QStringLiteral("SELECT coalesce(max(Num), 0) + 1 FROM Operation WHERE F_C = 'F' AND Op = 'F'"))
            .toInt();
    c.exec(QStringLiteral(
               "INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op, Remise, Total_Achat, Total_Vente, "
               "Mode_Reglement) VALUES ('F', 'F', :n, 0, localtimestamp, 0, 0, 0, 'Cheque')"),
           {{QStringLiteral("n"), n}});
    return n;
}

void supprimerAchatPerlion(int n) {
    connexionPerlion().exec(QStringLiteral("DELETE FROM Operation WHERE F_C = 'F' AND Op = 'F' AND Num = :n"),
                            {{QStringLiteral("n"), n}});
}

// The analysis routine: the AI answer read, validated and imported, the window not shown.
void analysePerlion(const QString& reponse) {
    auto w = std::make_unique<documents::TF_PERLION>(MainWindow());
    w->table1 = QStringLiteral("Facture_SAISIE_AUTO");
    QString erreur;
    SelfTestResult(QStringLiteral("Perlion : reponse AI lue"),
                   w->ChargerLignesFromGeminiJSON(reponse, erreur));
    w->ValiderAnalysePourTest();
    w->BtnImporterClick();
}

int compterPerlion(const QString& sql, const db::Params& p = {}) {
    db::Params q = p;
    q.append({QStringLiteral("u"), utilisateurPerlion()});
    return connexionPerlion().scalar(sql, q).toInt();
}

std::unique_ptr<documents::TF_SAISIE_AUTO> revuePerlion(int n) {
    auto f = std::make_unique<documents::TF_SAISIE_AUTO>(MainWindow());
    f->Operation->ParamByName(QStringLiteral("F_C1")).setValue(QStringLiteral("F"));
    f->Operation->ParamByName(QStringLiteral("Op1")).setValue(QStringLiteral("F"));
    f->Operation->ParamByName(QStringLiteral("Num1")).setValue(n);
    f->FormShow();
    WaitPumpingUntil([&f] { return f->Facture_1->Active() && !f->Facture_1->isFetching(); }, 5000);
    return f;
}

// The invoice's lines, its validation, the stock per lot and its amounts.
void verifierFactureLot(int n) {
    db::Connection& c = connexionPerlion();
    const db::Params p{{QStringLiteral("n"), n}};
    const QString lignes = QStringLiteral(
        "SELECT count(*) FROM Operation_Lig WHERE F_C = 'F' AND Op = 'F' AND Num = :n AND :u = :u");
    SelfTestResult(QStringLiteral("Essai : 3 lignes sur la facture d'achat"), compterPerlion(lignes, p) == 3);
    data::ValiderDocument(c, QStringLiteral("F"), QStringLiteral("F"), n);
    SelfTestResult(
        QStringLiteral("Essai : validee"),
        compterPerlion(QStringLiteral("SELECT count(*) FROM Operation WHERE F_C = 'F' AND Op = 'F' AND "
                                      "Num = :n AND Valide = 1 AND :u = :u"),
                       p) == 1);
    const auto lot = [](const char* r, const char* l, int q) {
        return LotStock(QString::fromLatin1(r), QString::fromLatin1(l)) == Money::fromInt(q);
    };
    SelfTestResult(QStringLiteral("Essai : stock par lot"),
                   lot("ESSAI_A", "L1", 5) && lot("ESSAI_A", "L2", 8) && lot("ESSAI_B", "B-1", 2));
    SelfTestResult(QStringLiteral("Essai : stock article"),
                   ArticleStock(QStringLiteral("ESSAI_A")) == Money::fromInt(13) &&
                       ArticleStock(QStringLiteral("ESSAI_B")) == Money::fromInt(2));
    SelfTestResult(QStringLiteral("Essai : TVA gardee sur le lot"),
                   compterPerlion(QStringLiteral("SELECT count(*) FROM Article_Lot WHERE Ref = 'ESSAI_A' AND "
                                                 "N_Lot = 'L2' AND Taxe_tva = 9 AND :u = :u")) == 1);
    const db::Result m = c.exec(QStringLiteral("SELECT * FROM F_Op_Montants('F', 'F', :n)"), p);
    const auto montant = [&m](int col) {
        return m.rowCount() == 1 ? Money::fromVariant(m.value(0, col)) : Money();
    };
    SelfTestLog(QStringLiteral("  montants : %1 | %2 | %3")
                    .arg(montant(0).toDouble())
                    .arg(montant(1).toDouble())
                    .arg(montant(2).toDouble()));
    SelfTestResult(QStringLiteral("Essai : HT 1400"), montant(0) == Money::fromInt(1400));
    SelfTestResult(QStringLiteral("Essai : TVA 186 (95 + 72 + 19)"), montant(1) == Money::fromInt(186));
    SelfTestResult(QStringLiteral("Essai : TTC 1586"), montant(2) == Money::fromInt(1586));
}

// The purchase printed as a road invoice, then 2 sold from its lot L2 alone.
void imprimerEtVendreLot(int n) {
    ImprimerFactureRouteApercu(n, QStringLiteral("essai_facture_lot"), QStringLiteral("F"));
    const ApercuState& s = Apercu();
    SelfTestResult(QStringLiteral("Essai : facture imprimee"),
                   s.pageCount > 0 && s.errorText.trimmed().isEmpty());
    db::Connection& c = connexionPerlion();
    const int m =
        c.scalar(
             QStringLiteral("SELECT coalesce(max(Num), 0) + 1 FROM Operation WHERE F_C = 'C' AND Op = 'F'"))
            .toInt();
    c.exec(QStringLiteral(
               "INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op, Remise, Total_Achat, Total_Vente, "
               "Mode_Reglement) VALUES ('C', 'F', :m, 0, localtimestamp + interval '5 minutes', 0, 0, 0, "
               "'Cheque')"),
           {{QStringLiteral("m"), m}});
    c.exec(QStringLiteral("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                          "Prix_Vente, N_Lot, Peremp, Taxe_tva, Stocker) VALUES ('C', 'F', :m, -1, "
                          "'ESSAI_A', 2, 100, 300, 'L2', '3000-01-01', 9, 0)"),
           {{QStringLiteral("m"), m}});
    data::ValiderDocument(c, QStringLiteral("C"), QStringLiteral("F"), m);
    const auto lot = [](const char* l, int q) {
        return LotStock(QStringLiteral("ESSAI_A"), QString::fromLatin1(l)) == Money::fromInt(q);
    };
    SelfTestResult(QStringLiteral("Essai : vente, le lot L2 baisse seul"),
                   lot("L2", 6) && lot("L1", 5) &&
                       ArticleStock(QStringLiteral("ESSAI_A")) == Money::fromInt(11));
    SelfTestResult(QStringLiteral("Essai : lots = stock"), CountStockMismatches() == 0);
}

} // namespace

void Etape_Perlion_lot_et_TVA() {
    const QString un = QStringLiteral(
        R"({"lines":[{"ref":"ST_SS","designation":"Smart","qte":5,"prix_achat":100,"n_lot":"A1","taxe_tva":19}]})");
    const QString trois = QStringLiteral(
        R"({"lines":[{"ref":"ST_SS","designation":"Smart","qte":5,"prix_achat":100,"n_lot":"A1","taxe_tva":19},)"
        R"({"ref":"ST_SS","designation":"Smart","qte":3,"prix_achat":100,"n_lot":"A2","taxe_tva":0.09},)"
        R"({"ref":"ST_SS2","designation":"Sans lot","qte":2,"prix_achat":50}]})");
    viderSaisiePerlion();
    SetPurchasePriceMethod(QStringLiteral("Prix Moyen"));
    analysePerlion(un);
    SelfTestResult(
        QStringLiteral("Perlion hors Lot : pas de numero de lot"),
        compterPerlion(QStringLiteral("SELECT count(*) FROM Facture_SAISIE_AUTO WHERE utilisateur = :u "
                                      "AND (N_Lot <> '' OR coalesce(Taxe_tva, 0) <> 0)")) == 0);
    viderSaisiePerlion();
    SetPurchasePriceMethod(QStringLiteral("Lot"));
    analysePerlion(trois);
    const QString ligne =
        QStringLiteral("SELECT count(*) FROM Facture_SAISIE_AUTO WHERE utilisateur = :u AND "
                       "Ref_Four = 'ST_SS' AND N_Lot = :l AND Taxe_tva = :t");
    SelfTestResult(
        QStringLiteral("Perlion Lot : lot et TVA importes"),
        compterPerlion(ligne, {{QStringLiteral("l"), QStringLiteral("A1")}, {QStringLiteral("t"), 19}}) == 1);
    SelfTestResult(
        QStringLiteral("Perlion Lot : 0,09 devient 9 %"),
        compterPerlion(ligne, {{QStringLiteral("l"), QStringLiteral("A2")}, {QStringLiteral("t"), 9}}) == 1);
    const QString articles =
        QStringLiteral("SELECT count(*) FROM Article WHERE Ref IN ('ST_SS', 'ST_SS2') AND :u = :u");
    SelfTestResult(QStringLiteral("Perlion : articles encore inconnus"), compterPerlion(articles) == 0);

    const int n = nouvelAchatPerlion();
    struct Fin {
        int n;
        ~Fin() {
            try {
                supprimerAchatPerlion(n);
                viderSaisiePerlion();
            } catch (const std::exception& e) {
                SelfTestLog(QStringLiteral("  achat Perlion non supprime : ") + QString::fromUtf8(e.what()));
            }
        }
    } fin{n};
    {
        auto f = revuePerlion(n);
        f->B_Integrer_TousClick();
        SelfTestResult(QStringLiteral("Ajouter Tous : un article par reference, deux lots"),
                       compterPerlion(articles) == 2);
        SelfTestResult(QStringLiteral("Ajouter Tous : la grille revient"), f->D_Facture_1());
        f->B_Integrer_TousClick();
        SelfTestResult(QStringLiteral("Ajouter Tous : une seconde fois, sans erreur"),
                       compterPerlion(articles) == 2);
        f->B_TransferClick();
    }
    WaitPumping(100);
    const db::Params p{{QStringLiteral("n"), n}};
    const QString lignes =
        QStringLiteral("SELECT count(*) FROM Operation_Lig WHERE F_C = 'F' AND Op = 'F' AND Num = :n "
                       "AND :u = :u AND ");
    SelfTestResult(QStringLiteral("Transfert : un article, deux lignes de lot"),
                   compterPerlion(lignes + QStringLiteral("Ref = 'ST_SS'"), p) == 2);
    SelfTestResult(
        QStringLiteral("Transfert : lot et TVA de la ligne"),
        compterPerlion(lignes + QStringLiteral("Ref = 'ST_SS' AND N_Lot = 'A2' AND Taxe_tva = 9 AND Qte = 3"),
                       p) == 1);
    SelfTestResult(QStringLiteral("Transfert : sans lot, lot _"),
                   compterPerlion(lignes + QStringLiteral("Ref = 'ST_SS2' AND N_Lot = '_'"), p) == 1);
}

// The lines file of the program's folder imported, reviewed in its tab, transferred and
// validated; the stock per lot and the amounts of the invoice; a sale from one lot.
void Etape_Facture_lot_du_fichier() {
    db::Connection& c = connexionPerlion();
    SetPurchasePriceMethod(QStringLiteral("Lot"));
    viderSaisiePerlion();
    c.execSimple(QStringLiteral("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Prix_01, Bloque, "
                                "Bloque_1, Bloque_2, Bloque_3, "
                                "Bloque_4) VALUES ('ESSAI_A', 'Filtre a huile essai', 0, 0, 300, 0, 0, 0, 0, "
                                "0), ('ESSAI_B', 'Joint essai', "
                                "0, 0, 150, 0, 0, 0, 0, 0) ON CONFLICT (Ref) DO NOTHING"));
    const int n = nouvelAchatPerlion();
    {
        auto w = std::make_unique<documents::TF_PERLION>(MainWindow());
        w->table1 = QStringLiteral("Facture_SAISIE_AUTO");
        w->show();
        w->ChargerCsvPourTest(ProgramFolder() + QStringLiteral("essai_lot/r.csv"));
        WaitPumping(300);
        SelfTestResult(QStringLiteral("Essai : colonnes lot et TVA a l'ecran Perlion"),
                       w->G_Facture->column(QStringLiteral("G_FactureN_Lot"))->isVisible() &&
                           w->G_Facture->column(QStringLiteral("G_FactureTaxe_tva"))->isVisible());
        SelfTestResult(QStringLiteral("Essai : 3 lignes lues du fichier"), w->Facture->RecordCount() == 3);
        CaptureControlToFile(w.get(), QStringLiteral("essai_1_perlion"));
        w->BtnImporterClick();
    }
    SelfTestResult(
        QStringLiteral("Essai : 3 lignes importees"),
        compterPerlion(QStringLiteral("SELECT count(*) FROM Facture_SAISIE_AUTO WHERE utilisateur = :u AND "
                                      "N_Lot <> ''")) == 3);
    QPointer<QWidget> page =
        shell::F_PRINCIPAL ? data::Data1->Afficher(QStringLiteral("TF_SAISIE_AUTO"),
                                                   data::TAffichMode::amPage, shell::F_PRINCIPAL->PAGE_PR,
                                                   QStringLiteral("SAISIE_AUTO FF") + QString::number(n))
                           : nullptr;
    WaitPumping(800);
    auto* revue = qobject_cast<documents::TF_SAISIE_AUTO*>(FindOpenForm(QStringLiteral("TF_SAISIE_AUTO")));
    SelfTestResult(QStringLiteral("Essai : ecran de revue ouvert"), revue != nullptr);
    if (revue) {
        SelfTestResult(QStringLiteral("Essai : colonnes lot et TVA a l'ecran de revue"),
                       revue->G_Facture->column(QStringLiteral("G_FactureN_Lot"))->isVisible() &&
                           revue->G_Facture->column(QStringLiteral("G_FactureTaxe_tva"))->isVisible());
        CaptureControlToFile(revue, QStringLiteral("essai_2_revue"));
        revue->B_TransferClick();
        WaitPumping(300);
        ui::TabArea* tabs = shell::F_PRINCIPAL->PAGE_PR;
        const int i = tabs->indexOfForm(revue);
        if (i >= 0) tabs->closeTabDirect(i);
        WaitPumping(300);
        verifierFactureLot(n);
        imprimerEtVendreLot(n);
    }
    viderSaisiePerlion();
}

// The staged line priced by the company's margins ("Avec les Prix"), ten levels in use.
void Etape_Dix_prix_Perlion_marges() {
    viderSaisiePerlion();
    connexionPerlion().exec(
        QStringLiteral(
            "INSERT INTO Facture_SAISIE_AUTO (utilisateur, Ref_Four, Designation_Four, Qte_Four, "
            "Prix_Achat_Four, Date_CR, N_Lot, Taxe_tva) VALUES (:u, 'ST_P10', 'ST 10 prix', 2, 100, "
            "localtimestamp, '', 0)"),
        {{QStringLiteral("u"), utilisateurPerlion()}});
    const int n = nouvelAchatPerlion();
    {
        auto f = revuePerlion(n);
        f->Avec_Taux1->setChecked(true);
        f->B_TransferClick();
    }
    WaitPumping(100);
    const db::Result r = connexionPerlion().exec(
        QStringLiteral(
            "SELECT Prix_07, Marge_07, Prix_10, Marge_10 FROM Operation_Lig WHERE F_C = 'F' AND Op = 'F' "
            "AND Num = :n AND Ref = 'ST_P10'"),
        {{QStringLiteral("n"), n}});
    const auto vaut = [&r](int col, int v) {
        return r.rowCount() == 1 && Money::fromVariant(r.value(0, col)) == Money::fromInt(v);
    };
    SelfTestResult(
        QStringLiteral("10 prix ecrans : Perlion avec marges, prix 07 = 140 et marge 07 = 40, prix 10 = 155"),
        vaut(0, 140) && vaut(1, 40) && vaut(2, 155) && vaut(3, 55));
    supprimerAchatPerlion(n);
    viderSaisiePerlion();
}

} // namespace korvel::selftest
