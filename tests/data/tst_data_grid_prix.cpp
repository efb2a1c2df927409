// The lot price columns, the levels a client sees and the informative purchase prices,
// read from the real settings row.
#include "data/U_Data1_Grilles.h"
#include "data/U_Layouts.h"
#include "platform/db/Dataset.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QHBoxLayout>
#include <QtTest>

using namespace korvel;
using namespace korvel::data;
using korvel::test::TestDb;

namespace {

// The settings row with lot prices on or off and the number of levels in use; level 2
// has a label with blanks around it, level 4 a blank one.
struct Reglages {
    TestDb db{test::schemaTemplate()};
    db::Dataset p{nullptr, &db.conn()};
    Reglages(int parLot, int nombre) {
        db.conn().exec("UPDATE Societe_Parametres SET prix_vente_par_lot = :l, nombre_prix = :n, "
                       "libelle_prix_02 = ' Gros ', libelle_prix_04 = '   '",
                       {{"l", parLot}, {"n", nombre}});
        p.setSQL("select * from Societe_Parametres");
        p.Open();
    }
};

// A document screen with its lines grid and, on the right, the lots grid G_Lot over a
// lots dataset that is not open yet.
struct Ecran {
    QWidget form;
    db::Dataset lots;
    ui::Grid* doc;
    ui::Grid* grille;
    Ecran() {
        form.resize(1200, 500);
        auto* lay = new QHBoxLayout(&form);
        doc = new ui::Grid(&form, "G_Doc");
        grille = new ui::Grid(&form, "G_Lot");
        lay->addWidget(doc, 1);
        lay->addWidget(grille);
        for (const char* f : {"N_Lot", "Peremp", "Qte", "Prix_Achat"})
            lots.addField(f, QMetaType::fromType<QString>());
        grille->setDataset(&lots);
        int w = 60;
        for (const char* f : {"N_Lot", "Peremp", "Qte", "Prix_Achat"})
            grille->addColumn(QStringLiteral("G_Lot") + f, f)->setWidth(w += 10);
    }
    static constexpr int kLargeursBase = 70 + 80 + 90 + 100;
    QStringList noms() const {
        QStringList out;
        for (ui::GridColumn* c : grille->columns())
            out << c->objectName();
        return out;
    }
    QList<int> niveauxVisibles() const {
        QList<int> out;
        for (int i = 1; i <= 10; ++i)
            if (ui::GridColumn* c = grille->columnOfField(QString::asprintf("Prix_%02d", i));
                c && c->isVisible())
                out << i;
        return out;
    }
};

} // namespace

class TstDataGridPrix : public QObject {
    Q_OBJECT
private slots:
    void colonnesPrixLot_data() {
        QTest::addColumn<int>("parLot");
        QTest::addColumn<int>("nombre");
        QTest::addColumn<int>("visibles");
        QTest::newRow("lot prices, four levels") << 1 << 4 << 4;
        QTest::newRow("lot prices, ten levels") << 1 << 10 << 10;
        QTest::newRow("lot prices, twelve levels kept to ten") << 1 << 12 << 10;
        QTest::newRow("lot prices, no level counts as one") << 1 << 0 << 1;
        QTest::newRow("no lot prices") << 0 << 4 << 0;
    }
    void colonnesPrixLot() {
        QFETCH(int, parLot);
        QFETCH(int, nombre);
        QFETCH(int, visibles);
        Reglages r(parLot, nombre);
        Ecran e;
        Colonnes_Prix_Lot(e.grille, &e.lots, r.p);
        Colonnes_Prix_Lot(e.grille, &e.lots, r.p); // a second call adds nothing

        QStringList attendu{"G_LotN_Lot", "G_LotPeremp"};
        for (int i = 1; i <= 10; ++i)
            attendu << QString::asprintf("G_LotPrix_%02d", i);
        attendu << "G_LotQte"
                << "G_LotPrix_Achat";
        QCOMPARE(e.noms(), attendu);
        e.lots.CreateDataSet();
        QCOMPARE(e.lots.FieldCount(), 14);
        QVERIFY(e.lots.FindField("Prix_07"));
        QCOMPARE(e.lots.FindField("Prix_07")->type(), QMetaType::fromType<Money>());

        ui::GridColumn* p2 = e.grille->column("G_LotPrix_02");
        QCOMPARE(p2->caption(), QStringLiteral("Gros"));
        QCOMPARE(e.grille->column("G_LotPrix_04")->caption(), QStringLiteral("Prix_04"));
        QCOMPARE(e.grille->column("G_LotPrix_01")->caption(), QStringLiteral("G"));
        QCOMPARE(p2->width(), 90);
        QVERIFY(p2->isReadOnly());
        QCOMPARE(p2->headerAlignment(), Qt::Alignment(Qt::AlignCenter));

        QList<int> niveaux;
        for (int i = 1; i <= visibles; ++i)
            niveaux << i;
        QCOMPARE(e.niveauxVisibles(), niveaux);
        QCOMPARE(e.grille->width(), 25 + Ecran::kLargeursBase + 90 * visibles);
    }

    void prixLotClient_data() {
        QTest::addColumn<int>("parLot");
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<QList<int>>("niveaux");
        QTest::newRow("category Prix_03") << 1 << "Prix_03" << QList<int>{3};
        QTest::newRow("category written prix_3") << 1 << " prix_3 " << QList<int>{3};
        QTest::newRow("no category") << 1 << "" << QList<int>{1, 2, 3, 4};
        QTest::newRow("unknown category") << 1 << "Gros" << QList<int>{1, 2, 3, 4};
        QTest::newRow("category beyond the levels in use") << 1 << "Prix_05" << QList<int>{};
        QTest::newRow("lot prices off") << 0 << "Prix_03" << QList<int>{};
        QTest::newRow("lot prices off, no category") << 0 << "" << QList<int>{};
    }
    void prixLotClient() {
        QFETCH(int, parLot);
        QFETCH(QString, categorie);
        QFETCH(QList<int>, niveaux);
        Reglages r(1, 4);
        Ecran e;
        Colonnes_Prix_Lot(e.grille, &e.lots, r.p);
        r.db.conn().exec("UPDATE Societe_Parametres SET prix_vente_par_lot = :l", {{"l", parLot}});
        r.p.Close();
        r.p.Open();
        Prix_Lot_Client(e.grille, categorie, r.p);
        QCOMPARE(e.niveauxVisibles(), niveaux);
        QCOMPARE(e.grille->width(), 25 + Ecran::kLargeursBase + 90 * int(niveaux.size()));
    }

    // A stored layout that shows every level does not outrank the client's category.
    void lotLayoutAppliesCategoryAfterStoredLayout() {
        Reglages r(1, 4);
        TSauvgardeGridStore store(r.db.conn());
        {
            Ecran autre;
            Colonnes_Prix_Lot(autre.grille, &autre.lots, r.p);
            autre.grille->column("G_LotPrix_06")->setVisible(true);
            autre.grille->column("G_LotN_Lot")->setWidth(222);
            autre.grille->saveTo(store, "F_Operation", "Facture");
        }
        Ecran e;
        Colonnes_Prix_Lot(e.grille, &e.lots, r.p);
        e.lots.CreateDataSet();
        Lot_Layout(e.grille, &store, "F_Operation", "Facture", "Prix_02", r.p);
        QCOMPARE(e.grille->column("G_LotN_Lot")->width(), 222); // the stored layout came back
        QCOMPARE(e.niveauxVisibles(), QList<int>{2});
    }

    void prixInfoGrille_data() {
        QTest::addColumn<QString>("methode");
        QTest::addColumn<bool>("achatVisible");
        QTest::addColumn<QString>("jaune");
        QTest::newRow("last price") << "Dernier Prix" << true << "Prix_Dernier";
        QTest::newRow("average price") << "prix moyen" << true << "Prix_CMUP";
        QTest::newRow("lots, purchase price hidden") << "Lot" << false << "";
    }
    void prixInfoGrille() {
        QFETCH(QString, methode);
        QFETCH(bool, achatVisible);
        QFETCH(QString, jaune);
        Reglages r(0, 4);
        r.db.conn().exec("UPDATE Societe_Parametres SET methode_prix_achat = :m", {{"m", methode}});
        r.p.Close();
        r.p.Open();
        r.db.conn().exec("INSERT INTO Article (Ref, Designation, Qte, Qte_Min, Prix_Achat, Prix_Dernier, "
                         "Prix_CMUP) VALUES ('A1', 'Vis', 5, 1, 10, 12, 11)");
        db::Dataset q(nullptr, &r.db.conn());
        q.setSQL("SELECT Ref, Designation, Qte_Min, Prix_Achat, Qte FROM Article ORDER BY Ref");
        q.Open();
        db::Dataset modele;
        modele.setSQL("SELECT Ref, Prix_Achat, Qte FROM Article");
        ui::Grid v(nullptr, "G_Article");
        v.setDataset(&q);
        for (const char* f : {"Ref", "Prix_Achat", "Qte"})
            v.addColumn(QStringLiteral("G_Article") + f, f);
        v.column("G_ArticlePrix_Achat")->setVisible(achatVisible);

        Prix_Info_Grille(&q, &v, &modele, r.p);
        Prix_Info_Grille(&q, &v, &modele, r.p); // has them already

        QVERIFY(q.Active());
        QVERIFY(q.SQL().contains("Qte_Min, Prix_Achat, Prix_Dernier, Prix_CMUP,"));
        QVERIFY(modele.SQL().contains("Prix_Achat, Prix_Dernier, Prix_CMUP,"));
        QCOMPARE(q.FieldByName("Prix_Dernier")->AsMoney(), Money::fromInt(12));
        QVERIFY(q.FieldByName("Prix_CMUP")->ReadOnly);
        QStringList noms;
        for (ui::GridColumn* c : v.columns())
            noms << c->objectName();
        QCOMPARE(noms, (QStringList{"G_ArticleRef", "G_ArticlePrix_Achat", "G_ArticlePrix_Dernier",
                                    "G_ArticlePrix_CMUP", "G_ArticleQte"}));
        ui::GridColumn* dernier = v.columnOfField("Prix_Dernier");
        ui::GridColumn* cmup = v.columnOfField("Prix_CMUP");
        QCOMPARE(dernier->caption(), QStringLiteral("Dernier prix"));
        QCOMPARE(cmup->caption(), QStringLiteral("Prix moyen"));
        QCOMPARE(cmup->width(), 95);
        QVERIFY(cmup->isReadOnly());
        QCOMPARE(dernier->isVisible(), achatVisible);
        QCOMPARE(cmup->isVisible(), achatVisible);
        for (ui::GridColumn* c : {dernier, cmup}) {
            const bool styled = c->ContentStyle && c->ContentStyle(0) == Prix_Info_Style();
            QCOMPARE(styled, c->fieldName() == jaune);
        }
        QCOMPARE(v.cellText(0, "G_ArticlePrix_CMUP").toDouble(), 11.0);
    }

    // A model text that cannot take the two prices leaves everything as it was.
    void prixInfoGrilleModelNotWidenable() {
        Reglages r(0, 4);
        db::Dataset q(nullptr, &r.db.conn());
        const QString texte = "SELECT Ref, Prix_Achat, Qte FROM Article";
        q.setSQL(texte);
        q.Open();
        db::Dataset modele;
        modele.setSQL("SELECT Ref FROM Article");
        ui::Grid v(nullptr, "G_Article");
        v.setDataset(&q);
        v.addColumn("G_ArticlePrix_Achat", "Prix_Achat");
        Prix_Info_Grille(&q, &v, &modele, r.p);
        QCOMPARE(q.SQL(), texte);
        QCOMPARE(v.columns().size(), 1);
        QVERIFY(q.Active());
    }
};

KORVEL_TEST_MAIN(TstDataGridPrix)
#include "tst_data_grid_prix.moc"
