// The editor's validation end to end on a 500-line sale invoice (its checks, the
// server's Validation in its transaction, the history row, the reading back of the
// header and lines), beside the bare Validation call on the same document in the
// same run. Each iteration validates and takes back once.
// Needs a cluster: PGT_HOST, PGT_PORT, PGT_USER, PGT_PASSWORD (tools/pg-local env).
#include "data/U_Document_Serveur.h"
#include "documents/DocumentSession.h"
#include "documents/DocumentSession_Verification.h"
#include "documents/ValidationDocument.h"
#include "platform/db/Connection.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

using namespace korvel;
using namespace korvel::documents;

namespace {

class Silencieux : public IValidationDialogue {
public:
    explicit Silencieux(TDocumentSession& s) : m_s(s) {}
    void PosterEditions() override {
        m_s.PosterLigne(TSourceLigne::Saisie);
        if (m_s.Operation()->isEditing()) m_s.Operation()->Post();
    }
    bool Question(const QString&) override { return true; }
    void Message(const QString& t) override { messages << t; }
    void Erreur(const QString& t) override { messages << t; }
    void Focaliser(VFocus, const QString&) override {}
    bool Observation(QString&) override { return false; }
    void LignesNonValidees(const QString&, const QString&, int) override { ++nonValidees; }
    void Apres(bool, VFocus) override {}
    QStringList messages;
    int nonValidees = 0;

private:
    TDocumentSession& m_s;
};

struct Setup {
    test::TestDb db{test::schemaTemplate()};
    int num = 0;
    Setup() {
        auto& c = db.conn();
        c.execSimple(
            "INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 1, 'Client banc');"
            "INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) SELECT 'V' || lpad(i::text, 4, '0'), "
            "'Article ' || i, 1000000, 10 FROM generate_series(1, 500) i");
        num = c.scalar("SELECT Insert_Operation('C', 'F', 'bench')").toInt();
        c.exec("UPDATE Operation SET Code = 1 WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", num}});
        c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
               "Stocker) "
               "SELECT 'C', 'F', :n, -1, Ref, 2, 10, 25, 0 FROM Article",
               {{"n", num}});
    }
};

std::unique_ptr<Setup>& holder() {
    static std::unique_ptr<Setup> s;
    return s;
}

Setup& setup() {
    if (!holder()) holder() = std::make_unique<Setup>();
    return *holder();
}

void BM_Validation_seule(benchmark::State& state) {
    Setup& s = setup();
    db::Connection& c = s.db.conn();
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i)
            data::ValiderDocument(c, "C", "F", s.num);
    }
    state.SetLabel("validation + reprise");
}

void BM_ValiderClick(benchmark::State& state) {
    Setup& s = setup();
    db::Connection& c = s.db.conn();
    TDocumentSession session(c, omCF, false);
    TVerificationLignes verif(session);
    session.setVerification(&verif);
    session.Ouvrir(s.num);
    Silencieux ui(session);
    TValidationDocument v(session, ui, {true, true, "BANC"});
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {
            const TResultatValidation r = v.ValiderClick();
            if (r.issue != IssueValidation::Faite) state.SkipWithError("validation refusee");
        }
    }
    if (!ui.messages.isEmpty()) state.SkipWithError(ui.messages.first().toUtf8().constData());
    state.SetLabel("validation + reprise, lignes 500");
}

BENCHMARK(BM_Validation_seule)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_ValiderClick)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    holder().reset(); // the database goes before the program's statics do
    return 0;
}
