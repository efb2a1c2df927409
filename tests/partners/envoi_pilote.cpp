// A small sender process of the tests' own: it works through this workstation's outbox
// rows of one channel, as the program does after its login, and ends when none is left.
// The tests kill it in the middle of a batch and start it again.
//   korvel_envoi_pilote SMS|MAIL <db host> <db port> <database> <db user> <peer port> <workstation>
// The database password comes in KORVEL_PILOTE_MDP, never on the command line.
#include "data/U_Boite_Envoi.h"
#include "data/U_Passerelle_SMS.h"
#include "partners/U_Send_Mail_File.h"
#include "platform/ui/BackgroundJob.h"
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

using namespace korvel;

namespace {

bool resteAEnvoyer(db::Connection& c, const QString& canal) {
    return c
        .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM boite_envoi WHERE canal = :c AND poste = :p "
                               "AND etat IN ('queued', 'sending'))"),
                {{QStringLiteral("c"), canal}, {QStringLiteral("p"), data::Poste_Envoi()}})
        .toBool();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 8) {
        std::fprintf(stderr, "usage: korvel_envoi_pilote SMS|MAIL host port base user peer-port poste\n");
        return 2;
    }
    const QString canal = a[1];
    db::ConnectionParams p;
    p.host = a[2];
    p.port = a[3].toInt();
    p.database = a[4];
    p.user = a[5];
    p.password = qEnvironmentVariable("KORVEL_PILOTE_MDP");
    p.sslmode = QStringLiteral("disable");
    const quint16 pair = quint16(a[6].toUInt());
    data::setPoste_EnvoiPourTest(a[7]);
    db::Connection ui;
    ui.open(p);

    std::unique_ptr<data::TPasserelle_SMS> passerelle;
    std::unique_ptr<ui::BackgroundJob> mails;
    if (canal == QLatin1String("SMS")) {
        passerelle = std::make_unique<data::TPasserelle_SMS>(p, &ui, QStringLiteral("127.0.0.1"), pair);
        passerelle->scrutationMs = 20;
        passerelle->reprisePremiereMs = 50;
        passerelle->repriseMaxMs = 200;
        passerelle->start();
    } else {
        mails = std::make_unique<ui::BackgroundJob>(p, [](ui::JobContext& ctx) {
            partners::TEnvoi_Mail_Job job;
            job.pauseMs = 0;
            partners::Envoyer_Mails_File(ctx, job);
        });
        QObject::connect(mails.get(), &ui::BackgroundJob::finished, &app, [&app](bool, const QString& e) {
            if (!e.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(e));
            app.quit();
        });
        mails->start();
    }
    // Ends once nothing of the channel is left to send.
    QTimer fin;
    QObject::connect(&fin, &QTimer::timeout, &app, [&] {
        if (!resteAEnvoyer(ui, canal)) app.quit();
    });
    fin.start(100);
    std::printf("READY\n");
    std::fflush(stdout);
    return app.exec();
}
