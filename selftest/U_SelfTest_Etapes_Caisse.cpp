// Step "Caisse de reglement": the cash account that receives a document's payment,
// chosen in the editor's chooser, and its effect on the account balances, the
// movements, the accounting balance of 512, the account list, the movements window
// and print, the periodic statement, the template checks and the document search.
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Comptes.h"
#include "accounting/U_Etat_Periodique.h"
#include "accounting/U_Mouvements_Compte.h"
#include "data/U_Data1.h"
#include "documents/U_Choix_Caisse.h"
#include "documents/U_Operation.h"
#include "documents/U_Recherche_Operation.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Impression_Sure.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Guide.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>

namespace korvel::selftest {

namespace {

Money soldeCompte(const QString& compte) {
    return Money::fromVariant(SelfTestScalar(
        QStringLiteral("SELECT coalesce((SELECT Solde_Initial FROM Comptes WHERE Compte1 = :A), 0) + "
                       "coalesce((SELECT sum(Montant) FROM V_Compte_Mouvement WHERE Compte = :B), 0)"),
        {{"A", compte}, {"B", compte}}));
}

// "Solde debit" - "Solde credit" of the account 512 in the balance; 0 without that row.
Money solde512() {
    return Money::fromVariant(SelfTestScalar(
        QStringLiteral("SELECT coalesce((SELECT \"Solde debit\" - \"Solde credit\" FROM "
                       "P_Compta_Etat_B('2000-01-01', '2099-12-31') WHERE \"Compte\" = '512'), 0)")));
}

QString texte(const QString& sql, const QVariantHash& p = {}) {
    return SelfTestScalar(sql, p).toString();
}

// The last open editor of that document that is showing.
documents::TF_Operation* editeur(const QString& fc, int num) {
    documents::TF_Operation* found = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<documents::TF_Operation*>(w))
            if (f->isVisible() && f->Operation->Active() && !f->Operation->IsEmpty() &&
                f->Operation->FieldByName(QStringLiteral("F_C"))->AsString() == fc &&
                f->Operation->FieldByName(QStringLiteral("Op"))->AsString() == QLatin1String("F") &&
                f->Operation->FieldByName(QStringLiteral("Num"))->AsInteger() == num)
                found = f;
    return found;
}

void choisir(QComboBox* liste, const QString& compte) {
    liste->setCurrentIndex(liste->findText(compte, Qt::MatchFixedString));
}

QString champDoc(const QString& col, const QString& fc, int num) {
    return texte(
        QStringLiteral("SELECT %1::text FROM Operation WHERE F_C = :F AND Op = 'F' AND Num = :N").arg(col),
        {{"F", fc}, {"N", num}});
}

// Brings every tab page between the widget and the editor to front.
void montrerOnglet(QWidget* w, QWidget* editeur) {
    for (QWidget* p = w; p && p != editeur; p = p->parentWidget())
        if (auto* tabs =
                qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
            if (tabs->indexOf(p) >= 0) tabs->setCurrentWidget(p);
}

Money soldeListe(db::Dataset* liste, const QString& compte) {
    if (!liste || !liste->Active() || !liste->Locate(QStringLiteral("compte"), {compte}, true))
        return Money::fromInt(-1);
    return liste->FieldByName(QStringLiteral("solde"))->AsMoney();
}

// BANQUE's row of a per-account total; -1 without it.
Money montantCompte(db::Dataset* d, const QString& champ) {
    if (!d->Active() || !d->Locate(QStringLiteral("Mode_Reglement"), {QStringLiteral("BANQUE")}, true))
        return Money::fromInt(-1);
    return d->FieldByName(champ)->AsMoney();
}

// Today's change of the balance of BANQUE.
Money mouvementsDuJour() {
    const QDate d = QDate::currentDate();
    return Money::fromVariant(SelfTestScalar(
        QStringLiteral("SELECT coalesce(sum(Montant), 0) FROM V_Compte_Mouvement WHERE Compte = 'BANQUE' "
                       "AND Date_Op >= :D1 AND Date_Op < :D2"),
        {{"D1", QDateTime(d, QTime(0, 0))}, {"D2", QDateTime(d.addDays(1), QTime(0, 0))}}));
}

// Shows the statement, ticks every kind, today for both dates, and presses OK with the
// PDF output (off again whatever happens); the file is removed first when given.
void imprimerEtat(accounting::TF_Etat_Periodique* etat, const QString& logAffiche,
                  const QString& logImpression, const QString* pdf) {
    etat->show();
    WaitUntil([etat] { return ListsRead(etat); });
    if (!logAffiche.isEmpty()) SelfTestLog(logAffiche);
    etat->CocherTout(true);
    etat->D1->setDate(QDate::currentDate());
    etat->D2->setDate(QDate::currentDate());
    if (pdf) QFile::remove(*pdf);
    struct Drapeau {
        Drapeau() { data::Data1->Sortie_PDF = true; }
        ~Drapeau() { data::Data1->Sortie_PDF = false; }
    } drapeau;
    SelfTestLog(logImpression);
    etat->ValiderClick();
}

// The BANQUE account, a client and a supplier, made when missing.
void lignesPartagees() {
    c1().exec(QStringLiteral("INSERT INTO Comptes (Compte1, Type1, Date_creation, Solde_Initial) "
                             "SELECT 'BANQUE', 'Banque', '2000-01-01', 0 WHERE NOT EXISTS "
                             "(SELECT 1 FROM Comptes WHERE Compte1 = 'BANQUE')"));
    c1().exec(
        QStringLiteral("INSERT INTO Fournisseur_Client (F_C, Code, Nom) SELECT 'C', 1, 'Client test' "
                       "WHERE NOT EXISTS (SELECT 1 FROM Fournisseur_Client WHERE F_C = 'C' AND Code = 1)"));
    c1().exec(
        QStringLiteral("INSERT INTO Fournisseur_Client (F_C, Code, Nom) SELECT 'F', 1, 'Fournisseur test' "
                       "WHERE NOT EXISTS (SELECT 1 FROM Fournisseur_Client WHERE F_C = 'F' AND Code = 1)"));
}

// 5-6. BANQUE gives a transfer, CAISSE cash, in the base and on the screen.
void modesDeReglement(documents::TF_Operation* vente, QComboBox* liste, int N) {
    auto modeEcran = [vente] {
        const db::Field* f = vente->Operation->FindField(QStringLiteral("Mode_Reglement"));
        return f ? f->AsString() : QString();
    };
    choisir(liste, QStringLiteral("BANQUE"));
    WaitUntil([&] {
        return champDoc(QStringLiteral("Compte1"), QStringLiteral("C"), N) == QLatin1String("BANQUE") &&
               modeEcran() == QLatin1String("Virement");
    });
    SelfTestResult(QStringLiteral("Choix BANQUE enregistre"),
                   champDoc(QStringLiteral("Compte1"), QStringLiteral("C"), N) == QLatin1String("BANQUE"));
    SelfTestResult(QStringLiteral("BANQUE : mode de reglement = Virement (base et ecran)"),
                   champDoc(QStringLiteral("Mode_Reglement"), QStringLiteral("C"), N) ==
                           QLatin1String("Virement") &&
                       modeEcran() == QLatin1String("Virement"));
    choisir(liste, QStringLiteral("CAISSE"));
    WaitUntil([&] {
        return champDoc(QStringLiteral("Mode_Reglement"), QStringLiteral("C"), N) ==
                   QLatin1String("Espece") &&
               modeEcran() == QLatin1String("Espece");
    });
    SelfTestResult(QStringLiteral("CAISSE : mode de reglement = Espece (base et ecran)"),
                   champDoc(QStringLiteral("Mode_Reglement"), QStringLiteral("C"), N) ==
                           QLatin1String("Espece") &&
                       modeEcran() == QLatin1String("Espece"));
}

// 10. The chooser on screen in the payment tab.
void choixDansOnglet(documents::TF_Operation* vente, QComboBox* liste) {
    auto* panel4 = vente->findChild<QWidget*>(QStringLiteral("Panel4"));
    if (panel4) montrerOnglet(panel4, vente);
    WaitUntil([&] { return liste->isVisible() && ListsRead(vente); });
    SelfTestResult(QStringLiteral("Facture : la liste Caisse est a l'ecran dans l'onglet Versement"),
                   liste->isVisible() && liste->parentWidget() &&
                       liste->geometry().bottom() <= liste->parentWidget()->contentsRect().bottom() + 1 &&
                       panel4 && panel4->isVisible());
    CaptureGuidePhoto(QStringLiteral("caisse_vente"), MainWindow());
}

// 11. A purchase paid 300 from BANQUE.
void achatBanque(const Money& banque0) {
    int P = 0;
    data::Data1->Cree_Operation(true, QStringLiteral("F"), QStringLiteral("F"), P);
    WaitUntil([&] {
        documents::TF_Operation* achat = editeur(QStringLiteral("F"), P);
        return achat && ListsRead(achat);
    });
    c1().exec(QStringLiteral("UPDATE Operation SET Compte1 = 'BANQUE', Code = 1, Versement = 300, Valide = 1 "
                             "WHERE F_C = 'F' AND Op = 'F' AND Num = :N"),
              {{"N", P}});
    SelfTestResult(QStringLiteral("Achat : BANQUE - 300"),
                   soldeCompte(QStringLiteral("BANQUE")) == banque0 + Money::fromInt(700));
    SelfTestResult(
        QStringLiteral("Mouvement : de BANQUE vers le fournisseur"),
        texte(QStringLiteral("SELECT De FROM V_Compte_Mouvement WHERE Origine = 'Achat' AND Montant = -300 "
                             "LIMIT 1")) == QLatin1String("BANQUE"));
}

// 12-14. The account list, the movements window and their print.
void comptesEtMouvements() {
    // 12. The account list shows the same balances.
    {
        std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_Comptes")));
        auto* comptes = qobject_cast<accounting::TF_Comptes*>(w.get());
        if (comptes) {
            ui::FinishForm(comptes);
            comptes->show();
            WaitUntil([comptes] { return comptes->Liste->Active() && ListsRead(comptes); });
        }
        db::Dataset* q = comptes ? comptes->Liste : nullptr;
        SelfTestResult(QStringLiteral("Les Comptes : solde BANQUE"),
                       soldeListe(q, QStringLiteral("BANQUE")) == soldeCompte(QStringLiteral("BANQUE")));
        SelfTestResult(QStringLiteral("Les Comptes : solde CAISSE"),
                       soldeListe(q, QStringLiteral("CAISSE")) == soldeCompte(QStringLiteral("CAISSE")));
    }

    // 13. The movements window, photographed and closed from a timer of the main thread
    // once it shows with its lists read.
    auto* photo = new QTimer(qApp);
    photo->setInterval(50);
    QObject::connect(photo, &QTimer::timeout, qApp, [photo] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || !m->isVisible() || !ListsRead(m)) return;
        photo->stop();
        photo->deleteLater();
        WaitPumping(200); // the picture only: the rows paint
        CaptureGuidePhoto(QStringLiteral("caisse_mouvements"), m);
        if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
    });
    photo->start();
    accounting::OpenAccountMovements(QStringLiteral("BANQUE"));

    // 14. Its print.
    {
        std::unique_ptr<report::Report> r(accounting::Construire_Rapport_Mouvements(
            QStringLiteral("BANQUE"), nullptr, QDate(2000, 1, 1), QDate(2099, 1, 1)));
        r->silentMode = true;
        const bool ok = r->prepare();
        SelfTestResult(QStringLiteral("Impression des mouvements preparee"),
                       ok && r->preparedPageCount() >= 1);
    }
}

// 15-17. The periodic statement and the print templates.
void etatEtModeles() {
    // 15. The periodic statement of the day shows the sale's account and counts the purchase.
    SelfTestLog(QStringLiteral("  etat : creation"));
    FermerMessage(1, 3);
    accounting::TF_Etat_Periodique* etat = accounting::TF_Etat_Periodique::Instance();
    SelfTestLog(QStringLiteral("  etat : cree"));
    imprimerEtat(etat, QStringLiteral("  etat : affiche"), QStringLiteral("  etat : impression"), nullptr);
    SelfTestLog(QStringLiteral("  etat : imprime"));
    WaitUntil([etat] { return etat->CF->Active() && ListsRead(etat); });
    SelfTestResult(QStringLiteral("Etat periodique : vente avec sa caisse"),
                   etat->CF->Active() && etat->CF->FindField(QStringLiteral("Caisse")) &&
                       etat->CF->Locate(QStringLiteral("Caisse"), {QStringLiteral("BANQUE")}, true));
    SelfTestResult(QStringLiteral("Etat periodique : total BANQUE = mouvements du jour"),
                   montantCompte(etat->Q_all, QStringLiteral("Total_Versement")) == mouvementsDuJour());
    SelfTestResult(QStringLiteral("Etat periodique : les achats sont comptes"),
                   montantCompte(etat->Q_Achat, QStringLiteral("Versement")) == Money::fromInt(-300));
    etat->hide();

    // 16. The built-in templates and the working report refer only to what exists.
    printing::TData_Imprission* dm = printing::Data_Imprission;
    if (!dm) throw db::DbError(QStringLiteral("Module d'impression absent"));
    QString casses;
    if (printing::CheckReportExpressions(*dm->R_)) casses += QStringLiteral(" R");
    for (const QString& nom : printing::TData_Imprission::NomsModeles())
        if (report::Report* m = dm->Modele(nom); m && printing::CheckReportExpressions(*m))
            casses += QStringLiteral(" ") + nom;
    SelfTestResult(QStringLiteral("Impression : modeles d'origine sains") + casses, casses.isEmpty());

    // 17. A stored template broken by hand still prints, and is set aside.
    SelfTestLog(QStringLiteral("  modele casse"));
    const QString modele = QStringLiteral("R_Etat_Periodique");
    dm->Imprission_save_Store(QStringLiteral("Store"), modele);
    SelfTestLog(QStringLiteral("  casse 1 : charge"));
    report::Report& R = *dm->R_;
    R.deleteObject(QStringLiteral("D11"));
    SelfTestLog(QStringLiteral("  casse 2 : objet retire"));
    if (report::Band* titre = R.findBand(QStringLiteral("ReportTitle1"))) {
        report::View* v = R.createView(titre, report::ViewKind::Memo, R.uniqueName(QStringLiteral("Memo")));
        v->Text = QStringLiteral("[B_FF.\"Champ_Supprime\"] [Objet_Disparu.Text]");
    }
    dm->Imprission_save_Store(QStringLiteral("Save"), modele);
    SelfTestLog(QStringLiteral("  casse 3 : modele enregistre"));
    SelfTestLog(QStringLiteral("  casse 4 : fiche"));
    const QString pdf = QDir(CapturesFolder()).filePath(QStringLiteral("rapport_direct.pdf"));
    imprimerEtat(etat, QString(), QStringLiteral("  casse 5 : impression"), &pdf);
    SelfTestLog(QStringLiteral("  casse 6 : fait"));
    SelfTestResult(QStringLiteral("Modele casse : imprime quand meme"), QFile::exists(pdf));
    SelfTestResult(QStringLiteral("Modele casse : garde sous _ANCIEN"),
                   SelfTestScalar(QStringLiteral("SELECT count(*) FROM Sauvgarde_Grid WHERE Name_Grid = :N"),
                                  {{"N", modele + printing::kSuffixAncien}})
                           .toInt() == 1);
    etat->hide();
    FermerMessage(1, 0);
}

// 18. The document search lists the account of each document; the photos of the
// screens that take payments.
void rechercheEtPhotos() {
    Guide_Voir(QStringLiteral("B_Recherche"), QStringLiteral("caisse_recherche"));
    auto* recherche = qobject_cast<documents::TF_Recherche_Operation*>(
        FindOpenForm(QStringLiteral("TF_Recherche_Operation")));
    WaitUntil([&] {
        return !recherche || (recherche->Operation->Active() && !recherche->Operation->isExecuting());
    });
    SelfTestResult(QStringLiteral("Recherche : champ Caisse"),
                   recherche && recherche->Operation->Active() &&
                       recherche->Operation->FindField(QStringLiteral("Caisse")));
    Guide_Voir(QStringLiteral("B_Historique"), QStringLiteral("caisse_historique"));
    Guide_Voir(QStringLiteral("B_N_Client_V"), QStringLiteral("caisse_versement"));
    Guide_Voir(QStringLiteral("B_Vente_Comptoire"), QStringLiteral("caisse_comptoir"));
}

} // namespace

void Etape_Caisse_de_reglement() {
    db::Connection& c = c1();
    // 1. The shared rows and the balances as they are.
    lignesPartagees();
    const Money banque0 = soldeCompte(QStringLiteral("BANQUE"));
    const Money caisse0 = soldeCompte(QStringLiteral("CAISSE"));
    const Money s5120 = solde512();
    const QString client =
        texte(QStringLiteral("SELECT Nom::text FROM Fournisseur_Client WHERE F_C = 'C' AND Code = 1"));

    // 2-3. A new sale, on CAISSE.
    int N = 0;
    data::Data1->Cree_Operation(true, QStringLiteral("C"), QStringLiteral("F"), N);
    documents::TF_Operation* vente = nullptr;
    WaitUntil([&] { return (vente = editeur(QStringLiteral("C"), N)) && ListsRead(vente); });
    SelfTestResult(QStringLiteral("Vente ouverte"), vente != nullptr);
    SelfTestResult(QStringLiteral("Nouvelle piece : CAISSE par defaut"),
                   champDoc(QStringLiteral("coalesce(Compte1, 'CAISSE')"), QStringLiteral("C"), N) ==
                       QLatin1String("CAISSE"));

    // 4. The editor's chooser.
    documents::TChoixCaisse* ch = vente ? documents::FindCashAccountChooser(vente) : nullptr;
    QComboBox* liste = ch ? ch->Liste : nullptr;
    // Shown on the document, whichever tab is in front (the showing is checked in the payment tab).
    SelfTestResult(QStringLiteral("Liste Caisse presente"), liste && !liste->isHidden());
    SelfTestResult(QStringLiteral("Liste Caisse : CAISSE affichee, BANQUE proposee, pas STOCKS"),
                   liste && liste->currentText() == QLatin1String("CAISSE") &&
                       liste->findText(QStringLiteral("BANQUE")) >= 0 &&
                       liste->findText(QStringLiteral("STOCKS")) < 0);
    if (!liste) return;

    // 5-6. BANQUE gives a transfer, CAISSE cash, in the base and on the screen.
    modesDeReglement(vente, liste, N);

    // 7-8. Paid 1000 into BANQUE and validated.
    choisir(liste, QStringLiteral("BANQUE"));
    WaitUntil([&] {
        return champDoc(QStringLiteral("Compte1"), QStringLiteral("C"), N) == QLatin1String("BANQUE");
    });
    c.exec(QStringLiteral(
               "UPDATE Operation SET Code = 1, Versement = 1000, Valide = 1 WHERE F_C = 'C' AND Op = 'F' "
               "AND Num = :N"),
           {{"N", N}});
    const Money mille = Money::fromInt(1000);
    SelfTestResult(QStringLiteral("Solde BANQUE + 1000"),
                   soldeCompte(QStringLiteral("BANQUE")) == banque0 + mille);
    SelfTestResult(QStringLiteral("Solde CAISSE inchange"), soldeCompte(QStringLiteral("CAISSE")) == caisse0);
    SelfTestResult(
        QStringLiteral("Mouvement : du client vers BANQUE"),
        texte(QStringLiteral("SELECT De || '>' || Vers FROM V_Compte_Mouvement WHERE Compte = 'BANQUE' "
                             "AND Origine = 'Vente' AND Montant = 1000 LIMIT 1")) ==
            client + QStringLiteral(">BANQUE"));
    SelfTestResult(QStringLiteral("Comptabilite : 512 + 1000"), solde512() == s5120 + mille);
    SelfTestResult(QStringLiteral("F_Caisse = BANQUE"), texte(QStringLiteral("SELECT F_Caisse('C', 'F', :N)"),
                                                              {{"N", N}}) == QLatin1String("BANQUE"));

    // 9. A validated document keeps its account.
    FermerMessage(1, 1);
    choisir(liste, QStringLiteral("CAISSE"));
    // The refusal is said; the account may not change meanwhile.
    WaitUntil([] { return !LastClosedMessage().isEmpty(); });
    SelfTestResult(QStringLiteral("Piece validee : caisse non changee"),
                   champDoc(QStringLiteral("Compte1"), QStringLiteral("C"), N) == QLatin1String("BANQUE"));

    // 10. The chooser on screen in the payment tab.
    choixDansOnglet(vente, liste);

    // 11. A purchase paid 300 from BANQUE.
    achatBanque(banque0);

    comptesEtMouvements();

    etatEtModeles();

    // 18. The document search lists the account of each document; the photos of the
    // screens that take payments.
    rechercheEtPhotos();
}

} // namespace korvel::selftest
