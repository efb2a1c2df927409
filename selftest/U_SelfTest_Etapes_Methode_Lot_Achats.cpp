// Step "Methode Lot : une ligne par lot, comme ZOLI TOLVANE": the editor routines its parts
// share, and its parts after the sale's printing: a purchase invoice with several lots of
// one article and the article's VAT on its lines, a client return into the lot of origin,
// the other kinds of documents, the article list with its lots, the base refusing
// negative stock, and the costing method changed in the settings and back.
#include "catalogue/U_Article.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Document_Serveur.h"
#include "documents/DocumentSession.h"
#include "documents/U_Operation.h"
#include "documents/U_Operation_Recherche.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/SearchBinding.h"
#include "platform/ui/Splitters.h"
#include "platform/ui/TabArea.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Editeur_Lot.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"
#include "shell/U_Parametres.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <memory>

namespace korvel::selftest {

namespace {

db::Connection& connexionLotAchats() {
    if (!data::Data1 || !data::Data1->C1.isOpen())
        throw db::DbError(QStringLiteral("Data1.C1 n'est pas connecte"));
    return data::Data1->C1;
}

// The editor of a document created on screen, once its article list has been read.
documents::TF_Operation* ouvrirDocumentLot(const QString& fc, const QString& op) {
    int n = 0;
    data::Data1->Cree_Operation(true, fc, op, n);
    documents::TF_Operation* f = nullptr;
    WaitUntil([&] { return (f = FindDocumentEditor(fc, op, n)) && RechercheEditeurFinie(f); });
    return f;
}

// The first partner of a side, made when the base has none (the counter's negative
// codes name no partner of a document).
int premierPartenaire(const QString& fc, const QString& nom) {
    connexionLotAchats().exec(
        QStringLiteral("INSERT INTO Fournisseur_Client (F_C, Code, Nom) SELECT :f, 1, :n WHERE NOT EXISTS "
                       "(SELECT 1 FROM Fournisseur_Client WHERE F_C = :f AND Code > 0)"),
        {{QStringLiteral("f"), fc}, {QStringLiteral("n"), nom}});
    return SelfTestScalar(
               QStringLiteral("SELECT Code FROM Fournisseur_Client WHERE F_C = :f AND Code > 0 ORDER BY Code "
                              "LIMIT 1"),
               {{QStringLiteral("f"), fc}})
        .toInt();
}

int lignesAchat(int num, const QString& ref, const QString& extra = {}, const QVariantHash& params = {}) {
    QVariantHash p = params;
    p.insert(QStringLiteral("n"), num);
    p.insert(QStringLiteral("r"), ref);
    return SelfTestScalar(
               QStringLiteral("SELECT COUNT(*) FROM Operation_Lig WHERE F_C = 'F' AND Op = 'F' AND "
                              "Num = :n AND Ref = :r") +
                   extra,
               p)
        .toInt();
}

int tvaLigneAchat(int num, const QString& ref) {
    return SelfTestScalar(
               QStringLiteral("SELECT CAST(Taxe_tva * 100 AS int) FROM Operation_Lig WHERE F_C = 'F' "
                              "AND Op = 'F' AND Num = :n AND Ref = :r LIMIT 1"),
               {{QStringLiteral("n"), num}, {QStringLiteral("r"), ref}})
        .toInt();
}

bool editeurAuRepos(documents::TF_Operation* f) {
    return !f->Operation_Lig->isExecuting() && ListsRead(f);
}

// The price levels of a purchase line: 500 in levels 1 to 4.
data::TPrixVente prixAchatLot() {
    data::TPrixVente p{};
    for (int i = 0; i < 4; ++i)
        p[size_t(i)] = Money::fromInt(500);
    return p;
}

// Waits for the line the editor writes (a merge as well as a new line).
void chargerAchat(documents::TF_Operation* f, const QString& ref, int prixAchat, int attendues) {
    int ecrites = 0;
    const QMetaObject::Connection suivi =
        QObject::connect(f, &documents::TF_Operation::lignesChanged, f, [&ecrites] { ++ecrites; });
    f->Chargement_Article(ref, Money::fromInt(prixAchat), prixAchatLot(), QString(), 0, Money());
    WaitUntil([&] { return ecrites > 0 && lignesAchat(f->Num, ref) >= attendues && editeurAuRepos(f); },
              5000);
    QObject::disconnect(suivi);
}

void ecrireLigne(documents::TF_Operation* f, const QString& ref, const QVariantMap& champs) {
    if (!f->Operation_Lig->Locate(QStringLiteral("Ref"), {ref}, true)) return;
    f->Operation_Lig->Edit();
    for (auto it = champs.cbegin(); it != champs.cend(); ++it)
        f->Operation_Lig->FieldByName(it.key())->setValue(it.value());
    f->Operation_Lig->Post();
    WaitUntil([f] { return editeurAuRepos(f); });
}

// 14. Lines put on the purchase the way every line enters.
void lignesAchatLots(documents::TF_Operation* f) {
    db::Connection& c = connexionLotAchats();
    const int n = f->Num;
    const QString st = QStringLiteral("ST_L"), atv = QStringLiteral("ST_ATV");
    chargerAchat(f, st, 100, 1);
    SelfTestResult(QStringLiteral("Lot : nouvelle ligne d'achat au lot _"),
                   lignesAchat(n, st, QStringLiteral(" AND N_Lot = '_'")) == 1);
    ecrireLigne(f, st,
                {{QStringLiteral("N_Lot"), QStringLiteral("LN1")},
                 {QStringLiteral("Peremp"), QDate(2032, 1, 1)},
                 {QStringLiteral("Taxe_tva"), 9}});
    chargerAchat(f, st, 120, 2);
    SelfTestResult(QStringLiteral("Lot : deux lots du meme article a l'achat"), lignesAchat(n, st) == 2);
    CaptureControlToFile(MainWindow(), QStringLiteral("13_achat_lots"));
    c.exec(QStringLiteral("DELETE FROM Article WHERE Ref = 'ST_ATV'"));
    c.exec(
        QStringLiteral("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Taxe_tva) VALUES ('ST_ATV', "
                       "'Essai TVA achat', 0, 0, 19)"));
    chargerAchat(f, atv, 100, 1);
    SelfTestResult(QStringLiteral("Lot : achat, la ligne prend la TVA de l'article"),
                   tvaLigneAchat(n, atv) == 1900);
    SelfTestResult(QStringLiteral("Lot : achat, article sans TVA a 0"),
                   lignesAchat(n, st, QStringLiteral(" AND N_Lot = '_' AND Taxe_tva = 0")) == 1);
    chargerAchat(f, atv, 100, 1);
    SelfTestResult(QStringLiteral("Lot : achat, meme article, une seule ligne"), lignesAchat(n, atv) == 1);
    ecrireLigne(f, atv, {{QStringLiteral("Taxe_tva"), 9}});
    SelfTestResult(QStringLiteral("Lot : achat, TVA de la ligne modifiable"), tvaLigneAchat(n, atv) == 900);
}

// 15. The lots of the article offered, and Enter on it moving to them.
void lotChoisiAchat(documents::TF_Operation* f) {
    f->secPC->setCurrentWidget(f->P_ART);
    MainWindow()->activateWindow();
    f->Recherche1->setFocus();
    WaitUntil([f] { return f->Recherche1->hasFocus(); });
    f->Recherche1->selectAll();
    // Typed by its designation, as the sale's search is.
    for (QChar ch : QStringLiteral("ST lot"))
        TypeChar(ch);
    WaitUntil([f] { return RechercheEditeurFinie(f); });
    const auto courant = [f] {
        return f->Article->Active() && !f->Article->IsEmpty()
                   ? f->Article->FieldByName(QStringLiteral("Ref"))->AsString().trimmed()
                   : QString();
    };
    if (courant().compare(QLatin1String("ST_L"), Qt::CaseInsensitive) != 0 && f->Article->Active())
        f->Article->Locate(QStringLiteral("Ref"), {QStringLiteral("ST_L")}, true);
    WaitUntil([f] {
        return f->Article_Lot->Active() && !f->Article_Lot->isExecuting() && !f->Article_Lot->IsEmpty();
    });
    const bool lots = courant().compare(QLatin1String("ST_L"), Qt::CaseInsensitive) == 0 &&
                      f->Article_Lot->Active() && !f->Article_Lot->IsEmpty();
    SelfTestResult(QStringLiteral("Lot : achat, lots de l'article proposes"), lots);
    if (!lots) return;
    f->Recherche1->setFocus();
    WaitUntil([f] { return f->Recherche1->hasFocus(); });
    PressKey(Qt::Key_Down);
    PressKey(Qt::Key_Return);
    SelfTestResult(QStringLiteral("Lot : achat, Entree sur l'article a lots, curseur sur les lots"),
                   HasFocusIn(f->G_Lot));
    // The lot picked in the grid makes its own line, at its price and tax.
    const QString lot = f->Article_Lot->FieldByName(QStringLiteral("N_Lot"))->AsString();
    const Money pa = f->Article_Lot->FieldByName(QStringLiteral("Prix_Achat"))->AsMoney();
    const Money tva = f->Article_Lot->FieldByName(QStringLiteral("Taxe_tva"))->AsMoney();
    const QVariantHash cle{{QStringLiteral("l"), lot},
                           {QStringLiteral("pa"), pa.toString(4)},
                           {QStringLiteral("tv"), tva.toString(4)}};
    const QString duLot = QStringLiteral(
        " AND N_Lot = :l AND Prix_Achat = CAST(:pa AS numeric) AND Taxe_tva = CAST(:tv AS numeric)");
    f->G_Article_LotDblClick();
    WaitUntil(
        [&] { return lignesAchat(f->Num, QStringLiteral("ST_L"), duLot, cle) > 0 && editeurAuRepos(f); },
        5000);
    SelfTestResult(QStringLiteral("Lot : achat, ligne au lot choisi ") + lot,
                   lignesAchat(f->Num, QStringLiteral("ST_L"), duLot, cle) == 1);
}

// 16. What the purchase editor shows beside the lines; the article keeps its VAT.
void achatEcranEtFiche(documents::TF_Operation* f) {
    SelfTestResult(QStringLiteral("Lot : separateur deplacable devant les lots"),
                   HasSplitterFor(f, f->G_Lot));
    SelfTestResult(QStringLiteral("Separateurs : facture d'achat, articles / Ref OR / lots"),
                   ui::SplitterCount(f) == 0);
    const bool info = f->Article->Active() && f->Article->FindField(QStringLiteral("Prix_Dernier")) &&
                      f->Article->Locate(QStringLiteral("Ref"), {QStringLiteral("ST_L")}, true) &&
                      !f->Article->FieldByName(QStringLiteral("Prix_Dernier"))->IsNull() &&
                      !f->Article->FieldByName(QStringLiteral("Prix_CMUP"))->IsNull();
    SelfTestResult(QStringLiteral("Prix info : facture, dernier prix et prix moyen de l'article"), info);
    SelfTestResult(QStringLiteral("Lot : achat, la fiche article garde sa TVA"),
                   SelfTestScalar(QStringLiteral("SELECT CAST(Taxe_tva * 100 AS int) FROM Article WHERE "
                                                 "Ref = 'ST_ATV'"))
                           .toInt() == 1900);
    if (f->Operation_Lig->Locate(QStringLiteral("Ref"), {QStringLiteral("ST_ATV")}, true)) {
        f->session()->SupprimerLigne();
        WaitUntil([f] { return editeurAuRepos(f); });
    }
    connexionLotAchats().exec(QStringLiteral(
        "DELETE FROM Article WHERE Ref = 'ST_ATV' AND NOT EXISTS (SELECT 1 FROM Operation_Lig WHERE Ref = "
        "'ST_ATV')"));
}

// 17. The client return lists the client's invoice lines, one row per lot.
void avoirClientLot(int client) {
    documents::TF_Operation* f = ouvrirDocumentLot(QStringLiteral("C"), QStringLiteral("A"));
    SelfTestResult(QStringLiteral("Lot : avoir client ouvert"), f != nullptr);
    if (!f) return;
    SetDocumentPartner(f, client);
    f->secPC->setCurrentWidget(f->P_ART);
    MainWindow()->activateWindow();
    f->Recherche1->setFocus();
    WaitUntil([f] { return f->Recherche1->hasFocus(); });
    for (QChar ch : QStringLiteral("ST lot"))
        TypeChar(ch);
    WaitUntil([f] { return RechercheEditeurFinie(f); });
    // The search never blocks the screen: the list is read whole when it ends.
    SelfTestResult(QStringLiteral("Lot : avoir client, liste en mode bloquant"),
                   f->Article->Active() && !f->Article->isExecuting() && !f->Article->isFetching());
    CaptureControlToFile(MainWindow(), QStringLiteral("17_avoir_lots"));
    SelfTestResult(QStringLiteral("Lot : avoir client, lot sur la facture d'origine"),
                   f->Article->Active() && f->Article->FindField(QStringLiteral("N_Lot")));
    if (!f->Article->Active() || !f->Article->Locate(QStringLiteral("Ref;N_Lot"),
                                                     {QStringLiteral("ST_L"), QStringLiteral("LL2")}, true)) {
        SelfTestResult(QStringLiteral("Lot : avoir client, facture d'origine proposee"), false);
        return;
    }
    const int n = f->Num;
    const QString lignes =
        QStringLiteral("SELECT COUNT(*) FROM Operation_Lig WHERE F_C = 'C' AND Op = 'A' AND Num = :n");
    f->G_ArticleDblClick();
    WaitUntil(
        [&] {
            return SelfTestScalar(lignes, {{QStringLiteral("n"), n}}).toInt() > 0 && editeurAuRepos(f);
        },
        5000);
    SelfTestResult(
        QStringLiteral("Lot : avoir client, ligne au lot d'origine"),
        SelfTestScalar(lignes + QStringLiteral(" AND N_Lot = 'LL2'"), {{QStringLiteral("n"), n}}).toInt() ==
            1);
    db::Connection& c = connexionLotAchats();
    c.exec(QStringLiteral("UPDATE Operation_Lig SET Qte = 1 WHERE F_C = 'C' AND Op = 'A' AND Num = :n"),
           {{QStringLiteral("n"), n}});
    data::ValiderDocument(c, QStringLiteral("C"), QStringLiteral("A"), n);
    SelfTestResult(QStringLiteral("Lot : avoir client valide, retour dans son lot"),
                   LotStock(QStringLiteral("ST_L"), QStringLiteral("LL2")) == Money::fromInt(8));
}

// 18. The other kinds open on screen.
void autresGenresLot() {
    const struct {
        const char *fc, *op, *label;
    } genres[] = {{"F", "A", "Lot : retour fournisseur ouvert"},
                  {"C", "C", "Lot : commande client ouverte"},
                  {"C", "P", "Lot : proforma ouverte"},
                  {"F", "C", "Lot : commande fournisseur ouverte"}};
    for (const auto& g : genres)
        SelfTestResult(QString::fromUtf8(g.label),
                       ouvrirDocumentLot(QString::fromLatin1(g.fc), QString::fromLatin1(g.op)) != nullptr);
}

// 19. The article list shows the lots of the article found.
void articlesLot() {
    auto* principal = qobject_cast<shell::TF_PRINCIPAL*>(MainWindow());
    QPointer<QWidget> w = principal
                              ? data::Data1->Afficher(QStringLiteral("TF_Article"), data::TAffichMode::amPage,
                                                      principal->PAGE_PR, QStringLiteral("Les Articles"))
                              : nullptr;
    auto* f = qobject_cast<catalogue::TF_Article*>(w.data());
    WaitUntil([&] {
        return !w || (!qobject_cast<catalogue::TF_Article*>(w.data())->rechercheEnCours() && ListsRead(w));
    });
    f = qobject_cast<catalogue::TF_Article*>(w.data());
    SelfTestResult(QStringLiteral("Lot : Articles, grille des lots visible"), f && f->G_Lot->isVisible());
    if (!f) return;
    MainWindow()->activateWindow();
    f->Recherche1->setFocus();
    WaitUntil([f] { return f->Recherche1->hasFocus(); });
    f->Recherche1->selectAll();
    for (QChar ch : QStringLiteral("ST lot"))
        TypeChar(ch);
    // The search starts after its pause: wait for the article, not for the list to be idle.
    const auto trouveST = [&] {
        return w && !f->rechercheEnCours() && ListsRead(f) && f->Article->Active() &&
               f->Article->Locate(QStringLiteral("Ref"), {QStringLiteral("ST_L")}, true);
    };
    WaitUntil([&] { return !w || trouveST(); });
    if (!w) return;
    const bool trouve = trouveST();
    SelfTestResult(QStringLiteral("Lot : Articles, article trouve"), trouve);
    WaitUntil([&] {
        return !w || (ListsRead(f) && f->Article_Lot->Active() && f->Article_Lot->RecordCount() == 2);
    });
    if (!w) return;
    SelfTestResult(QStringLiteral("Lot : Articles, lots de l'article"),
                   f->Article_Lot->Active() && f->Article_Lot->RecordCount() == 2);
    CaptureControlToFile(MainWindow(), QStringLiteral("14_articles_lots"));
}

} // namespace

// The open document editor whose header has that key, the last one among the windows.
documents::TF_Operation* FindDocumentEditor(const QString& fc, const QString& op, int num) {
    documents::TF_Operation* found = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<documents::TF_Operation*>(w))
            if (f->Operation->Active() && !f->Operation->IsEmpty() &&
                f->Operation->FieldByName(QStringLiteral("F_C"))->AsString() == fc &&
                f->Operation->FieldByName(QStringLiteral("Op"))->AsString() == op &&
                f->Operation->FieldByName(QStringLiteral("Num"))->AsInteger() == num)
                found = f;
    return found;
}

// The article search typed last has run and its rows are read.
bool RechercheEditeurFinie(documents::TF_Operation* f) {
    return !f->saisieRecherche()->waiting() && !f->recherche()->searching() && f->Article->Active() &&
           !f->Article->isExecuting();
}

void SetDocumentPartner(documents::TF_Operation* f, int code) {
    f->Fournisseur_Client->Close();
    f->Fournisseur_Client->Open();
    f->Fournisseur_Client->Locate(QStringLiteral("Code"), {code});
    if (!f->Operation->isEditing()) f->Operation->Edit();
    f->Operation->FieldByName(QStringLiteral("Code"))->setValue(code);
    f->Operation->Post();
    WaitPumping(50); // the events the change posted
    WaitUntil([f] { return RechercheEditeurFinie(f); });
}

void Lot_Achats_Retours_Listes(int vente) {
    // 13. The sale read again; a purchase invoice of the first supplier.
    if (documents::TF_Operation* s = FindDocumentEditor(QStringLiteral("C"), QStringLiteral("F"), vente)) {
        s->Operation->Refresh();
        s->RefreshLines();
        WaitUntil([s] { return editeurAuRepos(s); });
    }
    documents::TF_Operation* f = ouvrirDocumentLot(QStringLiteral("F"), QStringLiteral("F"));
    SelfTestResult(QStringLiteral("Lot : facture d'achat ouverte"), f != nullptr);
    if (f) {
        QPointer<documents::TF_Operation> achat(f);
        SetDocumentPartner(f, premierPartenaire(QStringLiteral("F"), QStringLiteral("Fournisseur test")));
        SelfTestResult(QStringLiteral("Lot : grille des lots a l'achat"), f->G_Lot->isVisible());
        lignesAchatLots(f);
        if (achat) lotChoisiAchat(f);
        if (achat) achatEcranEtFiche(f);
    }
    // 17-19.
    avoirClientLot(premierPartenaire(QStringLiteral("C"), QStringLiteral("Client test")));
    autresGenresLot();
    articlesLot();
}

void Lot_Stock_Negatif_Parametres() {
    db::Connection& c = connexionLotAchats();
    data::TData1& d = *data::Data1;
    // 22. The base refuses a negative stock and leaves the connection sound.
    const Money avant = ArticleStock(QStringLiteral("ST_L"));
    QString erreur;
    try {
        c.begin();
        c.execSimple(QStringLiteral("UPDATE Article SET Qte = -1 WHERE Ref = 'ST_L'"));
        c.commit();
    } catch (const db::DbError& e) {
        erreur = e.message();
        try {
            if (c.inTransaction()) c.rollback();
        } catch (const db::DbError& r) {
            erreur = QStringLiteral("ROLLBACK : ") + r.message();
        }
    }
    SelfTestResult(QStringLiteral("Lot : stock negatif refuse par la base : ") + erreur,
                   erreur.contains(QLatin1String("negatif")));
    SelfTestResult(QStringLiteral("Lot : apres le refus, connexion saine"),
                   !c.inTransaction() && ArticleStock(QStringLiteral("ST_L")) == avant);

    // 23. The method changed in the settings is noted and applied, then set back.
    c.execSimple(QStringLiteral("DELETE FROM Methode_Changement"));
    auto p = std::make_unique<shell::TF_Parametres>(MainWindow());
    struct Fin {
        db::Connection& c;
        std::unique_ptr<shell::TF_Parametres>& p;
        ~Fin() {
            try {
                if (p && p->D_Societe_Parametres && p->D_Societe_Parametres->isEditing())
                    p->D_Societe_Parametres->Cancel();
                p.reset();
                c.execSimple(QStringLiteral("DELETE FROM Methode_Changement"));
            } catch (const std::exception& e) {
                SelfTestLog(QStringLiteral("  nettoyage : ") + QString::fromUtf8(e.what()));
            }
        }
    } fin{c, p};
    ui::FinishForm(p.get());
    p->show();
    p->FormShow();
    WaitUntil([&] { return ListsRead(p.get()); });
    SelfTestResult(QStringLiteral("Lot : Parametres, options de lot visibles"),
                   ShownOnItsTab(p->findChild<QCheckBox*>(QStringLiteral("C_Prix_Lot"))) &&
                       ShownOnItsTab(p->findChild<QCheckBox*>(QStringLiteral("C_Prix_TTC"))) &&
                       ShownOnItsTab(p->findChild<QCheckBox*>(QStringLiteral("C_Achat_TTC"))));
    const auto changer = [&](const QString& methode) {
        db::Dataset* sp = d.Societe_Parametres;
        if (!sp->isEditing()) sp->Edit();
        sp->FieldByName(QStringLiteral("Methode_Prix_Achat"))->setValue(methode);
        p->ValiderClick();
        WaitUntil([&] { return ListsRead(p.get()); });
    };
    changer(QStringLiteral("Prix Moyen"));
    SelfTestResult(
        QStringLiteral("Parametres : changement de methode note"),
        SelfTestScalar(QStringLiteral("SELECT COUNT(*) FROM Methode_Changement WHERE Ancienne = 'Lot' "
                                      "AND Nouvelle = 'Prix Moyen'"))
                .toInt() == 1);
    // Applied at once: the main window hides its lot buttons.
    QToolButton* stocks =
        shell::F_PRINCIPAL ? shell::F_PRINCIPAL->bouton(QStringLiteral("B_Stocks")) : nullptr;
    SelfTestResult(QStringLiteral("Parametres : changement applique"),
                   !data::Mode_Lots(
                       d.Societe_Parametres->FieldByName(QStringLiteral("Methode_Prix_Achat"))->AsString()) &&
                       stocks && stocks->isHidden());
    changer(QStringLiteral("Lot"));
    SelfTestResult(QStringLiteral("Parametres : retour a Lot note"),
                   SelfTestScalar(QStringLiteral("SELECT COUNT(*) FROM Methode_Changement")).toInt() == 2);
    p->close();
}

} // namespace korvel::selftest
