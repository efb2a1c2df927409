// The previewed invoice handed to WhatsApp and Viber (number, link, clipboard, messages)
// and the arrival notices: the blind copies of the mail and the SMS of the listing.
#include "data/U_Data1.h"
#include "partners/Module.h"
#include "partners/U_Send_Mail.h"
#include "partners/U_Send_Messagerie.h"
#include "platform/os/CommandLine.h"
#include "platform/report/ReportPreview.h"
#include "printing/Module.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Envoi_Messagerie_Regles.h"
#include "tests/printing/DataImprissionFixture.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/FakeSmsSender.h"
#include "tests/support/SurModal.h"
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>

using namespace korvel;
using korvel::printing::TData_Imprission;
using korvel::test::TestDb;

class TestEnvoiMessagerie : public QObject {
    Q_OBJECT
    QTemporaryDir m_conf;
    QStringList m_liens;
    bool m_ouvre = true;

    int facture(db::Connection& c, const QString& mobile, const QString& tel) {
        fixture::partenaire(c, "C", 1, "ALI ", "0");
        c.exec("UPDATE Fournisseur_Client SET Mobile = :m, Tel = :t WHERE F_C = 'C' AND Code = 1",
               {{"m", mobile}, {"t", tel}});
        const int n = fixture::document(c, "C", "V", 1);
        c.exec("UPDATE Operation SET Num_Fact = '7/2026' WHERE F_C = 'C' AND Op = 'V' AND Num = :n",
               {{"n", n}});
        return n;
    }

    // The document printed to its preview and `bouton` pressed there, as the user does:
    // "Mail", "SMS", or a channel of the "Envoyer" menu. False when no preview came.
    bool depuisApercu(TData_Imprission& m, const QString& bouton) {
        bool vu = false;
        test::SurModal apercu([&](QWidget* w) {
            auto* p = qobject_cast<report::ReportPreview*>(w);
            if (!p) return false;
            vu = true;
            if (auto* b = p->findChild<QToolButton*>(bouton); b && b->isVisible())
                QTest::mouseClick(b, Qt::LeftButton);
            else if (auto* e = p->findChild<QToolButton*>(QStringLiteral("B_Envoyer")))
                if (QAction* a = e->menu()->findChild<QAction*>(QStringLiteral("Envoyer_") + bouton))
                    a->trigger();
            p->reject();
            return true;
        });
        m.Imprimer_Facture_CVClick();
        return vu;
    }

private slots:
    void initTestCase() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_conf.path());
        os::setArgumentsForTest({"-selftest"});
        partners::registerModule();
        printing::registerModule();
        partners::ouvrirLienMessagerie() = [this](const QUrl& u) {
            m_liens << u.toString(QUrl::FullyEncoded);
            return m_ouvre;
        };
    }
    void init() {
        m_liens.clear();
        m_ouvre = true;
    }

    void phoneNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");
        QTest::newRow("national with blanks") << "0551 23 45 67"
                                              << "213551234567";
        QTest::newRow("plus and country code") << "+213 551 23 45 67"
                                               << "213551234567";
        QTest::newRow("double zero") << "00213551234567"
                                     << "213551234567";
        QTest::newRow("nine digits") << "551234567"
                                     << "213551234567";
        QTest::newRow("five digits") << "12345"
                                     << "";
    }
    void phoneNumbers() {
        QFETCH(QString, text);
        QFETCH(QString, number);
        QCOMPARE(printing::NormalizePhoneNumber(text), number);
    }

    void percentEncoding() {
        QCOMPARE(printing::PercentEncodeUtf8(QStringLiteral("é a-b_c.d~")),
                 QStringLiteral("%C3%A9%20a-b_c.d~"));
        QString erreur;
        QCOMPARE(partners::Lien_Mesagrie("WhatsApp", "0551 23", "Bonjour é", erreur),
                 QStringLiteral("whatsapp://send?phone=+21355123&text=Bonjour%20%C3%A9"));
        QCOMPARE(partners::Lien_Mesagrie("telegram", "0551", "x", erreur), QString());
        QCOMPARE(erreur, QStringLiteral("Messagerie inconnue : telegram"));
    }

    // WhatsApp: the file on the clipboard, the chat link, the paste left to the user;
    // a Mobile that normalises to nothing falls back to Tel.
    void whatsappWithTheFileOnTheClipboard() {
        TestDb db{test::schemaTemplate()};
        data::TData1 d;
        fixture::connectTo(d, db);
        TData_Imprission m;
        m.Preparer_Operation("C", "V", facture(db.conn(), "123", "0551 23 45 67"));
        test::BoxWatcher box;
        QVERIFY(depuisApercu(m, QStringLiteral("WhatsApp")));
        QTRY_COMPARE(box.count, 1);
        QCOMPARE(box.text, QStringLiteral("La facture est copiée.\r\nDans WhatsApp : Ctrl+V puis Entrée."));
        QCOMPARE(m_liens.size(), 1);
        QVERIFY2(m_liens[0].startsWith(
                     "whatsapp://send?phone=213551234567&text=Bonjour%2C%20veuillez%20trouver%20ci-"
                     "joint%20la%20facture%20N%C2%B0%207%2F2026."),
                 qPrintable(m_liens[0]));
        const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
        QVERIFY(clip && clip->hasUrls());
        QCOMPARE(QFileInfo(clip->urls().value(0).toLocalFile()).fileName(),
                 QStringLiteral("Facture_7_2026.pdf"));
        QVERIFY(QFile::exists(clip->urls().value(0).toLocalFile()));
    }

    void chatFallbacks_data() {
        QTest::addColumn<QString>("canal");
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<bool>("ouvre");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("liens");
        QTest::newRow("no number") << "Viber"
                                   << "12" << true << "Aucun numéro Viber (Mobile ou Tel) pour ALI." << 0;
        QTest::newRow("viber missing")
            << "Viber"
            << "0551234567" << false << "Viber Desktop n'est pas installé sur ce poste." << 1;
        QTest::newRow("whatsapp missing: the web link")
            << "WhatsApp"
            << "0551234567" << false
            << "La facture est copiée.\r\nDans la discussion WhatsApp qui va s'ouvrir : Ctrl+V puis Entrée."
            << 2;
    }
    void chatFallbacks() {
        QFETCH(QString, canal);
        QFETCH(QString, mobile);
        QFETCH(bool, ouvre);
        QFETCH(QString, message);
        QFETCH(int, liens);
        TestDb db{test::schemaTemplate()};
        data::TData1 d;
        fixture::connectTo(d, db);
        TData_Imprission m;
        m.Preparer_Operation("C", "V", facture(db.conn(), mobile, ""));
        m_ouvre = ouvre;
        test::BoxWatcher box;
        QVERIFY(depuisApercu(m, canal));
        QTRY_COMPARE(box.count, 1);
        QCOMPARE(box.text, message);
        QCOMPARE(m_liens.size(), liens);
        if (liens == 2) QVERIFY(m_liens[1].startsWith("https://wa.me/213551234567?text=Bonjour"));
    }

    // The arrival mail: the sender as visible recipient, every matching client's
    // addresses in blind copy once, blocked and family clients left out.
    void arrivalMailBlindCopies() {
        TestDb db{test::schemaTemplate()};
        data::TData1 d;
        fixture::connectTo(d, db);
        db::Connection& c = db.conn();
        c.exec(
            "UPDATE Societe_Parametres SET gmail_user = 'boutique@korvel.test', gmail_body = 'Nouveautés'");
        d.Societe_Parametres->Close();
        d.Societe_Parametres->Open();
        for (int i = 1; i <= 4; ++i)
            fixture::partenaire(c, "C", i, QStringLiteral("CLIENT %1").arg(i), "0");
        c.exec("UPDATE Fournisseur_Client SET E_mail = 'un@exemple.dz;deux@exemple.dz' WHERE Code = 1");
        c.exec("UPDATE Fournisseur_Client SET E_mail = 'bloque@exemple.dz', Bloque_Email = 1 WHERE Code = 2");
        c.exec(
            "UPDATE Fournisseur_Client SET E_mail = 'famille@exemple.dz', Famille = 'GROS' WHERE Code = 3");
        c.exec("UPDATE Fournisseur_Client SET E_mail = 'un@exemple.dz' WHERE Code = 4");
        TData_Imprission m;
        m.Preparer_Operation("C", "V", fixture::document(c, "C", "V", 1));
        m.Mail_Affectaion = QStringLiteral("F_Listing_Arivage");
        m.Name_File_Arivage = QStringLiteral("Arrivage_Decembre");
        QString to, sujet, bcc;
        QStringList pieces;
        test::SurModal fenetre([&](QWidget* w) {
            auto* f = qobject_cast<partners::TF_Send_Mail*>(w);
            if (!f) return false;
            to = f->edtTo->text();
            sujet = f->Subject->text();
            bcc = f->Memo1->toPlainText();
            for (int i = 0; i < f->lstAttachments->count(); ++i)
                pieces << QFileInfo(f->lstAttachments->item(i)->text()).fileName();
            f->reject();
            return true;
        });
        QVERIFY(depuisApercu(m, QStringLiteral("B_Envoyer_Mail")));
        QCOMPARE(to, QStringLiteral("boutique@korvel.test"));
        QCOMPARE(sujet, QStringLiteral("Arrivage_Decembre"));
        QCOMPARE(bcc, QStringLiteral("un@exemple.dz\ndeux@exemple.dz"));
        QCOMPARE(pieces, QStringList{QStringLiteral("Arrivage_Decembre.pdf")});
    }

    // The arrival SMS: French then Arabic to every client with a 10-character mobile,
    // none to a blocked one; a failing number is named, the others are served.
    void arrivalSmsThroughTheSender() {
        TestDb db{test::schemaTemplate()};
        data::TData1 d;
        fixture::connectTo(d, db);
        db::Connection& c = db.conn();
        for (int i = 1; i <= 4; ++i)
            fixture::partenaire(c, "C", i, QStringLiteral("CLIENT %1").arg(i), "0");
        c.exec("UPDATE Fournisseur_Client SET Mobile = '0551000001' WHERE Code = 1");
        c.exec("UPDATE Fournisseur_Client SET Mobile = '0551000002', Bloque_Email = 1 WHERE Code = 2");
        c.exec("UPDATE Fournisseur_Client SET Mobile = '0551 000 003' WHERE Code = 3");
        c.exec("UPDATE Fournisseur_Client SET Mobile = '0551000004' WHERE Code = 4");
        test::FakeSmsSender sms;
        sms.failing = {"0551000004"};
        TData_Imprission m;
        int lignes = -1;
        test::SurModal liste([&](QWidget* w) {
            auto* f = qobject_cast<partners::TF_Client_SMS*>(w);
            if (!f) return false;
            lignes = f->SMS()->RecordCount();
            QTest::mouseClick(f->Envoi_SMS, Qt::LeftButton);
            return true;
        });
        test::BoxWatcher box;
        TData_Imprission::envoi()(m, QStringLiteral("SMS"));
        QTRY_COMPARE(box.count, 1);
        QCOMPARE(lignes, 2);
        QVERIFY(sms.sent.size() == 2);
        QVERIFY(sms.sent[0].startsWith("0551000001 Bonjour, de nouveaux articles"));
        QVERIFY(sms.sent[1].startsWith(QStringLiteral("0551000001 مرحبا")));
        QCOMPARE(box.text, QStringLiteral("Message non envoyé à 1 destinataire(s) sur 2 :\r\n0551000004"));
    }
};

KORVEL_TEST_MAIN(TestEnvoiMessagerie)
#include "tst_envoi_messagerie.moc"
