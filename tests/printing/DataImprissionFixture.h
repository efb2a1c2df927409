#pragma once
// What the print module's tests share: a connection of Data1 to a test database, a
// small template for every built-in name (header, partner, lines, company, and the
// objects the print procedures fill) and seeded documents.
#include "data/U_Data1.h"
#include "platform/db/Connection.h"
#include "platform/report/Report.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>
#include <optional>

namespace fixture {

using namespace korvel;
using namespace korvel::report;

inline void connectTo(data::TData1& d, test::TestDb& db) {
    test::useClusterForProgramLogin();
    QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
    QVERIFY(d.utilisateur->Locate("utilisateur", {"Admin"}));
}

inline View* memo(Report& r, Band* b, const QString& name, double left, double top, double width,
                  const QString& text) {
    View* v = r.createView(b, ViewKind::Memo, name);
    v->Left = left;
    v->Top = top;
    v->Width = width;
    v->Height = 20;
    v->Text = text;
    return v;
}

// One template for every name: the document's number, partner, total, QR text and lines.
inline std::optional<QString> modele(const QString& name) {
    Report r;
    r.setObjectName(name);
    Page* p = r.addPage(std::make_unique<Page>("Page1"));
    Band* t = p->addBand(std::make_unique<Band>(BandKind::ReportTitle, "ReportTitle1"));
    t->Height = 150;
    memo(r, t, "Societe", 0, 0, 300, "[B_Societe_Parametres.\"Societe\"]");
    memo(r, t, "Num_Facture", 0, 24, 300, "Document [B_Operation.\"Num\"] [B_Operation.\"Num_Fact\"]");
    memo(r, t, "Four_Cli", 0, 48, 300, "Client : [B_Fournisseur_Client.\"Nom\"]");
    memo(r, t, "AA", 0, 72, 300, "");
    memo(r, t, "Memo32", 0, 96, 300, "Prix achat");
    memo(r, t, "L_Prix", 320, 96, 100, "Prix :");
    View* qr = r.createView(t, ViewKind::QR, "QR1");
    qr->Left = 500;
    qr->Width = 120;
    qr->Height = 120;
    qr->Text = "-";
    Band* md = p->addBand(std::make_unique<Band>(BandKind::MasterData, "MasterData1"));
    md->Height = 20;
    md->datasetName = "B_Operation_Lig";
    memo(r, md, "Ref", 0, 0, 120, "[B_Operation_Lig.\"Ref\"]");
    memo(r, md, "Desination", 120, 0, 300, "[B_Operation_Lig.\"Designation\"]");
    memo(r, md, "Qte", 420, 0, 80, "[B_Operation_Lig.\"Qte\"]");
    memo(r, md, "Prix", 500, 0, 100, "[B_Operation_Lig.\"Prix_1\"]");
    Band* s = p->addBand(std::make_unique<Band>(BandKind::ReportSummary, "ReportSummary1"));
    s->Height = 24;
    memo(r, s, "TTC", 0, 0, 400, "Total [B_Operation.\"Net_a_payer\"]");
    return r.toXml();
}

// A client (or supplier) and articles, for documents.
inline void partenaire(db::Connection& c, const QString& fc, int code, const QString& nom,
                       const QString& soldeInitial, const QString& soldeMax = "0", int relation = -1) {
    c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Solde_Initial, Solde_Max, Code_Relation) "
           "VALUES (:f, :c, :n, CAST(:s AS numeric), CAST(:m AS numeric), :r)",
           {{"f", fc}, {"c", code}, {"n", nom}, {"s", soldeInitial}, {"m", soldeMax}, {"r", relation}});
}

inline void article(db::Connection& c, const QString& ref, const QString& qte, const QString& poid = "0") {
    c.exec("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Poid) "
           "VALUES (:r, :d, CAST(:q AS numeric), 10, CAST(:p AS numeric))",
           {{"r", ref}, {"d", "Article " + ref}, {"q", qte}, {"p", poid}});
}

// A document of the partner; returns its Num.
inline int document(db::Connection& c, const QString& fc, const QString& op, int code) {
    const int n = c.scalar("SELECT Insert_Operation(:f, :o, 'Admin')", {{"f", fc}, {"o", op}}).toInt();
    c.exec("UPDATE Operation SET Code = :c WHERE F_C = :f AND Op = :o AND Num = :n",
           {{"c", code}, {"f", fc}, {"o", op}, {"n", n}});
    return n;
}

inline void ligne(db::Connection& c, const QString& fc, const QString& op, int num, const QString& ref,
                  const QString& qte, const QString& prix, int stocker = 0, int numAchatVente = 0) {
    c.exec("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
           "Prix_01, "
           "Stocker) VALUES (:f, :o, :n, :nav, :r, CAST(:q AS numeric), 10, CAST(:p AS numeric), "
           "CAST(:p AS numeric), :s)",
           {{"f", fc},
            {"o", op},
            {"n", num},
            {"nav", numAchatVente},
            {"r", ref},
            {"q", qte},
            {"p", prix},
            {"s", stocker}});
}

} // namespace fixture
