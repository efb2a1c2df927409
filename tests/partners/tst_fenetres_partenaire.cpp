// The small partner windows: the two photo windows and their sizes, the visit
// follow-up and its caption over every day and user, and the chat windows, which
// say so when no chat application is configured and hand the arrival notice in
// Arabic then French otherwise.
#include "catalogue/Module.h"
#include "catalogue/U_Photo_Box.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "partners/Module.h"
#include "partners/U_Consultation.h"
#include "partners/U_Info_Fournisseur_Client.h"
#include "partners/U_Recherche_Fournisseur_Client.h"
#include "partners/U_Send_Messagerie.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/TableLock.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace korvel;
using korvel::data::Data1;

namespace {

QByteArray png(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

// A dataset of documents as the editor gives the client photo window.
std::unique_ptr<db::Dataset> documents(db::Connection& c, int code) {
    auto d = std::make_unique<db::Dataset>(nullptr, &c);
    d->setSQL("SELECT :c::integer AS Code, 'C'::text AS F_C");
    d->ParamByName("c").setValue(code);
    d->Open();
    return d;
}

} // namespace

class TestFenetresPartenaire : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;

    db::Connection& c() { return m_db->conn(); }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        catalogue::registerModule();
        partners::registerModule();
        for (const char* n : {"TF_Fournisseur_Client", "TF_Recherche_Fournisseur_Client",
                              "TF_Info_Fournisseur_Client", "TF_Photo_Client", "TF_Consultation",
                              "TF_Send_Messagerie", "TF_Client_SMS", "TF_Ajouter_Fournisseur_Client"})
            QVERIFY2(ui::isFormClassRegistered(n), n);
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Photo) VALUES ('C', 1, 'AVEC', :p), "
                 "('C', 2, 'SANS', NULL), ('F', 1, 'FOURNISSEUR', :q)",
                 {{"p", png(40, 20)}, {"q", png(10, 30)}});
        partners::send_Mesagrie_Message() = nullptr;
        // The templates are each test's own, not the seeded ones.
        c().exec("DELETE FROM Sauvgarde_Grid WHERE Forme = 'Message_SMS'");
    }

    void cleanup() {
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // 300 x 300 with a picture, 0 x 0 without, even while shown.
    void clientPhotoSize_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QSize>("size");
        QTest::newRow("with a photo") << 1 << QSize(300, 300);
        QTest::newRow("without") << 2 << QSize(0, 0);
        QTest::newRow("supplier's photo is not a client's") << 3 << QSize(0, 0);
    }
    void clientPhotoSize() {
        QFETCH(int, code);
        QFETCH(QSize, size);
        partners::TF_Photo_Client w;
        auto d = documents(c(), code);
        w.setDD(d.get());
        w.show();
        // The picture comes after the window shows.
        QTRY_VERIFY(w.Photo_Client->Active());
        QCOMPARE(w.size(), size);
        QCOMPARE(w.Photo->isEmpty(), size.isEmpty());
        // A window of no size offers no button to click.
        if (size.isEmpty())
            w.FermerClick();
        else
            QTest::mouseClick(w.Fermer, Qt::LeftButton);
        QVERIFY(!w.isVisible());
    }

    // Follows the partner of its master; a double click grows it with its right edge kept.
    void partnerPhotoWindow() {
        partners::TF_Info_Fournisseur_Client w;
        db::Dataset liste(nullptr, &c());
        liste.setSQL("SELECT F_C, Code FROM Fournisseur_Client WHERE Code = 1 ORDER BY F_C");
        liste.Open();
        w.setD(&liste);
        w.show();
        QCOMPARE(w.geometry(), QRect(980, 0, 340, 280));
        QTRY_COMPARE(w.Photo->image().size(), QSize(40, 20));
        liste.Next();
        QTRY_COMPARE(w.Photo->image().size(), QSize(10, 30));
        w.PhotoDblClick();
        QCOMPARE(w.geometry().height(), 350);
        QCOMPARE(w.geometry().width(), 340 + 87);
        QCOMPARE(w.geometry().right(), QRect(980, 0, 340, 280).right());
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QVERIFY(!w.Fournisseur_Client->Active());
    }

    // The caption counts every visit not made, of every day and user; ticking
    // "Contact" saves the row at once.
    void visits() {
        c().exec("UPDATE Fournisseur_Client SET Jour_Consultation = 'Lundi' WHERE F_C = 'C' AND Code = 1");
        c().exec("UPDATE Fournisseur_Client SET Jour_Consultation = 'Mardi' WHERE F_C = 'C' AND Code = 2");
        c().exec(
            "INSERT INTO Client_Consultation (Code, Contact, user_cons) VALUES (1, 0, ''), (2, 0, 'AUTRE'), "
            "(7, 1, '')");
        partners::TF_Consultation w;
        ui::FinishForm(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(w.windowTitle(), QString("CONSULTATION  (2)"));
        const int lundi = w.Jour->findText("Lundi");
        QVERIFY(lundi >= 0);
        w.Jour->setCurrentIndex(lundi);
        db::Dataset* cc = Data1->Client_Consultation;
        QTRY_VERIFY(cc->Active() && cc->RecordCount() == 1);
        QCOMPARE(cc->FieldByName("Client")->AsString(), QString("AVEC"));
        cc->Edit();
        cc->FieldByName("Contact")->setValue(1);
        QTRY_COMPARE(c().scalar("SELECT Contact FROM Client_Consultation WHERE Code = 1").toInt(), 1);
        QTRY_COMPARE(w.windowTitle(), QString("CONSULTATION  (1)"));
    }

    // The visits' table held by another session: the window shows at once, its
    // users and caption arrive, the visits and the count once the table is free.
    void visitsArriveWithoutWaiting() {
        c().exec("INSERT INTO Client_Consultation (Code, Contact, user_cons) VALUES (1, 0, ''), (2, 1, '')");
        test::TableLock verrou(m_db->params(), {"Client_Consultation"});
        partners::TF_Consultation w;
        ui::FinishForm(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The list may hold the rows read at log-in already; the count waits then.
        db::Dataset* cc = Data1->Client_Consultation;
        QVERIFY(cc->isExecuting() || w.Non_Contactes->isExecuting());
        QCOMPARE(w.windowTitle(), QString("CONSULTATION"));
        verrou.release();
        QTRY_COMPARE(w.windowTitle(), QString("CONSULTATION  (1)"));
        QVERIFY(cc->Active());
        QTRY_VERIFY(w.Responsable->count() > 0);
    }

    // The partner picker shows before its partners: what is typed meanwhile stays,
    // and the partners fill the box once they arrive.
    void pickerFillsWithoutWaiting() {
        test::TableLock verrou(m_db->params(), {"Fournisseur_Client"});
        partners::TF_Recherche_Fournisseur_Client p;
        p.F_C = "F";
        ui::FinishForm(&p);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QCOMPARE(p.Titre->text(), QString("Recherche Fournisseur"));
        QVERIFY(p.Fournisseur_Client->isExecuting());
        QCOMPARE(p.Nom1->count(), 0);
        QTest::keyClicks(p.Nom1->lineEdit(), "1  FOU");
        QCOMPARE(p.Nom1->currentText(), QString("1  FOU"));
        verrou.release();
        QTRY_COMPARE(p.Nom1->count(), 1);
        QCOMPARE(p.Nom1->itemText(0), QString("1  FOURNISSEUR"));
        QCOMPARE(p.Nom1->currentText(), QString("1  FOU"));
    }

    // Without a chat application the window says so; with one, the first messenger is
    // taken when none is chosen.
    void singleChatMessage() {
        partners::TF_Send_Messagerie w;
        w.show();
        QCOMPARE(w.Send->text(), QString("Envoyer"));
        QTest::keyClicks(w.Phone, "0550");
        QTest::keyClicks(w.Message1, "Bonjour");
        {
            test::BoxWatcher box;
            QTest::mouseClick(w.Send, Qt::LeftButton);
            QCOMPARE(box.text, QString("L'envoi par messagerie n'est pas configuré."));
        }
        QStringList sent;
        partners::send_Mesagrie_Message() = [&sent](const QString& a, const QString& p, const QString& t) {
            sent << a + "|" + p + "|" + t;
        };
        QTest::mouseClick(w.Send, Qt::LeftButton);
        QCOMPARE(sent, QStringList{"whatsapp|0550|Bonjour"});
        partners::send_Mesagrie_Message() = nullptr;
    }

    // The arrival notice goes in Arabic then French to every row of the SMS table.
    void arrivalNoticesByChat() {
        c().exec(
            "INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration, Configuration_Dorigine) VALUES "
            "('Message_SMS', 'Arivage', 'Arrivé', 'وصل')");
        db::Dataset sms;
        sms.addField("Code", QMetaType::fromType<int>());
        sms.addField("Mobile", QMetaType::fromType<QString>());
        sms.addField("Client", QMetaType::fromType<QString>());
        sms.CreateDataSet();
        for (const char* m : {"0551", "0552"}) {
            sms.Append();
            sms.FieldByName("Mobile")->setValue(QString(m));
            sms.Post();
        }
        partners::TF_Client_SMS w;
        w.setSMS(&sms);
        QStringList sent;
        partners::send_Mesagrie_Message() = [&sent](const QString& a, const QString& p, const QString& t) {
            sent << a + "|" + p + "|" + t;
        };
        w.Messagerie->setCurrentIndex(1);
        w.show();
        QTest::mouseClick(w.Envoi_Messagerie, Qt::LeftButton);
        QCOMPARE(sent,
                 (QStringList{"viber|0551|وصل", "viber|0551|Arrivé", "viber|0552|وصل", "viber|0552|Arrivé"}));
        QCOMPARE(w.result(), int(partners::TF_Client_SMS::Oui));
        partners::send_Mesagrie_Message() = nullptr;
    }
};

KORVEL_TEST_MAIN(TestFenetresPartenaire)
#include "tst_fenetres_partenaire.moc"
