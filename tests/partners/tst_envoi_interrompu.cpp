// Sending interrupted: the SMTP server falling in the middle of a batch of 200 mails and
// coming back, and the sending process itself killed (SIGKILL) in the middle of a batch of
// SMS or mail and started again. Each row ends sent or failed with its reason, none is
// lost, none reaches the peer twice, and the UI thread keeps turning meanwhile.
#include "data/U_Boite_Envoi.h"
#include "partners/U_Send_Mail_File.h"
#include "platform/ui/BackgroundJob.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/PasserelleSms.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/SmtpServeur.h"
#include "tests/support/TestDb.h"
#include "tests/support/UiStall.h"
#include <QElapsedTimer>
#include <QJsonArray>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace korvel;
using korvel::test::PasserelleSms;
using korvel::test::SmtpServeur;
using korvel::test::TestDb;

namespace {

const QString kPoste = QStringLiteral("POSTE-PILOTE");
const QString kExpediteur = QStringLiteral("boutique@korvel.test");

QMap<QString, int> etatsLot(db::Connection& c, qint64 lot) {
    const db::Result r =
        c.exec(QStringLiteral("SELECT etat::text, count(*) FROM boite_envoi WHERE lot = :lot GROUP BY 1"),
               {{QStringLiteral("lot"), lot}});
    QMap<QString, int> m;
    for (int i = 0; i < r.rowCount(); ++i)
        m[r.value(i, 0).toString()] = r.value(i, 1).toInt();
    return m;
}

int sansRaison(db::Connection& c, qint64 lot) {
    return c
        .scalar(QStringLiteral("SELECT count(*) FROM boite_envoi WHERE lot = :lot AND etat = 'failed' "
                               "AND coalesce(reponse, '') = ''"),
                {{QStringLiteral("lot"), lot}})
        .toInt();
}

// 200 mails of one batch, each to its own client.
qint64 lotDeMails(db::Connection& c, int port) {
    QList<data::TMessage_Sortant> m;
    for (int i = 0; i < 200; ++i) {
        data::TMessage_Sortant s;
        s.destinataire = s.enteteA = QStringLiteral("c%1@exemple.dz").arg(i, 3, 10, QLatin1Char('0'));
        s.texte = QStringLiteral("Nouveautés de la semaine - وصل جديد");
        s.sujet = QStringLiteral("Arrivage");
        s.expediteur = kExpediteur;
        s.port = port;
        m << s;
    }
    return data::Ajouter_Lot(c, QStringLiteral("MAIL"), m, QStringLiteral("Admin"));
}

QStringList destinatairesRecus(const QList<QJsonObject>& messages) {
    QStringList out;
    for (const QJsonObject& o : messages)
        for (const QJsonValue& v : o[QStringLiteral("rcpt")].toArray())
            out << v.toString();
    return out;
}

} // namespace

class TestEnvoiInterrompu : public QObject {
    Q_OBJECT
    QTemporaryDir m_conf;

    // The sender process on the test's database, for this workstation.
    std::unique_ptr<QProcess> pilote(TestDb& db, const QString& canal, int portPair) {
        auto p = std::make_unique<QProcess>();
        test::finirAvecLeTest(*p);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KORVEL_PILOTE_MDP"), db.params().password);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_conf.path());
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const db::ConnectionParams c = db.params();
        p->start(
            qEnvironmentVariable("KORVEL_BUILD_DIR") + QStringLiteral("/tests/partners/korvel_envoi_pilote"),
            {canal, c.host, QString::number(c.port), c.database, c.user, QString::number(portPair), kPoste});
        return p;
    }

private slots:
    void initTestCase() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_conf.path());
        QSettings s(m_conf.filePath(QStringLiteral("ZOLI_KORVEL/ZOLI_KORVEL.ini")), QSettings::IniFormat);
        s.setValue(QStringLiteral("Mail/Domaine_1"), QStringLiteral("korvel.test"));
        s.setValue(QStringLiteral("Mail/Hote_1"), QStringLiteral("127.0.0.1"));
        s.sync();
        data::setPoste_EnvoiPourTest(kPoste);
    }

    // The server falls at the 70th mail: that one and the rest of the batch fail with the
    // error, none is lost; sent again once the server is back, each client has one mail.
    void smtpServerKilledInTheMiddleOfABatch() {
        auto srv = std::make_unique<SmtpServeur>(QStringList{"--die-after", "70"});
        QVERIFY(srv->pret());
        const int port = srv->port;
        TestDb db(test::schemaTemplate());
        const qint64 lot = lotDeMails(db.conn(), port);
        auto envoyer = [&] {
            return std::make_unique<ui::BackgroundJob>(db.params(), [lot](ui::JobContext& ctx) {
                partners::TEnvoi_Mail_Job job;
                job.lot = lot;
                job.pauseMs = 0;
                partners::Envoyer_Mails_File(ctx, job);
            });
        };
        // Measured only while the batch goes out: the test's own reads and restarts in
        // between block this thread on purpose.
        test::UiStall mesure;
        auto job = envoyer();
        job->start();
        QTRY_VERIFY_WITH_TIMEOUT(!job->isRunning(), 120000);
        mesure.pause();
        // The server's end reaches this process as an event: the job may see the closed
        // connection first.
        QTRY_VERIFY_WITH_TIMEOUT(!srv->enVie(), 10000);
        const QMap<QString, int> e = etatsLot(db.conn(), lot);
        QCOMPARE(e.value("sent"), 69);
        QCOMPARE(e.value("failed"), 131);
        QCOMPARE(sansRaison(db.conn(), lot), 0);
        QVERIFY(db.conn()
                    .scalar("SELECT reponse FROM boite_envoi WHERE etat = 'failed' ORDER BY id LIMIT 1")
                    .toString()
                    .startsWith(QStringLiteral("Erreur pendant l'envoi - ")));
        const QList<QJsonObject> avant = srv->messages();
        QCOMPARE(int(avant.size()), 69);

        // The server back on its port, the failed ones sent again by the user.
        auto srv2 = std::make_unique<SmtpServeur>(QStringList{}, port);
        QVERIFY(srv2->pret());
        const QList<qint64> echecs = [&] {
            QList<qint64> ids;
            const db::Result r = db.conn().exec("SELECT id FROM boite_envoi WHERE etat = 'failed'");
            for (int i = 0; i < r.rowCount(); ++i)
                ids << r.value(i, 0).toLongLong();
            return ids;
        }();
        QCOMPARE(data::Renvoyer(db.conn(), echecs), 131);
        job = envoyer();
        mesure.resume();
        job->start();
        QTRY_VERIFY_WITH_TIMEOUT(!job->isRunning(), 120000);
        QVERIFY2(mesure.worst < 100, qPrintable(QString::number(mesure.worst)));
        QCOMPARE(etatsLot(db.conn(), lot).value("sent"), 200);
        const QStringList recus = destinatairesRecus(avant) + destinatairesRecus(srv2->messages());
        QCOMPARE(int(recus.size()), 200);
        QCOMPARE(int(QSet<QString>(recus.begin(), recus.end()).size()), 200);
    }

    void processKilledInTheMiddleOfABatch_data() {
        QTest::addColumn<QString>("canal");
        QTest::newRow("SMS") << "SMS";
        QTest::newRow("MAIL") << "MAIL";
    }
    // The sender killed once 40 rows went; started again, it finishes the batch: the row
    // it held fails as unknown, never sent again, and no other row reaches the peer twice.
    void processKilledInTheMiddleOfABatch() {
        QFETCH(QString, canal);
        const bool sms = canal == QLatin1String("SMS");
        std::unique_ptr<PasserelleSms> gw;
        std::unique_ptr<SmtpServeur> srv;
        int port = 0;
        if (sms) {
            gw = std::make_unique<PasserelleSms>(QStringList{"--delay-ms", "15"});
            QVERIFY(gw->pret());
            port = gw->port;
        } else {
            srv = std::make_unique<SmtpServeur>();
            QVERIFY(srv->pret());
            port = srv->port;
        }
        TestDb db(test::schemaTemplate());
        qint64 lot = 0;
        if (sms) {
            QList<data::TMessage_Sortant> m;
            for (int i = 0; i < 200; ++i) {
                data::TMessage_Sortant s;
                s.destinataire = QStringLiteral("05%1").arg(i, 8, 10, QLatin1Char('0'));
                s.texte = QStringLiteral("Votre commande est prête - طلبيتكم جاهزة");
                m << s;
            }
            lot = data::Ajouter_Lot(db.conn(), QStringLiteral("SMS"), m, QStringLiteral("Admin"));
        } else {
            lot = lotDeMails(db.conn(), port);
        }
        auto p = pilote(db, canal, port);
        QVERIFY(p->waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(etatsLot(db.conn(), lot).value("sent") >= 40, 60000);
        p->kill();
        QVERIFY(p->waitForFinished(10000));
        QCOMPARE(p->exitStatus(), QProcess::CrashExit);
        const QMap<QString, int> tue = etatsLot(db.conn(), lot);
        QVERIFY2(tue.value("queued") > 0, "the batch was over before the kill");

        p = pilote(db, canal, port);
        QVERIFY(p->waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(p->state() == QProcess::NotRunning, 120000);
        QCOMPARE(p->exitStatus(), QProcess::NormalExit);
        QCOMPARE(p->exitCode(), 0);

        const QMap<QString, int> e = etatsLot(db.conn(), lot);
        QCOMPARE(e.value("sent") + e.value("failed"), 200);
        QVERIFY(e.value("failed") <= 1);
        QCOMPARE(sansRaison(db.conn(), lot), 0);
        if (e.value("failed") == 1)
            QCOMPARE(db.conn().scalar("SELECT reponse FROM boite_envoi WHERE etat = 'failed'").toString(),
                     data::kInterrompu);
        QCOMPARE(db.conn().scalar("SELECT max(tentatives) FROM boite_envoi").toInt(), 1);
        QStringList recus;
        if (sms)
            for (const QByteArray& l : gw->messages())
                recus << QString::fromUtf8(l);
        else
            recus = destinatairesRecus(srv->messages());
        const int uniques = int(QSet<QString>(recus.begin(), recus.end()).size());
        QCOMPARE(uniques, int(recus.size()));
        // The row held at the kill may or may not have left; every sent one did.
        QVERIFY2(recus.size() == e.value("sent") || recus.size() == e.value("sent") + e.value("failed"),
                 qPrintable(QStringLiteral("%1 received, %2 sent").arg(recus.size()).arg(e.value("sent"))));
    }
};

KORVEL_TEST_MAIN(TestEnvoiInterrompu)
#include "tst_envoi_interrompu.moc"
