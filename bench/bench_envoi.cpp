// Sending through the outbox: 1 000 queued mails to a real SMTP server (aiosmtpd) and
// 1 000 SMS to the scripted phone gateway, both on loopback. Figures: messages per
// second, and the longest time the UI thread went without turning meanwhile.
#include "data/U_Boite_Envoi.h"
#include "data/U_Passerelle_SMS.h"
#include "partners/U_Send_Mail_File.h"
#include "platform/ui/BackgroundJob.h"
#include "tests/support/PasserelleSms.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/SmtpServeur.h"
#include "tests/support/TestDb.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

using namespace korvel;

namespace {

std::unique_ptr<test::TestDb>& holder() {
    static std::unique_ptr<test::TestDb> db;
    return db;
}
test::TestDb& base() {
    if (!holder()) holder() = std::make_unique<test::TestDb>(test::schemaTemplate());
    return *holder();
}

// Turns the event loop until `fini` holds; returns the longest gap between two turns.
qint64 tournerJusqua(const std::function<bool()>& fini) {
    QElapsedTimer t;
    t.start();
    qint64 pire = 0;
    QEventLoop boucle;
    QTimer tic;
    QObject::connect(&tic, &QTimer::timeout, &boucle, [&] {
        pire = std::max(pire, t.restart());
        if (fini()) boucle.quit();
    });
    tic.start(5);
    boucle.exec();
    return pire;
}

void BM_Mails1000(benchmark::State& state) {
    test::SmtpServeur srv;
    if (!srv.pret()) return state.SkipWithError("aiosmtpd did not start");
    db::Connection& c = base().conn();
    qint64 pire = 0;
    int envoyes = 0;
    for (auto _ : state) {
        QList<data::TMessage_Sortant> m;
        for (int i = 0; i < 1000; ++i) {
            data::TMessage_Sortant s;
            s.destinataire = s.enteteA = QStringLiteral("client%1@exemple.dz").arg(i);
            s.texte = QStringLiteral("Nouveautés de la semaine - وصل جديد");
            s.sujet = QStringLiteral("Arrivage");
            s.expediteur = QStringLiteral("boutique@korvel.test");
            s.port = srv.port;
            m << s;
        }
        const qint64 lot = data::Ajouter_Lot(c, QStringLiteral("MAIL"), m, QStringLiteral("Admin"));
        ui::BackgroundJob job(base().params(), [lot](ui::JobContext& ctx) {
            partners::TEnvoi_Mail_Job j;
            j.lot = lot;
            j.pauseMs = 0;
            partners::Envoyer_Mails_File(ctx, j);
        });
        job.start();
        pire = std::max(pire, tournerJusqua([&] { return !job.isRunning(); }));
        envoyes += int(data::Bilan_Lot(c, lot).envoyes.size());
    }
    if (envoyes != 1000 * int(state.iterations())) state.SkipWithError("mails not all sent");
    state.counters["msg_per_s"] =
        benchmark::Counter(1000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ui_stall_max_ms"] = double(pire);
}
BENCHMARK(BM_Mails1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Sms1000(benchmark::State& state) {
    test::PasserelleSms gw;
    if (!gw.pret()) return state.SkipWithError("gateway did not start");
    data::TPasserelle_SMS p(base().params(), &base().conn(), QStringLiteral("127.0.0.1"), quint16(gw.port));
    p.scrutationMs = 20;
    p.start();
    tournerJusqua([&] { return p.telephoneConnecte(); });
    qint64 pire = 0;
    for (auto _ : state) {
        QStringList dest;
        for (int i = 0; i < 1000; ++i)
            dest << QStringLiteral("05%1").arg(i, 8, 10, QLatin1Char('0'));
        const qint64 lot =
            p.mettreEnFile(dest, {QStringLiteral("Votre commande est prête - طلبيتكم جاهزة")}, QString());
        bool fini = false;
        const auto c = QObject::connect(&p, &data::TPasserelle_SMS::lotTermine, [&](qint64 l) {
            if (l == lot) fini = true;
        });
        pire = std::max(pire, tournerJusqua([&] { return fini; }));
        QObject::disconnect(c);
    }
    p.stop();
    state.counters["msg_per_s"] =
        benchmark::Counter(1000.0 * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ui_stall_max_ms"] = double(pire);
}
BENCHMARK(BM_Sms1000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The loopback servers' scripts, found from this file's path as the build gave it
    // (relative to the build folder, the parent of the program's).
    if (qEnvironmentVariableIsEmpty("KORVEL_SOURCE_DIR")) {
        QDir build(QCoreApplication::applicationDirPath());
        build.cdUp();
        const QString fichier = build.absoluteFilePath(QStringLiteral(__FILE__));
        qputenv("KORVEL_SOURCE_DIR", QDir::cleanPath(QFileInfo(fichier).absolutePath() + "/..").toUtf8());
    }
    QTemporaryDir conf;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, conf.path());
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZOLI_KORVEL"),
                    QStringLiteral("ZOLI_KORVEL"));
        s.setValue(QStringLiteral("Mail/Domaine_1"), QStringLiteral("korvel.test"));
        s.setValue(QStringLiteral("Mail/Hote_1"), QStringLiteral("127.0.0.1"));
    }
    data::setPoste_EnvoiPourTest(QStringLiteral("POSTE-BANC"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    holder().reset();
    return 0;
}
