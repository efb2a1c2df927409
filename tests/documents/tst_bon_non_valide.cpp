// The list of one's unvalidated documents that quitting shows, on the real main window
// and server: only the user's client invoices and returns with an amount, "Ouvrir" on
// the chosen one opens it and keeps the program running, "Fermer" goes on to the
// quit question, and the list reads in the interface language.
#include "data/Module.h"
#include "data/U_Data1.h"
#include "documents/Module.h"
#include "documents/U_Listes_Controle.h"
#include "documents/U_Operation.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/TabArea.h"
#include "platform/ui/Translate.h"
#include "shell/U_Confirmer.h"
#include "tests/shell/Screenshot.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/ProgramLogin.h"
#include "tests/support/SurModal.h"

#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using namespace korvel::documents;
using korvel::data::Data1;

namespace {

const QString UtilisateurBnv = QStringLiteral("VENDEUR");

// Kinds of the listed rows, e.g. "CA8 CF5".
QString lignesListe(const db::Dataset* d) {
    QStringList out;
    for (int r = 0; r < d->RecordCount(); ++r)
        out << d->valueAt(r, d->FieldByName("F_C")->index()).toString() +
                   d->valueAt(r, d->FieldByName("Op")->index()).toString() +
                   d->valueAt(r, d->FieldByName("Num")->index()).toString();
    out.sort();
    return out.join(' ');
}

void cliquerLigne(TF_Bon_Non_Valide* b, const QString& op) {
    int ligne = -1;
    for (int r = 0; r < b->Bon_Non_Valide->RecordCount(); ++r)
        if (b->Bon_Non_Valide->valueAt(r, b->Bon_Non_Valide->FieldByName("Op")->index()).toString() == op)
            ligne = r;
    QVERIFY(ligne >= 0);
    QTableView* v = b->G->view();
    const QRect rc =
        v->visualRect(v->model()->index(b->G->shownRowOfDataset(ligne), b->G->sourceColumn("Nom")));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rc.center());
}

} // namespace

class TestBonNonValide : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<shell::TF_PRINCIPAL> m_w;
    int m_sorties = 0;

    db::Connection& c() { return m_db->conn(); }

    // The editor of a client document opened in its tab, or nullptr.
    TF_Operation* editeur(const QString& op, int num) {
        const int i = m_w->PAGE_PR->indexOfCaption(TF_Operation::TabCaption("C", op, num));
        return i < 0 ? nullptr : qobject_cast<TF_Operation*>(m_w->PAGE_PR->formAt(i));
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        documents::registerModule();
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        c().exec("INSERT INTO utilisateur (utilisateur, admin) VALUES (:u, 0), ('AUTRE', 0)",
                 {{"u", UtilisateurBnv}});
        for (const QString& t : data::TData1::tacheNames())
            c().exec("INSERT INTO utilisateur_tache (utilisateur, tache, valide) VALUES (:u, :t, 1)",
                     {{"u", UtilisateurBnv}, {"t", t}});
        c().exec("UPDATE societe_parametres SET menu_fixe = 1");
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 1, 'DUPONT SARL'), "
                 "('F', 1, 'GROSSISTE NORD')");
        test::logInProgram(*m_db, UtilisateurBnv, m_w);
        Data1->exitProcess = [this](int) { ++m_sorties; };
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        if (m_w)
            for (int i = m_w->PAGE_PR->count() - 1; i >= 0; --i)
                m_w->PAGE_PR->closeTabDirect(i);
        QTest::qWait(1); // the closed tabs' posted events run before the window goes
        shell::F_PRINCIPAL = nullptr;
        m_w.reset();
        if (Data1) {
            Data1->exitProcess = {};
            Data1->C1.close();
        }
        m_db.reset();
    }

    // Which documents are listed, and what each button of the list does to the quitting.
    void quitListsTheUsersUnvalidatedDocuments_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<bool>("documents");
        QTest::newRow("Ouvrir") << "FR"
                                << "Ouvrir" << true;
        QTest::newRow("Ouvrir AR") << "AR"
                                   << "Ouvrir" << true;
        QTest::newRow("double clic") << "FR"
                                     << "double" << true;
        QTest::newRow("Fermer") << "FR"
                                << "Fermer" << true;
        QTest::newRow("rien a valider") << "FR"
                                        << "" << false;
    }
    void quitListsTheUsersUnvalidatedDocuments() {
        QFETCH(QString, lang);
        QFETCH(QString, bouton);
        QFETCH(bool, documents);
        // Listed: the user's unvalidated client invoice 5 and return 8 that carry an amount.
        // Not listed: a zero amount, another user's, a validated one, a supplier's, an order.
        c().exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op, Total_Vente, Net_a_payer, "
                 "utilisateur) VALUES ('C', 'F', 6, 1, 0, now(), 0, 0, :u), "
                 "('C', 'F', 7, 1, 0, now(), 30, 30, 'AUTRE'), ('C', 'F', 9, 1, 1, now(), 20, 20, :u), "
                 "('F', 'F', 10, 1, 0, now(), 50, 50, :u), ('C', 'C', 11, 1, 0, now(), 60, 60, :u)",
                 {{"u", UtilisateurBnv}});
        if (documents)
            c().exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide, Date_Op, Total_Vente, Net_a_payer, "
                     "utilisateur) VALUES ('C', 'F', 5, 1, 0, now(), 40, 40, :u), "
                     "('C', 'A', 8, 1, 0, now(), 15, 15, :u)",
                     {{"u", UtilisateurBnv}});
        ui::ChangeLanguage(lang);
        QStringList vues;
        QString lignes, titre, colonne;
        test::SurModal reponse(test::SurModal::UneFoisParFenetre, [&](QWidget* m) {
            vues << m->objectName();
            if (auto* b = qobject_cast<TF_Bon_Non_Valide*>(m)) {
                lignes = lignesListe(b->Bon_Non_Valide);
                titre = b->windowTitle();
                colonne = b->G->column("GNom")->caption();
                if (bouton == "Fermer") {
                    QTest::mouseClick(b->Fermer, Qt::LeftButton);
                    return false;
                }
                if (lang == "AR") test::screenshot(b, "TF_Bon_Non_Valide_" + lang);
                cliquerLigne(b, "A");
                if (bouton == "double") {
                    QTableView* v = b->G->view();
                    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {},
                                       v->visualRect(v->currentIndex()).center());
                } else {
                    QTest::mouseClick(b->Ouvrir, Qt::LeftButton);
                }
                return true;
            }
            if (auto* q = qobject_cast<shell::TF_Confirmer*>(m))
                QTest::mouseClick(q->Valider, Qt::LeftButton);
            return true;
        });
        const int avant = m_sorties;
        m_w->close();
        if (bouton == "Ouvrir" || bouton == "double") {
            // The quitting stops on the document chosen, without the question.
            QCOMPARE(vues, QStringList{"F_Bon_Non_Valide"});
            QCOMPARE(m_sorties, avant);
            QVERIFY(m_w->isVisible());
            QTRY_VERIFY(editeur("A", 8));
        } else {
            QCOMPARE(vues.size(), documents ? 2 : 1);
            QCOMPARE(vues.first() == "F_Bon_Non_Valide", documents);
            QCOMPARE(m_sorties, avant + 1);
            QVERIFY(!editeur("A", 8));
        }
        if (!documents) return;
        QCOMPARE(lignes, QString("CA8 CF5"));
        QCOMPARE(titre, lang == "AR" ? QString("وصولات غير مصادقة") : QString("Bon Non Valide"));
        QCOMPARE(colonne, lang == "AR" ? QString("الاسم") : QString("Nom"));
    }
};

KORVEL_TEST_MAIN(TestBonNonValide)
#include "tst_bon_non_valide.moc"
