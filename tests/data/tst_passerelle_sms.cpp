// The SMS gateway client and the outbox against the scripted gateway on loopback: the
// bytes of each line, the phone's state, "Error" stopping a repeated send, a gateway
// that falls in the middle of a batch of 200 and comes back, a program stopped while
// sending, and two senders on one queue.
#include "data/U_Boite_Envoi.h"
#include "data/U_Passerelle_SMS.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/PasserelleSms.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include "tests/support/UiStall.h"
#include <QElapsedTimer>
#include <QSet>
#include <QTimer>
#include <QtTest>
#include <thread>

using namespace korvel;
using korvel::test::PasserelleSms;
using korvel::test::TestDb;

namespace {

std::unique_ptr<data::TPasserelle_SMS> passerelleTest(TestDb& db, int port) {
    auto p = std::make_unique<data::TPasserelle_SMS>(db.params(), &db.conn(), QStringLiteral("127.0.0.1"),
                                                     quint16(port));
    p->reprisePremiereMs = 50;
    p->repriseMaxMs = 200;
    p->scrutationMs = 50;
    p->delaiReponseMs = 3000;
    p->delaiConnexionMs = 2000;
    return p;
}

QMap<QString, int> etats(db::Connection& c, qint64 lot = 0) {
    const db::Result r =
        c.exec(QStringLiteral("SELECT etat::text, count(*) FROM boite_envoi WHERE :lot = 0 OR lot = "
                              ":lot GROUP BY 1"),
               {{QStringLiteral("lot"), lot}});
    QMap<QString, int> m;
    for (int i = 0; i < r.rowCount(); ++i)
        m[r.value(i, 0).toString()] = r.value(i, 1).toInt();
    return m;
}

data::TMessage_Sortant sortantSms(const QString& destinataire, const QString& texte) {
    data::TMessage_Sortant m;
    m.destinataire = destinataire;
    m.texte = texte;
    return m;
}

} // namespace

class TestPasserelleSms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { data::setPoste_EnvoiPourTest(QStringLiteral("POSTE-TEST")); }

    void exactBytesOfEachLine() {
        PasserelleSms g;
        QVERIFY(g.pret());
        TestDb db(test::schemaTemplate());
        auto p = passerelleTest(db, g.port);
        QSignalSpy etat(p.get(), &data::TPasserelle_SMS::etatTelephone);
        p->start();
        QTRY_VERIFY_WITH_TIMEOUT(p->telephoneConnecte(), 10000);
        QCOMPARE(etat.at(0).at(0).toString(), QStringLiteral("Telephone is Connected"));
        QVERIFY(p->etat().isEmpty());
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        const data::TEnvoiSms r =
            p->envoyerLot({QStringLiteral("0551 00 00 01")},
                          {QStringLiteral("é"), QStringLiteral("سلام"), QStringLiteral("ligne1\nligne2 #3"),
                           QString(159, QLatin1Char('a')) + emoji},
                          QString());
        QCOMPARE(r.envoyes, 1);
        QVERIFY(r.echecs.isEmpty());
        const QList<QByteArray> l = g.lignes();
        QCOMPARE(l.value(0), QByteArray("Is Connnected\r\n"));
        QCOMPARE(g.messages(), (QList<QByteArray>{"#0551000001#\xc3\xa9#\r\n",
                                                  "#0551000001#\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85#\r\n",
                                                  "#0551000001#ligne1\xc2\xa7ligne2 \xef\xbc\x83"
                                                  "3#\r\n",
                                                  "#0551000001#" + QByteArray(159, 'a') + "#\r\n"}));
        const QMap<QString, int> e = etats(db.conn());
        QCOMPARE(e.value("sent"), 4);
        QCOMPARE(db.conn().scalar("SELECT string_agg(reponse, ',') FROM boite_envoi").toString(),
                 QStringLiteral("Message envoye,Message envoye,Message envoye,Message envoye"));
        QCOMPARE(db.conn()
                     .scalar("SELECT string_agg(codage || ':' || parties, ',' ORDER BY id) FROM boite_envoi")
                     .toString(),
                 QStringLiteral("GSM7:1,UCS2:1,UCS2:1,GSM7:1")); // the pair cut off leaves 159 letters
    }

    void phoneStateFollowsTheLines_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("connected");
        QTest::newRow("disconnected") << "Telephone is Disconnected" << false;
        QTest::newRow("small c") << "Telephone is connected" << false;
    }
    void phoneStateFollowsTheLines() {
        QFETCH(QString, state);
        QFETCH(bool, connected);
        PasserelleSms g({"--state", state});
        QVERIFY(g.pret());
        TestDb db(test::schemaTemplate());
        auto p = passerelleTest(db, g.port);
        QSignalSpy etat(p.get(), &data::TPasserelle_SMS::etatTelephone);
        p->start();
        QTRY_COMPARE_WITH_TIMEOUT(etat.count(), 1, 10000);
        QCOMPARE(etat.at(0).at(0).toString(), state);
        QCOMPARE(p->telephoneConnecte(), connected);
        QCOMPARE(p->etat(), QStringLiteral("Le Téléphone n'est pas connecté."));
        // Nothing is taken from the queue while the phone is away.
        const qint64 lot = p->mettreEnFile({QStringLiteral("0551")}, {QStringLiteral("x")}, QString());
        QSignalSpy ligne(p.get(), &data::TPasserelle_SMS::ligneTraitee);
        QTest::qWait(300); // several looks at the queue: the row must stay queued
        QCOMPARE(ligne.count(), 0);
        QCOMPARE(etats(db.conn(), lot).value("queued"), 1);
    }

    // "Nbr Msg" 3 to a number the gateway refuses: one line, the two others never written.
    void errorStopsARepeatedSend() {
        PasserelleSms g({"--fail", "0559"});
        QVERIFY(g.pret());
        TestDb db(test::schemaTemplate());
        auto p = passerelleTest(db, g.port);
        p->start();
        QTRY_VERIFY_WITH_TIMEOUT(p->telephoneConnecte(), 10000);
        const data::TEnvoiSms r =
            p->envoyerLot({QStringLiteral("0559"), QStringLiteral("0551")},
                          {QStringLiteral("un"), QStringLiteral("un"), QStringLiteral("un")}, QString());
        QCOMPARE(r.echecs, QStringList{QStringLiteral("0559")});
        QCOMPARE(r.envoyes, 1);
        QCOMPARE(g.messages().count("#0559#un#\r\n"), 1);
        QCOMPARE(g.messages().count("#0551#un#\r\n"), 3);
        QCOMPARE(db.conn()
                     .scalar("SELECT string_agg(reponse, '|' ORDER BY id) FROM boite_envoi WHERE "
                             "destinataire = '0559'")
                     .toString(),
                 QStringLiteral("Error: envoi refuse|") + data::kPrecedentEchoue + "|" +
                     data::kPrecedentEchoue);
    }

    // The gateway falls after 60 messages and comes back: 200 rows, each sent or failed
    // with its reason, none written twice, none lost, the UI thread free all along.
    void gatewayKilledInTheMiddleOfABatch() {
        PasserelleSms g({"--die-after", "60"});
        QVERIFY(g.pret());
        TestDb db(test::schemaTemplate());
        auto p = passerelleTest(db, g.port);
        p->start();
        QTRY_VERIFY_WITH_TIMEOUT(p->telephoneConnecte(), 10000);
        QStringList dest;
        for (int i = 0; i < 200; ++i)
            dest << QStringLiteral("05%1").arg(i, 8, 10, QLatin1Char('0'));
        const qint64 lot = p->mettreEnFile(dest, {QStringLiteral("Arrivage")}, QStringLiteral("Arivage"));
        // From here the batch goes out on the worker: this thread must keep turning.
        test::UiStall mesure;
        QTRY_VERIFY_WITH_TIMEOUT(!g.enVie(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!p->connecte(), 10000);
        // The test's own restart of the gateway blocks this thread: it is not measured.
        QSignalSpy fin(p.get(), &data::TPasserelle_SMS::lotTermine);
        g.demarrer();
        QVERIFY(g.pret());
        mesure.restart();
        // Waited on the worker's signal: a look at the outbox from here would be this
        // thread waiting on the server, and counted as a stall.
        QTRY_VERIFY_WITH_TIMEOUT(!fin.isEmpty() && fin.last().at(0).toLongLong() == lot, 60000);
        mesure.pause();
        QVERIFY2(mesure.worst < 100, qPrintable(QString::number(mesure.worst)));
        QVERIFY(data::Bilan_Lot(db.conn(), lot).termine());
        const QMap<QString, int> e = etats(db.conn(), lot);
        QCOMPARE(e.value("sent") + e.value("failed"), 200);
        QCOMPARE(e.value("failed"), 1); // the one written as the gateway fell: not written again
        QCOMPARE(
            db.conn()
                .scalar(
                    "SELECT count(*) FROM boite_envoi WHERE etat = 'failed' AND coalesce(reponse, '') = ''")
                .toInt(),
            0);
        const QList<QByteArray> m = g.messages();
        QCOMPARE(int(m.size()), 200);
        QCOMPARE(int(QSet<QByteArray>(m.begin(), m.end()).size()), 200);
        QCOMPARE(db.conn().scalar("SELECT max(tentatives) FROM boite_envoi").toInt(), 1);
    }

    // A program stopped while sending: at the next start the row it had taken fails as
    // unknown, never written again, and the rest of the batch goes.
    void stoppedProgramResumesWithoutSendingTwice() {
        PasserelleSms g;
        QVERIFY(g.pret());
        TestDb db(test::schemaTemplate());
        const qint64 lot = data::Ajouter_Lot(db.conn(), QStringLiteral("SMS"),
                                             {sortantSms(QStringLiteral("0551"), QStringLiteral("un")),
                                              sortantSms(QStringLiteral("0552"), QStringLiteral("deux")),
                                              sortantSms(QStringLiteral("0553"), QStringLiteral("trois"))},
                                             QStringLiteral("Admin"));
        // What a stopped program leaves: one row sent, one taken, one queued.
        data::Marquer_Envoye(db.conn(), data::Prendre_Suivant(db.conn(), QStringLiteral("SMS"))->id, "ok");
        QVERIFY(data::Prendre_Suivant(db.conn(), QStringLiteral("SMS")));
        auto p = passerelleTest(db, g.port);
        QSignalSpy fin(p.get(), &data::TPasserelle_SMS::lotTermine);
        p->start();
        QTRY_COMPARE_WITH_TIMEOUT(fin.count(), 1, 15000);
        QCOMPARE(fin.at(0).at(0).toLongLong(), lot);
        QCOMPARE(g.messages(), QList<QByteArray>{"#0553#trois#\r\n"});
        const data::TBilan_Lot b = data::Bilan_Lot(db.conn(), lot);
        QCOMPARE(b.envoyes, (QStringList{"0551", "0553"}));
        QCOMPARE(b.echecs, QStringList{"0552"});
        QCOMPARE(b.raisons, QStringList{data::kInterrompu});
        // Sent again by the user: it goes once more, on purpose.
        QCOMPARE(
            data::Renvoyer(
                db.conn(),
                {db.conn().scalar("SELECT id FROM boite_envoi WHERE destinataire = '0552'").toLongLong()}),
            1);
        p->reveiller();
        QTRY_COMPARE_WITH_TIMEOUT(g.messages().size(), qsizetype(2), 10000);
        QCOMPARE(g.messages().last(), QByteArray("#0552#deux#\r\n"));
    }

    // A row written and never answered fails after the wait; the next one still goes.
    void unansweredRowFailsAfterTheWait() {
        PasserelleSms g({"--silent"});
        QVERIFY(g.pret());
        TestDb db(test::schemaTemplate());
        auto p = passerelleTest(db, g.port);
        p->delaiReponseMs = 1000;
        p->start();
        QTRY_VERIFY_WITH_TIMEOUT(p->telephoneConnecte(), 10000);
        const data::TEnvoiSms r =
            p->envoyerLot({QStringLiteral("0551"), QStringLiteral("0552")}, {QStringLiteral("x")}, QString());
        QCOMPARE(r.echecs, (QStringList{"0551", "0552"}));
        QCOMPARE(g.messages().size(), qsizetype(2));
        QCOMPARE(db.conn().scalar("SELECT min(reponse) FROM boite_envoi").toString(),
                 QStringLiteral("Pas de réponse de la passerelle en 1 s."));
    }

    // Two senders of one workstation on one queue (two programs open): each row once.
    void twoSendersTakeEachRowOnce() {
        TestDb db(test::schemaTemplate());
        QList<data::TMessage_Sortant> m;
        for (int i = 0; i < 300; ++i)
            m << sortantSms(QStringLiteral("05%1").arg(i), QStringLiteral("t"));
        data::Ajouter_Lot(db.conn(), QStringLiteral("SMS"), m, QString());
        std::atomic<int> pris[2] = {0, 0};
        QSet<qint64> ids[2];
        auto prendre = [&](int k) {
            db::Connection c;
            c.open(db.params());
            while (auto l = data::Prendre_Suivant(c, QStringLiteral("SMS"))) {
                ids[k].insert(l->id);
                data::Marquer_Envoye(c, l->id, QStringLiteral("ok"));
                ++pris[k];
            }
        };
        std::thread a(prendre, 0), b(prendre, 1);
        a.join();
        b.join();
        QCOMPARE(pris[0] + pris[1], 300);
        QVERIFY(!ids[0].intersects(ids[1]));
        QCOMPARE(etats(db.conn()).value("sent"), 300);
    }
};

KORVEL_TEST_MAIN(TestPasserelleSms)
#include "tst_passerelle_sms.moc"
