// The counter sale on the real server and real widgets: which sale is open, the
// checks before validation, the cells typed and checked, the validation and the next
// sale, the empty sale left at closing, and the loyalty card.
#include "tests/documents/ComptoirFixture.h"
#include "tests/support/AppTestMain.h"

class TestClientComptoire : public QObject, ComptoirFixture {
    Q_OBJECT

private slots:
    void initTestCase() { initCase(); }
    // These cases call the sale's rules alone, on the test's connection.
    void init() {
        static const QSet<QByteArray> noWindow = {"openSale", "nextSale", "priceColumn", "checks"};
        initSale(!noWindow.contains(QTest::currentTestFunction()));
    }
    void cleanup() { cleanupSale(); }

    // The open sale is the user's of the server's day, whatever client it took.
    void openSale_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("valide");
        QTest::addColumn<QString>("date");
        QTest::addColumn<bool>("reused");
        QTest::addColumn<int>("codeAfter");
        QTest::newRow("today's counter sale") << User << -2 << 0 << "localtimestamp" << true << -2;
        QTest::newRow("taken by a card holder: reopened, the card kept")
            << User << 7 << 0 << "localtimestamp" << true << 7;
        QTest::newRow("card since deactivated: back on the counter")
            << User << 8 << 0 << "localtimestamp" << true << -2;
        QTest::newRow("another user's") << "AUTRE" << -2 << 0 << "localtimestamp" << false << -2;
        QTest::newRow("yesterday's by the server's clock")
            << User << -2 << 0 << "localtimestamp - interval '1 day'" << false << -2;
        QTest::newRow("validated") << User << -2 << 1 << "localtimestamp" << false << -2;
        QTest::newRow("an invoice of the editor for a client without a card")
            << User << 9 << 0 << "localtimestamp" << false << -2;
    }
    void openSale() {
        QFETCH(QString, user);
        QFETCH(int, code);
        QFETCH(int, valide);
        QFETCH(QString, date);
        QFETCH(bool, reused);
        QFETCH(int, codeAfter);
        const int existing = sale(user, code, valide, date);
        TVenteComptoir v(c());
        int created = 0;
        const int num = v.Ouvrir(
            User, [&] { return created = sale(User, 0, 0); }, true);
        QCOMPARE(num == existing, reused);
        QCOMPARE(created != 0, !reused);
        QCOMPARE(
            c().scalar("SELECT Code FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", num}})
                .toInt(),
            codeAfter);
        // Dated by the server, today.
        QVERIFY(
            c().scalar("SELECT Date_Op::date = current_date FROM Operation WHERE F_C = 'C' AND Op = 'F' AND "
                       "Num = :n",
                       {{"n", num}})
                .toBool());
        if (valide)
            QCOMPARE(c().scalar("SELECT Code FROM Operation WHERE Op = 'F' AND Num = :n", {{"n", existing}})
                         .toInt(),
                     -2);
    }

    // After a validation the next sale is the newest waiting one of any day, always on the counter.
    void nextSale() {
        const int old = sale(User, 7, 0, "localtimestamp - interval '3 day'");
        const int older = sale(User, -2, 0, "localtimestamp - interval '5 day'");
        TVenteComptoir v(c());
        int created = 0;
        QCOMPARE(v.Suivante(User, [&] { return created = sale(User, 0, 0); }), old);
        QCOMPARE(created, 0);
        QCOMPARE(c().scalar("SELECT Code FROM Operation WHERE Op = 'F' AND Num = :n", {{"n", old}}).toInt(),
                 -2);
        c().exec("DELETE FROM Operation WHERE Num IN (:a, :b) AND Op = 'F'", {{"a", old}, {"b", older}});
        const int n = v.Suivante(User, [&] { return created = sale(User, 0, 0); });
        QCOMPARE(n, created);
    }

    void priceColumn_data() {
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<QString>("column");
        QTest::newRow("Prix_03") << "Prix_03"
                                 << "Prix_03";
        QTest::newRow("prix_4, blanks around") << "  prix_4 "
                                               << "Prix_04";
        QTest::newRow("Prix_10") << "Prix_10"
                                 << "Prix_10";
        QTest::newRow("Prix_11 names no column") << "Prix_11"
                                                 << "";
        QTest::newRow("a word") << "GROS"
                                << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void priceColumn() {
        QFETCH(QString, categorie);
        QFETCH(QString, column);
        c().exec("UPDATE Fournisseur_Client SET Categorie = :c WHERE F_C = 'C' AND Code = -2",
                 {{"c", categorie}});
        TVenteComptoir v(c());
        if (!column.isEmpty()) {
            QCOMPARE(v.ColonnePrix(), column);
            return;
        }
        try {
            v.ColonnePrix();
            QFAIL("no error");
        } catch (const db::DbError& e) {
            QVERIFY2(e.message().contains("ne désigne aucune colonne de prix"), qPrintable(e.message()));
            QVERIFY(e.message().contains(categorie.trimmed()));
        }
    }

    void checks_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("refus");
        QTest::addColumn<QString>("ref");
        QTest::addColumn<QString>("message");
        QTest::newRow("no line") << QStringList{} << int(RefusComptoir::SansLigne) << ""
                                 << "";
        QTest::newRow("quantity 0 on a line")
            << QStringList{"A01 2", "A02 0"} << int(RefusComptoir::QteInvalide) << "A02"
            << "Validation refusée : quantité nulle ou négative sur l'article A02";
        QTest::newRow("more than the stock")
            << QStringList{"A01 2", "A03 101"} << int(RefusComptoir::QteStock) << "A03"
            << "Erreur Qte";
        QTest::newRow("fine") << QStringList{"A01 2", "A03 100"} << int(RefusComptoir::Aucun) << ""
                              << "";
    }
    void checks() {
        QFETCH(QStringList, lines);
        QFETCH(int, refus);
        QFETCH(QString, ref);
        QFETCH(QString, message);
        const int n = sale(User, -2, 0);
        for (const QString& l : lines)
            line(n, l.section(' ', 0, 0), l.section(' ', 1, 1));
        const VerificationComptoir v = TVenteComptoir(c()).Verifier(n, false);
        QCOMPARE(int(v.refus), refus);
        QCOMPARE(v.ref, ref);
        QCOMPARE(v.message, message);
    }

    // Quick entry leaves the promised quantity out of the lines, never out of the check of
    // a typed quantity: another workstation's open sale holds 95 of the 100 in stock.
    void promisedQuantity_data() {
        QTest::addColumn<bool>("rapide");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shownPromised");
        QTest::newRow("quick, beyond what is left") << true << "10"
                                                    << "1"
                                                    << "0";
        QTest::newRow("quick, within") << true << "5"
                                       << "5"
                                       << "0";
        QTest::newRow("full, beyond what is left") << false << "10"
                                                   << "1"
                                                   << "96";
        QTest::newRow("full, within") << false << "5"
                                      << "5"
                                      << "100";
    }
    void promisedQuantity() {
        QFETCH(bool, rapide);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, shownPromised);
        line(sale("AUTRE", -2, 0), "A01", "95");
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QCOMPARE(f->Num, n);
        QVERIFY(f->Rapide2->isChecked());
        if (!rapide) {
            QTest::mouseClick(f->Rapide2, Qt::LeftButton, {}, QPoint(8, f->Rapide2->height() / 2));
            QVERIFY(!f->Rapide2->isChecked());
        }
        QTRY_VERIFY(f->pret());
        QVERIFY(f->Operation_Lig->Locate("Ref", {"A01"}));
        typeQuantity(f, typed);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(serverLines(n), QStringList({QString("A01/ %1 x 21.00 s0").arg(stored)}));
        QTRY_VERIFY(f->pret() && !f->Operation_Lig->isExecuting());
        QVERIFY(f->Operation_Lig->Locate("Ref", {"A01"}));
        QCOMPARE(f->Operation_Lig->FieldByName("Qte_Non_Valide")->AsMoney().toPlainString(), shownPromised);
    }

    // A quantity-break price takes over as the scans reach its range.
    void breakPriceOnScans() {
        c().exec("INSERT INTO Article_Prix_Qte (Ref, Num, Qte_Min, Qte_Max, Prix_Vente) VALUES ('A01', 1, 3, "
                 "4, 18.5)");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        const int num = f->Num;
        QTest::mouseClick(f->Code_Barre, Qt::LeftButton);
        QVERIFY(f->Code_Barre->isChecked());
        QSignalSpy done(f, &TF_Client_Comptoire::scansTermines);
        const QStringList expected = {"A01/ 1 x 21.00 s0", "A01/ 2 x 21.00 s0", "A01/ 3 x 18.50 s0",
                                      "A01/ 4 x 18.50 s0"};
        for (const QString& e : expected) {
            const int before = done.count();
            QTest::keyClicks(f->Recherche1, "6130000001");
            QTest::keyClick(f->Recherche1, Qt::Key_Return);
            QTRY_VERIFY(done.count() > before && f->pret());
            QCOMPARE(serverLines(num), QStringList({e}));
        }
    }

    // A typed quantity that brings the stock to its minimum offers an order, unless a
    // supplier order already holds the article.
    void reorderProposal_data() {
        QTest::addColumn<bool>("ordered");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("offered");
        QTest::newRow("down to the minimum") << false << "10" << true;
        QTest::newRow("above the minimum") << false << "5" << false;
        QTest::newRow("already on a supplier order") << true << "10" << false;
    }
    void reorderProposal() {
        QFETCH(bool, ordered);
        QFETCH(QString, typed);
        QFETCH(bool, offered);
        c().exec("UPDATE Article SET Qte_Min = 90 WHERE Ref = 'A01'");
        c().exec("UPDATE Societe_Parametres SET Commande_Auto = 1");
        Data1->Societe_Parametres->Refresh();
        if (ordered) {
            const int cmd = c().scalar("SELECT Insert_Operation('F', 'C', :u)", {{"u", User}}).toInt();
            c().exec(
                "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Stocker) "
                "VALUES ('F', 'C', :n, -1, 'A01', 20, 11, 0)",
                {{"n", cmd}});
        }
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(f->Operation_Lig->Locate("Ref", {"A01"}));
        QString shown;
        test::SurModal fermer(test::SurModal::UneFoisParFenetre, [&shown](QWidget* w) {
            shown = w->objectName();
            w->close();
            return true;
        });
        typeQuantity(f, typed);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(serverLines(n), QStringList({QString("A01/ %1 x 21.00 s0").arg(typed)}));
        // Not in the middle of the sale, where it would take the scanner's keys: once it is validated.
        QCOMPARE(shown, QString());
        QSignalSpy next(f, &TF_Client_Comptoire::venteOuverte);
        QTest::keyClick(f->Recherche1, Qt::Key_F12);
        QTRY_VERIFY_WITH_TIMEOUT(next.count() > 0 && f->pret(), 20000);
        if (offered)
            QTRY_COMPARE(shown, QString("F_Commande_Qte_Min"));
        else
            QCOMPARE(shown, QString());
    }

    // Prices typed down the lines: Down leaves a price for the next line's, and past the
    // last line the search box takes over; a price at the purchase price is refused.
    void pricesDownTheLines() {
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        line(n, "A02", "1");
        line(n, "A03", "1");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTableView* v = f->G1->view();
        const auto editeur = [v] {
            return v->viewport()->findChild<QLineEdit*>("Operation_Lig1Prix_Vente_Editeur");
        };
        const auto prix = [this, n](const char* ref) {
            return c()
                .scalar(
                    "SELECT Prix_Vente::numeric(10,2)::text FROM Operation_Lig WHERE Op = 'F' AND Num = :n "
                    "AND Ref = :r",
                    {{"n", n}, {"r", ref}})
                .toString();
        };
        const QModelIndex first = v->model()->index(0, f->G1->sourceColumn("Prix_Vente"));
        v->setFocus();
        v->setCurrentIndex(first);
        v->edit(first);
        const QList<std::pair<const char*, QString>> typed = {{"A01", "30"}, {"A02", "40"}, {"A03", "50"}};
        for (int i = 0; i < typed.size(); ++i) {
            QTRY_VERIFY(editeur() && editeur()->hasFocus() && f->G1->currentRow() == i);
            editeur()->selectAll();
            QTest::keyClicks(editeur(), typed[i].second);
            QTest::keyClick(editeur(), Qt::Key_Down);
            QTRY_COMPARE(prix(typed[i].first), typed[i].second + ".00");
        }
        QTRY_VERIFY(f->Recherche1->hasFocus());
        QVERIFY(!editeur());

        // At the purchase price: refused, and the same cell open again.
        const QModelIndex second = v->model()->index(1, f->G1->sourceColumn("Prix_Vente"));
        v->setFocus();
        v->setCurrentIndex(second);
        v->edit(second);
        QTRY_VERIFY(editeur());
        editeur()->selectAll();
        QTest::keyClicks(editeur(), "12");
        QTest::keyClick(editeur(), Qt::Key_Return);
        QTRY_COMPARE(prix("A02"), QString("12.00"));
        QTRY_VERIFY(editeur() && editeur()->hasFocus() && f->G1->currentRow() == 1);
    }

    // The line's number cells as they are typed by hand: letters never enter, the point and
    // the comma both separate the decimals; a number no amount holds, alone or in the line's
    // total, is named in French, the line keeps its values and the cell opens again.
    void cellNumbersAsTyped_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("saved"); // empty: refused
        QTest::newRow("Qte letters and comma") << "Qte"
                                               << "Qte"
                                               << "1a2,5b"
                                               << "12,5"
                                               << "12.5";
        QTest::newRow("Qte point") << "Qte"
                                   << "Qte"
                                   << "3.75"
                                   << "3.75"
                                   << "3.75";
        QTest::newRow("Qte too large") << "Qte"
                                       << "Qte"
                                       << "9999999999999999"
                                       << "9999999999999999"
                                       << "";
        QTest::newRow("Qte whose total is too large") << "Qte"
                                                      << "Qte"
                                                      << "500000000000000"
                                                      << "500000000000000"
                                                      << "";
        QTest::newRow("price letters and comma") << "Prix_Vente"
                                                 << "Prix Vente"
                                                 << "3x0,5"
                                                 << "30,5"
                                                 << "30.5";
        QTest::newRow("price point") << "Prix_Vente"
                                     << "Prix Vente"
                                     << "27.25"
                                     << "27.25"
                                     << "27.25";
        QTest::newRow("price too large") << "Prix_Vente"
                                         << "Prix Vente"
                                         << "9999999999999999"
                                         << "9999999999999999"
                                         << "";
        QTest::newRow("price whose total is too large") << "Prix_Vente"
                                                        << "Prix Vente"
                                                        << "500000000000000"
                                                        << "500000000000000"
                                                        << "";
    }
    void cellNumbersAsTyped() {
        QFETCH(QString, column);
        QFETCH(QString, caption);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, saved);
        const int n = sale(User, -2, 0);
        line(n, "A01", "2");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(f->Operation_Lig->Locate("Ref", {"A01"}));
        QTableView* v = f->G1->view();
        const QString nom = "Operation_Lig1" + column + "_Editeur";
        const auto editeur = [v, nom] { return v->viewport()->findChild<QLineEdit*>(nom); };
        const QModelIndex idx = v->model()->index(f->G1->shownRowOfDataset(f->Operation_Lig->RecNo() - 1),
                                                  f->G1->sourceColumn(column));
        v->setFocus();
        v->setCurrentIndex(idx);
        v->edit(idx);
        QTRY_VERIFY(editeur() && editeur()->hasFocus());
        editeur()->selectAll();
        // Typed by a person: the scanner lets the keys through.
        QTest::keyClicks(editeur(), typed, Qt::NoModifier, ui::ScannerInput::kMaxGapMs * 3);
        QTRY_COMPARE(editeur()->text(), shown);
        const auto valeurs = [this, n] {
            return c()
                .scalar("SELECT Qte::text || ' x ' || Prix_Vente::text FROM Operation_Lig WHERE Op = 'F' AND "
                        "Num = :n AND Ref = 'A01'",
                        {{"n", n}})
                .toString();
        };
        test::BoxWatcher boxes;
        QSignalSpy ecrit(f, &TF_Client_Comptoire::venteChangee);
        QTest::keyClick(editeur(), Qt::Key_Return);
        if (!saved.isEmpty()) {
            QTRY_COMPARE(ecrit.count(), 1);
            const QString attendu = column == "Qte" ? Money::parse(saved).toString() + " x 21.0000"
                                                    : "2.0000 x " + Money::parse(saved).toString();
            QTRY_COMPARE(valeurs(), attendu);
            QCOMPARE(boxes.count, 0);
            return;
        }
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, "Le nombre saisi dans « " + caption + " » est trop grand : " + typed);
        QCOMPARE(valeurs(), QString("2.0000 x 21.0000"));
        QCOMPARE(ecrit.count(), 0);
        // The cell open again, to take the focus back once the box has gone.
        QTRY_VERIFY(editeur() && f->window()->focusWidget() == editeur());
        QCOMPARE(f->Operation_Lig->FieldByName(column)->AsMoney(),
                 column == "Qte" ? Money::fromInt(2) : Money::fromInt(21));
    }

    // Validation refusals on the window: nothing moves, the sale stays open.
    void refusedValidation_data() {
        QTest::addColumn<QString>("qte");
        QTest::addColumn<QString>("message");
        QTest::newRow("quantity 0") << "0"
                                    << "Validation refusée : quantité nulle ou négative sur l'article A01";
        QTest::newRow("above the stock") << "150"
                                         << "Erreur Qte";
    }
    void refusedValidation() {
        QFETCH(QString, qte);
        QFETCH(QString, message);
        const int n = sale(User, -2, 0);
        line(n, "A01", qte);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QCOMPARE(f->Num, n);
        test::BoxWatcher boxes;
        QTest::keyClick(f->Recherche1, Qt::Key_F12);
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, message);
        QCOMPARE(c().scalar("SELECT Valide FROM Operation WHERE Op = 'F' AND Num = :n", {{"n", n}}).toInt(),
                 0);
        QCOMPARE(f->Num, n);
        QCOMPARE(f->Operation_Lig->FieldByName("Ref")->AsString(), QString("A01"));
    }

    // F12 on a validated sale opened from the list takes it back only as the editor allows:
    // the right to modify documents, and within the company's days unless beyond is allowed.
    void takeBackFromTheList_data() {
        QTest::addColumn<bool>("modifier");
        QTest::addColumn<int>("horsLimite");
        QTest::addColumn<int>("age");
        QTest::addColumn<int>("valideAfter");
        QTest::addColumn<QString>("message");
        const QString hors = "Vous n'êtes pas autorisé de Modifier cette Facture contacter L'administrateur";
        QTest::newRow("with the right, today") << true << 0 << 0 << 0 << "";
        QTest::newRow("without the right") << false << 0 << 0 << 1 << "";
        QTest::newRow("with the right, past the days") << true << 0 << 20 << 1 << hors;
        QTest::newRow("past the days, allowed beyond") << true << 1 << 20 << 0 << "";
    }
    void takeBackFromTheList() {
        QFETCH(bool, modifier);
        QFETCH(int, horsLimite);
        QFETCH(int, age);
        QFETCH(int, valideAfter);
        QFETCH(QString, message);
        c().exec("UPDATE Societe_Parametres SET nombre_jour_modifier = 16");
        const int n = sale(User, -2, 1, QString("localtimestamp - interval '%1 days'").arg(age));
        QCOMPARE(c().scalar("SELECT Valide FROM Operation WHERE Op = 'F' AND Num = :n", {{"n", n}}).toInt(),
                 1);
        Data1->Modifier_Operation = modifier;
        Data1->Modifier_Operation_hore_limite = horsLimite;
        const auto droits = qScopeGuard([] {
            Data1->Modifier_Operation = false;
            Data1->Modifier_Operation_hore_limite = 0;
        });
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(f->Num != n);
        QTest::keyClick(f->Recherche1, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(f->secPC->currentWidget(), f->Liste_Vente);
        f->D1->setDateTime(f->D1->dateTime().addDays(-30));
        QTest::mouseClick(f->OK, Qt::LeftButton);
        QTRY_VERIFY(f->Operation_all->Active() && !f->Operation_all->isExecuting() &&
                    f->Operation_all->Locate("Num", {n}));
        QTableView* v = f->G_Operation_Grid->view();
        const QRect cell = v->visualRect(v->model()->index(f->Operation_all->RecNo() - 1, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_VERIFY(f->Num == n && f->pret());
        QCOMPARE(f->secPC->currentWidget(), f->Vente);
        test::BoxWatcher boxes;
        QTest::keyClick(f->Recherche1, Qt::Key_F12);
        QTRY_VERIFY(f->pret());
        if (!message.isEmpty()) QTRY_COMPARE(boxes.text, message);
        QCOMPARE(c().scalar("SELECT Valide FROM Operation WHERE Op = 'F' AND Num = :n", {{"n", n}}).toInt(),
                 valideAfter);
        // Taken back or not, the same sale stays on the screen.
        QCOMPARE(f->Num, n);
    }

    // Closing the screen deletes an empty open sale and keeps one with lines.
    void closing_data() {
        QTest::addColumn<bool>("withLine");
        QTest::newRow("empty: deleted") << false;
        QTest::newRow("with a line: kept") << true;
    }
    void closing() {
        QFETCH(bool, withLine);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        const int n = f->Num;
        if (withLine) line(n, "A01", "1");
        QPointer<TF_Client_Comptoire> ferme(f);
        QCOMPARE(closeAll(), 1);
        // The tab's page goes with the next deferred deletions.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ferme);
        QCOMPARE(
            c().scalar("SELECT count(*) FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n", {{"n", n}})
                .toInt(),
            withLine ? 1 : 0);
    }

    // The card goes before validation; on an open sale the loyalty window opens.
    void loyaltyButton() {
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        data::ValiderDocument(c(), "C", "F", n);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(f->Num != n);
        QCOMPARE(f->B_Fidelite_Vente->text(), QString("Fidélité (Ctrl+F)"));
        // An open sale: Ctrl+F opens the sale's card window.
        bool seen = false;
        {
            test::SurModal ferme(test::SurModal::UneFoisParFenetre, [&](QWidget* w) {
                if (w->windowTitle() != "Carte de fidélité") return false;
                seen = true;
                QMetaObject::invokeMethod(static_cast<QDialog*>(w), "reject", Qt::QueuedConnection);
                return true;
            });
            QTest::keyClick(f->Recherche1, Qt::Key_F, Qt::ControlModifier);
        }
        QVERIFY(seen);
        // The validated one from the list refuses the card.
        QTRY_VERIFY(f->Operation_all->Active() && f->Operation_all->Locate("Num", {n}));
        QSignalSpy reopened(f, &TF_Client_Comptoire::venteOuverte);
        f->G_OperationDblClick();
        QTRY_VERIFY(reopened.count() > 0 && f->pret());
        test::BoxWatcher boxes;
        QTest::mouseClick(f->B_Fidelite_Vente, Qt::LeftButton);
        QTRY_COMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, QString("La carte se passe avant la validation de la vente."));
    }

    // A card holder's sale printed on the stored ticket: the card's balance and the
    // discount show once, in the ticket's own place for them.
    void loyaltyTicket() {
        c().exec("INSERT INTO Operation (F_C, Op, Code, Versement, Valide, Date_Op) VALUES ('C', 'V', 7, "
                 "20000, 1, localtimestamp)");
        const int n = sale(User, 7, 0);
        line(n, "A20", "5");
        c().exec("SELECT P_Fidelite_Utiliser(:n, 100)", {{"n", n}});
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QCOMPARE(f->Num, n);
        Data1->Sortie_PDF = true;
        const QString pdf = QDir(os::dataFolder("captures")).filePath("rapport_direct.pdf");
        QFile::remove(pdf);
        {
            test::SurModal accepte(test::SurModal::UneFoisParFenetre, [](QWidget* w) {
                if (w->objectName() != "F_Ticket") return false;
                QMetaObject::invokeMethod(static_cast<QDialog*>(w), "accept", Qt::QueuedConnection);
                return true;
            });
            QTest::mouseClick(f->B_Ticket, Qt::LeftButton);
        }
        Data1->Sortie_PDF = false;
        QVERIFY(QFile::exists(pdf));
        const QString text = pdfText(pdf);
        QFile::remove(pdf);
        QCOMPARE(text.count("Carte 2900000007 : 100 points (100.00 DA)"), 1);
        QCOMPARE(text.count("Remise fidélité : 100.00 DA (100 points)"), 1);
    }

    // The editor's sale invoice: the same card button, and its loyalty check before validation.
    void editorLoyalty_data() {
        QTest::addColumn<bool>("validated");
        QTest::addColumn<QString>("message");
        QTest::newRow("validated: the card comes first")
            << true << "La carte se passe avant la validation de la facture.";
        QTest::newRow("a discount above the total refuses the validation")
            << false << "La remise de fidélité dépasse le montant de la vente : annulez-la puis refaites-la.";
    }
    void editorLoyalty() {
        QFETCH(bool, validated);
        QFETCH(QString, message);
        const int n = sale(User, 7, 0);
        line(n, "A01", "1");
        if (validated)
            data::ValiderDocument(c(), "C", "F", n);
        else
            c().exec("INSERT INTO Fidelite_Utilisation (Num, Code, Points, Montant) VALUES (:n, 7, 100, 500)",
                     {{"n", n}});
        TF_Operation::Ouvrir("C", "F", n);
        const int i = m_w->PAGE_PR->indexOfCaption(TF_Operation::TabCaption("C", "F", n));
        QVERIFY(i >= 0);
        auto* f = qobject_cast<TF_Operation*>(m_w->PAGE_PR->formAt(i));
        QVERIFY(f);
        QTRY_VERIFY(f->Operation->Active() && !f->Operation->isExecuting() && f->Operation_Lig->Active() &&
                    !f->Operation_Lig->isExecuting());
        QVERIFY(f->B_Fidelite_Vente);
        QCOMPARE(f->B_Fidelite_Vente->text(), QString("Fidélité (Ctrl+F)"));
        test::BoxWatcher boxes;
        if (validated)
            QTest::mouseClick(f->B_Fidelite_Vente, Qt::LeftButton);
        else
            f->ValiderClick();
        QTRY_VERIFY(boxes.count >= 1);
        QCOMPARE(boxes.text, message);
        QCOMPARE(c().scalar("SELECT Valide FROM Operation WHERE Op = 'F' AND Num = :n", {{"n", n}}).toInt(),
                 validated ? 1 : 0);
    }
};

KORVEL_TEST_MAIN(TestClientComptoire)
#include "tst_client_comptoire.moc"
