// Pictures of the platform widgets put together as the main window will use them,
// in French and in Arabic, for people to judge; the checks make sure nothing is cut.
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/TabArea.h"
#include "platform/ui/TabTheme.h"
#include "platform/ui/Translate.h"
#include "tests/support/AppTestMain.h"
#include "tests/platform/ui/Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QSettings>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace korvel;
using namespace korvel::ui;

namespace {

struct Texts {
    QString ventes, achats, stock, factures, nouvelleFacture, nouvelAvoir, nouvelleCommande, articles,
        ajouter, listes, clients, fournisseurs, tabArticles, tabFacture, ref, designation, qte, prix;
};

const Texts French{QStringLiteral("Ventes"),
                   QStringLiteral("Achats"),
                   QStringLiteral("Stock"),
                   QStringLiteral("Factures"),
                   QStringLiteral("Nouvelle Facture"),
                   QStringLiteral("Nouvel Avoir"),
                   QStringLiteral("Nouvelle Commande"),
                   QStringLiteral("Articles"),
                   QStringLiteral("Ajouter Article"),
                   QStringLiteral("Listes"),
                   QStringLiteral("Clients"),
                   QStringLiteral("Fournisseurs"),
                   QStringLiteral("Les Articles"),
                   QStringLiteral("Vente Facture N° 12"),
                   QStringLiteral("Référence"),
                   QStringLiteral("Désignation"),
                   QStringLiteral("Quantité"),
                   QStringLiteral("Prix de vente")};

const Texts Arabic{QStringLiteral("المبيعات"),     QStringLiteral("المشتريات"),
                   QStringLiteral("المخزون"),      QStringLiteral("الفواتير"),
                   QStringLiteral("فاتورة جديدة"), QStringLiteral("مرتجع جديد"),
                   QStringLiteral("طلبية جديدة"),  QStringLiteral("السلع"),
                   QStringLiteral("إضافة سلعة"),   QStringLiteral("القوائم"),
                   QStringLiteral("الزبائن"),      QStringLiteral("الموردون"),
                   QStringLiteral("قائمة السلع"),  QStringLiteral("فاتورة بيع رقم 12"),
                   QStringLiteral("المرجع"),       QStringLiteral("التسمية"),
                   QStringLiteral("الكمية"),       QStringLiteral("سعر البيع")};

} // namespace

class TestLook : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        registerCoreMetaTypes();
        QCoreApplication::setOrganizationName(QStringLiteral("ZOLI_KORVEL_TEST"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }
    void cleanup() { ChangeLanguage(QStringLiteral("FR")); }

    void mainWindowParts_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << QStringLiteral("FR");
        QTest::newRow("AR") << QStringLiteral("AR");
    }
    void mainWindowParts() {
        QFETCH(QString, lang);
        const Texts& t = lang == QLatin1String("AR") ? Arabic : French;
        ChangeLanguage(lang);
        QMainWindow main;
        TranslateForm(&main, lang + QStringLiteral(".ini"));
        main.resize(1100, 560);
        QStyle* st = main.style();

        auto* ribbon = new Ribbon(&main);
        ribbon->setObjectName(QStringLiteral("dxRibbon1"));
        QWidget* ventes = ribbon->addTab(QStringLiteral("Tab_Ventes"), t.ventes);
        ribbon->addTab(QStringLiteral("Tab_Achats"), t.achats);
        ribbon->addTab(QStringLiteral("Tab_Stock"), t.stock);
        RibbonGroup* g1 = ribbon->addGroup(ventes, QStringLiteral("G_Factures"), t.factures);
        g1->addLargeButton(QStringLiteral("B_N_Client_F"), t.nouvelleFacture,
                           st->standardIcon(QStyle::SP_FileIcon));
        g1->addLargeButton(QStringLiteral("B_N_Client_A"), t.nouvelAvoir,
                           st->standardIcon(QStyle::SP_BrowserReload));
        g1->addLargeButton(QStringLiteral("B_N_Client_C"), t.nouvelleCommande,
                           st->standardIcon(QStyle::SP_FileDialogNewFolder));
        RibbonGroup* g2 = ribbon->addGroup(ventes, QStringLiteral("G_Articles"), t.articles);
        g2->addLargeButton(QStringLiteral("B_Articles"), t.articles, st->standardIcon(QStyle::SP_DirIcon));
        g2->addLargeButton(QStringLiteral("B_Ajouter_Article"), t.ajouter,
                           st->standardIcon(QStyle::SP_FileDialogNewFolder));
        RibbonGroup* g3 = ribbon->addGroup(ventes, QStringLiteral("G_Listes"), t.listes);
        g3->addLargeButton(QStringLiteral("B_Clients"), t.clients, st->standardIcon(QStyle::SP_DirHomeIcon));
        g3->addLargeButton(QStringLiteral("B_Fournisseurs"), t.fournisseurs,
                           st->standardIcon(QStyle::SP_DriveNetIcon))
            ->setEnabled(false);
        main.setMenuWidget(ribbon);

        auto* area = new TabArea(&main);
        area->setObjectName(QStringLiteral("PAGE_PR"));
        ApplyMainTabTheme(area);
        main.setCentralWidget(area);

        db::Dataset ds;
        ds.addField(QStringLiteral("Ref"), QMetaType::fromType<QString>());
        ds.addField(QStringLiteral("Designation"), QMetaType::fromType<QString>());
        ds.addField(QStringLiteral("Qte"), QMetaType::fromType<Money>());
        ds.addField(QStringLiteral("Prix_01"), QMetaType::fromType<Money>());
        ds.CreateDataSet();
        ds.FieldByName(QStringLiteral("Prix_01"))->DisplayFormat = QStringLiteral("### ### ##0.00");
        const char* rows[][4] = {{"F100", "Filtre à huile", "12", "850.25"},
                                 {"V200", "Vis de roue M12", "0", "35.5"},
                                 {"P300", "Plaquettes de frein AV", "7", "4200"},
                                 {"B410", "Batterie 12 V 70 Ah", "3", "14500"}};
        for (auto& r : rows) {
            ds.Append();
            ds.FieldByName(QStringLiteral("Ref"))->setValue(QString::fromUtf8(r[0]));
            ds.FieldByName(QStringLiteral("Designation"))->setValue(QString::fromUtf8(r[1]));
            ds.FieldByName(QStringLiteral("Qte"))
                ->setValue(QVariant::fromValue(Money::parse(QString::fromUtf8(r[2]))));
            ds.FieldByName(QStringLiteral("Prix_01"))
                ->setValue(QVariant::fromValue(Money::parse(QString::fromUtf8(r[3]))));
            ds.Post();
        }
        ds.First();
        area->Afficher(t.tabFacture, [](QWidget* page) { return new QWidget(page); });
        area->Afficher(t.tabArticles, [&](QWidget* page) {
            auto* form = new QWidget(page);
            auto* lay = new QVBoxLayout(form);
            auto* grid = new Grid(form, QStringLiteral("G_Article"));
            grid->setDataset(&ds);
            grid->addColumn(QStringLiteral("G_ArticleRef"), QStringLiteral("Ref"), t.ref)
                ->setSummary(SummaryKind::Count);
            grid->addColumn(QStringLiteral("G_ArticleDesignation"), QStringLiteral("Designation"),
                            t.designation)
                ->setWidth(320);
            grid->addColumn(QStringLiteral("G_ArticleQte"), QStringLiteral("Qte"), t.qte)
                ->setSummary(SummaryKind::Min, QStringLiteral("0.00"));
            grid->addColumn(QStringLiteral("G_ArticlePrix_01"), QStringLiteral("Prix_01"), t.prix)
                ->setSummary(SummaryKind::Sum, QStringLiteral("### ### ##0.00"));
            grid->column(QStringLiteral("G_ArticleQte"))->ContentStyle = [&](int row) -> const GridStyle* {
                return Money::fromVariant(ds.valueAt(row, 2)).isZero()
                           ? sharedGridStyle(QStringLiteral("Style_Quantite_Zero"))
                           : nullptr;
            };
            grid->setFooterVisible(true);
            grid->setFindPanelVisible(true);
            grid->setRowHeight(26);
            lay->addWidget(grid);
            return form;
        });
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        for (QToolButton* b : ribbon->largeButtons())
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        QTabBar* bar = area->findChild<QTabBar*>();
        QCOMPARE(bar->count(), 2);
        QCOMPARE(bar->tabRect(0).height(), 32);
        auto* findLabel = main.findChild<QLabel*>(QStringLiteral("G_Article_FindLabel"));
        QVERIFY(findLabel);
        QCOMPARE(findLabel->text(),
                 lang == QLatin1String("AR") ? QStringLiteral("بحث :") : QStringLiteral("Rechercher :"));
        QCOMPARE(findLabel->layoutDirection(), main.layoutDirection());
        korvel::test::saveScreenshot(&main, QStringLiteral("workarea_") + lang);
    }
};

KORVEL_TEST_MAIN(TestLook)
#include "tst_look.moc"
