#include "selftest/U_SelfTest_Passage.h"
#include "data/U_Passage.h"
#include "platform/os/CommandLine.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "shell/U_Passage.h"

#include <QTableWidget>

namespace korvel::selftest {

namespace {

// The transfers run on the program's own server: no other one is reached from here.
const QString kPassageHote = QStringLiteral("127.0.0.1");

QString passageRefus(const QString& host, const QString& source) {
    try {
        QString cible, bilan;
        shell::TF_Passage::Transferer(host, source, cible, bilan);
    } catch (const std::exception& e) {
        return data::passage::Cause(e);
    }
    return {};
}

qint64 passageArticles(const QString& base) {
    db::Connection c;
    c.open(data::passage::ParamsHote(kPassageHote, base));
    return c.scalar(QStringLiteral("SELECT count(*) FROM article")).toLongLong();
}

void passageListe(const QString& source) {
    shell::TF_Passage w;
    const int n = w.Charger(kPassageHote);
    int ligne = -1;
    for (int i = 0; i < w.M.size(); ++i)
        if (w.M.at(i).Base == source) ligne = i;
    SelfTestResult(QStringLiteral("Passage : base trouvee"), n > 0 && ligne >= 0);
    if (ligne < 0) return;
    w.V1->selectRow(ligne);
    SelfTestLog(QStringLiteral("  ") + w.V1->item(ligne, 1)->text() + QStringLiteral(" -> ") +
                w.V1->item(ligne, 6)->text());
    w.show();
    WaitUntil([&] { return w.isVisible() && w.V1->isVisible(); });
    CaptureControlToFile(&w, QStringLiteral("30_passage"));
}

void passageDepuis(const QString& source) {
    using data::passage::ServeurSuffisant;
    SelfTestLog(QStringLiteral("--- Passage depuis ") + source);
    SelfTestResult(QStringLiteral("Passage : PostgreSQL 14 refuse"),
                   !ServeurSuffisant(QStringLiteral("140012")));
    SelfTestResult(QStringLiteral("Passage : version illisible refusee"),
                   !ServeurSuffisant(QStringLiteral("15.4")));
    SelfTestResult(QStringLiteral("Passage : PostgreSQL 15 accepte"),
                   ServeurSuffisant(QStringLiteral("150000")));
    SelfTestResult(QStringLiteral("Passage : PostgreSQL 17 accepte"),
                   ServeurSuffisant(QStringLiteral("170002")));
    passageListe(source);
    QString cible, bilan;
    shell::TF_Passage::Transferer(kPassageHote, source, cible, bilan);
    SelfTestLog(QStringLiteral("  ") + cible + QStringLiteral(" : ") +
                bilan.replace(QStringLiteral("\r\n"), " / "));
    const qint64 articles = passageArticles(cible);
    SelfTestResult(QStringLiteral("Passage : transfert"),
                   cible == data::passage::NomCible(source) && articles > 0);
    const QString second = passageRefus(kPassageHote, source);
    SelfTestLog(QStringLiteral("  second : ") + second);
    if (os::hasSwitch(QStringLiteral("passage_seul"))) SelfTestExit(ExitOk);
    SelfTestResult(QStringLiteral("Passage : second transfert refuse, base gardee"),
                   second.contains(QStringLiteral("déjà transférée")) && passageArticles(cible) == articles);
}

} // namespace

void EssaisPassage() {
    const QStringList hotes = os::allValues(QStringLiteral("/hote="));
    const QString source = os::lastValue(QStringLiteral("/passage="));
    for (const QString& h : hotes) {
        SelfTestLog(QStringLiteral("--- Serveur distant ") + h);
        const QString message = passageRefus(h, QStringLiteral("ZOLI_ESSAI_TEST"));
        SelfTestLog(QStringLiteral("  ") + message);
        SelfTestResult(QStringLiteral("Passage : refuse depuis un autre poste"),
                       message.contains(QStringLiteral("PC serveur")));
    }
    if (!hotes.isEmpty()) data::passage::PassageDistantAutorise = true;
    if (source.isEmpty()) return;
    try {
        passageDepuis(source);
    } catch (const std::exception& e) {
        SelfTestResult(QStringLiteral("Passage : ") + data::passage::Cause(e), false);
    }
}

} // namespace korvel::selftest
