// The illustrated guide: its 35 topics with their texts and pictures, the topic of the
// screen in use, the picture navigation, Shift+F1 anywhere and the ribbon's button.
#include "platform/ui/FinishForm.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/TabArea.h"
#include "shell/U_Guide.h"
#include "shell/U_Guide_Sujets.h"
#include "shell/U_PRINCIPAL.h"
#include "shell/U_PRINCIPAL_Ruban.h"
#include "tests/shell/ShellTest.h"
#include "tests/support/AppTestMain.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace korvel;
using namespace korvel::shell;

namespace {

// The key of the guide shown modally next, read and closed; empty when none showed.
class GuideVu : public QObject {
public:
    GuideVu() {
        m_t.setInterval(10);
        connect(&m_t, &QTimer::timeout, this, [this] {
            auto* g = qobject_cast<TFicheGuide*>(QApplication::activeModalWidget());
            if (!g || !g->isVisible()) return;
            cles << SujetsGuide()[g->sujet()].Cle;
            g->reject();
        });
        m_t.start();
    }
    QStringList cles;

private:
    QTimer m_t;
};

// A window of the program whose class names its topic, as the payment window's does.
class TF_Versement_Essai : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
};

} // namespace

class TestGuide : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        test::setUpShellTest(m_dir);
        TF_PRINCIPAL::panelStateFileOverride() = m_dir.filePath("G_1.ini");
    }
    void cleanup() { ui::ChangeLanguage("FR"); }

    void thirtyFiveTopicsInOrder() {
        const QList<SujetGuide>& s = SujetsGuide();
        QCOMPARE(s.size(), 35);
        QStringList cles;
        for (const SujetGuide& g : s)
            cles << g.Cle;
        QCOMPARE(cles.mid(0, 6), QStringList({"NOUVEAUTES", "CAISSE REGLEMENT", "LIRE QR", "DECIMALES",
                                              "IMPRESSION SURE", "ACCUEIL"}));
        QCOMPARE(cles.last(), QString("PROBLEMES"));
        QCOMPARE(s[0].Titre(), QString("1. Les nouveautés  /  1. الجديد"));
        QCOMPARE(s[2].Images, QStringList({"qr_facture", "qr_achat", "vente_lignes"}));
        QVERIFY(s[5].TexteFr.contains("\r\n"));
        QCOMPARE(RessourceImageGuide("caisse_vente"), QString(":/guide/GUIDE_CAISSE_VENTE.jpg"));
    }

    // A missing text or picture fails here, as the self-test's check does.
    void everyTopicHasItsTextsAndPictures() {
        QString rapport;
        QCOMPARE(Verifier_Guide(rapport), 35);
        QCOMPARE(rapport, QString());
        for (const SujetGuide& s : SujetsGuide()) {
            QVERIFY2(ui::HasArabicLetter(s.TexteAr), qPrintable(s.Cle));
            QVERIFY2(!ui::HasArabicLetter(s.TexteFr), qPrintable(s.Cle));
            for (const QString& i : s.Images)
                QVERIFY2(!QPixmap(RessourceImageGuide(i)).isNull(), qPrintable(i));
        }
    }

    // The check names what is missing, topic by topic.
    void theCheckNamesWhatIsMissing() {
        QList<SujetGuide> l = SujetsGuide().mid(0, 3);
        l[0].TexteAr = " \r\n";
        l[2].Images.insert(1, "pas_de_photo");
        l[2].Images.append("autre_absente");
        QString rapport;
        QCOMPARE(Verifier_Guide(rapport, l), 3);
        QCOMPARE(rapport, QString("NOUVEAUTES: texte vide; LIRE QR: image pas_de_photo absente; "
                                  "LIRE QR: image autre_absente absente; "));
    }

    void topicOfTheCurrentScreen_data() {
        QTest::addColumn<QString>("classe");
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<QString>("sujet");
        QTest::newRow("sale invoice 3") << ""
                                        << "Vente Facture N° 3"
                                        << "VENTE";
        QTest::newRow("client return: Avoir before Client") << ""
                                                            << "Avoir Client N° 2"
                                                            << "AVOIR";
        QTest::newRow("no tab") << ""
                                << ""
                                << "ACCUEIL";
        QTest::newRow("window before tab") << "korvel::shell::TF_Parametres"
                                           << "Vente Facture N° 3"
                                           << "PARAMETRES";
        QTest::newRow("QR reader") << "korvel::documents::TFicheLireQR"
                                   << ""
                                   << "LIRE QR";
        QTest::newRow("formula before article") << "korvel::catalogue::TF_Ajouter_Modifier_Article_Production"
                                                << ""
                                                << "FORMULE";
        QTest::newRow("article card") << "korvel::catalogue::TF_Ajouter_Modifier_Article"
                                      << ""
                                      << "FICHE ARTICLE";
        QTest::newRow("partner card") << "korvel::partners::TF_Ajouter_Modifier_Fournisseur_Client"
                                      << ""
                                      << "CLIENTS";
        QTest::newRow("expiry, case ignored") << "korvel::catalogue::TF_Peremp"
                                              << ""
                                              << "STOCK";
        QTest::newRow("payment window") << "korvel::documents::TF_Versement"
                                        << ""
                                        << "VERSEMENT";
        QTest::newRow("unknown window: the tab") << "korvel::shell::TF_Confirmer"
                                                 << "Les Articles"
                                                 << "ARTICLES";
        QTest::newRow("other windows after the tab list") << "korvel::catalogue::TF_Marque"
                                                          << "Vente Facture N° 1"
                                                          << "ARTICLES";
        QTest::newRow("counter") << ""
                                 << "VENTE COMPTOIR"
                                 << "COMPTOIR";
        QTest::newRow("supplier order") << ""
                                        << "Commande Fournisseur N° 1"
                                        << "COMMANDE";
        QTest::newRow("proforma") << ""
                                  << "Proforma N° 7"
                                  << "COMMANDE";
        QTest::newRow("purchase") << ""
                                  << "Achat Facture N° 5"
                                  << "ACHAT";
        QTest::newRow("late credits: Retard before Client") << ""
                                                            << "Client Retard Credit"
                                                            << "CREDIT";
        QTest::newRow("purchase statement: Achat before Etat") << ""
                                                               << "Etat Achats"
                                                               << "ACHAT";
        QTest::newRow("production") << ""
                                    << "Ordre de production N° 2"
                                    << "PRODUCTION";
        QTest::newRow("statistics") << ""
                                    << "Statistiques du jour"
                                    << "ETATS";
        QTest::newRow("first match wins: Vente before Stat") << ""
                                                             << "Stat Vente Jour"
                                                             << "VENTE";
    }
    void topicOfTheCurrentScreen() {
        QFETCH(QString, classe);
        QFETCH(QString, onglet);
        QTEST(SujetGuidePour(classe, onglet), "sujet");
    }

    // Every screen the ribbon opens, as a tab or as a window, has a topic of its own.
    void everyRibbonScreenHasATopic() {
        QStringList sansSujet;
        for (const BoutonRuban& b : BoutonsRuban()) {
            if (!b.classe) continue;
            const QString cls = QStringLiteral("korvel::x::") + QString::fromUtf8(b.classe);
            const QString sujet = b.mode == Ouverture::Onglet
                                      ? SujetGuidePour(QString(), QString::fromUtf8(b.tabCaption))
                                      : SujetGuidePour(cls, QString());
            QVERIFY(IndexSujetGuide(sujet) >= 0);
            if (sujet == QLatin1String("ACCUEIL")) sansSujet << QString::fromUtf8(b.name);
        }
        QVERIFY2(sansSujet.isEmpty(), qPrintable(sansSujet.join(' ')));
    }

    void unknownKeyOpensTheFirstTopic() {
        std::unique_ptr<TFicheGuide> g(TFicheGuide::Ouvrir("PAS UN SUJET"));
        QCOMPARE(g->Liste->currentRow(), 0);
        QCOMPARE(g->LTitre->text(), SujetsGuide()[0].Titre());
        std::unique_ptr<TFicheGuide> v(TFicheGuide::Ouvrir("vente"));
        QCOMPARE(v->LTitre->text(), QString("16. La facture de vente  /  16. فاتورة البيع"));
        QCOMPARE(v->Fr->toPlainText(), QString(SujetsGuide()[15].TexteFr).replace("\r\n", "\n"));
        QVERIFY(v->Ar->toPlainText().startsWith("F1 يفتح"));
        QCOMPARE(g->windowTitle(), QString("Guide du programme  /  دليل البرنامج"));
    }

    void picturesWrapAround() {
        std::unique_ptr<TFicheGuide> g(TFicheGuide::Ouvrir("FOURNISSEURS"));
        g->show();
        QCOMPARE(g->images().size(), 3);
        QCOMPARE(g->LNum->text(), QString("Image 1 / 3  -  cliquer pour agrandir"));
        QTest::mouseClick(g->B_Precedente, Qt::LeftButton);
        QCOMPARE(g->image(), 2);
        QCOMPARE(g->LNum->text(), QString("Image 3 / 3  -  cliquer pour agrandir"));
        QTest::mouseClick(g->B_Suivante, Qt::LeftButton);
        QCOMPARE(g->image(), 0);
        QVERIFY(!g->Photo->pixmap().isNull());
        // A topic is chosen in the list: its first picture.
        g->Liste->setCurrentRow(3);
        QCOMPARE(g->images(), QStringList{"decimales_param"});
        QCOMPARE(g->LNum->text(), QString("Image 1 / 1  -  cliquer pour agrandir"));
    }

    void clickEnlargesEscapeCloses() {
        std::unique_ptr<TFicheGuide> g(TFicheGuide::Ouvrir("ARTICLES"));
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        bool vu = false;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(g->agrandie() && g->agrandie()->isVisible());
            vu = g->agrandie()->windowTitle() == "Echap ou clic pour fermer";
            QTest::keyClick(g->agrandie(), Qt::Key_Escape);
        });
        QTest::mouseClick(g->Photo, Qt::LeftButton);
        QVERIFY(vu);
        QVERIFY(!g->agrandie());
        QVERIFY(g->isVisible());
        QTest::keyClick(g.get(), Qt::Key_Escape);
        QVERIFY(!g->isVisible());
    }

    // Shift+F1 from inside a tab, or from a window over it, opens the topic of that
    // screen; Ctrl+Shift+F1 nothing.
    void shiftF1OpensTheTopicOfTheScreen_data() {
        QTest::addColumn<QString>("onglet");
        QTest::addColumn<bool>("fenetre");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QStringList>("vus");
        const int shift = int(Qt::ShiftModifier);
        QTest::newRow("sale invoice 3") << "Vente Facture N° 3" << false << shift << QStringList{"VENTE"};
        QTest::newRow("client return 2") << "Avoir Client N° 2" << false << shift << QStringList{"AVOIR"};
        QTest::newRow("no tab") << "" << false << shift << QStringList{"ACCUEIL"};
        QTest::newRow("payment window over the sale")
            << "Vente Facture N° 3" << true << shift << QStringList{"VERSEMENT"};
        QTest::newRow("Ctrl+Shift+F1")
            << "Vente Facture N° 3" << false << int(Qt::ShiftModifier | Qt::ControlModifier) << QStringList();
        QTest::newRow("Ctrl+Shift+F1 in a window")
            << "" << true << int(Qt::ShiftModifier | Qt::ControlModifier) << QStringList();
    }
    void shiftF1OpensTheTopicOfTheScreen() {
        QFETCH(QString, onglet);
        QFETCH(bool, fenetre);
        QFETCH(int, mods);
        TF_PRINCIPAL w;
        F_PRINCIPAL = &w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QWidget* cible = &w;
        if (!onglet.isEmpty())
            w.PAGE_PR->Afficher(onglet, [&](QWidget* page) {
                auto* e = new QLineEdit(page);
                cible = e;
                return e;
            });
        cible->setFocus();
        // The guide opens modally from the key's handler: once the key is handled, it has
        // been seen and closed, or it never opened.
        GuideVu vu;
        if (fenetre) {
            TF_Versement_Essai d(&w);
            auto* e = new QLineEdit(&d);
            bool appuye = false;
            QTimer::singleShot(0, &d, [&] {
                if (QTest::qWaitForWindowActive(&d)) {
                    e->setFocus();
                    QTest::keyClick(e, Qt::Key_F1, Qt::KeyboardModifiers(mods));
                    appuye = true;
                }
                d.reject();
            });
            d.exec();
            QVERIFY(appuye);
        } else {
            QTest::keyClick(cible, Qt::Key_F1, Qt::KeyboardModifiers(mods));
        }
        QTEST(vu.cles, "vus");
        F_PRINCIPAL = nullptr;
    }

    void guideButtonOpensTheNews() {
        TF_PRINCIPAL w;
        F_PRINCIPAL = &w;
        w.show();
        QToolButton* b = w.bouton("B_Guide");
        QVERIFY(b);
        QCOMPARE(b->toolTip(), QString("Guide du programme (Maj + F1)"));
        QCOMPARE(b->text(), QString("Guide"));
        GuideVu vu;
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(vu.cles, QStringList{"NOUVEAUTES"});
        F_PRINCIPAL = nullptr;
    }

    // Every title is shown whole, in the list and in the title band, whatever its
    // length and the screen's language: a long one wraps and its row grows.
    void longTitlesShowWhole_data() {
        QTest::addColumn<QString>("langue");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void longTitlesShowWhole() {
        QFETCH(QString, langue);
        ui::ChangeLanguage(langue);
        std::unique_ptr<TFicheGuide> g(TFicheGuide::Ouvrir("ACCUEIL"));
        ui::FinishForm(g.get());
        g->resize(1366, 740);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        // The rows laid out at the list's shown width.
        const auto dernier = g->Liste->model()->index(g->Liste->count() - 1, 0);
        QTRY_COMPARE(g->Liste->visualRect(dernier).width(), g->Liste->viewport()->width());
        QFont gras = g->Liste->font();
        gras.setBold(true);
        const QFontMetrics fm(gras);
        int plusieursLignes = 0;
        for (int i = 0; i < g->Liste->count(); ++i) {
            QListWidgetItem* item = g->Liste->item(i);
            const QString titre = SujetsGuide()[i].Titre();
            QCOMPARE(item->toolTip(), titre);
            const QRect ligne = g->Liste->visualRect(g->Liste->model()->index(i, 0));
            QVERIFY(ligne.height() >= 28);
            QVERIFY(ligne.right() <= g->Liste->viewport()->width());
            const QRect zone = ligne.adjusted(4, 0, -4, 0);
            const QRect texte = fm.boundingRect(zone, Qt::TextWordWrap, item->text());
            QVERIFY2(texte.height() <= zone.height() && texte.width() <= zone.width(), qPrintable(titre));
            if (fm.horizontalAdvance(item->text()) > zone.width()) ++plusieursLignes;
            g->Liste->setCurrentRow(i);
            QCOMPARE(g->LTitre->text(), titre);
            QVERIFY2(g->LTitre->heightForWidth(g->LTitre->contentsRect().width()) <= g->LTitre->height(),
                     qPrintable(titre));
        }
        // The titles of this release that are longer than one row.
        QVERIFY(plusieursLignes > 0);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("langue");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, langue);
        ui::ChangeLanguage(langue);
        // A topic whose title is among the longest.
        std::unique_ptr<TFicheGuide> g(TFicheGuide::Ouvrir("DECIMALES"));
        ui::FinishForm(g.get());
        g->resize(1366, 740);
        g->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.get()));
        test::screenshot(g.get(), "guide_" + langue.toLower());
    }
};

KORVEL_TEST_MAIN(TestGuide)
#include "tst_guide.moc"
