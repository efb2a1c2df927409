// The counter sale's screen on the real server and real widgets: its menus and
// shortcuts, the grid layouts and the rights over columns, the tab caption, the row
// colours, the side and photo windows, and the screenshots.
#include "tests/documents/ComptoirFixture.h"
#include "tests/support/AppTestMain.h"
#include <QDeadlineTimer>

class TestClientComptoireEcran : public QObject, ComptoirFixture {
    Q_OBJECT

private slots:
    void initTestCase() { initCase(); }
    void init() { initSale(); }
    void cleanup() { cleanupSale(); }

    // The article list's and the lines' menus, with their shortcuts, also on the grids.
    void menus_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("items");
        QTest::newRow("article list")
            << "GG_Menu"
            << "Commander Ctrl+Z|Historique Article |Historique F10|Dernière Entrée "
               "Ctrl+E|Photo Ctrl+P|Modifier Article Ctrl+A|Grid |Rechercher sur Google |GO G2 "
               "Ctrl+Return";
        QTest::newRow("lines") << "G1_Menu"
                               << "Commander Ctrl+Z|Historique Article |Historique F10|Dernière Entrée "
                                  "Ctrl+E|Photo Ctrl+P|Ajouter Article |Modifier Article Ctrl+A|Grid ";
    }
    void menus() {
        QFETCH(QString, menu);
        QFETCH(QString, items);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        auto* m = f->findChild<QMenu*>(menu);
        QVERIFY(m);
        QStringList got;
        for (QAction* a : m->actions())
            got << a->text() + " " + a->shortcut().toString();
        QCOMPARE(got.join('|'), items);
        QWidget* view = menu == "GG_Menu" ? f->GG->view() : f->G1->view();
        for (QAction* a : m->actions())
            QVERIFY2(view->actions().contains(a), qPrintable(a->objectName()));
        QCOMPARE(view->contextMenuPolicy(), Qt::ActionsContextMenu);
    }

    // Ctrl+E shows the last purchase of the article under the cursor: the list's or the line's.
    void lastEntryFromMenus_data() {
        QTest::addColumn<bool>("lines");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<bool>("right");
        QTest::newRow("article list") << false << "A05" << true;
        QTest::newRow("lines") << true << "A03" << true;
        QTest::newRow("without the right") << false << "A05" << false;
    }
    void lastEntryFromMenus() {
        QFETCH(bool, lines);
        QFETCH(QString, ref);
        QFETCH(bool, right);
        const bool avant = Data1->Dernire_Entree;
        Data1->Dernire_Entree = right;
        const auto remettre = qScopeGuard([avant] { Data1->Dernire_Entree = avant; });
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('F', 1, 'GROSSISTE')");
        const int achat = c().scalar("SELECT Insert_Operation('F', 'F', 'Admin')").toInt();
        c().exec("UPDATE Operation SET Code = 1 WHERE F_C = 'F' AND Op = 'F' AND Num = :n", {{"n", achat}});
        c().exec(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
            "Stocker) VALUES ('F', 'F', :n, -1, :r, 7, 13, 0, 0)",
            {{"n", achat}, {"r", ref}});
        data::ValiderDocument(c(), "F", "F", achat);
        const int n = sale(User, -2, 0);
        line(n, "A03", "1");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTRY_VERIFY(f->pret() && f->Article->Active() && f->Article->Locate("Ref", {"A05"}));
        QTableView* v = lines ? f->G1->view() : f->GG->view();
        v->setFocus();
        QString seen;
        int rows = -1;
        {
            // The dialog reads its purchases without waiting: it is looked at once they are
            // there, or after ten seconds.
            QDeadlineTimer attente(10000);
            test::SurModal ferme([&](QWidget* w) {
                auto* q = w->findChild<db::Dataset*>("Q");
                if (q && (!q->Active() || q->isExecuting()) && !attente.hasExpired()) return false;
                seen = w->objectName() + " " + w->property("Ref1").toString();
                if (q) rows = q->Active() ? q->RecordCount() : -1;
                QMetaObject::invokeMethod(static_cast<QDialog*>(w), "reject", Qt::QueuedConnection);
                return true;
            });
            QTest::keyClick(v, Qt::Key_E, Qt::ControlModifier);
        }
        if (!right) {
            QVERIFY(seen.isEmpty());
            QVERIFY(!f->findChild<QAction*>("DernireEntree2")->isEnabled());
            return;
        }
        QCOMPARE(seen, "F_Derniere_Entree " + ref);
        // The dialog read the article's purchase.
        QCOMPARE(rows, 1);
    }

    // Every key the shortcut list gives for the counter, pressed where the cashier does:
    // each reaches its command (what the command opens on top is dismissed).
    void shortcutListKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("mods");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("effect");
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("F12 Valider") << int(Qt::Key_F12) << 0 << "Recherche1"
                                     << "valide";
        QTest::newRow("F10 lignes") << int(Qt::Key_F10) << 0 << "G1"
                                    << "action:Historique1";
        QTest::newRow("F10 articles") << int(Qt::Key_F10) << 0 << "GG"
                                      << "action:Historique2";
        QTest::newRow("Echap") << int(Qt::Key_Escape) << 0 << "G1"
                               << "recherche";
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << "GG"
                                << "stock_null";
        QTest::newRow("Ctrl+G") << int(Qt::Key_G) << ctrl << "GG"
                                << "equivalents";
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << ctrl << "GG"
                                << "fidelite";
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << ctrl << "Recherche1"
                                << "liste";
        QTest::newRow("Ctrl+Entree") << int(Qt::Key_Return) << ctrl << "GG"
                                     << "g2";
        QTest::newRow("Ctrl+Z articles") << int(Qt::Key_Z) << ctrl << "GG"
                                         << "action:Commander1";
        QTest::newRow("Ctrl+Z lignes") << int(Qt::Key_Z) << ctrl << "G1"
                                       << "action:Commander2";
        QTest::newRow("Ctrl+E articles") << int(Qt::Key_E) << ctrl << "GG"
                                         << "action:DernireEntree2";
        QTest::newRow("Ctrl+E lignes") << int(Qt::Key_E) << ctrl << "G1"
                                       << "action:DernireEntree1";
        QTest::newRow("Ctrl+P articles") << int(Qt::Key_P) << ctrl << "GG"
                                         << "photo:Article";
        QTest::newRow("Ctrl+P lignes") << int(Qt::Key_P) << ctrl << "G1"
                                       << "photo:Operation_Lig";
        QTest::newRow("Ctrl+A articles") << int(Qt::Key_A) << ctrl << "GG"
                                         << "article:A02";
        QTest::newRow("Ctrl+A lignes") << int(Qt::Key_A) << ctrl << "G1"
                                       << "article:A01";
    }
    void shortcutListKeys() {
        QFETCH(int, key);
        QFETCH(int, mods);
        QFETCH(QString, focus);
        QFETCH(QString, effect);
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTRY_VERIFY(f->pret() && f->Article->Active() && f->Article->RecordCount() > 1);
        QVERIFY(f->Article->Locate("Ref", {"A02"}));
        QTRY_COMPARE(f->Operation_Lig->RecordCount(), 1);
        const bool avant = Data1->G2_Ref_OR;
        QStringList articles;
        int fidelite = 0;
        auto& nav = data::navigation();
        const auto ancien = nav.ajouterModifierArticle;
        nav.ajouterModifierArticle = [&](bool nouveau, const QString& ref, const QString&, const QString&,
                                         const QString&) { articles << (nouveau ? "+" : "") + ref; };
        const auto ancienneCarte = data::lienFidelite().showLoyaltySale;
        data::lienFidelite().showLoyaltySale = [&](int num, bool comptoir) {
            if (num == n && comptoir) ++fidelite;
            return false;
        };
        const auto remettre = qScopeGuard([&] {
            Data1->G2_Ref_OR = avant;
            nav.ajouterModifierArticle = ancien;
            data::lienFidelite().showLoyaltySale = ancienneCarte;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->objectName() == "F_Info_Article") t->close();
        });
        Data1->Ajouter_Modifier_Article1 = 1;
        if (effect == "g2") f->G2->setVisible(true);
        QWidget* cible = focus == "GG"   ? f->GG->view()
                         : focus == "G1" ? f->G1->view()
                                         : static_cast<QWidget*>(f->Recherche1);
        cible->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(cible->hasFocus());
        const bool stockNull = f->Stock_Null->isChecked();
        const bool g2 = f->G2->isVisible();
        const int page = f->secPC->currentIndex();
        std::unique_ptr<QSignalSpy> action;
        if (effect.startsWith("action:")) {
            auto* a = f->findChild<QAction*>(effect.mid(7));
            QVERIFY(a);
            action = std::make_unique<QSignalSpy>(a, &QAction::triggered);
        }
        test::BoxWatcher boxes;
        QTimer fermer;
        fermer.setInterval(10);
        connect(&fermer, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                d && d->isVisible() && !qobject_cast<QMessageBox*>(d))
                d->reject();
        });
        fermer.start();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(mods));
        if (effect == "valide") {
            QTRY_COMPARE(c().scalar("SELECT Valide FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                                    {{"n", n}})
                             .toInt(),
                         1);
        } else if (action) {
            QCOMPARE(action->count(), 1);
        } else if (effect == "recherche") {
            QTRY_VERIFY(f->Recherche1->hasFocus());
        } else if (effect == "stock_null") {
            QCOMPARE(f->Stock_Null->isChecked(), !stockNull);
        } else if (effect == "equivalents") {
            QCOMPARE(f->G2->isVisible(), !g2);
        } else if (effect == "fidelite") {
            QCOMPARE(fidelite, 1);
        } else if (effect == "liste") {
            QCOMPARE(f->secPC->currentIndex(), page == 0 ? 1 : 0);
        } else if (effect == "g2") {
            QTRY_VERIFY(f->G2->view()->hasFocus());
        } else if (effect.startsWith("photo:")) {
            QWidget* photo = nullptr;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->objectName() == "F_Info_Article") photo = t;
            QVERIFY(photo && photo->isVisible());
            QCOMPARE(qvariant_cast<QObject*>(photo->property("D")),
                     effect.endsWith("Article") ? static_cast<QObject*>(f->Article) : f->Operation_Lig);
        } else if (effect.startsWith("article:")) {
            QCOMPARE(articles, QStringList{effect.mid(8)});
        } else {
            QFAIL(qPrintable("unknown effect " + effect));
        }
    }

    // "Grid" keeps a view's layout under the screen's caption and brings it back.
    void gridLayout_data() {
        QTest::addColumn<bool>("lines");
        QTest::newRow("article list") << false;
        QTest::newRow("lines") << true;
    }
    void gridLayout() {
        QFETCH(bool, lines);
        sale(User, -2, 0);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTRY_VERIFY(f->pret());
        ui::Grid* g = lines ? f->G1 : f->GG;
        const QString s = lines ? "1" : "2";
        ui::GridColumn* col = g->columns().at(1);
        QVERIFY(col->isVisible());
        col->setVisible(false);
        f->findChild<QAction*>("Sauvegarder_Grid" + s)->trigger();
        QCOMPARE(c().scalar("SELECT count(*) FROM Sauvgarde_Grid WHERE Forme = :f AND Name_Grid = :n",
                            {{"f", f->windowTitle()}, {"n", g->viewName()}})
                     .toInt(),
                 1);
        col->setVisible(true);
        f->findChild<QAction*>("Restaurer_Grid" + s)->trigger();
        QVERIFY(!col->isVisible());
        QVERIFY(g->view()->actions().contains(f->findChild<QMenu*>("Grid" + s)->menuAction()));
    }

    // A layout another workstation stores for the screen shows at its next showing.
    void layoutStoredElsewhereShowsAtNextShowing_data() {
        QTest::addColumn<bool>("lines");
        QTest::newRow("article list") << false;
        QTest::newRow("lines") << true;
    }
    void layoutStoredElsewhereShowsAtNextShowing() {
        QFETCH(bool, lines);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        ui::Grid* g = lines ? f->G1 : f->GG;
        ui::GridColumn* col = g->column(lines ? "Operation_Lig1Designation" : "G_ArticleDesignation");
        QVERIFY(col->isVisible());
        col->setVisible(false);
        const QString text = g->saveLayout(f->objectName());
        col->setVisible(true);
        // Saved from the other workstation's connection, under this screen's name and caption.
        data::Grid_Save(c(), f->objectName(), f->windowTitle(), g->viewName(), text);
        QVERIFY(col->isVisible());
        QVERIFY(showAgain(f));
        QVERIFY(!col->isVisible());
        QVERIFY(g->view()->horizontalHeader()->isSectionHidden(g->sourceColumn("Designation")));
    }

    // Quick column customisation of the article list and the lines, only with its right,
    // looked at again at each showing.
    void quickCustomisationWithTheRight_data() {
        QTest::addColumn<bool>("right");
        QTest::newRow("with the right") << true;
        QTest::newRow("without") << false;
    }
    void quickCustomisationWithTheRight() {
        QFETCH(bool, right);
        const bool avant = Data1->Columns_Quick;
        const auto remettre = qScopeGuard([avant] { Data1->Columns_Quick = avant; });
        Data1->Columns_Quick = right;
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        for (ui::Grid* g : {f->GG, f->G1})
            QCOMPARE(g->quickCustomizationButton()->isVisible(), right);
        if (right) {
            // The cashier drops the lines' list and hides the brand.
            QTest::mouseClick(f->G1->quickCustomizationButton(), Qt::LeftButton);
            QMenu* m = f->G1->quickCustomizationMenu();
            QTRY_VERIFY(m->isVisible());
            QAction* marque = nullptr;
            for (QAction* a : m->actions())
                if (a->text() == "Marque") marque = a;
            QVERIFY(marque && marque->isChecked());
            QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(marque).center());
            QTRY_VERIFY(!m->isVisible());
            QVERIFY(!f->G1->column("Operation_Lig1Marque")->isVisible());
        }
        Data1->Columns_Quick = !right;
        QVERIFY(showAgain(f));
        for (ui::Grid* g : {f->GG, f->G1})
            QCOMPARE(g->quickCustomizationButton()->isVisible(), !right);
    }

    // Without the right to see purchase prices, neither a stored layout nor the quick
    // customisation shows them.
    void purchasePriceStaysOutWithoutTheRight() {
        const bool avant = Data1->Afficher_Prix_Achat, rapide = Data1->Columns_Quick;
        const auto remettre = qScopeGuard([avant, rapide] {
            Data1->Afficher_Prix_Achat = avant;
            Data1->Columns_Quick = rapide;
        });
        Data1->Afficher_Prix_Achat = false;
        Data1->Columns_Quick = true;
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        // A layout stored by a user who sees them.
        ui::Grid probe(nullptr, "probe");
        probe.view()->setObjectName(f->GG->viewName());
        probe.addColumn("G_ArticleRef", "Ref", "Réf");
        probe.addColumn("G_ArticlePrix_Achat", "Prix_Achat", "Prix Achat");
        data::Grid_Save(c(), f->objectName(), f->windowTitle(), f->GG->viewName(),
                        probe.saveLayout(f->objectName()));
        QVERIFY(showAgain(f));
        for (ui::Grid* g : {f->GG, f->G1}) {
            QVERIFY(!g->columnOfField("Prix_Achat"));
            QVERIFY(g->view()->horizontalHeader()->isSectionHidden(g->sourceColumn("Prix_Achat")));
            QTest::mouseClick(g->quickCustomizationButton(), Qt::LeftButton);
            QTRY_VERIFY(g->quickCustomizationMenu()->isVisible());
            for (QAction* a : g->quickCustomizationMenu()->actions())
                QVERIFY2(a->text() != "Prix Achat", qPrintable(g->objectName()));
            QTest::keyClick(g->quickCustomizationMenu(), Qt::Key_Escape);
            QTRY_VERIFY(!g->quickCustomizationMenu()->isVisible());
        }
    }

    // The counter's tab is named in the language, and its French caption stays its key.
    void tabCaptionFollowsTheLanguage() {
        ui::ChangeLanguage("AR");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        ui::TabArea* pages = m_w->PAGE_PR;
        const int i = pages->indexOfForm(f);
        QCOMPARE(pages->tabText(i), QString("البيع المباشر"));
        QCOMPARE(pages->captionAt(i), TF_Client_Comptoire::TabCaption());
        // The ribbon's command finds the open tab again.
        QCOMPARE(Data1->Afficher("TF_Client_Comptoire", data::TAffichMode::amPage, pages,
                                 TF_Client_Comptoire::TabCaption()),
                 f);
        QCOMPARE(pages->count(), 1);
        ui::ChangeLanguage("FA");
        QCOMPARE(pages->tabText(i), QString("VENTE COMPTOIRE / البيع المباشر"));
        ui::ChangeLanguage("FR");
        QCOMPARE(pages->tabText(i), QString("VENTE COMPTOIRE"));
        QCOMPARE(pages->captions(), QStringList{TF_Client_Comptoire::TabCaption()});
    }

    // Row colours of the lines, the article list and the day's sales.
    void rowStyles() {
        c().exec("UPDATE Article SET Prix_Fixe = 1 WHERE Ref = 'A04'");
        const int ancienne = sale(User, -2, 1);
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        line(n, "A02", "1");
        c().exec("UPDATE Article SET Qte = 0 WHERE Ref = 'A02'");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QCOMPARE(f->Num, n);
        QTRY_VERIFY(f->pret() && f->Article->Active() && f->Article->Locate("Ref", {"A04"}));
        const auto style = [](const char* name) { return ui::sharedGridStyle(QString::fromLatin1(name)); };
        QVERIFY(f->Operation_Lig->Locate("Ref", {"A01"}));
        QCOMPARE(f->G1->RowStyle(f->Operation_Lig->RecNo() - 1), nullptr);
        QVERIFY(f->Operation_Lig->Locate("Ref", {"A02"}));
        QCOMPARE(f->G1->RowStyle(f->Operation_Lig->RecNo() - 1), style("Style_Quantite_Inf"));
        QVERIFY(f->Article->Locate("Ref", {"A04"}));
        QCOMPARE(f->GG->RowStyle(f->Article->RecNo() - 1), style("Style_Prix_Fixe"));
        QVERIFY(f->Article->Locate("Ref", {"A05"}));
        QCOMPARE(f->GG->RowStyle(f->Article->RecNo() - 1), nullptr);
        QTRY_VERIFY(f->Operation_all->Active() && !f->Operation_all->isExecuting());
        QVERIFY(f->Operation_all->Locate("Num", {ancienne}));
        QCOMPARE(f->G_Operation_Grid->RowStyle(f->Operation_all->RecNo() - 1), style("Style_Etat_Valider"));
        QVERIFY(f->Operation_all->Locate("Num", {n}));
        QCOMPARE(f->G_Operation_Grid->RowStyle(f->Operation_all->RecNo() - 1),
                 style("Style_Etat_Non_Valider"));
    }

    // The purchase-price side window follows the grid the cashier enters.
    void sideWindowFollowsTheGrid() {
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        auto* side = qobject_cast<catalogue::TF_Prix_ACHAT*>(ui::createForm("TF_Prix_ACHAT", m_w.get()));
        QVERIFY(side);
        std::unique_ptr<QWidget> garde(side);
        side->setObjectName("F_Prix_ACHAT");
        side->setWindowFlag(Qt::Tool, true);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTRY_VERIFY(f->pret() && f->Article->Active() && f->Article->RecordCount() > 0);
        f->G1->view()->setFocus();
        QTRY_COMPARE(side->D(), f->Operation_Lig);
        QCOMPARE(side->champQte(), QString("Qte_Stock"));
        f->GG->view()->setFocus();
        QTRY_COMPARE(side->D(), f->Article);
        QCOMPARE(side->champQte(), QString("Qte"));
    }

    // Ctrl+P shows the article's photo, which then takes the keys: Escape closes it and the
    // sale has them back; its button closes it; closing the counter's tab closes it too.
    void photoWindow_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Echap") << "Echap";
        QTest::newRow("Fermer") << "Fermer";
        QTest::newRow("onglet ferme") << "onglet";
    }
    void photoWindow() {
        QFETCH(QString, how);
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTRY_VERIFY(f->Article->Active() && f->Article->RecordCount() > 0);
        f->GG->view()->setFocus();
        QTRY_VERIFY(f->GG->view()->hasFocus());
        QTest::keyClick(f->GG->view(), Qt::Key_P, Qt::ControlModifier);
        QPointer<QWidget> photo;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == "F_Info_Article") photo = t;
        QVERIFY(photo);
        QTRY_VERIFY(photo->isVisible());
        QCOMPARE(qvariant_cast<QObject*>(photo->property("D")), f->Article);
        auto* fermer = photo->findChild<QPushButton*>("B_Fermer");
        QVERIFY(fermer && fermer->isVisible());
        if (how == "Echap") {
            // The cashier goes back to the sale, then asks for the photo again.
            m_w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
            f->GG->view()->setFocus();
            QTRY_VERIFY(f->GG->view()->hasFocus());
            QTest::keyClick(f->GG->view(), Qt::Key_P, Qt::ControlModifier);
            QVERIFY(photo->isVisible());
            // The key goes where the focus is, as the user's does.
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == photo);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!photo->isVisible());
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == m_w.get());
        } else if (how == "Fermer") {
            test::screenshot(photo, "photo_article_FR");
            ui::ChangeLanguage("AR");
            test::screenshot(photo, "photo_article_AR");
            ui::ChangeLanguage("FR");
            QTest::mouseClick(fermer, Qt::LeftButton);
            QVERIFY(!photo->isVisible());
        } else {
            QPointer<TF_Client_Comptoire> ferme(f);
            QCOMPARE(closeAll(), 1);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!ferme);
            QVERIFY(photo && !photo->isVisible());
        }
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        ui::ChangeLanguage(lang);
        const int n = sale(User, -2, 0);
        line(n, "A01", "2");
        line(n, "A02", "1");
        line(n, "A03", "3");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QCOMPARE(f->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(f->Operation_Lig->RecordCount(), 3);
        QTRY_VERIFY(f->Article->Active() && f->Article->RecordCount() > 0);
        const bool ar = lang == "AR";
        QCOMPARE(f->B_Fidelite_Vente->text(), ar ? QString("الوفاء (Ctrl+F)") : QString("Fidélité (Ctrl+F)"));
        QCOMPARE(f->Valider->text(), ar ? QString("تأكيد (F12)") : QString("Valider (F12)"));
        QCOMPARE(f->secPC->tabText(1), ar ? QString("قائمة المبيعات") : QString("Liste Vente"));
        QCOMPARE(f->G1->column("Operation_Lig1Designation")->caption(),
                 ar ? QString("التسمية") : QString("Désignation"));
        QTest::qWait(50); // the posted layouts and paints run first: no check may fall in meanwhile
        test::screenshot(m_w.get(), QString("comptoir_%1").arg(lang));
    }
};

KORVEL_TEST_MAIN(TestClientComptoireEcran)
#include "tst_client_comptoire_ecran.moc"
