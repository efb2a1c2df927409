// The AI service through a real HTTPS server on loopback (nginx with a certificate of
// the test's own) that hands each request to the test's canned answers: fenced JSON,
// non-object lines skipped, a truncated answer reported, HTTP 400 without a second try,
// a read time-out then success, the key only in its header.
#include "documents/U_PERLION.h"
#include "documents/U_PERLION_IA.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BackgroundJob.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/NginxServeur.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace korvel;
using namespace korvel::documents;

namespace {

const QString kCle = QStringLiteral("CLE-SECRETE-42");

// The answers behind nginx: each request takes the next one; "" keeps the connection
// open without a word (a read time-out for the client).
class ServiceIA : public QObject {
public:
    QList<QByteArray> reponses;
    QList<QByteArray> requetes;
    ServiceIA() {
        m_serveur.listen(QHostAddress::LocalHost);
        connect(&m_serveur, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_serveur.nextPendingConnection()) {
                auto* recu = new QByteArray;
                connect(s, &QTcpSocket::readyRead, s, [this, s, recu] {
                    *recu += s->readAll();
                    const qsizetype fin = recu->indexOf("\r\n\r\n");
                    if (fin < 0) return;
                    const QByteArray tete = recu->left(fin).toLower();
                    const qsizetype cl = tete.indexOf("content-length:");
                    const int longueur =
                        cl < 0 ? 0 : tete.mid(cl + 15, tete.indexOf('\r', cl) - cl - 15).trimmed().toInt();
                    if (recu->size() < fin + 4 + longueur) return;
                    requetes << *recu;
                    const QByteArray r = reponses.isEmpty() ? QByteArray() : reponses.takeFirst();
                    recu->clear();
                    if (r.isEmpty()) return;
                    s->write(r);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, [s, recu] {
                    delete recu;
                    s->deleteLater();
                });
            }
        });
    }
    int port() const { return m_serveur.serverPort(); }

private:
    QTcpServer m_serveur;
};

QByteArray http(int statut, const QByteArray& corps) {
    return "HTTP/1.1 " + QByteArray::number(statut) + (statut == 200 ? " OK" : " Bad Request") +
           "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(corps.size()) +
           "\r\nConnection: close\r\n\r\n" + corps;
}

QByteArray gemini(const QString& texte, const QString& fin = QStringLiteral("STOP")) {
    const QJsonObject cand{{"content", QJsonObject{{"parts", QJsonArray{QJsonObject{{"text", texte}}}}}},
                           {"finishReason", fin}};
    return QJsonDocument(QJsonObject{{"candidates", QJsonArray{cand}}}).toJson(QJsonDocument::Compact);
}

} // namespace

class TestPerlionIA : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir, m_tls;
    std::unique_ptr<ServiceIA> m_service;
    std::unique_ptr<test::NginxServeur> m_nginx;
    QString m_fichier;

    TServiceIA service() {
        TServiceIA s;
        s.endpoint = QStringLiteral("https://127.0.0.1:%1").arg(m_nginx->port);
        s.modele = "m";
        s.cle = kCle;
        s.caFile = m_tls.filePath("cert.pem");
        s.readTimeoutMs = 1000;
        s.connectTimeoutMs = 3000;
        return s;
    }
    // Blocking on a thread of its own while the answers are served here.
    TEnvoiIA analyser(const TServiceIA& s) {
        TEnvoiIA r;
        std::atomic<bool> fini{false};
        std::thread t([&] {
            r = AnalyserParIA(m_fichier, s, true);
            fini = true;
        });
        // The answers are served by this thread's events meanwhile, until the call ends on its
        // own (its time-outs bound it): the join below then never waits with no event turning.
        while (!QTest::qWaitFor([&] { return fini.load(); }, 1000)) {
        }
        t.join();
        return r;
    }

private slots:
    void initTestCase() {
        qputenv("KORVEL_DATA_ROOT", m_dir.path().toLocal8Bit());
        QVERIFY(test::certificatTest(m_tls.path()));
        QFile::setPermissions(m_tls.filePath("key.pem"), QFileDevice::ReadOwner | QFileDevice::ReadOther);
        m_service = std::make_unique<ServiceIA>();
        m_nginx = std::make_unique<test::NginxServeur>(
            QStringLiteral("location / { proxy_pass http://127.0.0.1:%1; proxy_read_timeout 120s; "
                           "proxy_buffering off; }")
                .arg(m_service->port()),
            m_tls.filePath("cert.pem"), m_tls.filePath("key.pem"));
        QVERIFY(m_nginx->pret());
        m_fichier = m_dir.filePath("facture.pdf");
        QFile f(m_fichier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 facture");
    }
    void init() {
        m_service->reponses.clear();
        m_service->requetes.clear();
    }

    // The request: POST to the model's address, the key in its header only.
    void cleDansLEntete() {
        m_service->reponses << http(200, gemini("{\"lines\":[]}"));
        const TEnvoiIA r = analyser(service());
        QVERIFY2(r.ok, qPrintable(r.erreur));
        QCOMPARE(m_service->requetes.size(), 1);
        const QByteArray q = m_service->requetes[0];
        const QByteArray ligne = q.left(q.indexOf("\r\n"));
        QCOMPARE(ligne, QByteArray("POST /v1beta/models/m:generateContent HTTP/1.0"));
        QVERIFY(q.toLower().contains("x-goog-api-key: " + kCle.toLower().toLatin1()));
        QCOMPARE(q.count(kCle.toLatin1()), 1);
        QVERIFY(q.contains(QByteArray("%PDF-1.4 facture").toBase64()));
    }

    void tentatives_data() {
        QTest::addColumn<QList<QByteArray>>("reponses");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("essais");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("HTTP 400 sans second essai")
            << QList<QByteArray>{http(400, "{\"error\":{\"message\":\"API key not valid\"}}"),
                                 http(200, gemini("{}"))}
            << false << 1 << "Erreur HTTP 400 : ";
        QTest::newRow("delai de lecture puis succes")
            << QList<QByteArray>{QByteArray(), http(200, gemini("{\"lines\":[]}"))} << true << 2 << "";
        QTest::newRow("deux delais de lecture")
            << QList<QByteArray>{QByteArray(), QByteArray()} << false << 2
            << "Delai d'attente depasse (le fichier est peut-etre volumineux ou complexe).";
    }
    void tentatives() {
        QFETCH(QList<QByteArray>, reponses);
        QFETCH(bool, ok);
        QFETCH(int, essais);
        QFETCH(QString, erreur);
        m_service->reponses = reponses;
        const TEnvoiIA r = analyser(service());
        QVERIFY2(r.ok == ok, qPrintable(r.erreur));
        QCOMPARE(r.essais, essais);
        QTRY_COMPARE(m_service->requetes.size(), essais);
        QVERIFY2(erreur.isEmpty() ? r.erreur.isEmpty() : r.erreur.startsWith(erreur), qPrintable(r.erreur));
        QVERIFY(!r.erreur.contains(kCle));
    }

    // Through the window: the answer's lines, or the reason there are none.
    void fenetre_data() {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<int>("lignes");
        QTest::addColumn<QString>("statut");
        const QString json =
            R"({"lines":[{"ref":"A1","designation":"Filtre","qte":2,"prix_achat":10.5,"n_lot":"L1","taxe_tva":0.19},)"
            R"("pas un objet",{"ref":"A2","designation":"Joint","qte":1,"prix_achat":3,"taxe_tva":150},)"
            R"({"ref":"A3","designation":"Bougie","qte":4,"prix_achat":7,"taxe_tva":19.456}],"warnings":["page 2 floue"]})";
        QTest::newRow("json entre balises")
            << http(200, gemini("```json\n" + json + "\n```")) << 3
            << "3 ligne(s) détectée(s) par AI - vérifiez l'aperçu puis Importer.";
        QTest::newRow("reponse coupee")
            << http(200, gemini(json.left(90), "MAX_TOKENS")) << 0
            << "Réponse AI incomplète : le service s'est arrêté avant la fin (MAX_TOKENS). "
               "Aucune ligne n'a été chargée ; réessayez avec un fichier plus court.";
        QTest::newRow("pas du json") << http(200, "<html>") << 0 << "Réponse AI invalide (pas du JSON).";
        QTest::newRow("refus du service") << http(400, "{}") << 0 << "Erreur HTTP 400 : ";
    }
    void fenetre() {
        QFETCH(QByteArray, reponse);
        QFETCH(int, lignes);
        QFETCH(QString, statut);
        m_service->reponses << reponse;
        TF_PERLION w;
        w.Service = service();
        w.show();
        w.choisirFichier(m_fichier);
        QSignalSpy fin(&w, &TF_PERLION::analyseTerminee);
        QTest::mouseClick(w.BtnAnalyserGemini, Qt::LeftButton);
        QVERIFY(!w.BtnAnalyser->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(fin.size(), 1, 30000);
        QVERIFY2(w.LblStatus->text().startsWith(statut), qPrintable(w.LblStatus->text()));
        QCOMPARE(w.Facture->RecordCount(), lignes);
        QCOMPARE(w.BtnImporter->isEnabled(), lignes > 0);
        QVERIFY(w.BtnAnalyserGemini->isEnabled());
        // Outside lot mode neither lot nor rate is read.
        if (lignes == 3) {
            QCOMPARE(w.lignes()[0].Taxe_Tva, 0.0);
            QCOMPARE(w.lignes()[0].N_Lot, QString());
            QCOMPARE(w.lignes()[2].Ref, QString("A3"));
        }
    }

    // The rates of the served answer in lot mode: a fraction, out of range, two decimals.
    void normalisation() {
        m_service->reponses << http(200, gemini(R"({"lines":[{"ref":"A","taxe_tva":0.19,"n_lot":" L1 "},)"
                                                R"({"ref":"B","taxe_tva":150},{"ref":"C","taxe_tva":19.456},)"
                                                R"({"ref":"D","taxe_tva":null}]})"));
        const TEnvoiIA r = analyser(service());
        QVERIFY2(r.ok, qPrintable(r.erreur));
        QString e;
        const QString texte = TexteReponseIA(r.reponse, e);
        QCOMPARE(e, QString());
        TRefsApprises refs;
        TAnalyseIA a;
        QVERIFY(LireLignesIA(texte, true, "m", refs, {}, a, e));
        QCOMPARE(a.lignes.size(), 4);
        QCOMPARE(a.lignes[0].Taxe_Tva, 19.0);
        QCOMPARE(a.lignes[0].N_Lot, QString("L1"));
        QCOMPARE(a.lignes[1].Taxe_Tva, 0.0);
        QCOMPARE(a.lignes[2].Taxe_Tva, 19.46);
        QCOMPARE(a.lignes[3].Taxe_Tva, 0.0);
    }

    // A result that comes after the window has gone is dropped.
    void fenetreFermee() {
        m_service->reponses << QByteArray();
        auto w = std::make_unique<TF_PERLION>();
        TServiceIA s = service();
        s.readTimeoutMs = 60000;
        w->Service = s;
        w->choisirFichier(m_fichier);
        QTest::mouseClick(w->BtnAnalyserGemini, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_service->requetes.size(), 1, 10000);
        w.reset(); // cancels the transfer and waits for the worker
        QCOMPARE(ui::BackgroundJob::runningCount(), 0);
    }
};

KORVEL_TEST_MAIN(TestPerlionIA)
#include "tst_perlion_ia.moc"
