// The history and reorder dialogs are screens of higher layers: small dialogs
// registered here play them through the interfaces the data module uses.
#include "data/U_Data1.h"
#include "data/U_Data1_Dialogues.h"
#include "data/U_Navigation.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "tests/data/sql/DocFixture.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include <QDialog>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace korvel;
using korvel::data::TData1;
using korvel::test::TestDb;

namespace {

class Joueur;

// How the test plays one dialog class: `build` fills it at creation, `play` runs once
// it is shown and returns its result.
struct Scene {
    std::function<void(Joueur&)> build;
    std::function<int(Joueur&)> play;
    int shown = 0;
};
QHash<QString, Scene>& scenes() {
    static QHash<QString, Scene> s;
    return s;
}

// Any of the four dialogs: what the data module gives is kept, what it reads are
// the children of the names the scene gave them.
class Joueur : public QDialog,
               public data::IHistoriquie_Article_FC,
               public data::IArticle_Operation,
               public data::ICommande_Fournisseur_Existe,
               public data::ICommande_Qte_Min {
public:
    Joueur(QWidget* parent, const QString& cls) : QDialog(parent), m_cls(cls) {
        resize(640, 480);
        if (scenes()[cls].build) scenes()[cls].build(*this);
    }

    QString F_C1, Ref1, Code_Four, tab5;
    int Code1 = -1, tag = -1;
    bool prixAchat = false;
    std::optional<int> fournisseur;

    void Preparer(const QString& f, const QString& r, int c, bool p) override {
        F_C1 = f;
        Ref1 = r;
        Code1 = c;
        prixAchat = p;
    }
    void Preparer(const QString& r, int t) override {
        Ref1 = r;
        tag = t;
    }
    void Preparer(const QString& code, std::optional<int> number) override {
        Code_Four = code;
        fournisseur = number;
    }
    db::Dataset* Q() const override { return findChild<db::Dataset*>("Q"); }
    int Tag() const override { return tag; }
    QString Tab5() const override { return tab5; }
    QTabWidget* secPC() const override { return findChild<QTabWidget*>("secPC"); }
    QWidget* GG_CC() const override { return findChild<QWidget*>("GG_CC"); }
    QWidget* GG_FC() const override { return findChild<QWidget*>("GG_FC"); }
    db::Dataset* Liste(const QString& name) const override { return findChild<db::Dataset*>(name); }
    db::Dataset* Table_Commande() const override { return findChild<db::Dataset*>("Table_Commande"); }
    db::Dataset* Article() const override { return findChild<db::Dataset*>("Article"); }
    QLabel* L_Ref() const override { return findChild<QLabel*>("L_Ref"); }

protected:
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        ++scenes()[m_cls].shown;
        QTimer::singleShot(0, this, [this] {
            const auto& play = scenes()[m_cls].play;
            done(play ? play(*this) : Rejected);
        });
    }

private:
    QString m_cls;
};

db::Dataset* memoire(QObject* parent, const QString& name, const QList<QPair<QString, QMetaType>>& fields,
                     const QList<QVariantList>& rows) {
    auto* ds = new db::Dataset(parent);
    ds->setObjectName(name);
    for (const auto& f : fields)
        ds->addField(f.first, f.second);
    ds->CreateDataSet();
    for (const QVariantList& row : rows) {
        ds->Append();
        for (int i = 0; i < row.size(); ++i)
            ds->Fields(i)->setValue(row[i]);
        ds->Post();
    }
    ds->First();
    return ds;
}

db::Dataset* numeros(QObject* parent, const QString& name, const QList<int>& nums) {
    QList<QVariantList> rows;
    for (int n : nums)
        rows << QVariantList{n};
    return memoire(parent, name, {{"N_Facture", QMetaType::fromType<int>()}}, rows);
}

ui::Grid* grille(QWidget* page, const QString& name, db::Dataset* ds) {
    auto* g = new ui::Grid(page, name);
    g->setDataset(ds);
    page->layout()->addWidget(g);
    return g;
}

QWidget* onglet(QTabWidget* pc, const QString& caption) {
    auto* page = new QWidget(pc);
    new QVBoxLayout(page);
    pc->addTab(page, caption);
    return page;
}

// A click on a row of a grid, as the user chooses it.
void choisir(QDialog& dlg, const QString& grid, int row) {
    auto* g = dlg.findChild<ui::Grid*>(grid);
    QVERIFY(g);
    QTableView* v = g->view();
    const QRect r = v->visualRect(v->model()->index(row, 0));
    QVERIFY(r.isValid());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
}

void connectTo(TData1& d, TestDb& db) {
    test::useClusterForProgramLogin();
    QVERIFY(d.Params_Connection_MSSQL("127.0.0.1", db.name()));
    QVERIFY(d.utilisateur->Locate("utilisateur", {"Admin"}));
}

void setPartner(db::Connection& c, const QString& fc, const QString& op, int num, int code) {
    c.exec("UPDATE Operation SET Code = :c WHERE F_C = :f AND Op = :o AND Num = :n",
           {{"c", code}, {"f", fc}, {"o", op}, {"n", num}});
}

} // namespace

class TestDialogues : public QObject {
    Q_OBJECT
    QStringList m_opened;

private slots:
    void initTestCase() {
        os::setArgumentsForTest({"-selftest"});
        data::navigation().ouvrirOperation = [this](const QString& f, const QString& o, int n) {
            m_opened << QString("doc %1%2 %3").arg(f, o).arg(n);
        };
        for (const char* cls : {"TF_Historiquie_Article_FC", "TF_Article_Operation",
                                "TF_Commande_Fournisseur_Existe", "TF_Commande_Qte_Min"}) {
            const QString name = QString::fromLatin1(cls);
            ui::registerFormClass(name, [name](QWidget* parent) { return new Joueur(parent, name); });
        }
    }
    void init() {
        m_opened.clear();
        scenes().clear();
        data::navigationResult() = {};
    }

    void historyOpensTheChosenLine_data() {
        QTest::addColumn<QString>("side");
        QTest::addColumn<QList<QVariantList>>("lines");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("opened");
        const QList<QVariantList> invoice{{4, "F"}};
        const QList<QVariantList> returnFirst{{3, "A"}, {4, "F"}};
        QTest::newRow("purchase invoice")
            << "F" << invoice << int(QDialog::Accepted) << true << 4 << "doc FF 4";
        QTest::newRow("sale return") << "C" << returnFirst << int(QDialog::Accepted) << true << 3
                                     << "doc CA 3";
        QTest::newRow("refused") << "F" << invoice << int(QDialog::Rejected) << false << -1 << "";
        QTest::newRow("no line") << "C" << QList<QVariantList>{} << int(QDialog::Accepted) << true << -1
                                 << "";
    }
    void historyOpensTheChosenLine() {
        QFETCH(QString, side);
        QFETCH(QList<QVariantList>, lines);
        QFETCH(int, result);
        QFETCH(bool, accepted);
        QFETCH(int, number);
        QFETCH(QString, opened);
        QString seen;
        Scene& s = scenes()["TF_Historiquie_Article_FC"];
        s.build = [&lines](Joueur& dlg) {
            memoire(&dlg, "Q", {{"Num", QMetaType::fromType<int>()}, {"Op", QMetaType::fromType<QString>()}},
                    lines);
        };
        s.play = [&](Joueur& dlg) {
            seen = QString("%1 %2 %3 %4").arg(dlg.F_C1, dlg.Ref1).arg(dlg.Code1).arg(dlg.prixAchat);
            return result;
        };
        TData1 d;
        d.Appel_Historiquie_Article_FC(side, "P1", 31, side == "F");
        QCOMPARE(s.shown, 1);
        QCOMPARE(seen, QString("%1 P1 31 %2").arg(side).arg(side == "F"));
        const auto& r = data::navigationResult();
        QCOMPARE(r.accepted, accepted);
        if (accepted) {
            QCOMPARE(r.number, number);
            QCOMPARE(r.partnerCode, 31);
        }
        QCOMPARE(m_opened.join("|"), opened);
    }

    void articleHistoryOpensTheChosenDocument_data() {
        QTest::addColumn<bool>("commande");
        QTest::addColumn<int>("page"); // -1: left as the dialog opened
        QTest::addColumn<QString>("tab5");
        QTest::addColumn<QString>("click");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("fournisseurs");
        QTest::addColumn<bool>("clients");
        QTest::addColumn<bool>("emptyOrders");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<int>("partner");
        const int ok = QDialog::Accepted;
        QTest::newRow("supplier return") << false << 0 << "FA"
                                         << "GG_FA" << 0 << true << true << false << ok << "doc FA 1" << 7;
        QTest::newRow("supplier order") << false << 1 << "FC"
                                        << "GG_FC" << 1 << true << true << false << ok << "doc FC 3" << 6;
        QTest::newRow("supplier order without supplier rights")
            << false << 1 << "FC"
            << "GG_FC" << 1 << false << true << false << ok << "" << 6;
        QTest::newRow("client order without supplier rights")
            << false << 1 << "CC"
            << "GG_CC" << 0 << false << true << false << ok << "doc CC 4" << 8;
        QTest::newRow("client order without client rights")
            << false << 1 << "CC"
            << "GG_CC" << 0 << true << false << false << ok << "" << 8;
        QTest::newRow("stock mismatch") << false << 2 << "CF"
                                        << "" << 0 << true << true << false << ok << "doc CF 5" << 9;
        QTest::newRow("opened on the client orders")
            << true << -1 << "CC"
            << "" << 0 << true << true << false << ok << "doc CC 4" << 8;
        QTest::newRow("no current row") << true << -1 << "CC"
                                        << "" << 0 << true << true << true << ok << "" << -1;
        QTest::newRow("refused") << false << 1 << "FC"
                                 << "GG_FC" << 0 << true << true << false << int(QDialog::Rejected) << ""
                                 << -1;
    }
    void articleHistoryOpensTheChosenDocument() {
        QFETCH(bool, commande);
        QFETCH(int, page);
        QFETCH(QString, tab5);
        QFETCH(QString, click);
        QFETCH(int, row);
        QFETCH(bool, fournisseurs);
        QFETCH(bool, clients);
        QFETCH(bool, emptyOrders);
        QFETCH(int, result);
        QFETCH(QString, opened);
        QFETCH(int, partner);

        TestDb db(test::schemaTemplate());
        test::DocFixture f(db.conn());
        // One document per list, each with its own number and partner.
        auto nth = [&f](const QString& fc, const QString& op, int n) {
            int num = 0;
            for (int i = 0; i < n; ++i)
                num = f.document(fc, op, {});
            return num;
        };
        const int fa = nth("F", "A", 1);
        const int fc1 = nth("F", "C", 2);
        const int fc2 = nth("F", "C", 1);
        const int cc = nth("C", "C", 4);
        const int cf = nth("C", "F", 5);
        QCOMPARE(QList<int>({fa, fc1, fc2, cc, cf}), QList<int>({1, 2, 3, 4, 5}));
        setPartner(db.conn(), "F", "A", fa, 7);
        setPartner(db.conn(), "F", "C", fc1, 5);
        setPartner(db.conn(), "F", "C", fc2, 6);
        setPartner(db.conn(), "C", "C", cc, 8);
        setPartner(db.conn(), "C", "F", cf, 9);
        TData1 d;
        connectTo(d, db);
        d.B_Fournisseurs = fournisseurs;
        d.B_Clients = clients;

        QString seen, prepared;
        Scene& s = scenes()["TF_Article_Operation"];
        s.build = [&](Joueur& dlg) {
            auto* lay = new QVBoxLayout(&dlg);
            auto* pc = new QTabWidget(&dlg);
            pc->setObjectName("secPC");
            lay->addWidget(pc);
            QWidget* historiques = onglet(pc, "Historiques");
            for (const QString& list : QStringList{"FF", "FA", "CF", "CA"})
                grille(historiques, "GG_" + list,
                       numeros(&dlg, list, list == "FA" ? QList<int>{fa} : QList<int>{}));
            QWidget* commandes = onglet(pc, "Commandes");
            grille(commandes, "GG_CC", numeros(&dlg, "CC", emptyOrders ? QList<int>{} : QList<int>{cc}));
            grille(commandes, "GG_FC", numeros(&dlg, "FC", {fc1, fc2}));
            grille(onglet(pc, "Déphasage"), "GG_Dephasage",
                   memoire(&dlg, "Dephasage",
                           {{"F_C", QMetaType::fromType<QString>()},
                            {"Op", QMetaType::fromType<QString>()},
                            {"Num", QMetaType::fromType<int>()}},
                           {{"C", "F", cf}}));
        };
        s.play = [&](Joueur& dlg) {
            prepared = QString("%1 %2").arg(dlg.Ref1).arg(dlg.tag);
            auto* pc = dlg.findChild<QTabWidget*>("secPC");
            const QWidget* ggcc = dlg.findChild<QWidget*>("GG_CC");
            seen = QString("page %1%2")
                       .arg(pc->currentIndex())
                       .arg(ggcc->isAncestorOf(dlg.focusWidget()) ? " GG_CC" : "");
            if (page >= 0) pc->setCurrentIndex(page);
            if (!click.isEmpty()) choisir(dlg, click, row);
            dlg.tab5 = tab5;
            return result;
        };
        d.Article_Operation("P1", commande);
        QCOMPARE(s.shown, 1);
        QCOMPARE(prepared, QString("P1 %1").arg(commande ? 1 : 0));
        QCOMPARE(seen, commande ? QString("page 1 GG_CC") : QString("page 0"));
        const auto& r = data::navigationResult();
        QCOMPARE(r.accepted, partner >= 0);
        if (r.accepted) {
            QCOMPARE(r.tab, tab5);
            QCOMPARE(r.partnerCode, partner);
        }
        QCOMPARE(m_opened.join("|"), opened);
    }

    // A class registered under the name but without its interface is not driven.
    void dialogWithoutItsInterfaceOpensNothing() {
        int shown = 0;
        ui::registerFormClass("TF_Historiquie_Article_FC", [&shown](QWidget* parent) {
            auto* dlg = new QDialog(parent);
            QObject::connect(dlg, &QDialog::finished, [&shown] { ++shown; });
            QTimer::singleShot(0, dlg, &QDialog::accept);
            return dlg;
        });
        TData1 d;
        data::navigationResult().accepted = true;
        d.Appel_Historiquie_Article_FC("F", "P1", 31, true);
        QCOMPARE(shown, 0);
        QVERIFY(!data::navigationResult().accepted);
        QVERIFY(m_opened.isEmpty());
        ui::registerFormClass("TF_Historiquie_Article_FC", [](QWidget* parent) {
            return new Joueur(parent, "TF_Historiquie_Article_FC");
        });
    }

    void reorderOffersOrdersOrTheDialog_data() {
        QTest::addColumn<bool>("orders");
        QTest::addColumn<int>("commandeAuto");
        QTest::addColumn<bool>("direct");
        QTest::addColumn<QString>("codeFour");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("opened");
        const int ok = QDialog::Accepted;
        const QString dialog = "L_Ref=P1 Article=Pignon Q=closed Ref1=P1 Ref2=P1 Code_Four=%1 Fournisseur=%2";
        QTest::newRow("nothing ordered, no automatic order") << false << 0 << false << "12" << ok << ""
                                                             << "";
        QTest::newRow("automatic order") << false << 1 << false << "12" << ok << dialog.arg("12", "12") << "";
        QTest::newRow("direct with supplier")
            << false << 0 << true << "12" << ok << dialog.arg("12", "12") << "";
        QTest::newRow("direct without supplier")
            << false << 0 << true << "" << ok << dialog.arg("", "none") << "";
        QTest::newRow("existing order chosen") << true << 1 << true << "12" << ok << "chooser"
                                               << "doc FC 2";
        QTest::newRow("existing order refused")
            << true << 1 << true << "12" << int(QDialog::Rejected) << "chooser"
            << "";
    }
    void reorderOffersOrdersOrTheDialog() {
        QFETCH(bool, orders);
        QFETCH(int, commandeAuto);
        QFETCH(bool, direct);
        QFETCH(QString, codeFour);
        QFETCH(int, result);
        QFETCH(QString, shown);
        QFETCH(QString, opened);

        TestDb db(test::schemaTemplate());
        test::DocFixture f(db.conn());
        db.conn().exec("INSERT INTO Article (Ref, Designation, Qte) VALUES ('P1', 'Pignon', 0)");
        f.article("P2");
        // A client order of the article is no supplier order.
        f.document("C", "C", {{"P1", "1"}});
        if (orders) {
            setPartner(db.conn(), "F", "C", f.document("F", "C", {{"P1", "2"}}), 5);
            setPartner(db.conn(), "F", "C", f.document("F", "C", {{"P1", "3"}}), 6);
        }
        f.document("F", "C", {{"P2", "4"}});
        db.conn().exec("UPDATE Societe_Parametres SET Commande_Auto = :a", {{"a", commandeAuto}});
        TData1 d;
        connectTo(d, db);

        QStringList seen;
        Scene& chooser = scenes()["TF_Commande_Fournisseur_Existe"];
        chooser.build = [](Joueur& dlg) {
            auto* lay = new QVBoxLayout(&dlg);
            auto* ds = new db::Dataset(&dlg);
            ds->setObjectName("Table_Commande");
            ds->setSQL("SELECT l.Num, o.Code, l.Qte FROM Operation_Lig l JOIN Operation o ON o.F_C = l.F_C "
                       "AND o.Op = l.Op AND o.Num = l.Num WHERE l.F_C = 'F' AND l.Op = 'C' AND l.Ref = :Ref1 "
                       "ORDER BY l.Num");
            auto* g = new ui::Grid(&dlg, "G_Commande");
            g->setDataset(ds);
            lay->addWidget(g);
        };
        chooser.play = [&](Joueur& dlg) {
            seen << "chooser";
            choisir(dlg, "G_Commande", 1);
            return result;
        };
        Scene& qteMin = scenes()["TF_Commande_Qte_Min"];
        qteMin.build = [&d](Joueur& dlg) {
            (new QLabel(&dlg))->setObjectName("L_Ref");
            auto* article = new db::Dataset(&dlg);
            article->setObjectName("Article");
            article->setSQL("SELECT Ref, Designation FROM Article WHERE Ref = :Ref1");
            auto* q = new db::Dataset(&dlg, &d.C1);
            q->setObjectName("Q");
            q->setSQL("SELECT Ref FROM Article WHERE Ref = :Ref1 OR Ref = :Ref2");
            q->ParamByName("Ref1").setValue("P2");
            q->ParamByName("Ref2").setValue("P2");
            q->Open();
        };
        qteMin.play = [&](Joueur& dlg) {
            auto* article = dlg.findChild<db::Dataset*>("Article");
            auto* q = dlg.findChild<db::Dataset*>("Q");
            const std::optional<int> four = dlg.fournisseur;
            seen << QString("L_Ref=%1 Article=%2 Q=%3 Ref1=%4 Ref2=%5 Code_Four=%6 Fournisseur=%7")
                        .arg(dlg.findChild<QLabel*>("L_Ref")->text(),
                             article->Active() ? article->FieldByName("Designation")->AsString() : "closed",
                             q->Active() ? "open" : "closed", q->ParamByName("Ref1").AsString(),
                             q->ParamByName("Ref2").AsString(), dlg.Code_Four,
                             four ? QString::number(*four) : "none");
            return QDialog::Accepted;
        };
        d.Commander_Qte("P1", codeFour, direct);
        QCOMPARE(seen.join("|"), shown);
        QCOMPARE(m_opened.join("|"), opened);
        const auto& r = data::navigationResult();
        QCOMPARE(r.accepted, !opened.isEmpty());
        if (r.accepted) {
            QCOMPARE(r.number, 2);
            QCOMPARE(r.partnerCode, 6);
        }
    }
};

KORVEL_TEST_MAIN(TestDialogues)
#include "tst_data1_dialogues.moc"
