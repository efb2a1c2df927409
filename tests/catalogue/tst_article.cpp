// The article list against the real server: words typed search the catalogue, the
// latest search wins, barcode mode, the equivalents of articles out of stock,
// grouping under the OEM reference, deletion of a used article, price columns.
#include "catalogue/Module.h"
#include "catalogue/U_Article.h"
#include "catalogue/U_Article_Liste.h"
#include "catalogue/U_Info_Article.h"
#include "catalogue/U_Prix_ACHAT.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Navigation.h"
#include "data/U_Photo_Web.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Settings.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "platform/ui/Translate.h"
#include "shell/U_PRINCIPAL.h"
#include "tests/shell/Screenshot.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/ContextMenu.h"
#include "tests/support/EscapeCloses.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using korvel::catalogue::TArticle_Liste;
using korvel::catalogue::TF_Article;
using korvel::data::Data1;

namespace {

QStringList shownRefs(const TF_Article& f) {
    QStringList l;
    const ui::GridServerModel* m = f.G_Article->serverModel();
    if (!m) return l;
    for (int i = 0; i < m->rowCount(); ++i)
        l << m->value(i, "Ref").toString();
    return l;
}

void article(db::Connection& c, const QString& ref, const QString& des, double qte,
             const QVariant& refOR = {}, const QVariant& refOX = {}, const QVariant& code = {}) {
    c.exec("INSERT INTO Article (Ref, Designation, Qte, Ref_OR, Ref_OX, Code_Barre, Prix_01) "
           "VALUES (:r, :d, :q, :o, :x, :c, 10)",
           {{"r", ref}, {"d", des}, {"q", qte}, {"o", refOR}, {"x", refOX}, {"c", code}});
}

// Answers every box: Yes where it asks, OK where it tells; keeps the last text.
class Boxes : public QObject {
public:
    Boxes() {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QMessageBox* box = ui::shownMessageBox()) {
                ++count;
                text = ui::messageText(box);
                if (!ui::answerMessageBox(box, QMessageBox::Yes)) ui::answerMessageBox(box, QMessageBox::Ok);
            }
        });
        m_timer.start();
    }
    int count = 0;
    QString text;

private:
    QTimer m_timer;
};

// Runs `answer` on the modal window of that name once it shows.
void whenModalNamed(const QString& name, std::function<void(QWidget*)> answer) {
    auto* t = new QTimer(qApp);
    t->setInterval(20);
    QObject::connect(t, &QTimer::timeout, [t, name, answer] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || w->objectName() != name) return;
        t->stop();
        t->deleteLater();
        answer(w);
    });
    t->start();
}

} // namespace

class TestArticle : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    // The tab as the opener gives it, shown, its first rows there.
    std::unique_ptr<TF_Article> open() {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Article"));
        auto* f = qobject_cast<TF_Article*>(w.get());
        if (!f) return nullptr;
        w.release();
        ui::FinishForm(f);
        f->resize(1200, 700);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        if (!QTest::qWaitFor([f] { return f->G_Article->serverModel() && !f->rechercheEnCours(); }, 5000))
            return nullptr;
        return std::unique_ptr<TF_Article>(f);
    }

    static bool typeAndWait(TF_Article& f, const QString& text) {
        // The search starts once the typing pauses: on a loaded machine that may be well after
        // the pause itself, so wait for it to have started, then for its rows.
        const qint64 avant = f.recherchesLancees();
        f.Recherche1->clear();
        QTest::keyClicks(f.Recherche1, text);
        return QTest::qWaitFor([&f, avant] { return f.recherchesLancees() > avant && !f.rechercheEnCours(); },
                               10000);
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        catalogue::registerModule();
        QVERIFY(ui::isFormClassRegistered("TF_Article"));
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        db::Connection& c = m_db->conn();
        // The six articles as article() writes them, in one statement.
        c.execSimple(
            "INSERT INTO Article (Ref, Designation, Qte, Ref_OR, Ref_OX, Code_Barre, Prix_01) VALUES "
            "('FH-206', 'FILTRE A HUILE PEUGEOT 206', 5, 'OR1', NULL, '6130000000017', 10), "
            "('FA-206', 'FILTRE A AIR PEUGEOT 206', 0, 'OR1', NULL, NULL, 10), "
            "('BG-NGK', 'BOUGIE NGK CLIO', 3, NULL, NULL, '6130000000024', 10), "
            "('PF-308', 'PLAQUETTE FREIN 308 FILTRE', 2, NULL, NULL, NULL, 10), "
            "('MOTOR-1', 'MOTOR CLIO', 0, 'OR9', NULL, NULL, 10), "
            "('MOTOR-2', 'MOTEUR SANDERO', 4, 'OR9', NULL, NULL, 10)");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // The finished screen's right-click shows its own menu with the layout items.
    void rightClickShowsMenuAndLayout() {
        auto f = open();
        QVERIFY(f);
        const QStringList texts = test::rightClickMenu(f->G_Article->view(), "Restaurer Grid");
        for (const char* t :
             {"Commander", "Modifier Article", "Grouper Ref OR", "Sauvegarder Grid", "Restaurer Grid"})
            QVERIFY2(texts.contains(t), qPrintable(texts.join('|')));
        // Closed, the menu is the screen's own again.
        QTRY_VERIFY(std::none_of(f->GG_Menu->actions().cbegin(), f->GG_Menu->actions().cend(),
                                 [](QAction* a) { return a->text() == "Restaurer Grid"; }));
    }

    // The article list's right-click menu, completed, in each language.
    void menuScreenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void menuScreenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        const auto francais = qScopeGuard([] { ui::ChangeLanguage("FR"); });
        auto f = open();
        QVERIFY(f);
        QWidget* target = f->G_Article->view()->viewport();
        const QPoint at(target->width() / 2, target->height() / 2);
        QContextMenuEvent ev(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &ev);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const auto fermer = qScopeGuard([m] { m->close(); });
        QStringList texts;
        for (QAction* a : m->actions())
            if (!a->isSeparator()) texts << a->text();
        QVERIFY2(texts.size() >= 13, qPrintable(texts.join('|')));
        QCOMPARE(m->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        // The screen's commands are in the screen's language.
        QCOMPARE(texts.contains("Commander"), lang == "FR");
        test::screenshot(m, "article_menu_" + lang);
    }

    // The article menu with its shortcuts; inside the list Ctrl+H is the photo.
    void menuItemsAndShortcuts() {
        auto f = open();
        QVERIFY(f);
        QStringList got;
        for (QAction* a : f->GG_Menu->actions())
            if (!a->isSeparator()) got << (a->text() + " " + a->shortcut().toString()).trimmed();
        QCOMPARE(got, QStringList({"Commander Ctrl+Z", "Historique Article F10", "Dernière Entrée Ctrl+E",
                                   "Photo Ctrl+H", "Ajouter Article", "Modifier Article Ctrl+A", "Grid",
                                   "Rechercher sur Google", "Exporter Excel", "Imprimer Code Barre",
                                   "Imprimer Code Barre G", "Imprimer Colis", "Grouper Ref OR"}));
        auto* grid = f->findChild<QMenu*>("Grid");
        QVERIFY(grid);
        QCOMPARE(grid->actions().value(0)->text(), QString("Sauvegarder Grid"));
        QCOMPARE(grid->actions().value(1)->text(), QString("Restaurer Grid"));
        QVERIFY(f->Image && f->B_Export_XLS);

        catalogue::TF_Info_Article* info = catalogue::F_Info_Article();
        info->hide();
        f->G_Article->view()->setFocus();
        QTRY_VERIFY(f->G_Article->view()->hasFocus());
        QTest::keyClick(f->G_Article->view(), Qt::Key_H, Qt::ControlModifier);
        QTRY_VERIFY(info->isVisible());
        QCOMPARE(info->D(), f->Article);
        info->hide();
    }

    // Entering the list or the equivalents binds the photo and purchase-price windows.
    void enteringGridsBindsSideWindows() {
        auto f = open();
        QVERIFY(f);
        catalogue::TF_Info_Article* info = catalogue::F_Info_Article();
        catalogue::TF_Prix_ACHAT* prix = catalogue::F_Prix_ACHAT();
        info->setD(nullptr);
        prix->setD(nullptr);
        f->G2->show();
        f->G2->view()->setFocus();
        QTRY_COMPARE(info->D(), f->Article_OR);
        QCOMPARE(prix->D(), f->Article_OR);
        f->G_Article->view()->setFocus();
        QTRY_COMPARE(info->D(), f->Article);
        QCOMPARE(prix->D(), f->Article);
    }

    // Ctrl+G shows or hides the equivalents for every screen.
    void ctrlGTogglesEquivalents() {
        auto f = open();
        QVERIFY(f);
        const bool avant = Data1->G2_Ref_OR;
        const auto remettre = qScopeGuard([avant] { Data1->G2_Ref_OR = avant; });
        QTest::keyClick(f->Recherche1, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(Data1->G2_Ref_OR, !avant);
        QCOMPARE(f->G2->isVisible(), !avant);
        QTest::keyClick(f->G_Article->view(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(Data1->G2_Ref_OR, avant);
        QCOMPARE(f->G2->isVisible(), avant);
    }

    // While the search box has the focus Enter stays in it.
    void searchBoxKeepsEnter() {
        shell::TF_PRINCIPAL w;
        shell::F_PRINCIPAL = &w;
        const auto remettre = qScopeGuard([] { shell::F_PRINCIPAL = nullptr; });
        auto f = open();
        QVERIFY(f);
        f->activateWindow();
        f->Recherche1->setFocus();
        QTRY_VERIFY(w.edit_observation_P);
        f->G_Article->view()->setFocus();
        QTRY_VERIFY(!w.edit_observation_P);
    }

    // The web image search: the setting's service, the reference percent-encoded, the
    // browser replaced; a site opens for the Ref, then for the Ref_OR.
    void webSearches() {
        m_db->conn().exec("INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration) VALUES "
                          "('Site', 'https://pieces.example/', 'https://pieces.example/q?r=REF_RECHERCHER')");
        QList<QUrl> ouvertes;
        auto ancien = data::Navigateur();
        data::Navigateur() = [&](const QUrl& u) {
            ouvertes << u;
            return true;
        };
        const auto remettre = qScopeGuard([ancien] {
            data::Navigateur() = ancien;
            os::settings()->remove("Recherche/Adresse_Photo");
        });
        m_db->conn().exec("UPDATE Article SET Ref = 'FH 206&B' WHERE Ref = 'FH-206'");
        auto f = open();
        QVERIFY(f);
        QVERIFY(typeAndWait(*f, "FILTRE A HUILE"));
        QTRY_COMPARE(shownRefs(*f), QStringList({"FH 206&B"}));
        QTest::mouseClick(f->G_Article->view()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        QTRY_COMPARE(f->RefCourante(), QString("FH 206&B"));
        f->Rechercher_Google->trigger();
        QCOMPARE(ouvertes.size(), 1);
        QCOMPARE(ouvertes[0].toString(QUrl::FullyEncoded),
                 QString("https://www.google.com/search?q=FH%20206%26B&tbs=itp:photo&udm=2"));
        os::settings()->setValue("Recherche/Adresse_Photo", "http://127.0.0.1:8088/");
        QCOMPARE(data::AdressePhoto("a b").toString(QUrl::FullyEncoded),
                 QString("http://127.0.0.1:8088/search?q=a%20b&tbs=itp:photo&udm=2"));
        os::settings()->setValue("Recherche/Adresse_Photo", "file:///etc");
        QVERIFY(data::AdressePhoto("a").isEmpty());

        // The sites are read again each time the menu pops up.
        const QStringList texts = test::rightClickMenu(f->G_Article->view(), "Restaurer Grid");
        QVERIFY(texts.contains("Rechercher sur Google"));
        QCOMPARE(f->Sites.size(), 1);
        QCOMPARE(f->Sites[0]->text(), QString("https://pieces.example/"));
        ouvertes.clear();
        f->Sites[0]->trigger();
        QTRY_COMPARE(ouvertes.size(), 2);
        QCOMPARE(ouvertes[0].toString(QUrl::FullyEncoded),
                 QString("https://pieces.example/q?r=FH%20206%26B"));
        QCOMPARE(ouvertes[1].toString(QUrl::FullyEncoded), QString("https://pieces.example/q?r=OR1"));
    }

    void wordsSearchTheCatalogue_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("stockNull");
        QTest::addColumn<QStringList>("shown");
        // The first word begins the designation, the others are found anywhere; by designation.
        QTest::newRow("first word") << "FILTRE" << true << QStringList{"FA-206", "FH-206"};
        QTest::newRow("two words") << "FILTRE HUILE" << true << QStringList{"FH-206"};
        QTest::newRow("leading blank: anywhere")
            << " FILTRE" << true << QStringList{"FA-206", "FH-206", "PF-308"};
        QTest::newRow("in stock only") << "FILTRE" << false << QStringList{"FH-206"};
        QTest::newRow("a reference") << " NGK" << true << QStringList{"BG-NGK"};
        QTest::newRow("nothing") << "ZZZ" << true << QStringList{};
    }
    void wordsSearchTheCatalogue() {
        QFETCH(QString, typed);
        QFETCH(bool, stockNull);
        QFETCH(QStringList, shown);
        auto f = open();
        QVERIFY(f);
        QCOMPARE(shownRefs(*f).size(), 6); // the first load lists the catalogue
        if (f->Stock_Null->isChecked() != stockNull) QTest::mouseClick(f->Stock_Null, Qt::LeftButton);
        QVERIFY(typeAndWait(*f, typed));
        QCOMPARE(shownRefs(*f), shown);
        // The current row follows: the article dataset holds the first row.
        if (!shown.isEmpty()) {
            f->Synchroniser();
            QCOMPARE(f->Article->FieldByName("Ref")->AsString(), shown.first());
        }
    }

    // Keys typed while a search runs: the earlier searches are dropped, the last one shows.
    void latestSearchWins() {
        auto f = open();
        QVERIFY(f);
        const qint64 before = f->recherchesLancees();
        for (const char* typed : {"F", "FI", "BOUGIE"}) {
            f->Recherche1->setText(typed);
            f->Rechercher();
            QVERIFY(f->rechercheEnCours());
        }
        QTRY_VERIFY(!f->rechercheEnCours());
        QCOMPARE(f->recherchesLancees() - before, 3);
        QCOMPARE(shownRefs(*f), QStringList{"BG-NGK"});
        // Typing waits for the pause: four keys give one search.
        const qint64 typing = f->recherchesLancees();
        QTest::keyClicks(f->Recherche1, "XY");
        QTest::keyClick(f->Recherche1, Qt::Key_Backspace);
        QTest::keyClick(f->Recherche1, Qt::Key_Backspace);
        QTRY_VERIFY_WITH_TIMEOUT(f->recherchesLancees() > typing && !f->rechercheEnCours(), 10000);
        QTest::qWait(TF_Article::DelaiRechercheMs * 3); // no second search may start meanwhile
        QCOMPARE(f->recherchesLancees() - typing, 1);
    }

    void barcodeModeSearchesOnEnter() {
        auto f = open();
        QVERIFY(f);
        QTest::mouseClick(f->Code_Barre, Qt::LeftButton);
        QVERIFY(f->Code_Barre1);
        QVERIFY(!f->Stock_Null->isChecked());
        const qint64 before = f->recherchesLancees();
        QTest::keyClicks(f->Recherche1, "6130000000024");
        QTest::qWait(TF_Article::DelaiRechercheMs * 3); // no search may start meanwhile
        QCOMPARE(f->recherchesLancees(), before);       // typing does not search
        QTest::keyClick(f->Recherche1, Qt::Key_Return);
        QTRY_VERIFY(!f->rechercheEnCours());
        QCOMPARE(shownRefs(*f), QStringList{"BG-NGK"});
        // Only Code_Barre is searched: a word of a designation finds nothing.
        f->Recherche1->setText("BOUGIE");
        QTest::keyClick(f->Recherche1, Qt::Key_Return);
        QTRY_VERIFY(!f->rechercheEnCours());
        QCOMPARE(shownRefs(*f), QStringList{});
    }

    // Out of stock, with the option on: the articles that have a stocked equivalent.
    void outOfStockShowsThoseWithAStockedEquivalent() {
        auto f = open();
        QVERIFY(f);
        QTest::mouseClick(f->Stock_Null, Qt::LeftButton);
        QVERIFY(!f->Stock_Null->isChecked());
        QVERIFY(typeAndWait(*f, "MOTOR"));
        QTRY_VERIFY(!f->rechercheEnCours());
        QCOMPARE(shownRefs(*f), QStringList{"MOTOR-1"});
    }

    void emptyRowLimitListsNothing() {
        auto f = open();
        QVERIFY(f);
        f->Top_Ligne->clear();
        qint64 avant = f->recherchesLancees();
        QTest::keyClicks(f->Top_Ligne, "2");
        QTRY_VERIFY_WITH_TIMEOUT(f->recherchesLancees() > avant && !f->rechercheEnCours(), 10000);
        QCOMPARE(shownRefs(*f).size(), 2);
        avant = f->recherchesLancees();
        QTest::keyClick(f->Top_Ligne, Qt::Key_Backspace);
        QCOMPARE(f->Top_Ligne->text(), QString("0"));
        QTRY_VERIFY_WITH_TIMEOUT(f->recherchesLancees() > avant && !f->rechercheEnCours(), 10000);
        QCOMPARE(shownRefs(*f), QStringList{});
    }

    void refOXLosesWholeTokens_data() {
        QTest::addColumn<QString>("refOX");
        QTest::addColumn<QStringList>("refs");
        QTest::addColumn<QString>("result");
        QTest::newRow("separators") << "FOO_A-B" << QStringList{"A", "B"} << "FOO";
        QTest::newRow("part of a word stays") << "MOTOR OR" << QStringList{"OR"} << "MOTOR";
        QTest::newRow("word holding a ref stays") << "MOTORA" << QStringList{"A"} << "MOTORA";
        QTest::newRow("case ignored") << "x12 Y" << QStringList{"X12"} << "Y";
        QTest::newRow("reference with a dash") << "W-712 OC90" << QStringList{"W-712"} << "OC90";
        QTest::newRow("empty") << "" << QStringList{"A"} << "";
    }
    void refOXLosesWholeTokens() {
        QFETCH(QString, refOX);
        QFETCH(QStringList, refs);
        QFETCH(QString, result);
        QCOMPARE(TArticle_Liste::Ref_OX_Sans(refOX, refs), result);
    }

    // Grouping A (whose Ref_OR is A) and B from the grid's selection.
    void groupingUnderTheOemReference() {
        db::Connection& c = m_db->conn();
        article(c, "A", "GROUPE UN", 1, "A", "A_X");
        article(c, "B", "GROUPE DEUX", 1, "ZZ", "FOO_A-B");
        auto f = open();
        QVERIFY(f);
        QVERIFY(typeAndWait(*f, "GROUPE"));
        QCOMPARE(shownRefs(*f), QStringList({"B", "A"}));
        QTableView* v = f->G_Article->view();
        v->selectAll();
        Boxes boxes;
        f->Grouper->trigger();
        QCOMPARE(boxes.text, QString("T E R M I N E R ."));
        const db::Result r =
            c.exec("SELECT Ref::text, Ref_OR::text, Ref_OX::text FROM Article WHERE Ref IN ('A','B') "
                   "ORDER BY Ref");
        QCOMPARE(r.value(0, 1).toString(), QString("A"));
        QCOMPARE(r.value(0, 2).toString(), QString("X"));
        QCOMPARE(r.value(1, 1).toString(), QString("A"));
        QCOMPARE(r.value(1, 2).toString(), QString("FOO"));
    }

    void groupingWithoutOemChangesNothing() {
        db::Connection& c = m_db->conn();
        article(c, "A", "GROUPE UN", 1, "Q", "A_X");
        article(c, "B", "GROUPE DEUX", 1, "ZZ", "FOO_A-B");
        QCOMPARE(TArticle_Liste::Grouper(c, {"A", "B"}, false), TArticle_Liste::Groupement::SansOEM);
        QCOMPARE(TArticle_Liste::Grouper(c, {"A"}, false), TArticle_Liste::Groupement::TropPeu);
        QCOMPARE(c.scalar("SELECT string_agg(Ref_OR || '/' || Ref_OX, ',' ORDER BY Ref) FROM Article "
                          "WHERE Ref IN ('A','B')")
                     .toString(),
                 QString("Q/A_X,ZZ/FOO_A-B"));
    }

    // Any number of rows, in one transaction: a failure on the way writes nothing.
    void groupingManyRowsIsOneTransaction() {
        db::Connection& c = m_db->conn();
        QStringList refs;
        for (int i = 0; i < 150; ++i) {
            const QString ref = QString("G%1").arg(i, 3, 10, QChar('0'));
            article(c, ref, "G", 1, i == 0 ? QVariant(ref) : QVariant(), QString("X_%1").arg(ref));
            refs << ref;
        }
        QCOMPARE(TArticle_Liste::Grouper(c, refs, true), TArticle_Liste::Groupement::Fait);
        QCOMPARE(c.scalar("SELECT count(*) FROM Article WHERE Ref_OR = 'G000' AND Ref_OX = 'X'").toInt(),
                 150);
        // A row the database refuses half-way: every row stays as it was.
        c.exec("UPDATE Article SET Ref_OR = NULL, Ref_OX = 'Y' WHERE Ref LIKE 'G%'");
        c.exec("UPDATE Article SET Ref_OR = 'G000' WHERE Ref = 'G000'");
        c.exec("CREATE FUNCTION refuse_g140() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
               "IF NEW.Ref = 'G140' THEN RAISE EXCEPTION 'refus'; END IF; RETURN NEW; END $$");
        c.exec("CREATE TRIGGER refuse_g140 BEFORE UPDATE ON Article FOR EACH ROW EXECUTE FUNCTION "
               "refuse_g140()");
        QVERIFY_THROWS_EXCEPTION(db::DbError, TArticle_Liste::Grouper(Data1->C1, refs, false));
        QCOMPARE(c.scalar("SELECT count(*) FROM Article WHERE Ref LIKE 'G%' AND Ref_OR IS NULL").toInt(),
                 149);
        QVERIFY(!Data1->C1.inTransaction());
    }

    void deletingAUsedArticleDeletesNothing() {
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Operation (F_C, Op, Num, Code, Valide) VALUES ('C', 'F', 7, 0, 0)");
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Stocker) "
               "VALUES ('C', 'F', 7, -1, 'BG-NGK', 2, 0)");
        auto f = open();
        QVERIFY(f);
        QVERIFY(typeAndWait(*f, "BOUGIE"));
        QString listed;
        Boxes boxes;
        whenModalNamed("F_Avont_Supprimer_Article", [&listed](QWidget* m) {
            auto* g = m->findChild<ui::Grid*>("G_Operation");
            listed =
                g ? g->cellText(0, "G_OperationOperation1") + " " + g->cellText(0, "G_OperationNum") : "?";
            QTest::keyClick(m, Qt::Key_Escape);
        });
        QTest::mouseClick(f->Supprimer, Qt::LeftButton);
        QCOMPARE(boxes.text, QString("Article Utilisé"));
        QCOMPARE(listed, QString("CF 7"));
        QCOMPARE(c.scalar("SELECT count(*) FROM Article WHERE Ref = 'BG-NGK'").toInt(), 1);
        // The database refuses it too.
        QVERIFY_THROWS_EXCEPTION(db::DbError, TArticle_Liste::Supprimer(c, "BG-NGK"));
    }

    void deletingAnUnusedArticleAsksTwice() {
        auto f = open();
        QVERIFY(f);
        QVERIFY(typeAndWait(*f, "PLAQUETTE"));
        Boxes boxes;
        QTest::mouseClick(f->Supprimer, Qt::LeftButton);
        QCOMPARE(boxes.count, 2);
        QCOMPARE(boxes.text, QString("Confirmez la Suppression ?"));
        QCOMPARE(m_db->conn().scalar("SELECT count(*) FROM Article WHERE Ref = 'PF-308'").toInt(), 0);
        QTRY_COMPARE(shownRefs(*f), QStringList{});
    }

    // "Imprimer": the current result with the chosen price and the total of quantity times price.
    void stockPrintoutListsTheResult() {
        Data1->Afficher_Prix_Achat = true;
        m_db->conn().exec("INSERT INTO Imprimante (Forme, Name_Grid, Model_Imprimante, Imprimante, Apercu) "
                          "VALUES ('Code_Zoli', :m, 'Normal_1', '', 'Oui') "
                          "ON CONFLICT (Forme, Name_Grid, Model_Imprimante) DO UPDATE SET Apercu = 'Oui'",
                          {{"m", data::TData1::GetFirstAdapterMacAddress()}});
        auto f = open();
        QVERIFY(f);
        QVERIFY(typeAndWait(*f, "FILTRE"));
        QCOMPARE(f->L_Prix_Vente->currentData().toString(), QString("Prix_01"));
        const QString pdf = m_dir.filePath("stocks.pdf");
        int pages = 0;
        auto* t = new QTimer(this);
        t->setInterval(20);
        connect(t, &QTimer::timeout, this, [&, t] {
            auto* p = qobject_cast<report::ReportPreview*>(QApplication::activeModalWidget());
            if (!p) return;
            t->stop();
            pages = p->pageCount();
            p->exportPdfTo(pdf);
            p->reject();
        });
        t->start();
        QTest::mouseClick(f->Imprimer, Qt::LeftButton);
        delete t;
        Data1->Afficher_Prix_Achat = false;
        QCOMPARE(pages, 1);
        QProcess text;
        text.start("pdftotext", {"-raw", pdf, "-"});
        QVERIFY(text.waitForFinished(30000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        for (const char* part : {"LE STOCKS", "Le : ", "1 FA-206 FILTRE A AIR PEUGEOT 206 0.00 10.00",
                                 "2 FH-206", "T O T A L 50.00"})
            QVERIFY2(printed.contains(QString::fromUtf8(part)), qPrintable(printed));
        QVERIFY(!printed.contains("BG-NGK"));
    }

    void priceColumnsFollowTheSettings_data() {
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("purchase");
        QTest::newRow("ten levels, purchase price") << 10 << true;
        QTest::newRow("three levels, no purchase price") << 3 << false;
    }
    void priceColumnsFollowTheSettings() {
        QFETCH(int, levels);
        QFETCH(bool, purchase);
        m_db->conn().exec("UPDATE Societe_Parametres SET Nombre_Prix = :n, Libelle_Prix_07 = 'Gros 7'",
                          {{"n", levels}});
        Data1->Societe_Parametres->Refresh();
        Data1->Afficher_Prix_Achat = purchase;
        auto f = open();
        QVERIFY(f);
        for (int i = 1; i <= 10; ++i) {
            const QString name = QString("Prix_%1").arg(i, 2, 10, QChar('0'));
            ui::GridColumn* c = f->G_Article->columnOfField(name);
            QVERIFY(c);
            QCOMPARE(c->isVisible(), i <= levels);
            QCOMPARE(c->caption(), data::Libelle_Prix(*Data1->Societe_Parametres, i));
            if (i == 7) QCOMPARE(c->caption(), QString("Gros 7"));
        }
        for (const char* name : {"Prix_Achat", "Prix_Dernier", "Prix_CMUP"})
            QCOMPARE(f->G_Article->columnOfField(name)->isVisible(), purchase);
        QCOMPARE(f->Imprimer->isEnabled(), purchase);
        Data1->Afficher_Prix_Achat = false;
    }

    // The other windows close on Escape, from wherever the focus stands in them.
    void escapeClosesTheOtherWindows_data() {
        QTest::addColumn<QString>("classe");
        for (const char* n :
             {"TF_Article_Operation", "TF_Historiquie_Article_FC", "TF_Commande_Fournisseur_Existe",
              "TF_Commande_Qte_Min", "TF_Commande_Demander", "TF_Marque", "TF_Saisie_Inventaire", "TF_peremp",
              "TF_Sites_Recherche", "TF_Historique_Modification_Article", "TF_Derniere_Entree",
              "TF_Changer_Article_Global", "TF_Charger_Autre_Photos", "TF_Info_Article"})
            QTest::newRow(n) << QString(n);
    }
    void escapeClosesTheOtherWindows() {
        QFETCH(QString, classe);
        QVERIFY(test::escapeCloses(classe));
    }

    // Every key the shortcut list gives the article list, pressed where it is meant.
    void shortcutListKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("effect");
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("F10 Historique") << int(Qt::Key_F10) << 0 << "grille"
                                        << "modal:F_Article_Operation";
        QTest::newRow("Echap grille") << int(Qt::Key_Escape) << 0 << "grille"
                                      << "recherche";
        QTest::newRow("Echap recherche") << int(Qt::Key_Escape) << 0 << "recherche"
                                         << "vide";
        QTest::newRow("Ctrl+S grille") << int(Qt::Key_S) << ctrl << "grille"
                                       << "stock_null";
        QTest::newRow("Ctrl+S recherche") << int(Qt::Key_S) << ctrl << "recherche"
                                          << "stock_null";
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl << "grille"
                                << "modal:F_Commande_Qte_Min";
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << "grille"
                                << "article";
    }
    void shortcutListKeys() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, focus);
        QFETCH(QString, effect);
        auto f = open();
        QVERIFY(f);
        QTRY_COMPARE(shownRefs(*f).size(), 6);
        QTableView* v = f->G_Article->view();
        v->setCurrentIndex(v->model()->index(1, 0));
        QTRY_COMPARE(f->G_Article->currentRow(), 1);
        const QString ref = shownRefs(*f).at(f->G_Article->datasetRowOfShown(1));
        QStringList articles;
        auto& nav = data::navigation();
        const auto ancien = nav.ajouterModifierArticle;
        nav.ajouterModifierArticle = [&](bool nouveau, const QString& r, const QString&, const QString&,
                                         const QString&) { articles << (nouveau ? "+" : "") + r; };
        const int droit = Data1->Ajouter_Modifier_Article1;
        const auto remettre = qScopeGuard([&] {
            nav.ajouterModifierArticle = ancien;
            Data1->Ajouter_Modifier_Article1 = droit;
        });
        Data1->Ajouter_Modifier_Article1 = 1;
        // The modal windows a key opens, by name, each closed once seen.
        QStringList modaux;
        QTimer fermer;
        fermer.setInterval(10);
        connect(&fermer, &QTimer::timeout, [&modaux] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()); d && d->isVisible()) {
                modaux << d->objectName();
                d->reject();
            }
        });
        fermer.start();
        if (focus == "recherche") {
            f->Recherche1->setText("FILTRE");
            f->Recherche1->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(f->Recherche1->hasFocus());
            QTRY_VERIFY(!f->rechercheEnCours());
        } else {
            v->setFocus(Qt::OtherFocusReason);
            QTRY_VERIFY(v->hasFocus());
        }
        const bool stockNull = f->Stock_Null->isChecked();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(mods));
        if (effect.startsWith("modal:")) {
            QTRY_VERIFY2(modaux.contains(effect.mid(6)), qPrintable(modaux.join(",")));
        } else if (effect == "recherche") {
            QTRY_VERIFY(f->Recherche1->hasFocus());
        } else if (effect == "vide") {
            QCOMPARE(f->Recherche1->text(), QString());
            QTRY_VERIFY(f->recherchesLancees() > 0 && !f->rechercheEnCours());
        } else if (effect == "stock_null") {
            QCOMPARE(f->Stock_Null->isChecked(), !stockNull);
        } else if (effect == "article") {
            QTRY_COMPARE(articles, QStringList{ref});
        } else {
            QFAIL("unknown effect");
        }
    }
};

KORVEL_TEST_MAIN(TestArticle)
#include "tst_article.moc"
