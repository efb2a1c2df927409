// The article editor against the real server, driven by keys and clicks: a new
// article with its prices, photo and barcode; the quantity and its history row;
// a sale made elsewhere meanwhile; duplicate and renamed references; the
// purchase-price labels; change notices from another workstation; the extra
// price rows; rights, keys and the stock justification shown in the form.
#include "catalogue/Module.h"
#include "catalogue/U_Ajouter_Article.h"
#include "catalogue/U_Charger_Autre_Photos.h"
#include "catalogue/U_Photo_Box.h"
#include "data/Module.h"
#include "data/U_DATA_EV.h"
#include "data/U_Data1.h"
#include "data/U_Document_Serveur.h"
#include "data/U_Navigation.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Translate.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

using namespace korvel;
using korvel::catalogue::TF_Ajouter_Article;
using korvel::data::Data1;

namespace {

const QString User = QStringLiteral("VENDEUR");

void taper(QWidget* w, const QString& text) {
    QLineEdit* e = qobject_cast<QLineEdit*>(w);
    if (auto* c = qobject_cast<QComboBox*>(w)) e = c->lineEdit();
    QVERIFY(e);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

void article(db::Connection& c, const QString& ref, int qte, const QString& designation = "PIECE") {
    c.exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Prix_01) VALUES (:r, :d, 0, 10, 20)",
           {{"r", ref}, {"d", designation}});
    c.exec("UPDATE Article SET Qte = :q WHERE Ref = :r", {{"r", ref}, {"q", qte}});
}

Money money(db::Connection& c, const QString& sql, const db::Params& p = {}) {
    return Money::fromVariant(c.scalar(sql, p));
}

} // namespace

class TestAjouterArticle : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    std::unique_ptr<TF_Ajouter_Article> open(bool insert, const QString& ref = {}) {
        std::unique_ptr<QWidget> w(ui::createForm("TF_Ajouter_Article"));
        auto* f = qobject_cast<TF_Ajouter_Article*>(w.get());
        if (!f) return nullptr;
        w.release();
        f->Insert1 = insert;
        f->Ref_Charger = f->Ref_add = ref;
        ui::FinishForm(f);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        return std::unique_ptr<TF_Ajouter_Article>(f);
    }

    // Presses Valider, answers the box it may show, and gives that box's text.
    QString valider(TF_Ajouter_Article& f) {
        QString seen;
        QTimer t;
        t.setInterval(20);
        connect(&t, &QTimer::timeout, &t, [&seen] {
            if (auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen = ui::messageText(b);
                ui::answerMessageBox(b, QMessageBox::Ok);
            }
        });
        t.start();
        QTest::mouseClick(f.Valider, Qt::LeftButton);
        return seen;
    }

    void setting(const QString& sql) {
        m_db->conn().exec(sql);
        Data1->Societe_Parametres->Refresh();
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        catalogue::registerModule();
        QVERIFY(ui::isFormClassRegistered("TF_Ajouter_Article"));
        QVERIFY(bool(data::navigation().ajouterModifierArticle));
    }

    void init() {
        // The rows of numbersAsTyped share a database: each makes the one article NUM-1,
        // taken away again here with what its saving wrote.
        if (m_db && QByteArrayView(QTest::currentTestFunction()) == "numbersAsTyped") {
            m_db->conn().execSimple("DELETE FROM Article_Modifier_Qte WHERE Ref = 'NUM-1'; "
                                    "DELETE FROM Article_Lot WHERE Ref = 'NUM-1'; "
                                    "DELETE FROM Article_Prix_Info WHERE Ref = 'NUM-1'; "
                                    "DELETE FROM Article_Prix_Qte WHERE Ref = 'NUM-1'; "
                                    "DELETE FROM Article WHERE Ref = 'NUM-1'");
            QCOMPARE(m_db->conn().scalar("SELECT count(*) FROM Article").toInt(), 0);
        } else {
            m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        }
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO utilisateur (utilisateur, admin) SELECT :u, 0 "
               "WHERE NOT EXISTS (SELECT 1 FROM utilisateur WHERE utilisateur = :u)",
               {{"u", User}});
        c.exec("UPDATE Societe_Parametres SET Nombre_Prix = 4, Methode_Prix_Achat = 'Prix Moyen'");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {User}));
        Data1->Afficher_Prix_Achat = Data1->Modifier_Prix_Achat = Data1->Modifier_Les_Prix = true;
        Data1->Modifier_Qte = Data1->Modifier_Bloque = Data1->Modifier_Prix_Fixe = true;
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        if (Data1) Data1->C1.close();
        if (QByteArrayView(QTest::currentTestFunction()) != "numbersAsTyped" || QTest::currentTestFailed())
            m_db.reset();
    }

    // Keys and clicks make an article with three price levels, a photo and a barcode.
    void newArticleWithPricesPhotoAndBarcode() {
        setting("UPDATE Societe_Parametres SET Nombre_Prix = 3");
        // A new article takes prices even from a user who may not change them.
        Data1->Modifier_Les_Prix = false;
        auto f = open(true);
        QVERIFY(f);
        QVERIFY(f->Prix_11->isVisible() && f->Prix_33->isVisible() && !f->Prix_44->isVisible());
        QTest::keyClicks(f->Ref1, "flt-20");
        QCOMPARE(f->Ref1->text(), QString("FLT-20"));
        taper(f->Designation1, "filtre a huile");
        taper(f->Marque1, "BOSCH");
        taper(f->Prix_Achat1, "12.5");
        taper(f->Prix_11, "20");
        taper(f->Prix_22, "18.75");
        taper(f->Prix_33, "17");
        QTest::mouseClick(f->cxButton1, Qt::LeftButton);
        const QString code = f->Code_Barre1->text();
        QVERIFY2(QRegularExpression("^99[1-9][0-9]{5}$").match(code).hasMatch(), qPrintable(code));
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QGuiApplication::clipboard()->setImage(image);
        f->Photo1->Coller->trigger();
        QCOMPARE(valider(*f), QString());
        QCOMPARE(f->result(), int(QDialog::Accepted));

        db::Connection& c = m_db->conn();
        const db::Result r =
            c.exec("SELECT Designation::text, Marque::text, Prix_Achat, Prix_01, Prix_02, Prix_03, "
                   "Prix_04, Code_Barre::text, Qte_Vente_Max, Photo, Nb_Photo, Qte "
                   "FROM Article WHERE Ref = 'FLT-20'");
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, 0).toString(), QString("FILTRE A HUILE"));
        QCOMPARE(r.value(0, 1).toString(), QString("BOSCH"));
        QCOMPARE(Money::fromVariant(r.value(0, 2)), Money::parse("12.5"));
        QCOMPARE(Money::fromVariant(r.value(0, 3)), Money::fromInt(20));
        QCOMPARE(Money::fromVariant(r.value(0, 4)), Money::parse("18.75"));
        QCOMPARE(Money::fromVariant(r.value(0, 5)), Money::fromInt(17));
        QCOMPARE(Money::fromVariant(r.value(0, 6)), Money());
        QCOMPARE(r.value(0, 7).toString(), code);
        QCOMPARE(Money::fromVariant(r.value(0, 8)), Money::fromInt(10000));
        QImage back;
        QVERIFY(back.loadFromData(r.value(0, 9).toByteArray(), "PNG"));
        QCOMPARE(back.size(), image.size());
        QCOMPARE(r.value(0, 10).toInt(), 1);
        // A new article writes no quantity history.
        QCOMPARE(c.scalar("SELECT count(*) FROM Article_Modifier_Qte").toInt(), 0);
    }

    void quantityChange_data() {
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("rows");
        QTest::newRow("5 to 8") << QStringList{"8"} << 8 << 1;
        QTest::newRow("5 to 8 and back to 5") << QStringList{"8", "5"} << 5 << 0;
        QTest::newRow("untouched") << QStringList{} << 5 << 0;
    }
    void quantityChange() {
        QFETCH(QStringList, typed);
        db::Connection& c = m_db->conn();
        article(c, "Q1", 5);
        auto f = open(false, "Q1");
        QVERIFY(f);
        QVERIFY(f->Qte1->isEnabled());
        for (const QString& t : typed)
            taper(f->Qte1, t);
        const QDateTime before = c.scalar("SELECT localtimestamp").toDateTime();
        QCOMPARE(valider(*f), QString());
        QFETCH(int, stored);
        QCOMPARE(money(c, "SELECT Qte FROM Article WHERE Ref = 'Q1'"), Money::fromInt(stored));
        const db::Result h = c.exec("SELECT Ancien_Qte, Nouveaux_Qte, utilisateur::text, Modification "
                                    "FROM Article_Modifier_Qte WHERE Ref = 'Q1'");
        QTEST(h.rowCount(), "rows");
        if (h.rowCount() == 1) {
            QCOMPARE(Money::fromVariant(h.value(0, 0)), Money::fromInt(5));
            QCOMPARE(Money::fromVariant(h.value(0, 1)), Money::fromInt(8));
            QCOMPARE(h.value(0, 2).toString(), User);
            // The server's time of the save.
            QVERIFY(qAbs(h.value(0, 3).toDateTime().msecsTo(before)) < 5000);
        }
    }

    // Saving without touching the quantity while another workstation sells 2.
    void saleMadeElsewhereIsKept() {
        db::Connection& c = m_db->conn();
        article(c, "S1", 5);
        c.exec("INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op) VALUES ('C', 'F', 1, 0, now())");
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
               "Stocker, N_Lot, Peremp, Taxe_tva) VALUES ('C', 'F', 1, -1, 'S1', 2, 10, 20, 0, '', "
               "'30000101', 0)");
        auto f = open(false, "S1");
        QVERIFY(f);
        QCOMPARE(f->Qte1->text(), QString("5.00"));
        data::ValiderDocument(c, "C", "F", 1);
        QCOMPARE(money(c, "SELECT Qte FROM Article WHERE Ref = 'S1'"), Money::fromInt(3));
        taper(f->Designation1, "PIECE CHANGEE");
        QCOMPARE(valider(*f), QString());
        QCOMPARE(money(c, "SELECT Qte FROM Article WHERE Ref = 'S1'"), Money::fromInt(3));
        QCOMPARE(c.scalar("SELECT Designation::text FROM Article WHERE Ref = 'S1'").toString(),
                 QString("PIECE CHANGEE"));
        QCOMPARE(c.scalar("SELECT count(*) FROM Article_Modifier_Qte").toInt(), 0);
    }

    // The history row tells the quantity the article really had when it was changed.
    void changeAfterASaleElsewhereRecordsTheStoredQuantity() {
        db::Connection& c = m_db->conn();
        article(c, "S2", 5);
        auto f = open(false, "S2");
        QVERIFY(f);
        c.exec("UPDATE Article SET Qte = 3 WHERE Ref = 'S2'");
        taper(f->Qte1, "8");
        QCOMPARE(valider(*f), QString());
        QCOMPARE(money(c, "SELECT Qte FROM Article WHERE Ref = 'S2'"), Money::fromInt(8));
        QCOMPARE(money(c, "SELECT Ancien_Qte FROM Article_Modifier_Qte WHERE Ref = 'S2'"), Money::fromInt(3));
    }

    void existingReference_data() {
        QTest::addColumn<bool>("insert");
        QTest::newRow("new article") << true;
        QTest::newRow("renamed article") << false;
    }
    void existingReference() {
        QFETCH(bool, insert);
        db::Connection& c = m_db->conn();
        article(c, "R1", 1, "PREMIER");
        article(c, "R2", 2, "SECOND");
        auto f = open(insert, insert ? QString() : QString("R2"));
        QVERIFY(f);
        taper(f->Ref1, "R1");
        QTest::keyClick(f->Ref1, Qt::Key_Tab);
        if (insert) {
            // Typing an existing reference copies its description.
            QCOMPARE(f->Designation1->currentText(), QString("PREMIER"));
        }
        taper(f->Designation1, "AUTRE");
        QCOMPARE(valider(*f), QString("Ref Existe"));
        QVERIFY(f->isVisible());
        QCOMPARE(c.scalar("SELECT count(*) FROM Article").toInt(), 2);
        QCOMPARE(c.scalar("SELECT Designation::text FROM Article WHERE Ref = 'R1'").toString(),
                 QString("PREMIER"));
        QCOMPARE(c.scalar("SELECT Designation::text FROM Article WHERE Ref = 'R2'").toString(),
                 QString("SECOND"));
    }

    // Typing a designation proposes those in use that begin with it.
    void designationSuggestions() {
        db::Connection& c = m_db->conn();
        article(c, "S1", 0, "FILTRE A AIR");
        article(c, "S2", 0, "FILTRE A HUILE");
        article(c, "S3", 0, "JOINT");
        auto f = open(true);
        QVERIFY(f);
        f->Designation1->lineEdit()->setFocus();
        QTest::keyClicks(f->Designation1->lineEdit(), "fil");
        QTRY_COMPARE(f->Designation1->count(), 2);
        QCOMPARE(f->Designation1->itemText(0), QString("FILTRE A AIR"));
        QCOMPARE(f->Designation1->currentText(), QString("FIL"));
        QTRY_VERIFY(f->Designation1->view()->isVisible());
        // While the list is open, Down goes to the list, not to the next control.
        QTest::keyClick(f->Designation1->view(), Qt::Key_Down);
        QVERIFY(f->Designation1->view()->isVisible());
        f->Designation1->hidePopup();
    }

    // An existing reference typed for a new article copies its description and photos.
    void existingReferenceCopiesThePhotos() {
        db::Connection& c = m_db->conn();
        article(c, "C1", 4, "MODELE");
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::cyan);
        c.exec("UPDATE Article SET Marque = 'VALEO', Ref_OR = 'OR-1', Photo = :p, Photo_2 = :p, Prix_01 = 77 "
               "WHERE Ref = 'C1'",
               {{"p", catalogue::TPhoto_Box::Encoder(image, "PNG")}});
        auto f = open(true);
        QVERIFY(f);
        QTest::keyClicks(f->Ref1, "c1");
        QTest::keyClick(f->Ref1, Qt::Key_Tab);
        QCOMPARE(f->Ref1->text(), QString("C1"));
        QCOMPARE(f->Marque1->currentText(), QString("VALEO"));
        QCOMPARE(f->Ref_OR1->text(), QString("OR-1"));
        QVERIFY(!f->Photo1->isEmpty() && !f->Photos[1]->isEmpty());
        // Only the description: prices and quantity stay those of a new article.
        QCOMPARE(f->Prix_11->text(), QString("0.00"));
        QCOMPARE(f->Qte1->text(), QString("0.00"));
        taper(f->Ref1, "C2");
        QCOMPARE(valider(*f), QString());
        QCOMPARE(c.scalar("SELECT Nb_Photo FROM Article WHERE Ref = 'C2'").toInt(), 2);
        QCOMPARE(c.scalar("SELECT Designation::text FROM Article WHERE Ref = 'C2'").toString(),
                 QString("MODELE"));
    }

    void renameMovesLinesAndLots() {
        db::Connection& c = m_db->conn();
        article(c, "OLD", 4);
        c.exec("INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op) VALUES ('C', 'F', 7, 0, now())");
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
               "Stocker, N_Lot, Peremp, Taxe_tva) VALUES ('C', 'F', 7, -1, 'OLD', 1, 10, 20, 0, '', "
               "'30000101', 0)");
        QVERIFY(c.scalar("SELECT count(*) FROM Article_Lot WHERE Ref = 'OLD'").toInt() > 0);
        auto f = open(false, "OLD");
        QVERIFY(f);
        taper(f->Ref1, "NEW");
        QCOMPARE(valider(*f), QString());
        QCOMPARE(c.scalar("SELECT count(*) FROM Article WHERE Ref = 'OLD'").toInt(), 0);
        QCOMPARE(money(c, "SELECT Qte FROM Article WHERE Ref = 'NEW'"), Money::fromInt(4));
        QCOMPARE(c.scalar("SELECT Ref::text FROM Operation_Lig WHERE Num = 7").toString(), QString("NEW"));
        QCOMPARE(c.scalar("SELECT count(*) FROM Article_Lot WHERE Ref = 'OLD'").toInt(), 0);
        QVERIFY(c.scalar("SELECT count(*) FROM Article_Lot WHERE Ref = 'NEW'").toInt() > 0);
    }

    // A barcode another article carries is refused by the database; what was typed stays.
    void duplicateBarcodeIsRefused() {
        db::Connection& c = m_db->conn();
        article(c, "B1", 0);
        c.exec("UPDATE Article SET Code_Barre = '99123456' WHERE Ref = 'B1'");
        auto f = open(true);
        QVERIFY(f);
        QTest::keyClicks(f->Ref1, "B2");
        taper(f->Code_Barre1, "99123456");
        QVERIFY(!valider(*f).isEmpty());
        QVERIFY(f->isVisible());
        QCOMPARE(f->Ref1->text(), QString("B2"));
        QCOMPARE(c.scalar("SELECT count(*) FROM Article WHERE Ref = 'B2'").toInt(), 0);
    }

    void purchasePriceLabels_data() {
        QTest::addColumn<QString>("methode");
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QString>("dernier");
        QTest::addColumn<QString>("moyen");
        QTest::addColumn<int>("yellow");
        QTest::newRow("new, last price") << "Dernier Prix" << true << "Dernier prix : -"
                                         << "Prix moyen : -" << 0;
        QTest::newRow("new, average") << "Prix Moyen" << true << "Dernier prix : -"
                                      << "Prix moyen : -" << 1;
        QTest::newRow("known, last price") << "Dernier Prix" << false << "Dernier prix : 1 234.50"
                                           << "Prix moyen : 11.25" << 0;
        QTest::newRow("known, average") << "Prix Moyen" << false << "Dernier prix : 1 234.50"
                                        << "Prix moyen : 11.25" << 1;
    }
    void purchasePriceLabels() {
        QFETCH(QString, methode);
        QFETCH(bool, insert);
        db::Connection& c = m_db->conn();
        setting(QString("UPDATE Societe_Parametres SET Methode_Prix_Achat = '%1'").arg(methode));
        article(c, "P1", 0);
        c.exec("UPDATE Article SET Prix_Dernier = 1234.5, Prix_CMUP = 11.25 WHERE Ref = 'P1'");
        auto f = open(insert, insert ? QString() : QString("P1"));
        QVERIFY(f);
        QTEST(f->FPrixInfo[0]->text(), "dernier");
        QTEST(f->FPrixInfo[1]->text(), "moyen");
        QFETCH(int, yellow);
        for (int i = 0; i < 2; ++i) {
            QVERIFY(f->FPrixInfo[i]->isVisible());
            QCOMPARE(f->FPrixInfo[i]->property("jaune").toBool(), i == yellow);
            const QImage shot = f->FPrixInfo[i]->grab().toImage();
            QCOMPARE(shot.pixelColor(1, 1) == QColor(Qt::yellow), i == yellow);
        }
        // Without the right to see purchase prices, neither label shows.
        f.reset();
        Data1->Afficher_Prix_Achat = false;
        f = open(insert, insert ? QString() : QString("P1"));
        QVERIFY(!f->FPrixInfo[0]->isVisible() && !f->FPrixInfo[1]->isVisible());
        QVERIFY(!f->Prix_Achat1->isVisible());
    }

    void changeNoticeFromAnotherWorkstation_data() {
        QTest::addColumn<bool>("typing");
        QTest::newRow("untouched form reloads") << false;
        QTest::newRow("what is typed stays") << true;
    }
    void changeNoticeFromAnotherWorkstation() {
        QFETCH(bool, typing);
        db::Connection& c = m_db->conn();
        article(c, "N1", 3, "AVANT");
        auto f = open(false, "N1");
        QVERIFY(f);
        data::TScreenList screens;
        screens.add(f.get());
        data::TDATA_EV ev(Data1->C1, screens);
        if (typing) taper(f->Designation1, "EN COURS");
        c.exec("UPDATE Article SET Designation = 'AILLEURS', Prix_01 = 99 WHERE Ref = 'N1'");
        if (typing) {
            QTRY_VERIFY_WITH_TIMEOUT(f->P_Change_Ailleurs->isVisible(), 5000);
            QCOMPARE(f->Designation1->currentText(), QString("EN COURS"));
            QCOMPARE(f->Prix_11->text(), QString("20.00"));
            QTest::mouseClick(f->B_Recharger, Qt::LeftButton);
            QVERIFY(!f->P_Change_Ailleurs->isVisible());
        }
        QTRY_COMPARE_WITH_TIMEOUT(f->Designation1->currentText(), QString("AILLEURS"), 5000);
        QCOMPARE(f->Prix_11->text(), QString("99.00"));
        // A change of a column the stamp does not hold leaves the form alone.
        taper(f->Designation1, "MIEN");
        c.exec("UPDATE Article SET Prix_Dernier = 5 WHERE Ref = 'N1'");
        QTest::qWait(2 * data::TDATA_EV::DelaiMs + 200); // the banner may not show meanwhile
        QVERIFY(!f->P_Change_Ailleurs->isVisible());
        // Deleted elsewhere: the form closes.
        c.exec("DELETE FROM Article WHERE Ref = 'N1'");
        QTRY_VERIFY_WITH_TIMEOUT(!f->isVisible(), 5000);
    }

    void extraPriceRows_data() {
        QTest::addColumn<int>("levels");
        QTest::addColumn<int>("rows");
        QTest::newRow("4 levels") << 4 << 0;
        QTest::newRow("7 levels") << 7 << 1;
        QTest::newRow("10 levels") << 10 << 2;
    }
    void extraPriceRows() {
        QFETCH(int, levels);
        QFETCH(int, rows);
        setting(QString("UPDATE Societe_Parametres SET Nombre_Prix = %1").arg(levels));
        auto f = open(true);
        QVERIFY(f);
        QCOMPARE(f->height(), 708 + rows * TF_Ajouter_Article::Hauteur_Ligne_Prix());
        for (int i = 1; i <= 10; ++i)
            QCOMPARE(f->Prix_Edit(i)->isVisible(), i <= levels);
        if (levels == 10) {
            // Levels 9 and 10 sit in the first two columns of the last row.
            auto x = [&](int i) { return f->Prix_Edit(i)->mapTo(f.get(), QPoint()).x(); };
            auto y = [&](int i) { return f->Prix_Edit(i)->mapTo(f.get(), QPoint()).y(); };
            QCOMPARE(x(9), x(5));
            QCOMPARE(x(10), x(6));
            QVERIFY(y(9) > y(5));
            QCOMPARE(x(5), x(1));
        }
        // The body is never cut: Valider stays within the form.
        QVERIFY(f->Valider->mapTo(f.get(), QPoint()).y() + f->Valider->height() <= f->height());
        QVERIFY(f->Observation1->mapTo(f.get(), QPoint()).y() + f->Observation1->height() <=
                f->Valider->mapTo(f.get(), QPoint()).y());
    }

    void tenPricesAreStoredAndReadBack() {
        setting("UPDATE Societe_Parametres SET Nombre_Prix = 10");
        auto f = open(true);
        QVERIFY(f);
        QTest::keyClicks(f->Ref1, "P10");
        for (int i = 1; i <= 10; ++i)
            taper(f->Prix_Edit(i), QString::number(i * 100));
        QCOMPARE(valider(*f), QString());
        db::Connection& c = m_db->conn();
        QCOMPARE(money(c, "SELECT Prix_07 FROM Article WHERE Ref = 'P10'"), Money::fromInt(700));
        QCOMPARE(money(c, "SELECT Prix_10 FROM Article WHERE Ref = 'P10'"), Money::fromInt(1000));
        f = open(false, "P10");
        QCOMPARE(f->findChild<QLineEdit*>("Prix_Plus_7")->text(), QString("700.00"));
        taper(f->Prix_Edit(7), "777");
        // A price with more than two decimals is shown and written back whole.
        taper(f->Prix_Edit(8), "12.3456");
        QCOMPARE(valider(*f), QString());
        QCOMPARE(money(c, "SELECT Prix_07 FROM Article WHERE Ref = 'P10'"), Money::fromInt(777));
        QCOMPARE(money(c, "SELECT Prix_06 FROM Article WHERE Ref = 'P10'"), Money::fromInt(600));
        QCOMPARE(money(c, "SELECT Prix_08 FROM Article WHERE Ref = 'P10'"), Money::parse("12.3456"));
        f = open(false, "P10");
        QCOMPARE(f->Prix_Edit(8)->text(), QString("12.3456"));
        QCOMPARE(f->Prix_Edit(9)->text(), QString("900.00"));
    }

    void rightsOfAnExistingArticle_data() {
        QTest::addColumn<bool>("held");
        QTest::newRow("rights held") << true;
        QTest::newRow("rights not held") << false;
    }
    void rightsOfAnExistingArticle() {
        QFETCH(bool, held);
        Data1->Modifier_Les_Prix = Data1->Modifier_Prix_Achat = Data1->Modifier_Qte = held;
        Data1->Modifier_Bloque = Data1->Modifier_Prix_Fixe = held;
        article(m_db->conn(), "D1", 2);
        auto f = open(false, "D1");
        QVERIFY(f);
        for (QWidget* w : QList<QWidget*>{f->Prix_11, f->Prix_44, f->Prix_Edit(9), f->Prix_Achat1, f->Qte1,
                                          f->Bloque_11, f->Prix_Fixe1})
            QCOMPARE(w->isEnabled(), held);
        QVERIFY(!f->Bloque1->isEnabled());
        // Ticking a level box ticks Bloque.
        if (held) {
            QTest::mouseClick(f->Bloque_33, Qt::LeftButton, {}, QPoint(4, f->Bloque_33->height() / 2));
            QVERIFY(f->Bloque1->isChecked());
            QTest::mouseClick(f->Bloque_33, Qt::LeftButton, {}, QPoint(4, f->Bloque_33->height() / 2));
            QVERIFY(!f->Bloque1->isChecked());
        }
    }

    void lotModeShowsTheTaxAndLocksTheQuantity() {
        setting("UPDATE Societe_Parametres SET Methode_Prix_Achat = 'Lot'");
        article(m_db->conn(), "L1", 2);
        auto f = open(false, "L1");
        QVERIFY(f);
        QVERIFY(f->Taxe_Tva1->isVisible() && f->L_TVA->isVisible());
        QVERIFY(!f->Qte1->isEnabled());
        taper(f->Taxe_Tva1, "9.5");
        QCOMPARE(valider(*f), QString());
        QCOMPARE(money(m_db->conn(), "SELECT Taxe_tva FROM Article WHERE Ref = 'L1'"), Money::parse("9.5"));
        setting("UPDATE Societe_Parametres SET Methode_Prix_Achat = 'Prix Moyen'");
        f = open(false, "L1");
        QVERIFY(!f->Taxe_Tva1->isVisible() && !f->L_TVA->isVisible());
        QVERIFY(f->Qte1->isEnabled());
        QCOMPARE(valider(*f), QString());
        QCOMPARE(money(m_db->conn(), "SELECT Taxe_tva FROM Article WHERE Ref = 'L1'"), Money::parse("9.5"));
    }

    void justificationShowsAndAnnouncesTheChange() {
        db::Connection& c = m_db->conn();
        article(c, "J1", 10);
        auto f = open(false, "J1");
        QVERIFY(f);
        QVERIFY(f->L_Justif_Stock && f->L_Justif_Stock->isVisible());
        QCOMPARE(f->L_Justif_Stock->text(), QString("Stock 10  =  Départ 10"));
        QCOMPARE(f->cxDBTextEdit1->text(), QString("10.00"));
        taper(f->Qte1, "12");
        QVERIFY(f->L_Justif_Stock->text().startsWith(QString("Changement manuel : 10 ") + QChar(0x2192) +
                                                     " 12  (+2)  noté à la validation\r\n"));
        taper(f->Qte1, "10");
        QCOMPARE(f->L_Justif_Stock->text(), QString("Stock 10  =  Départ 10"));
        // The initial quantity follows the reference typed, once the typing pauses.
        article(c, "J2", 4);
        taper(f->Ref1, "J2");
        QCOMPARE(f->cxDBTextEdit1->text(), QString("10.00"));
        QTRY_COMPARE(f->cxDBTextEdit1->text(), QString("4.00"));
        taper(f->Ref1, "NULLE");
        QTRY_COMPARE(f->cxDBTextEdit1->text(), QString());
        // The note stays left of Valider and within the form.
        const QRect r(f->L_Justif_Stock->mapTo(f.get(), QPoint()), f->L_Justif_Stock->size());
        QVERIFY(r.right() < f->Valider->mapTo(f.get(), QPoint()).x());
        QVERIFY(r.bottom() < f->height());
        // A new article has no note.
        f->vider({}, {}, {}, {});
        QVERIFY(f->L_Justif_Stock->text().isEmpty());
        QVERIFY(f->FJustif.isEmpty());
    }

    void keys() {
        article(m_db->conn(), "K1", 1);
        auto f = open(false, "K1");
        QVERIFY(f);
        f->Ref1->setFocus();
        auto designationFocused = [&] {
            QWidget* w = QApplication::focusWidget();
            return w == f->Designation1 || w == f->Designation1->lineEdit();
        };
        QTest::keyClick(f->Ref1, Qt::Key_Down);
        QVERIFY(designationFocused());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), f->Ref1);
        QTest::keyClick(f->Ref1, Qt::Key_Return);
        QVERIFY(designationFocused());
        f->Observation1->setFocus();
        QTest::keyClicks(f->Observation1, "a");
        QTest::keyClick(f->Observation1, Qt::Key_Return);
        QTest::keyClicks(f->Observation1, "b");
        QCOMPARE(f->Observation1->toPlainText(), QString("a\nb"));
        // F12 saves and closes.
        QTest::keyClick(f->Observation1, Qt::Key_F12);
        QVERIFY(!f->isVisible());
        QCOMPARE(m_db->conn().scalar("SELECT Observation FROM Article WHERE Ref = 'K1'").toString(),
                 QString("a\nb"));
        // Escape closes without saving.
        f = open(false, "K1");
        taper(f->Designation1, "JAMAIS");
        QTest::keyClick(f->Designation1->lineEdit(), Qt::Key_Escape);
        QVERIFY(!f->isVisible());
        QCOMPARE(m_db->conn().scalar("SELECT Designation::text FROM Article WHERE Ref = 'K1'").toString(),
                 QString("PIECE"));
    }

    // The four other photos come back from their editor only with "Sauvegarder", and
    // reach the database with the article.
    void otherPhotos_data() {
        QTest::addColumn<bool>("saved");
        QTest::newRow("Sauvegarder") << true;
        QTest::newRow("Annuler") << false;
    }
    void otherPhotos() {
        QFETCH(bool, saved);
        article(m_db->conn(), "AP", 0);
        auto f = open(false, "AP");
        QVERIFY(f);
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        test::whenModal([saved, image](QWidget* m) {
            auto* p = qobject_cast<catalogue::TF_Charger_Autre_Photos*>(m);
            if (!p) return;
            QGuiApplication::clipboard()->setImage(image);
            p->Photos[2]->Coller->trigger();
            QTest::mouseClick(saved ? p->Sauvegarder : p->Annuler, Qt::LeftButton);
        });
        QTest::mouseClick(f->B_Autre_Photos, Qt::LeftButton);
        QCOMPARE(f->Photos[2]->isEmpty(), !saved);
        QCOMPARE(valider(*f), QString());
        const QByteArray stored =
            m_db->conn().scalar("SELECT Photo_3 FROM Article WHERE Ref = 'AP'").toByteArray();
        QCOMPARE(stored.isEmpty(), !saved);
        QCOMPARE(m_db->conn().scalar("SELECT Nb_Photo FROM Article WHERE Ref = 'AP'").toInt(), saved ? 1 : 0);
    }

    void ajouterKeepsTheFormOpenForTheNext() {
        auto f = open(true);
        QVERIFY(f);
        QTest::keyClicks(f->Ref1, "A1");
        QTest::mouseClick(f->Ajoutter, Qt::LeftButton);
        QVERIFY(f->isVisible());
        QVERIFY(f->Ref1->text().isEmpty());
        QVERIFY(f->Insert1);
        QCOMPARE(m_db->conn().scalar("SELECT count(*) FROM Article WHERE Ref = 'A1'").toInt(), 1);
    }

    void openerGoesThroughTheDataModule() {
        article(m_db->conn(), "O1", 1, "PAR LE MODULE");
        Data1->Ajouter_Modifier_Article1 = 1;
        QString seen;
        test::whenModal([&seen](QWidget* m) {
            if (auto* f = qobject_cast<TF_Ajouter_Article*>(m)) {
                seen = QString("%1 %2 %3")
                           .arg(m->objectName(), f->Designation1->currentText())
                           .arg(ui::isFinishedForm(m));
                f->FermerClick();
            }
        });
        Data1->Ajouter_Modifier_Article(false, "O1");
        QCOMPARE(seen, QString("F_Ajouter_Article PAR LE MODULE 1"));
    }

    // The ribbon's article buttons open the screens of this folder, finished and modal.
    void ribbonOpensTheScreens_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("form");
        QTest::newRow("new article") << "B_Ajouter_Article"
                                     << "Ajouter_Modifier_Article"
                                     << "F_Ajouter_Article";
        QTest::newRow("search sites") << "B_Sites_Recherche"
                                      << "B_Sites_Recherche"
                                      << "F_Sites_Recherche";
        QTest::newRow("quantity history") << "B_Historique_Modification_Article"
                                          << "B_Historique_Modification_Article"
                                          << "F_Historique_Modification_Article";
    }
    void ribbonOpensTheScreens() {
        QFETCH(QString, button);
        QFETCH(QString, right);
        db::Connection& c = m_db->conn();
        for (const QString& t : data::TData1::tacheNames())
            c.exec("INSERT INTO utilisateur_tache (utilisateur, tache, valide) VALUES (:u, :t, :v)",
                   {{"u", User}, {"t", t}, {"v", t == right || t == button ? 1 : 0}});
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {User}));
        shell::TF_PRINCIPAL w;
        shell::F_PRINCIPAL = &w;
        w.LoggedIn = true;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QToolButton* b = w.bouton(button);
        QVERIFY(b);
        QVERIFY(b->isEnabled());
        QString seen;
        test::whenModal([&seen](QWidget* m) {
            seen = QString("%1 %2").arg(m->objectName()).arg(ui::isFinishedForm(m));
            m->close();
            if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
        });
        QTest::mouseClick(b, Qt::LeftButton);
        QFETCH(QString, form);
        QCOMPARE(seen, form + " 1");
    }

    // Every number box of the editor as it is typed: letters never enter, the point and the
    // comma both separate the decimals; a number no amount holds is named in French, nothing
    // is written, and what was typed stays to be put right.
    void numbersAsTyped_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved"); // empty: refused
        const struct {
            const char* box;
            const char* column;
            const char* caption;
        } boxes[] = {{"Qte1", "Qte", "Qte"},
                     {"Qte_Min1", "Qte_Min", "Qte Min"},
                     {"Qte_Vente_Max1", "Qte_Vente_Max", "Qte Vente Max"},
                     {"Prix_Achat1", "Prix_Achat", "Prix Achat"},
                     {"Taxe_Tva1", "Taxe_tva", "TVA"},
                     {"Prix_11", "Prix_01", "DETAIL"},
                     {"Prix_22", "Prix_02", "GROS"},
                     {"Prix_33", "Prix_03", "DEMI GROS"},
                     {"Prix_44", "Prix_04", "SUPER GROS"},
                     {"Prix_Plus_5", "Prix_05", "REVENDEUR"},
                     {"Prix_Plus_6", "Prix_06", "EXPORT"},
                     {"Poid1", "Poid", "Poids"}};
        for (const auto& b : boxes) {
            const QString n = QString::fromLatin1(b.box);
            const QString col = QString::fromLatin1(b.column);
            const QString cap = QString::fromUtf8(b.caption);
            QTest::newRow(qPrintable(n + " letters and comma")) << n << col << cap << "1a2,5b"
                                                                << "12,5"
                                                                << "12.5";
            QTest::newRow(qPrintable(n + " point")) << n << col << cap << "7.25"
                                                    << "7.25"
                                                    << "7.25";
            QTest::newRow(qPrintable(n + " too large")) << n << col << cap << "9999999999999999"
                                                        << "9999999999999999"
                                                        << "";
        }
    }
    void numbersAsTyped() {
        QFETCH(QString, box);
        QFETCH(QString, column);
        QFETCH(QString, caption);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        // The TVA shows in lot mode only; the price levels carry the company's captions.
        setting("UPDATE Societe_Parametres SET Nombre_Prix = 6, Methode_Prix_Achat = 'Lot', "
                "Libelle_Prix_01 = 'DETAIL', Libelle_Prix_02 = 'GROS', Libelle_Prix_03 = 'DEMI GROS', "
                "Libelle_Prix_04 = 'SUPER GROS', Libelle_Prix_05 = 'REVENDEUR', Libelle_Prix_06 = 'EXPORT'");
        auto f = open(true);
        QVERIFY(f);
        taper(f->Ref1, "NUM-1");
        taper(f->Designation1, "BOULON");
        auto* e = f->findChild<QLineEdit*>(box);
        QVERIFY2(e && e->isVisible() && e->isEnabled(), qPrintable(box));
        taper(e, typed);
        QCOMPARE(e->text(), shown);
        db::Connection& c = m_db->conn();
        const QString seen = valider(*f);
        const QString sql = QString("SELECT %1::text FROM Article WHERE Ref = 'NUM-1'").arg(column);
        if (!saved.isEmpty()) {
            QCOMPARE(seen, QString());
            QCOMPARE(Money::parse(c.scalar(sql).toString()).toPlainString(), saved);
            QCOMPARE(c.scalar("SELECT Designation::text FROM Article WHERE Ref = 'NUM-1'").toString(),
                     QString("BOULON"));
            return;
        }
        QCOMPARE(seen, "Le nombre saisi dans « " + caption + " » est trop grand : " + typed);
        QVERIFY(f->isVisible());
        QCOMPARE(c.scalar("SELECT count(*) FROM Article").toInt(), 0);
        QCOMPARE(e->text(), shown);
        QTRY_COMPARE(f->focusWidget(), e); // the box to put right
        QCOMPARE(f->Designation1->currentText(), QString("BOULON"));
        // Put right, the article is saved with everything typed.
        taper(e, "8");
        QCOMPARE(valider(*f), QString());
        QCOMPARE(Money::parse(c.scalar(sql).toString()).toPlainString(), QString("8"));
        QCOMPARE(c.scalar("SELECT Designation::text FROM Article WHERE Ref = 'NUM-1'").toString(),
                 QString("BOULON"));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, language);
        ui::ChangeLanguage(language);
        setting("UPDATE Societe_Parametres SET Nombre_Prix = 6");
        db::Connection& c = m_db->conn();
        article(c, "FLT-20", 9, "FILTRE A HUILE");
        c.exec("UPDATE Article SET Marque = 'BOSCH', Famille = 'FILTRES', Ref_OR = '15208-65F0E', "
               "Code_Barre = '99123456', Prix_Dernier = 11.5, Prix_CMUP = 10.75 WHERE Ref = 'FLT-20'");
        c.exec("INSERT INTO Operation (F_C, Op, Num, Valide, Date_Op) VALUES ('F', 'F', 1, 0, '2026-11-01')");
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
               "Stocker, N_Lot, Peremp, Taxe_tva) VALUES ('F', 'F', 1, -1, 'FLT-20', 10, 10, 20, 1, '', "
               "'30000101', 0)");
        c.exec("INSERT INTO Article_Modifier_Qte (Ref, Modification, Ancien_Qte, Nouveaux_Qte, utilisateur) "
               "VALUES ('FLT-20', '2026-11-20 10:30', 10, 9, 'VENDEUR')");
        auto f = open(false, "FLT-20");
        QVERIFY(f);
        QImage photo(160, 120, QImage::Format_RGB32);
        photo.fill(QColor(230, 200, 60));
        f->Photo1->setImage(photo);
        taper(f->Qte1, "8");
        QTest::qWait(50); // lets the screen paint before the shot; nothing is checked
        test::screenshot(f.get(), "ajouter_article_" + language);
        if (language == "AR") QCOMPARE(f->layoutDirection(), Qt::RightToLeft);
    }
};

KORVEL_TEST_MAIN(TestAjouterArticle)
#include "tst_ajouter_article.moc"
