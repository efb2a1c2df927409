// The layout and template store on the real schema.
#include "data/U_Layouts.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QtTest>

using namespace korvel;
using namespace korvel::data;
using korvel::test::TestDb;

namespace {

// A grid whose layout text names its form by component name, as the grid platform writes it.
class Grille : public IGridLayout {
public:
    Grille(QString forme, QString colonnes) : m_forme(std::move(forme)), m_colonnes(std::move(colonnes)) {}
    QString layoutName() const override { return QStringLiteral("G1"); }
    QString saveLayout() const override {
        return QStringLiteral("[%1.G1]\nColumns=%2\n[%1.G1.Filter]\nLink=F_Article_Lot.G2\n")
            .arg(m_forme, m_colonnes);
    }
    void restoreLayout(const QString& text) override {
        ++restaurations;
        const QString entete = QStringLiteral("[%1.G1]\nColumns=").arg(m_forme);
        if (!text.startsWith(entete)) {
            m_colonnes = QStringLiteral("<illisible>");
            return;
        }
        m_colonnes = text.mid(entete.size()).section(QLatin1Char('\n'), 0, 0);
    }
    QString colonnes() const { return m_colonnes; }
    int restaurations = 0;

private:
    QString m_forme, m_colonnes;
};

const QString kCle = QStringLiteral("Liste des articles");

} // namespace

class TstSvcLayoutsDb : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDb> m_db;
    db::Connection& c() { return m_db->conn(); }

private slots:
    void init() { m_db = std::make_unique<TestDb>(test::schemaTemplate()); }
    void cleanup() { m_db.reset(); }

    void secondInstanceRestoresOnFirst() {
        Grille premiere("F_Article", "Ref,Designation");
        Grille seconde("F_Article_1", "Designation,Qte,Ref");
        Grid_save_Store(c(), "Save", "F_Article_1", kCle, "", seconde);
        const QString stocke =
            c().scalar("SELECT Configuration FROM Sauvgarde_Grid WHERE Forme = :f AND Name_Grid = 'G1'",
                       {{"f", kCle}})
                .toString();
        QVERIFY(stocke.startsWith("[Liste des articles.G1]"));
        QVERIFY(stocke.contains("Link=F_Article_Lot.G2")); // another form's name stays
        Grid_save_Store(c(), "Store", "F_Article", kCle, "", premiere);
        QCOMPARE(premiere.colonnes(), QStringLiteral("Designation,Qte,Ref"));
    }

    void restoreWithoutRowChangesNothing() {
        Grille g("F_Article", "Ref,Designation");
        Grid_save_Store(c(), "Store", "F_Article", kCle, "", g);
        Grid_save_Store(c(), "Store", "F_Article", kCle, "Original", g);
        QCOMPARE(g.restaurations, 0);
        QCOMPARE(g.colonnes(), QStringLiteral("Ref,Designation"));
        QVERIFY(!Grid_Load(c(), "F_Article", kCle, "G1", false));
    }

    void originalGivesLastSave() {
        Grille avant("F_Article", "A"), apres("F_Article", "B,C");
        Grid_save_Store(c(), "Save", "F_Article", kCle, "", avant);
        Grid_save_Store(c(), "Save", "F_Article", kCle, "", apres);
        Grille g("F_Article_2", "x");
        Grid_save_Store(c(), "Store", "F_Article_2", kCle, "Original", g);
        QCOMPARE(g.colonnes(), QStringLiteral("B,C"));
        QCOMPARE(c().scalar("SELECT count(*) FROM Sauvgarde_Grid WHERE Forme = :f", {{"f", kCle}}).toInt(),
                 1);
    }

    void legacyRowReadWhole() {
        // A row of the older program: the file's UTF-8 bytes packed two per character.
        QByteArray fichier = QStringLiteral("[Liste des articles.G1]\nColumns=Désignation,Réf\n").toUtf8();
        if (fichier.size() % 2) fichier.append('\0');
        QString champ;
        for (int i = 0; i < fichier.size(); i += 2)
            champ += QChar(ushort(uchar(fichier[i]) | (uchar(fichier[i + 1]) << 8)));
        c().exec("INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration, Configuration_Dorigine) "
                 "VALUES (:f, 'G1', :t, :t)",
                 {{"f", kCle}, {"t", champ}});
        Grille g("F_Article", "x");
        Grid_save_Store(c(), "Store", "F_Article", kCle, "", g);
        QCOMPARE(g.colonnes(), QStringLiteral("Désignation,Réf"));
    }

    void templatesSetAside() {
        Imprission_Save(c(), "Facture", "<report v='1'/>");
        QVERIFY(Layout_Exists(c(), "Facture"));
        QVERIFY(!Layout_Exists(c(), "Facture_ANCIEN"));
        Garder_Modele(c(), "Facture");
        QVERIFY(!Layout_Exists(c(), "Facture"));
        QCOMPARE(*Imprission_Load(c(), "Facture_ANCIEN", false), QStringLiteral("<report v='1'/>"));
        // A second current template: the first copy set aside is kept, the current one stays.
        Imprission_Save(c(), "Facture", "<report v='2'/>");
        Garder_Modele(c(), "Facture");
        QCOMPARE(*Imprission_Load(c(), "Facture", false), QStringLiteral("<report v='2'/>"));
        QCOMPARE(*Imprission_Load(c(), "Facture_ANCIEN", true), QStringLiteral("<report v='1'/>"));
    }

    void templateNeverStoredIsSeeded() {
        int appels = 0;
        auto integre = [&](const QString& nom) -> std::optional<QString> {
            ++appels;
            if (nom == "Ticket") return QStringLiteral("<report name='Ticket'/>");
            return std::nullopt;
        };
        QCOMPARE(*Imprission_Load_Or_Seed(c(), "Ticket", false, integre),
                 QStringLiteral("<report name='Ticket'/>"));
        QVERIFY(Layout_Exists(c(), "Ticket"));
        QCOMPARE(*Imprission_Load_Or_Seed(c(), "Ticket", true, integre),
                 QStringLiteral("<report name='Ticket'/>"));
        QCOMPARE(appels, 1); // stored once, then read
        QVERIFY(!Imprission_Load_Or_Seed(c(), "Inconnu", false, integre));
        QVERIFY(!Layout_Exists(c(), "Inconnu"));
    }
};

QTEST_GUILESS_MAIN(TstSvcLayoutsDb)
#include "tst_svc_layouts_db.moc"
