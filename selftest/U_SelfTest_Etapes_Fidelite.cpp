// Step "Fidelite": one loyalty card through its whole life on the test database: the
// card, points earned by a payment and spent on a counter sale through the sale's
// loyalty window, the refusals of the server, cancellation, change of client,
// validation, the ticket and the card printed, a credit note, expiry, the card list
// and its movements, unvalidation and deletion, and the counter's loyalty button.
#include "data/U_Data1.h"
#include "documents/U_Client_Comptoire.h"
#include "partners/U_Fidelite.h"
#include "partners/U_Fidelite_Cartes.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/ReportModel.h"
#include "platform/ui/FinishForm.h"
#include "printing/U_Data_Imprission.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace korvel::selftest {

namespace {

constexpr int kVente = 900001;
constexpr int kVersement = 900002;
constexpr int kAvoir = 900003;

// The step's rows of an earlier run: its documents (validated ones too), the card and
// the client. Lines already posted to stock stay.
void Nettoyer() {
    db::Connection& c = c1();
    db::Transaction t(c);
    c.exec(QStringLiteral("SET LOCAL korvel.can_delete = 'on'"));
    c.exec(QStringLiteral("DELETE FROM Operation_Lig WHERE F_C = 'C' AND Num BETWEEN 900001 AND 900009 "
                          "AND Stocker = 0"));
    c.exec(QStringLiteral("DELETE FROM Operation WHERE F_C = 'C' AND Num BETWEEN 900001 AND 900009"));
    c.exec(QStringLiteral("DELETE FROM Fidelite_Carte WHERE Code IN (SELECT Code FROM Fournisseur_Client "
                          "WHERE F_C = 'C' AND Nom = 'ST_FIDELITE')"));
    c.exec(QStringLiteral("DELETE FROM Fournisseur_Client WHERE F_C = 'C' AND Nom = 'ST_FIDELITE'"));
    t.commit();
}

int Solde(int code) {
    return SelfTestScalar(
               QStringLiteral("SELECT coalesce((SELECT Solde FROM F_Fidelite_Soldes(:c)), -999999)"),
               {{QStringLiteral("c"), code}})
        .toInt();
}

Money Vente(const char* column) {
    // The column is one of the step's fixed names, never a typed text.
    return Money::fromVariant(SelfTestScalar(
        QStringLiteral("SELECT coalesce(%1, 0) FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n")
            .arg(QLatin1String(column)),
        {{QStringLiteral("n"), kVente}}));
}

bool Refuse(const QString& sql, const db::Params& params) {
    try {
        c1().exec(sql, params);
    } catch (const db::DbError& e) {
        if (e.isConnectionLost()) throw;
        SelfTestLog(QStringLiteral("  refus : ") + e.message());
        return true;
    }
    return false;
}

bool Utiliser(int points) {
    return !Refuse(QStringLiteral("SELECT P_Fidelite_Utiliser(:n, :p, 'Admin')"),
                   {{QStringLiteral("n"), kVente}, {QStringLiteral("p"), points}});
}

void Document(const QString& op, int num, int code, int valide, int versement) {
    c1().exec(QStringLiteral("INSERT INTO Operation (F_C, Op, Num, Num_Fact, Code, Date_Op, Valide, Livre, "
                             "Versement, Total_Vente, Total_Achat, Remise, Net_a_payer, utilisateur) VALUES "
                             "('C', :op, :n, :nf, :c, localtimestamp, :v, 0, :ve, 0, 0, 0, 0, 'Admin')"),
              {{QStringLiteral("op"), op},
               {QStringLiteral("n"), num},
               {QStringLiteral("nf"), QStringLiteral("T") + QString::number(num)},
               {QStringLiteral("c"), code},
               {QStringLiteral("v"), valide},
               {QStringLiteral("ve"), versement}});
}

// Validation, or taking back, of the sale.
void Valider() {
    data::Data1->Validation(QStringLiteral("C"), QStringLiteral("F"), kVente);
}

void AttendreListe(db::Dataset* q) {
    WaitUntil([q] { return q->Active() && !q->isExecuting(); });
}

// 15. The stored ticket printed to PDF with the card's block.
void Ticket(const QString& carte) {
    TVenteImprimee vente;
    printing::TData_Imprission* m = vente.m;
    if (!m) throw db::DbError(QStringLiteral("Data_Imprission n'existe pas"));
    vente.imprimer(kVente, QStringLiteral("R_Ticket_S"), QStringLiteral("Ticket"));
    // The block with the card's text, not the template's empty place.
    const report::View* bloc = m->R_->findObject(QStringLiteral("Fidelite_Solde")).view;
    SelfTestResult(QStringLiteral("Fidelite : solde ajoute au ticket"),
                   bloc && bloc->Text.startsWith(QStringLiteral("Carte ") + carte));
    const QString dossier = CapturesFolder();
    QFile xml(dossier + QStringLiteral("64_fidelite_ticket.fr3"));
    if (xml.open(QIODevice::WriteOnly | QIODevice::Truncate)) xml.write(m->R_->toXml().toUtf8());
    QString erreur;
    if (!report::exportPdf(*m->R_, dossier + QStringLiteral("64_fidelite_ticket.pdf"), &erreur))
        SelfTestLog(QStringLiteral("  ticket : ") + erreur);
}

// 16. The client's card printed; the direct PDF of the run kept under its own name.
void Carte(int code) {
    const QString dossier = CapturesFolder();
    const QString direct = dossier + QStringLiteral("rapport_direct.pdf");
    const QString copie = dossier + QStringLiteral("65_fidelite_carte.pdf");
    QFile::remove(direct);
    {
        struct Drapeau {
            ~Drapeau() { data::Data1->Sortie_PDF = false; }
        } drapeau;
        data::Data1->Sortie_PDF = true;
        partners::PrintLoyaltyCard(code);
    }
    WaitUntil([&] { return QFile::exists(direct); });
    const bool imprimee = QFile::exists(direct);
    SelfTestResult(QStringLiteral("Fidelite : carte imprimee"), imprimee);
    if (imprimee) {
        QFile::remove(copie);
        QFile::copy(direct, copie);
    }
}

// 19. The card list, then the movements of the card, pictured and closed.
void ListeEtMouvements(int code) {
    auto f = std::make_unique<partners::TF_Fidelite>(nullptr);
    ui::FinishForm(f.get());
    f->show();
    AttendreListe(f->Q);
    CaptureControlToFile(f.get(), QStringLiteral("61_fidelite_cartes"));
    f->Q->Locate(QStringLiteral("Code"), {code});
    bool vue = false;
    // The movements window is modal: a timer of the main thread pictures and closes it.
    auto* guet = new QTimer(f.get());
    guet->setInterval(250);
    int essais = 0;
    QObject::connect(guet, &QTimer::timeout, f.get(), [&vue, &essais, guet] {
        ++essais;
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (d && essais >= 6 &&
            d->windowTitle().startsWith(QStringLiteral("Mouvements"), Qt::CaseInsensitive)) {
            guet->stop();
            if (auto* q = d->findChild<db::Dataset*>(QStringLiteral("Q_Mouvements"))) AttendreListe(q);
            CaptureControlToFile(d, QStringLiteral("63_fidelite_mouvements"));
            vue = true;
            d->reject();
        } else if (d && essais >= 60) {
            // Never left open: a window that is not the one awaited ends the wait too.
            guet->stop();
            d->reject();
        }
    });
    guet->start();
    f->Voir_Mouvements();
    guet->stop();
    SelfTestResult(QStringLiteral("Fidelite : mouvements affiches"), vue);
}

// 5. The article and the sale of 1 000 on the counter client; the article's stock before it.
Money venteComptoir(int code) {
    c1().exec(QStringLiteral("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) SELECT 'ST_FID_A', "
                             "'ST FIDELITE', 0, 500 WHERE NOT EXISTS (SELECT 1 FROM Article WHERE Ref = "
                             "'ST_FID_A')"));
    c1().exec(QStringLiteral("UPDATE Article SET Qte = 10 WHERE Ref = 'ST_FID_A'"));
    const Money stock = ArticleStock(QStringLiteral("ST_FID_A"));
    Document(QStringLiteral("F"), kVente, code, 0, 0);
    c1().exec(QStringLiteral("UPDATE Operation SET Code = -2 WHERE F_C = 'C' AND Op = 'F' AND Num = :n"),
              {{QStringLiteral("n"), kVente}});
    c1().exec(
        QStringLiteral("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                       "Prix_Vente, N_Lot, Peremp, Taxe_tva, Stocker) VALUES ('C', 'F', :n, -1, "
                       "'ST_FID_A', 1, 500, 1000, '', '30000101', 0, 0)"),
        {{QStringLiteral("n"), kVente}});
    SelfTestResult(QStringLiteral("Fidelite : vente de 1 000 DA"),
                   Vente("Total_Vente") == Money::fromInt(1000) &&
                       Vente("Net_a_payer") == Money::fromInt(1000));
    return stock;
}

// 6. The sale's loyalty window: the card, then 300 points.
void fenetreFidelite(const QString& carte, int code) {
    {
        std::unique_ptr<partners::TF_Fidelite_Vente> v(
            partners::TF_Fidelite_Vente::Creer(nullptr, kVente, true));
        ui::FinishForm(v.get());
        v->show();
        WaitUntil([&] { return v->isVisible() && ListsRead(v.get()); });
        v->Affecter(carte);
        WaitUntil([&] { return Vente("Code") == Money::fromInt(code); });
        SelfTestResult(QStringLiteral("Fidelite : la carte met le client sur la vente"),
                       Vente("Code") == Money::fromInt(code));
        v->Depenser(300);
        WaitUntil([&] { return ListsRead(v.get()); });
        WaitPumping(200); // the picture only: the window paints
        CaptureControlToFile(v.get(), QStringLiteral("60_fidelite_vente"));
    }
}

// 9-11. Cancelled, refused out of bounds, given back on another client.
void annulerEtChangerClient(int code) {
    // 9. Cancelled.
    c1().exec(QStringLiteral("SELECT P_Fidelite_Annuler(:n)"), {{QStringLiteral("n"), kVente}});
    SelfTestResult(QStringLiteral("Fidelite : annulation rend les points"),
                   Vente("Remise") == Money() && Vente("Net_a_payer") == Money::fromInt(1000) &&
                       Solde(code) == 500);
    // 10. Below the minimum, above the balance.
    SelfTestResult(QStringLiteral("Fidelite : sous le minimum refuse"), !Utiliser(50));
    SelfTestResult(QStringLiteral("Fidelite : au-dela du solde refuse"), !Utiliser(600));
    // 11. Another client on the sale gives the discount and the points back.
    Utiliser(200);
    c1().exec(QStringLiteral("UPDATE Operation SET Code = -2 WHERE F_C = 'C' AND Op = 'F' AND Num = :n"),
              {{QStringLiteral("n"), kVente}});
    SelfTestResult(QStringLiteral("Fidelite : changer le client rend remise et points"),
                   Vente("Remise") == Money() && Vente("Net_a_payer") == Money::fromInt(1000) &&
                       Solde(code) == 500);
}

// 17-18. A credit note takes points back; old points expire.
void avoirEtPeremption(int code) {
    // 17. A credit note of 10 000 takes 100 points back.
    Document(QStringLiteral("A"), kAvoir, code, 1, 10000);
    SelfTestResult(QStringLiteral("Fidelite : avoir rembourse 10 000 DA retire 100 points"),
                   Solde(code) == 107);
    c1().exec(QStringLiteral("UPDATE Operation SET Valide = 0 WHERE F_C = 'C' AND Op = 'A' AND Num = :n"),
              {{QStringLiteral("n"), kAvoir}});
    // 18. Points of more than twelve months have expired.
    c1().exec(
        QStringLiteral("UPDATE Fidelite_Carte SET Date_Debut = localtimestamp - interval '3 years' WHERE "
                       "Code = :c"),
        {{QStringLiteral("c"), code}});
    c1().exec(
        QStringLiteral("UPDATE Operation SET Date_Op = localtimestamp - interval '2 years' WHERE F_C = 'C' "
                       "AND Op = 'V' AND Num = :n"),
        {{QStringLiteral("n"), kVersement}});
    SelfTestResult(QStringLiteral("Fidelite : points de plus de 12 mois perimes (reste ceux de la vente)"),
                   Solde(code) == 7);
    c1().exec(QStringLiteral("UPDATE Operation SET Date_Op = localtimestamp WHERE F_C = 'C' AND Op = 'V' AND "
                             "Num = :n"),
              {{QStringLiteral("n"), kVersement}});
}

void boutonComptoir() {
    // 22. The counter's loyalty button.
    auto* principal = shell::F_PRINCIPAL;
    QPointer<QWidget> w =
        principal ? data::Data1->Afficher(QStringLiteral("TF_Client_Comptoire"), data::TAffichMode::amPage,
                                          principal->PAGE_PR, documents::TF_Client_Comptoire::TabCaption())
                  : nullptr;
    WaitUntil([&] {
        auto* f = qobject_cast<documents::TF_Client_Comptoire*>(w.data());
        return !f || f->pret();
    });
    auto* comptoir = qobject_cast<documents::TF_Client_Comptoire*>(w.data());
    SelfTestResult(QStringLiteral("Fidelite : bouton au comptoir"),
                   comptoir && comptoir->findChild<QWidget*>(QStringLiteral("B_Fidelite_Vente")));
    CaptureMainWindowBand(QStringLiteral("62_comptoir_fidelite"), 1200);
}

} // namespace

void Etape_Fidelite() {
    db::Connection& c = c1();
    // 1. Captures, the clean-up, the settings and the client.
    CapturesFolder();
    Nettoyer();
    c.exec(QStringLiteral(
        "UPDATE Fidelite_Parametres SET Actif = 1, Valeur_Point = 1, Points_Min = 100, Validite_Mois = 12"));
    const int code =
        SelfTestScalar(QStringLiteral("SELECT coalesce(max(Code), 0) + 1 FROM Fournisseur_Client WHERE "
                                      "F_C = 'C' AND Code > 0"))
            .toInt();
    c.exec(QStringLiteral("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Mobile, Categorie, Solde_Initial) "
                          "VALUES ('C', :c, 'ST_FIDELITE', '0550000001', 'Prix_01', 0)"),
           {{QStringLiteral("c"), code}});

    // 2. A new card.
    QString carte;
    partners::AssignLoyaltyCard(c, code, QString(), QStringLiteral("Admin"), &carte);
    SelfTestResult(QStringLiteral("Fidelite : carte creee ") + carte,
                   carte.size() == 10 && partners::HasActiveLoyaltyCard(c, code));
    // 3-4. The payment's points.
    SelfTestResult(QStringLiteral("Fidelite : solde vide au depart"), Solde(code) == 0);
    Document(QStringLiteral("V"), kVersement, code, 1, 50000);
    SelfTestResult(QStringLiteral("Fidelite : versement 50 000 DA = 500 points"), Solde(code) == 500);

    // 5. The article and the sale on the counter client.
    const Money stock = venteComptoir(code);

    // 6. The sale's loyalty window: the card, then 300 points.
    fenetreFidelite(carte, code);
    // 7-8.
    SelfTestResult(QStringLiteral("Fidelite : 300 points = remise 300, net 700"),
                   Vente("Remise") == Money::fromInt(300) && Vente("Net_a_payer") == Money::fromInt(700));
    SelfTestResult(QStringLiteral("Fidelite : solde 200 apres utilisation"), Solde(code) == 200);
    SelfTestResult(QStringLiteral("Fidelite : deuxieme remise refusee"), !Utiliser(100));
    annulerEtChangerClient(code);
    // 12-13. The card again, 300 points, the check before validation.
    c.exec(QStringLiteral("SELECT * FROM P_Fidelite_Affecter(:n, :c)"),
           {{QStringLiteral("n"), kVente}, {QStringLiteral("c"), carte}});
    Utiliser(300);
    SelfTestResult(QStringLiteral("Fidelite : controle avant validation"),
                   partners::CheckLoyaltyDiscount(c, kVente, true));
    SelfTestResult(QStringLiteral("Fidelite : comptoir, versement = net 700"),
                   Vente("Versement") == Money::fromInt(700));
    // 14. Validated.
    Valider();
    SelfTestResult(QStringLiteral("Fidelite : vente validee, stock sorti"),
                   Vente("Valide") == Money::fromInt(1) &&
                       ArticleStock(QStringLiteral("ST_FID_A")) == stock - Money::fromInt(1));
    SelfTestResult(QStringLiteral("Fidelite : points gagnes sur la vente (200 + 7)"), Solde(code) == 207);

    // 15-16. The ticket and the card.
    Ticket(carte);
    Carte(code);

    avoirEtPeremption(code);

    // 19. The card list and the movements.
    ListeEtMouvements(code);

    // 20. Taken back: the sale's points leave, the stock comes back.
    Valider();
    SelfTestResult(QStringLiteral("Fidelite : devalidation, les points de la vente repartent"),
                   Vente("Valide") == Money() && Solde(code) == 200 &&
                       ArticleStock(QStringLiteral("ST_FID_A")) == stock);
    // 21. Deleted: its use of points goes with it.
    Nettoyer();
    SelfTestResult(QStringLiteral("Fidelite : vente supprimee, utilisation supprimee"),
                   SelfTestScalar(QStringLiteral("SELECT count(*) FROM Fidelite_Utilisation WHERE Num = :n"),
                                  {{QStringLiteral("n"), kVente}})
                           .toInt() == 0);

    boutonComptoir();
}

} // namespace korvel::selftest
