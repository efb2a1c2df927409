// The guide picture runs of the step "Guide captures": the main window and its ribbon,
// what the ribbon buttons open, documents with lines, a production order, the settings
// and the newer features; and the step "Guide : pages et images".
#include "catalogue/U_Production.h"
#include "data/U_Data1.h"
#include "data/U_Impression_Module.h"
#include "documents/U_Choix_Caisse.h"
#include "documents/U_Operation.h"
#include "documents/U_QR_Marchandises.h"
#include "platform/db/Arrays.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/report/Render.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/Translate.h"
#include "printing/U_Data_Imprission.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Guide.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_Connecter.h"
#include "shell/U_Guide.h"
#include "shell/U_PRINCIPAL.h"
#include "shell/U_Parametres.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QScrollArea>
#include <QTabWidget>
#include <memory>

namespace korvel::selftest {

namespace {

shell::TF_PRINCIPAL* principalGuide() {
    return shell::F_PRINCIPAL;
}

void devantGuide(int attente) {
    if (auto* p = principalGuide()) {
        p->showMaximized();
        p->raise();
        p->activateWindow();
    }
    WaitPumping(attente); // the picture only: the window comes in front and paints
}

// The six sample articles the pictures show, written only when missing.
void articlesDuGuide() {
    data::Data1->C1.exec(QStringLiteral(
        "INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Prix_01) "
        "SELECT v.r, v.d, 50, v.p, v.p * 1.3 FROM (VALUES ('FAR-50', 'Farine 50 kg', 2600), "
        "('LAI-01', 'Lait 1 L', 90), ('JUS-01', 'Jus d''orange 1 L', 160), ('SUC-50', 'Sucre 50 kg', 4200), "
        "('HUI-05', 'Huile 5 L', 980), ('CAF-250', 'Café 250 g', 450)) AS v(r, d, p) "
        "WHERE NOT EXISTS (SELECT 1 FROM Article a WHERE a.Ref = v.r)"));
}

// The formula the production picture loads: "Biscuit vanille" from the sample articles.
void formuleDuGuide() {
    db::Connection& c = data::Data1->C1;
    db::Transaction t(c);
    c.exec(QStringLiteral(
        "INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Prix_01) "
        "SELECT v.r, v.d, 0, 0, 0 FROM (VALUES ('BIS-01', 'Biscuit vanille'), ('BIS-DEC', 'Brisures de "
        "biscuit')) AS v(r, d) WHERE NOT EXISTS (SELECT 1 FROM Article a WHERE a.Ref = v.r)"));
    c.exec(QStringLiteral(
        "INSERT INTO Article_Production (Designation_Pro, Ref_Pro, Ref_Dec, Taux_Dec, Qte_Production, "
        "Valide, "
        "Frais) SELECT 'Biscuit vanille', 'BIS-01', 'BIS-DEC', 2, 10, 1, 150 WHERE NOT EXISTS (SELECT 1 FROM "
        "Article_Production WHERE Designation_Pro = 'Biscuit vanille')"));
    c.exec(QStringLiteral(
        "INSERT INTO Article_Production_Lig (Designation_Pro, Ref, Qte_Prem, Qte_Acce) "
        "SELECT 'Biscuit vanille', v.r, v.q, 0 FROM (VALUES ('FAR-50', 2), ('SUC-50', 1), ('LAI-01', 4)) "
        "AS v(r, q) WHERE NOT EXISTS (SELECT 1 FROM Article_Production_Lig l WHERE l.Designation_Pro = "
        "'Biscuit vanille' AND l.Ref = v.r)"));
    t.commit();
}

documents::TF_Operation* editeurGuide(int num, const QString& fc) {
    documents::TF_Operation* found = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<documents::TF_Operation*>(w))
            if (f->Operation->Active() && !f->Operation->IsEmpty() &&
                f->Operation->FieldByName(QStringLiteral("F_C"))->AsString() == fc &&
                f->Operation->FieldByName(QStringLiteral("Num"))->AsInteger() == num)
                found = f;
    return found;
}

// Lines of the sample articles on a document, and its partner 1.
void lignesGuide(const QString& fc, int num, bool prixVente, const QStringList& refs) {
    db::Connection& c = data::Data1->C1;
    c.exec(
        QStringLiteral("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
                       "Prix_Vente, Stocker) SELECT :FC, 'F', :N, 0, Ref, CASE Ref WHEN 'FAR-50' THEN 10 "
                       "WHEN 'LAI-01' THEN 4 ELSE 2 END, CASE WHEN Prix_Achat > 0 THEN Prix_Achat ELSE "
                       "100 END, CASE WHEN :PV = 1 THEN Prix_01 ELSE 0 END, 0 FROM Article WHERE Ref::text "
                       "= ANY(:Refs::text[])"),
        {{"FC", fc}, {"N", num}, {"PV", prixVente ? 1 : 0}, {"Refs", db::textArray(refs)}});
    c.exec(QStringLiteral("UPDATE Operation SET Code = 1 WHERE F_C = :FC AND Op = 'F' AND Num = :N"),
           {{"FC", fc}, {"N", num}});
}

documents::TF_Operation* documentGuide(const QString& fc, const QStringList& refs, bool prixVente) {
    int num = 0;
    data::Data1->Cree_Operation(true, fc, QStringLiteral("F"), num);
    documents::TF_Operation* ed = nullptr;
    WaitUntil([&] { return (ed = editeurGuide(num, fc)) && ListsRead(ed); });
    if (!ed) return nullptr;
    lignesGuide(fc, num, prixVente, refs);
    ed->Operation->Refresh();
    ed->RefreshLines();
    WaitUntil([ed] { return ListsRead(ed); });
    return ed;
}

const QStringList& troisArticles() {
    static const QStringList l = {QStringLiteral("FAR-50"), QStringLiteral("LAI-01"),
                                  QStringLiteral("JUS-01")};
    return l;
}

void photoParametres(const std::function<void(shell::TF_Parametres&)>& pages) {
    auto w = std::make_unique<shell::TF_Parametres>();
    ui::FinishForm(w.get());
    w->show();
    WaitUntil([&] { return w->isVisible() && ListsRead(w.get()); });
    pages(*w);
}

// The sale's printed invoice, its first page as the picture of the printed codes.
void imprimerFactureGuide(int num) {
    TVenteImprimee vente;
    printing::TData_Imprission* m = vente.m;
    if (!m) return SelfTestLog(QStringLiteral("  qr_facture : module d'impression absent"));
    vente.imprimer(num, QStringLiteral("R_Client_F"), QStringLiteral("Normal_1"));
    if (m->R_->preparedPageCount() == 0) return SelfTestLog(QStringLiteral("  qr_facture : aucune page"));
    SaveGuidePicture(QStringLiteral("qr_facture"), report::renderPage(m->R_->prepared().pages.front(), 130));
    // The pages as pictures, as a phone would take them, for the reading back.
    QDir qr(os::dataFolder(QStringLiteral("captures")));
    qr.mkpath(QStringLiteral("qr"));
    qr.cd(QStringLiteral("qr"));
    for (const QString& f : qr.entryList({QStringLiteral("*.png")}, QDir::Files))
        qr.remove(f);
    report::exportImages(*m->R_, qr.filePath(QStringLiteral("page")), "png", 130);
}

// Every code of the printed pages read back into a purchase of partner 1.
void achatParQr() {
    documents::TQrParts parts;
    QDir qr(os::dataFolder(QStringLiteral("captures")));
    qr.cd(QStringLiteral("qr"));
    for (const QString& f : qr.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        QStringList textes;
        documents::QrDecodeFile(qr.filePath(f), textes);
        for (const QString& t : textes)
            documents::QrCollectParts(parts, t);
    }
    // The pictures assume the supplier 1.
    data::Data1->C1.exec(
        QStringLiteral("INSERT INTO Fournisseur_Client (F_C, Code, Nom) SELECT 'F', 1, "
                       "'Fournisseur test' WHERE NOT EXISTS (SELECT 1 FROM Fournisseur_Client "
                       "WHERE F_C = 'F' AND Code = 1)"));
    int num = 0;
    data::Data1->Cree_Operation(true, QStringLiteral("F"), QStringLiteral("F"), num);
    data::Data1->C1.exec(
        QStringLiteral("UPDATE Operation SET Code = 1 WHERE F_C = 'F' AND Op = 'F' AND Num = :N"),
        {{"N", num}});
    documents::TF_Operation* ed = nullptr;
    WaitUntil([&] { return (ed = editeurGuide(num, QStringLiteral("F"))) && ListsRead(ed); });
    int lignes = 0;
    if (ed) {
        ed->Operation->Refresh();
        WaitUntil([&] { return ed->Nom1->findData(1) >= 0; });
        ed->Nom1->setCurrentIndex(ed->Nom1->findData(1));
        if (documents::QrPartsComplete(parts)) lignes = documents::QrApplyToPurchase(ed, parts);
        WaitUntil([ed] { return ListsRead(ed); });
    }
    SelfTestLog(QStringLiteral("  qr : %1 lignes").arg(lignes));
    CaptureGuidePhoto(QStringLiteral("qr_achat"), MainWindow());
    data::Data1->C1.exec(
        QStringLiteral("UPDATE Operation SET Compte1 = 'BANQUE', Versement = 900, Valide = 1 "
                       "WHERE F_C = 'F' AND Op = 'F' AND Num = :N"),
        {{"N", num}});
}

// Brings the payment tab "Versement" of a document editor to front: every tab page
// between its panel Panel4 and the editor.
void ShowPaymentTab(QWidget* editeur) {
    auto* panel4 = editeur->findChild<QWidget*>(QStringLiteral("Panel4"));
    for (QWidget* p = panel4; p && p != editeur; p = p->parentWidget())
        if (auto* tabs =
                qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
            if (tabs->indexOf(p) >= 0) tabs->setCurrentWidget(p);
    // The payment page scrolls: its cash account chooser brought into view.
    if (documents::TChoixCaisse* choix = documents::FindCashAccountChooser(editeur); choix && choix->Liste)
        for (QWidget* p = choix->Liste->parentWidget(); p && p != editeur; p = p->parentWidget())
            if (auto* zone = qobject_cast<QScrollArea*>(p)) zone->ensureWidgetVisible(choix->Liste, 8, 8);
    WaitPumping(900); // the picture only: the payment tab paints
}

} // namespace

void GuideDocument(const QString& fc, const QString& photo, bool prixVente) {
    if (documentGuide(fc, troisArticles(), prixVente)) {
        WaitPumping(400); // the picture only: the lines paint
        CaptureGuidePhoto(photo, MainWindow());
    }
}

void GuideWalk() {
    devantGuide(1500);
    CaptureGuidePhoto(QStringLiteral("principal"), MainWindow());
    shell::TF_PRINCIPAL* p = principalGuide();
    if (!p) return;
    for (int i = 0; i < p->dxRibbon1->count(); ++i) {
        if (!p->dxRibbon1->isTabVisible(i)) continue;
        p->dxRibbon1->setCurrentIndex(i);
        p->dxRibbon1->setFixedMenu(true);
        WaitPumping(600); // the picture only: the ribbon shows its groups
        SelfTestLog(QStringLiteral("  onglet %1 ").arg(i) + p->dxRibbon1->tabText(i));
        CaptureGuidePhoto(QStringLiteral("ruban_%1").arg(i), MainWindow());
    }
    {
        // The login window as the day begins.
        shell::TF_Connecter login;
        ui::FinishForm(&login);
        login.show();
        WaitPumping(800); // the picture only: the window paints its servers
        CaptureGuidePhoto(QStringLiteral("connexion"), &login);
    }
    static const char* const boutons[] = {"Articles",
                                          "Ajouter_Article",
                                          "Fournisseurs",
                                          "Ajouter_Fournisseur",
                                          "Clients",
                                          "Ajouter_Client",
                                          "N_Fournisseur_F",
                                          "N_Fournisseur_C",
                                          "N_Fournisseur_A",
                                          "N_Fournisseur_V",
                                          "N_Client_F",
                                          "Vente_Comptoire",
                                          "N_Client_A",
                                          "N_Client_C",
                                          "N_Client_P",
                                          "N_Client_V",
                                          "Recherche",
                                          "Historique",
                                          "Inventaire",
                                          "Stocks",
                                          "Peremp",
                                          "Rupture",
                                          "Formule_Production",
                                          "N_Production",
                                          "Consulter_Production",
                                          "Encaisse_Decaisse",
                                          "Credit",
                                          "Client_Retard_Credit",
                                          "Etat_vente",
                                          "Etat_Achats",
                                          "Etat_stock",
                                          "Benefice",
                                          "Stat_Vente_Jour",
                                          "Comptabilite",
                                          "BALANCE_DES_STOCKS",
                                          "Fidelite",
                                          "Parametres",
                                          "Societe",
                                          "Utilisateur",
                                          "Raccourcis"};
    articlesDuGuide();
    for (const char* b : boutons) {
        const QString n = QString::fromLatin1(b);
        Guide_Voir(QStringLiteral("B_") + n, n.toLower());
    }
}

void GuideDocumentsAndProduction() {
    devantGuide(1200);
    articlesDuGuide();
    GuideDocument(QStringLiteral("F"), QStringLiteral("achat_lignes"), false);
    GuideDocument(QStringLiteral("C"), QStringLiteral("vente_lignes"), true);
    formuleDuGuide();
    data::Data1->Cree_Production();
    catalogue::TF_Production* pro = nullptr;
    WaitUntil([&] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* f = qobject_cast<catalogue::TF_Production*>(w);
                f && (!pro || f->Num_Pro > pro->Num_Pro))
                pro = f;
        return pro && ListsRead(pro);
    });
    if (!pro) return;
    pro->Production->Edit();
    pro->Production->FieldByName(QStringLiteral("Designation_Pro"))
        ->setValue(QStringLiteral("Biscuit vanille"));
    pro->Production->FieldByName(QStringLiteral("Qte_Pro"))
        ->setValue(QVariant::fromValue(Money::fromInt(10)));
    pro->Production->Post();
    pro->B_ChargerClick();
    WaitUntil([pro] { return ListsRead(pro); });
    WaitPumping(400); // the picture only: the lines paint
    CaptureGuidePhoto(QStringLiteral("production_lignes"), MainWindow());
}

void GuideSettings() {
    photoParametres([](shell::TF_Parametres& w) {
        CaptureGuidePhoto(QStringLiteral("parametres"), &w);
        for (const auto& [page, photo] : {std::pair{"T_Imprimantes", "parametres_imprimantes"},
                                          std::pair{"cxTabSheet2", "parametres_observation"}}) {
            auto* p = w.findChild<QWidget*>(QString::fromLatin1(page));
            auto* tabs = p && p->parentWidget() ? qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget())
                                                : nullptr;
            if (!tabs) {
                SelfTestLog(QStringLiteral("  page absente ") + QString::fromLatin1(page));
                continue;
            }
            tabs->setCurrentWidget(p);
            WaitPumping(600); // the picture only: the page paints
            CaptureGuidePhoto(QString::fromLatin1(photo), &w);
        }
    });
}

void Guide_Neuf() {
    devantGuide(1200);
    articlesDuGuide();
    db::Connection& c = data::Data1->C1;
    c.exec(
        QStringLiteral("INSERT INTO Comptes (Compte1, Type1, Date_creation, Solde_Initial) SELECT 'BANQUE', "
                       "'Banque', DATE '2026-01-01', 50000 WHERE NOT EXISTS (SELECT 1 FROM Comptes WHERE "
                       "Compte1 = 'BANQUE')"));
    const QStringList six = {QStringLiteral("FAR-50"), QStringLiteral("LAI-01"), QStringLiteral("JUS-01"),
                             QStringLiteral("SUC-50"), QStringLiteral("HUI-05"), QStringLiteral("CAF-250")};
    if (documents::TF_Operation* vente = documentGuide(QStringLiteral("C"), six, true)) {
        const int num = vente->Operation->FieldByName(QStringLiteral("Num"))->AsInteger();
        c.exec(QStringLiteral("UPDATE Operation SET Compte1 = 'BANQUE', Mode_Reglement = 'Virement', "
                              "Versement = 1500 WHERE F_C = 'C' AND Op = 'F' AND Num = :N"),
               {{"N", num}});
        vente->Operation->Refresh();
        WaitUntil([vente] { return ListsRead(vente); });
        // The chooser shows the account the sale was just given.
        if (documents::TChoixCaisse* choix = documents::FindCashAccountChooser(vente);
            choix && choix->Liste) {
            choix->Actualiser();
            WaitUntil([choix] { return choix->Liste->currentText() == QLatin1String("BANQUE"); });
        }
        ShowPaymentTab(vente);
        CaptureGuidePhoto(QStringLiteral("caisse_vente"), MainWindow());
        imprimerFactureGuide(num);
        c.exec(QStringLiteral("UPDATE Operation SET Valide = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :N"),
               {{"N", num}});
    }
    // The purchase of the same goods, read from the printed codes.
    achatParQr();
    Guide_Voir(QStringLiteral("B_Recherche"), QStringLiteral("caisse_recherche"));
    Guide_Voir(QStringLiteral("B_Vente_Comptoire"), QStringLiteral("vente_comptoire"));
    photoParametres([](shell::TF_Parametres& w) {
        CaptureGuidePhoto(QStringLiteral("decimales_param"), &w);
        CaptureGuidePhoto(QStringLiteral("parametres"), &w);
    });
}

void Etape_Guide_captures() {
    if (os::hasSwitch(QStringLiteral("guide_param"))) return GuideSettings();
    if (os::hasSwitch(QStringLiteral("guide_neuf"))) return Guide_Neuf();
    if (os::hasSwitch(QStringLiteral("guide_voir"))) {
        shell::TF_PRINCIPAL* p = principalGuide();
        if (p) {
            p->dxRibbon1->setCurrentIndex(p->dxRibbon1->count() - 1);
            p->dxRibbon1->setFixedMenu(true);
        }
        devantGuide(1200);
        CaptureGuidePhoto(QStringLiteral("ruban_14"), MainWindow());
        QString sujet = QStringLiteral("LIRE QR");
        const QStringList pages = os::allValues(QStringLiteral("/page="));
        if (!pages.isEmpty()) sujet = pages.last();
        QPointer<shell::TFicheGuide> g = shell::Ouvrir_Guide(sujet);
        WaitPumping(1500); // the picture only: the guide paints its picture
        CaptureGuidePhoto(QStringLiteral("controle_guide"), g);
        if (g) g->close();
        return;
    }
    if (os::hasSwitch(QStringLiteral("guide_lignes"))) return GuideDocumentsAndProduction();
    GuideWalk();
}

void Etape_Guide_pages_et_images() {
    QString rapport;
    const int n = shell::Verifier_Guide(rapport);
    SelfTestResult(QStringLiteral("Guide : pages (%1)").arg(n), n >= 30);
    SelfTestResult(QStringLiteral("Guide : texte FR et AR, images presentes ") + rapport, rapport.isEmpty());
    for (const auto& [cle, nom, photo] : {std::tuple{"PARAMETRES", "Parametres", "guide_parametres"},
                                          std::tuple{"NOUVEAUTES", "Nouveautes", "guide_nouveautes"}}) {
        QPointer<shell::TFicheGuide> g = shell::Ouvrir_Guide(QString::fromLatin1(cle));
        WaitPumping(600); // the picture only: the guide paints its picture
        SelfTestResult(QStringLiteral("Guide : page ") + QString::fromLatin1(nom) +
                           QStringLiteral(" ouverte"),
                       g && g->isVisible());
        if (g) CaptureControlToFile(g, QString::fromLatin1(photo));
        delete g;
    }
}

} // namespace korvel::selftest
