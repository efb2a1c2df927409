// No secret leaves through what the user or a log sees: the account password of a mail
// that fails (refused certificate, wrong password, no TLS, no server) is in no message
// box, no log line, no outbox row and no widget of the window's picture; the database
// password of a sender whose connection fails is in none of its log lines.
#include "data/U_Boite_Envoi.h"
#include "data/U_Data1.h"
#include "data/U_Passerelle_SMS.h"
#include "partners/Module.h"
#include "partners/U_Send_Mail.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "tests/shell/Screenshot.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/SmtpServeur.h"
#include "tests/support/TestDb.h"
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel;
using korvel::data::Data1;
using korvel::test::SmtpServeur;

namespace {

const QString kSecret = QStringLiteral("Zq7-mdp-Ω-9041");
const QString kCompte = QStringLiteral("boutique@korvel.test");

QStringList g_journal;
QtMessageHandler g_precedent = nullptr;
void garderJournal(QtMsgType t, const QMessageLogContext& c, const QString& m) {
    g_journal << m;
    if (g_precedent) g_precedent(t, c, m);
}

// The forms the secret could take on its way: as typed, in UTF-8 bytes shown as
// text, and the base64 of the SMTP AUTH exchanges.
QStringList formes(const QString& secret, const QString& user) {
    return {secret, QString::fromLatin1(secret.toUtf8().toBase64()),
            QString::fromLatin1(("\0" + user.toUtf8() + "\0" + secret.toUtf8()).toBase64()),
            QString::fromLatin1(secret.toUtf8().toPercentEncoding())};
}

QString trouve(const QStringList& textes, const QStringList& secrets) {
    for (const QString& t : textes)
        for (const QString& s : secrets)
            if (t.contains(s)) return t;
    return {};
}

// Every text a visible widget of the window shows.
QStringList textesVisibles(QWidget* w) {
    QStringList out;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(w)) continue;
        if (auto* e = qobject_cast<QLineEdit*>(c))
            out << (e->echoMode() == QLineEdit::Normal ? e->text() : e->displayText());
        if (auto* l = qobject_cast<QLabel*>(c)) out << l->text();
        if (auto* p = qobject_cast<QPlainTextEdit*>(c)) out << p->toPlainText();
        if (auto* b = qobject_cast<QAbstractButton*>(c)) out << b->text();
    }
    return out;
}

} // namespace

class TestSecretsEnvoi : public QObject {
    Q_OBJECT
    QTemporaryDir m_conf;
    QTemporaryDir m_tls;

private slots:
    void initTestCase() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_conf.path());
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZOLI_KORVEL"),
                    QStringLiteral("ZOLI_KORVEL"));
        s.setValue(QStringLiteral("Mail/Domaine_1"), QStringLiteral("korvel.test"));
        s.setValue(QStringLiteral("Mail/Hote_1"), QStringLiteral("127.0.0.1"));
        s.sync();
        os::setArgumentsForTest({"-selftest"});
        partners::registerModule();
        QVERIFY(test::certificatTest(m_tls.path()));
        g_precedent = qInstallMessageHandler(garderJournal);
    }
    void cleanupTestCase() { qInstallMessageHandler(g_precedent); }

    void mailFailures_data() {
        QTest::addColumn<QStringList>("serveur"); // empty: nothing listens on the port
        QTest::addColumn<bool>("confiance");      // the test's certificate trusted
        const QString cert = m_tls.filePath("cert.pem"), key = m_tls.filePath("key.pem");
        QTest::newRow("refused certificate")
            << QStringList{"--cert", cert, "--key", key, "--auth", kCompte + ":" + kSecret} << false;
        QTest::newRow("wrong password")
            << QStringList{"--cert", cert, "--key", key, "--auth", kCompte + ":autre-chose"} << true;
        QTest::newRow("no TLS offered") << QStringList{"--auth", kCompte + ":" + kSecret} << false;
        QTest::newRow("no server") << QStringList{} << false;
    }
    void mailFailures() {
        QFETCH(QStringList, serveur);
        QFETCH(bool, confiance);
        test::TestDb db(test::schemaTemplate());
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", db.name()));
        std::unique_ptr<SmtpServeur> srv;
        int port = test::freePort();
        if (!serveur.isEmpty()) {
            srv = std::make_unique<SmtpServeur>(serveur);
            QVERIFY(srv->pret());
            port = srv->port;
        }
        g_journal.clear();
        partners::TF_Send_Mail f;
        ui::FinishForm(&f);
        f.From->setText(kCompte);
        f.Password->setText(kSecret);
        f.Port->setText(QString::number(port));
        f.edtTo->setText(QStringLiteral("client@exemple.dz"));
        f.Subject->setText(QStringLiteral("Facture"));
        f.Body->setPlainText(QStringLiteral("Bonjour"));
        if (confiance) f.caFile = m_tls.filePath("cert.pem");
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        test::BoxWatcher box;
        QTest::mouseClick(f.B_Envoyer, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(box.count, 1, 60000);
        QVERIFY2(box.text.startsWith(QStringLiteral("Connexion impossible a 127.0.0.1:")),
                 qPrintable(box.text));
        test::screenshot(&f, QStringLiteral("TF_Send_Mail_Echec_") + QTest::currentDataTag());

        const QStringList secrets = formes(kSecret, kCompte);
        QCOMPARE(trouve(box.texts, secrets), QString());
        QCOMPARE(trouve(g_journal, secrets), QString());
        const QString lignes =
            db.conn().scalar("SELECT coalesce(string_agg(b::text, ' | '), '') FROM boite_envoi b").toString();
        QVERIFY(!lignes.isEmpty());
        QCOMPARE(trouve({lignes}, secrets), QString());
        // The picture: the password box is not shown, nor the secret in any shown text.
        QVERIFY(!f.Password->isVisibleTo(&f) || f.Password->echoMode() != QLineEdit::Normal);
        QCOMPARE(trouve(textesVisibles(&f), secrets), QString());
        if (srv) QCOMPARE(srv->messages().size(), 0);
        f.close();
        Data1->C1.close();
    }

    // A gateway sender whose own database login fails logs the failure, not the password.
    void databasePasswordOfASender() {
        test::TestDb db(test::schemaTemplate());
        db::ConnectionParams p = db.params();
        p.password = kSecret;
        data::TPasserelle_SMS g(p, &db.conn(), QStringLiteral("127.0.0.1"), quint16(test::freePort()));
        g.repriseMaxMs = 100000;
        QStringList journal;
        connect(&g, &data::TPasserelle_SMS::journal, this,
                [&](const QString& s, const QString& t) { journal << s + QLatin1Char(' ') + t; });
        g_journal.clear();
        g.start();
        QTRY_VERIFY_WITH_TIMEOUT(!trouve(journal, {QStringLiteral("ERROR! ")}).isEmpty(), 30000);
        const QStringList secrets = formes(kSecret, p.user);
        QCOMPARE(trouve(journal, secrets), QString());
        QCOMPARE(trouve(g_journal, secrets), QString());
        g.stop();
    }
};

KORVEL_TEST_MAIN(TestSecretsEnvoi)
#include "tst_secrets_envoi.moc"
