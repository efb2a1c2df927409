// The counter sale's article side on the real server and real widgets: the search
// and its row limit, a sale typed by a barcode scanner with lots, paid, validated and
// printed as a ticket, many codes scanned at once, the lots and the equivalents.
#include "tests/documents/ComptoirFixture.h"
#include "tests/support/AppTestMain.h"

class TestClientComptoireRecherche : public QObject, ComptoirFixture {
    Q_OBJECT

private slots:
    void initTestCase() { initCase(); }
    void init() { initSale(); }
    void cleanup() { cleanupSale(); }

    // The equivalents of the article under the cursor: those in stock unless "Stock Null"
    // is ticked; a search that finds nothing in stock offers the articles whose equivalent is.
    void equivalents_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("stockNull");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("equivalents");
        QTest::newRow("in stock") << "ARTICLE 1" << false << "A01"
                                  << "A01 A05";
        QTest::newRow("with those without stock") << "ARTICLE 1" << true << "A01"
                                                  << "A01 A05 A07";
        QTest::newRow("none in stock: by their equivalent") << "POMPE" << false << "A07"
                                                            << "A01 A05";
        QTest::newRow("an article without equivalent") << "ARTICLE 20" << false << "A20"
                                                       << "";
    }
    void equivalents() {
        QFETCH(QString, search);
        QFETCH(bool, stockNull);
        QFETCH(QString, current);
        QFETCH(QString, equivalents);
        c().exec("UPDATE Article SET Ref_OR = 'OR1' WHERE Ref IN ('A01', 'A05', 'A07')");
        c().exec("UPDATE Article SET Qte = 0, Designation = 'POMPE SPECIALE' WHERE Ref = 'A07'");
        c().exec("UPDATE Societe_Parametres SET OCR = '1'");
        Data1->G2_Ref_OR = true;
        const auto garde = qScopeGuard([] { Data1->G2_Ref_OR = false; });
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(!f->G2->isHidden());
        if (stockNull)
            QTest::mouseClick(f->Stock_Null, Qt::LeftButton, {}, QPoint(6, f->Stock_Null->height() / 2));
        QCOMPARE(f->Stock_Null->isChecked(), stockNull);
        QTest::keyClicks(f->Recherche1, search);
        const auto refs = [](db::Dataset* d) {
            QStringList l;
            if (d->Active())
                for (int i = 0; i < d->RecordCount(); ++i)
                    l << d->valueAt(i, d->FieldByName("Ref")->index()).toString();
            l.sort();
            return l.join(' ');
        };
        // The list stands on its first row once the search is over.
        QTRY_VERIFY(f->pret() && f->Article->Active() && !f->Article->IsEmpty() &&
                    f->Article->FieldByName("Ref")->AsString() == current);
        QTRY_VERIFY(f->pret());
        QCOMPARE(refs(f->Article_OR), equivalents);
        if (equivalents.isEmpty()) return;
        // A double click on an equivalent in stock puts it on the sale.
        QVERIFY(f->Article_OR->Locate("Ref", {"A05"}));
        QTableView* v = f->G2->view();
        const QRect cell =
            v->visualRect(v->model()->index(f->G2->shownRowOfDataset(f->Article_OR->RecNo() - 1), 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_COMPARE(serverLines(f->Num), QStringList({"A05/ 0 x 25.00 s0"}));
    }

    // The article list shows only the families the user may see, and looks for the words in
    // the columns the company's equivalents option leaves in.
    void searchFiltersAndColumns_data() {
        QTest::addColumn<QString>("filtre");
        QTest::addColumn<QString>("ocr");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("list");
        QTest::newRow("the user's families") << "Famille='FREINS'"
                                             << "1"
                                             << "ARTICLE"
                                             << "A01 A02";
        QTest::newRow("every family") << ""
                                      << "1"
                                      << "ARTICLE 2"
                                      << "A02 A12 A20";
        QTest::newRow("barcodes searched") << ""
                                           << "1"
                                           << "ARTICLE 6130000005"
                                           << "A05";
        QTest::newRow("barcodes left out") << ""
                                           << "0"
                                           << "ARTICLE 6130000005"
                                           << "";
    }
    void searchFiltersAndColumns() {
        QFETCH(QString, filtre);
        QFETCH(QString, ocr);
        QFETCH(QString, search);
        QFETCH(QString, list);
        c().exec(
            "UPDATE Article SET Famille = CASE WHEN Ref IN ('A01', 'A02') THEN 'FREINS' ELSE 'FILTRES' END");
        c().exec("UPDATE Societe_Parametres SET OCR = :o", {{"o", ocr}});
        Data1->Filter_Article_user = filtre;
        const auto garde = qScopeGuard([] { Data1->Filter_Article_user.clear(); });
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTest::keyClicks(f->Recherche1, search);
        QTRY_VERIFY(f->pret());
        QStringList got;
        for (int i = 0; i < f->Article->RecordCount(); ++i)
            got << f->Article->valueAt(i, f->Article->FieldByName("Ref")->index()).toString();
        got.sort();
        QCOMPARE(got.join(' '), list);
    }

    // The row limit typed by the cashier reads the list again; past the last line, Down
    // goes to the article list.
    void rowLimitAndKeys() {
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        line(n, "A02", "1");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTRY_VERIFY(f->Article->Active() && !f->Article->isExecuting() && f->Article->RecordCount() == 20);
        f->Top_Ligne->setFocus();
        f->Top_Ligne->selectAll();
        QTest::keyClicks(f->Top_Ligne, "5");
        QTRY_VERIFY(f->pret() && f->Article->RecordCount() == 5);
        QTest::keyClick(f->Top_Ligne, Qt::Key_Backspace);
        QCOMPARE(f->Top_Ligne->text(), QString("0"));
        QTRY_VERIFY(f->pret() && f->Article->RecordCount() == 20);
        QTest::keyClicks(f->Top_Ligne, "12");
        QTRY_VERIFY(f->pret() && f->Article->RecordCount() == 12);

        QTableView* v = f->G1->view();
        v->setFocus();
        v->setCurrentIndex(v->model()->index(0, f->G1->sourceColumn("Ref")));
        QTest::keyClick(v, Qt::Key_Down);
        QVERIFY(v->hasFocus());
        QCOMPARE(f->G1->currentRow(), 1);
        QTest::keyClick(v, Qt::Key_Down);
        QVERIFY(f->GG->view()->hasFocus());
    }

    // A cashier's sale at scanner speed: 20 articles, two of them with lots, one of
    // those scanned twice, then paid, validated, printed, and the next sale ready.
    void scannerSale() {
        setLotMode(true);
        // Two lot articles: the first lot of L1 holds one piece only.
        article("L1", "SIROP LOT", 0, "5", "9", "6139000001");
        article("L2", "VACCIN LOT", 0, "7", "12", "6139000002");
        lot("L1", "LA", "2027-01-31", 1, "5");
        lot("L1", "LB", "2028-06-30", 10, "5");
        lot("L2", "LC", "2027-03-31", 4, "7");
        c().exec("DELETE FROM Article WHERE Ref IN ('A19', 'A20')");
        Data1->Societe_Parametres->Refresh();
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(f->modeLots());
        const int num = f->Num;
        QVERIFY(num > 0);
        QVERIFY(f->G_Lot->isVisible());
        QTest::mouseClick(f->Code_Barre, Qt::LeftButton);
        QVERIFY(f->Code_Barre->isChecked());
        test::BoxWatcher boxes;
        QSignalSpy done(f, &TF_Client_Comptoire::scansTermines);
        QStringList codes;
        for (int i = 1; i <= 18; ++i)
            codes << QString("61300000%1").arg(i, 2, 10, QLatin1Char('0'));
        codes << "6139000001"
              << "6139000002"
              << "6139000001";
        // The scanner types each code and Enter without waiting for the screen.
        for (const QString& cb : codes) {
            QTest::keyClicks(f->Recherche1, cb);
            QTest::keyClick(f->Recherche1, Qt::Key_Return);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(done.count() > 0 && f->pret(), qPrintable(boxes.text), 30000);
        QCOMPARE(boxes.count, 0);
        QCOMPARE(f->Recherche1->text(), QString());
        QStringList expected;
        for (int i = 1; i <= 18; ++i)
            expected << QString("A%1/_ 1 x %2.00 s0").arg(i, 2, 10, QLatin1Char('0')).arg(20 + i);
        expected << "L1/LA 1 x 9.00 s0"
                 << "L1/LB 1 x 9.00 s0"
                 << "L2/LC 1 x 12.00 s0";
        expected.sort();
        QStringList got = serverLines(num);
        got.sort();
        QCOMPARE(got, expected);
        QCOMPARE(f->Operation_Lig->RecordCount(), 21);
        // 21+...+38 = 531, and 9 + 9 + 12.
        QCOMPARE(f->somme->text(), QString("561.00"));

        // F12: paid and validated, the next sale ready at once.
        QSignalSpy next(f, &TF_Client_Comptoire::venteOuverte);
        QTest::keyClick(f->Recherche1, Qt::Key_F12);
        QTRY_VERIFY_WITH_TIMEOUT(next.count() > 0 && f->pret(), 20000);
        const db::Result h = c().exec("SELECT Valide, Versement::numeric(10,2)::text, Code FROM Operation "
                                      "WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                                      {{"n", num}});
        QCOMPARE(h.value(0, 0).toInt(), 1);
        QCOMPARE(h.value(0, 1).toString(), QString("561.00"));
        QCOMPARE(h.value(0, 2).toInt(), -2);
        QCOMPARE(c().scalar("SELECT count(*) FROM Operation_Lig WHERE Op = 'F' AND Num = :n AND Stocker = 1",
                            {{"n", num}})
                     .toInt(),
                 21);
        const db::Result lots = c().exec("SELECT N_Lot::text, Qte::numeric(10,0)::text FROM Article_Lot "
                                         "WHERE Ref IN ('L1', 'L2') ORDER BY N_Lot");
        // The first lot is used up and gone; the others lost one piece each.
        QCOMPARE(lots.rowCount(), 2);
        QCOMPARE(lots.value(0, 0).toString() + " " + lots.value(0, 1).toString(), QString("LB 9"));
        QCOMPARE(lots.value(1, 0).toString() + " " + lots.value(1, 1).toString(), QString("LC 3"));
        QCOMPARE(c().scalar("SELECT Qte::numeric(10,0)::text FROM Article WHERE Ref = 'A05'").toString(),
                 QString("99"));
        QVERIFY(f->Num != num);
        QCOMPARE(f->Operation_Lig->RecordCount(), 0);
        QCOMPARE(f->Valider->text(), QString("Valider (F12)"));
        QCOMPARE(c().scalar("SELECT Code FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                            {{"n", f->Num}})
                     .toInt(),
                 -2);

        // The sale from the day's list, then its ticket to PDF. Validated past midnight, it
        // is in the next day's list: the cashier asks for that day.
        const QDate jourVente = c().scalar("SELECT Date_Op::date FROM Operation WHERE F_C = 'C' AND Op = 'F' "
                                           "AND Num = :n",
                                           {{"n", num}})
                                    .toDate();
        if (jourVente != f->D1->date()) {
            f->D1->setDateTime(QDateTime(jourVente, QTime(0, 0, 0)));
            f->D2->setDateTime(QDateTime(jourVente, QTime(23, 59, 59)));
            QTest::mouseClick(f->OK, Qt::LeftButton);
        }
        QTRY_VERIFY(f->Operation_all->Active() && f->Operation_all->Locate("Num", {num}));
        QSignalSpy reopened(f, &TF_Client_Comptoire::venteOuverte);
        f->G_OperationDblClick();
        QTRY_VERIFY(reopened.count() > 0 && f->pret());
        QCOMPARE(f->Num, num);
        QCOMPARE(f->Valider->text(), QString("Modifier (F12)"));
        Data1->Sortie_PDF = true;
        const QString pdf = QDir(os::dataFolder("captures")).filePath("rapport_direct.pdf");
        QFile::remove(pdf);
        test::SurModal accepte(test::SurModal::UneFoisParFenetre, [](QWidget* w) {
            if (w->objectName() != "F_Ticket") return false;
            QMetaObject::invokeMethod(static_cast<QDialog*>(w), "accept", Qt::QueuedConnection);
            return true;
        });
        QTest::mouseClick(f->B_Ticket, Qt::LeftButton);
        Data1->Sortie_PDF = false;
        QVERIFY(QFile::exists(pdf));
        const QString text = pdfText(pdf);
        QFile::remove(pdf);
        for (int i = 1; i <= 18; ++i)
            QVERIFY2(text.contains(QString("ARTICLE %1").arg(i)), qPrintable(text));
        QVERIFY2(text.contains("SIROP LOT") && text.contains("VACCIN LOT"), qPrintable(text));
        QVERIFY2(text.contains("561.00") || text.contains("561,00"), qPrintable(text));
    }

    // 200 codes at scanner speed, typed wherever the focus is: in an open quantity cell, in
    // the lot grid, in the search box; "Code Barre" not ticked. Each is a code, never a
    // quantity; each gives its line of one piece, and the order offered by a typed quantity
    // waits for the end of the sale.
    void twoHundredScans() {
        setLotMode(true);
        c().exec("UPDATE Article SET Qte_Min = 95 WHERE Ref = 'A01'");
        c().exec("UPDATE Societe_Parametres SET Commande_Auto = 1");
        c().exec(
            "INSERT INTO Article (Ref, Designation, Marque, Qte, Prix_Achat, Prix_01, Code_Barre, "
            "Qte_Vente_Max) SELECT 'S' || lpad(i::text, 3, '0'), 'SCAN ' || lpad(i::text, 3, '0'), 'KORV', "
            "CASE WHEN i <= 10 THEN 0 ELSE 10 END, 2, 3, '2000000000' || lpad(i::text, 3, '0'), 100 "
            "FROM generate_series(1, 200) i");
        for (int i = 1; i <= 10; ++i)
            lot(QString("S%1").arg(i, 3, 10, QLatin1Char('0')), "LOT" + QString::number(i), "2028-01-31", 5,
                "2");
        Data1->Societe_Parametres->Refresh();
        const int num = sale(User, -2, 0);
        line(num, "A01", "0");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(f->modeLots());
        QVERIFY(!f->Code_Barre->isChecked());
        QCOMPARE(f->Num, num);
        QString shown;
        test::SurModal fermer(test::SurModal::UneFoisParFenetre, [&shown](QWidget* w) {
            shown += w->objectName() + " ";
            w->close();
            return false;
        });
        QSignalSpy done(f, &TF_Client_Comptoire::scansTermines);
        // The scanner: each key to whatever has the focus, without waiting for the screen,
        // stamped a millisecond apart by the window system as a scanner's keys are (a test
        // program held off its cores mid-burst must not turn a scan into typing).
        quint64 stamp = 1;
        const auto press = [&stamp](int key, const QString& text) {
            stamp += 1;
            for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent e(type, key, Qt::NoModifier, text);
                e.setTimestamp(stamp);
                QApplication::sendEvent(QApplication::focusWidget(), &e);
            }
        };
        const auto scan = [&press](const QString& code) {
            for (const QChar ch : code)
                press(Qt::Key_0 + ch.digitValue(), QString(ch));
            press(Qt::Key_Return, QStringLiteral("\r"));
        };
        const auto code = [](int i) { return "2000000000" + QString("%1").arg(i, 3, 10, QLatin1Char('0')); };
        QTableView* v = f->G1->view();
        const auto editeur = [v] {
            return v->viewport()->findChild<QLineEdit*>("Operation_Lig1Qte_Editeur");
        };

        // A quantity typed by hand brings A01 to its minimum.
        const auto qte = [f, v] {
            return v->model()->index(f->G1->shownRowOfDataset(f->Operation_Lig->RecNo() - 1),
                                     f->G1->sourceColumn("Qte"));
        };
        QVERIFY(f->Operation_Lig->Locate("Ref", {"A01"}));
        v->setFocus();
        v->setCurrentIndex(qte());
        v->edit(qte());
        QTRY_VERIFY(editeur() && editeur()->hasFocus());
        editeur()->selectAll();
        QTest::keyClicks(editeur(), "10", Qt::NoModifier, ui::ScannerInput::kMaxGapMs * 3);
        QSignalSpy ecrit(f, &TF_Client_Comptoire::venteChangee);
        QTest::keyClick(editeur(), Qt::Key_Return);
        QTRY_COMPARE(ecrit.count(), 1);
        QTRY_COMPARE(serverLines(num), QStringList({"A01/ 10 x 21.00 s0"}));

        // Its quantity cell open again, then 100 codes.
        QTRY_VERIFY(f->pret());
        QVERIFY(f->Operation_Lig->Locate("Ref", {"A01"}));
        v->setFocus();
        v->setCurrentIndex(qte());
        v->edit(qte());
        QTRY_VERIFY(editeur() && editeur()->hasFocus());
        for (int i = 1; i <= 100; ++i)
            scan(code(i));
        // A hundred scans, each read back from the server: on a loaded machine they took
        // past a minute.
        QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0 && f->pret(), 240000);

        // The lots of an article in the lot grid, with the focus, then 100 codes more.
        f->Article_Lot->Close();
        f->Article_Lot->ParamByName("Ref").setValue("S005");
        f->Article_Lot->Open();
        QCOMPARE(f->Article_Lot->RecordCount(), 1);
        QTableView* lots = f->G_Lot->view();
        lots->setFocus();
        lots->setCurrentIndex(lots->model()->index(0, 0));
        QTRY_VERIFY(lots->hasFocus());
        done.clear();
        for (int i = 101; i <= 200; ++i)
            scan(code(i));
        QTRY_VERIFY_WITH_TIMEOUT(done.count() > 0 && f->pret(), 240000);
        QCOMPARE(shown, QString());

        const int lines =
            c().scalar("SELECT count(*)::int FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n",
                       {{"n", num}})
                .toInt();
        QCOMPARE(lines, 201);
        QCOMPARE(
            c().scalar("SELECT count(*)::int FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n "
                       "AND Ref LIKE 'S%' AND Qte = 1",
                       {{"n", num}})
                .toInt(),
            200);
        QCOMPARE(
            c().scalar("SELECT count(*)::int FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n "
                       "AND Ref LIKE 'S%' AND N_Lot LIKE 'LOT%'",
                       {{"n", num}})
                .toInt(),
            10);
        QCOMPARE(c().scalar("SELECT Qte::numeric(10,0)::text FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' "
                            "AND Num = :n AND Ref = 'A01'",
                            {{"n", num}})
                     .toString(),
                 QString("10"));
        QCOMPARE(f->Recherche1->text(), QString());

        // The sale validated, the order is offered.
        QSignalSpy next(f, &TF_Client_Comptoire::venteOuverte);
        QTest::keyClick(f->Recherche1, Qt::Key_F12);
        QTRY_VERIFY_WITH_TIMEOUT(next.count() > 0 && f->pret(), 30000);
        QTRY_COMPARE(shown, QString("F_Commande_Qte_Min "));
    }

    // In lot mode, Enter on an article with lots moves to the lots and adds nothing;
    // Enter on a lot adds its line, with the lot's price and VAT, and opens its quantity.
    void lotByKeyboard() {
        setLotMode(true);
        article("L1", "SIROP LOT", 0, "5", "9", "6139000001");
        lot("L1", "LA", "2027-01-31", 4, "5");
        lot("L1", "LB", "2028-06-30", 10, "6");
        c().exec("UPDATE Article_Lot SET Taxe_tva = 19 WHERE Ref = 'L1' AND N_Lot = 'LB'");
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(f->modeLots());
        const int num = f->Num;
        QTest::keyClicks(f->Recherche1, "SIROP");
        QTRY_VERIFY(f->pret() && f->Article->Active() && f->Article->RecordCount() == 1);
        QTRY_VERIFY(f->Article_Lot->Active() && !f->Article_Lot->isExecuting() &&
                    f->Article_Lot->RecordCount() == 2);
        QTest::keyClick(f->Recherche1, Qt::Key_Down);
        QVERIFY(f->GG->view()->hasFocus());
        QTest::keyClick(f->GG->view(), Qt::Key_Return);
        QTRY_VERIFY(f->G_Lot->view()->hasFocus());
        QCOMPARE(serverLines(num), QStringList());
        QTest::keyClick(f->G_Lot->view(), Qt::Key_Down);
        QCOMPARE(f->Article_Lot->FieldByName("N_Lot")->AsString(), QString("LB"));
        QTest::keyClick(f->G_Lot->view(), Qt::Key_Return);
        QTRY_COMPARE(serverLines(num), QStringList({"L1/LB 0 x 9.00 s0"}));
        QCOMPARE(c().scalar("SELECT Prix_Achat::numeric(10,2)::text || ' ' || Taxe_tva::numeric(10,0)::text "
                            "FROM Operation_Lig WHERE Op = 'F' AND Num = :n",
                            {{"n", num}})
                     .toString(),
                 QString("6.00 19"));
        // The quantity cell is open, with the focus.
        QTRY_VERIFY(f->G1->view()->viewport()->findChild<QLineEdit*>("Operation_Lig1Qte_Editeur"));
        QCOMPARE(QApplication::focusWidget(),
                 f->G1->view()->viewport()->findChild<QLineEdit*>("Operation_Lig1Qte_Editeur"));
    }

    // The row limit takes a whole number as typed, up to its maximum.
    void rowLimitAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters") << "1a2b"
                                 << "12";
        QTest::newRow("comma") << "1,5"
                               << "15";
        QTest::newRow("point") << "2.5"
                               << "25";
        QTest::newRow("too large") << "99999999"
                                   << "9999999";
    }
    void rowLimitAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        f->Top_Ligne->setFocus();
        f->Top_Ligne->selectAll();
        QTest::keyClicks(f->Top_Ligne, typed, Qt::NoModifier, ui::ScannerInput::kMaxGapMs * 3);
        QTRY_COMPARE(f->Top_Ligne->text(), shown);
        QTRY_VERIFY(f->pret() && f->Article->RecordCount() == std::min(shown.toInt(), 20));
    }

    // Ctrl+G shows or hides the equivalents and keeps the choice for the other screens.
    void ctrlGFlipsTheEquivalents() {
        sale(User, -2, 0);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTRY_VERIFY(f->pret());
        const bool avant = Data1->G2_Ref_OR;
        const auto remettre = qScopeGuard([avant] { Data1->G2_Ref_OR = avant; });
        const bool visible = f->G2->isVisible();
        f->Recherche1->setFocus();
        QTest::keyClick(f->Recherche1, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(Data1->G2_Ref_OR, !avant);
        QCOMPARE(f->G2->isVisible(), !visible);
        QTest::keyClick(f->Recherche1, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(Data1->G2_Ref_OR, avant);
        QCOMPARE(f->G2->isVisible(), visible);
    }

    // The equivalents show as the user's choice says at each showing.
    void equivalentsFollowTheChoiceAtEachShowing() {
        const bool avant = Data1->G2_Ref_OR;
        const auto remettre = qScopeGuard([avant] { Data1->G2_Ref_OR = avant; });
        Data1->G2_Ref_OR = true;
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QVERIFY(f->G2->isVisible());
        Data1->G2_Ref_OR = false;
        QVERIFY(showAgain(f));
        QVERIFY(!f->G2->isVisible());
        Data1->G2_Ref_OR = true;
        QVERIFY(showAgain(f));
        QVERIFY(f->G2->isVisible());
    }

    // A change of costing method reaches the open screen at the next change of line:
    // the lot columns and the lot grid, the lots of the article, the lot's stock of the lines.
    void lotModeFollowsTheMethodAtTheNextLine_data() {
        QTest::addColumn<bool>("before");
        QTest::newRow("into lot mode") << false;
        QTest::newRow("out of lot mode") << true;
    }
    void lotModeFollowsTheMethodAtTheNextLine() {
        QFETCH(bool, before);
        setLotMode(before);
        const int n = sale(User, -2, 0);
        line(n, "A01", "1");
        line(n, "A02", "2");
        // The second line takes its pieces from a lot of five.
        lot("A02", "LX", "2027-01-31", 5, "12");
        c().exec("UPDATE Operation_Lig SET N_Lot = 'LX', Peremp = '2027-01-31', Taxe_tva = 0 WHERE Op = 'F' "
                 "AND Num = :n AND Ref = 'A02'",
                 {{"n", n}});
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QTRY_VERIFY(f->Article->Active() && !f->Article->isExecuting() && !f->Article_Lot->isExecuting());
        const auto shows = [f](bool lots) {
            for (const char* n : {"N_Lot", "Peremp", "Taxe_tva"})
                if (f->G1->column(QString("Operation_Lig1") + n)->isVisible() != lots) return false;
            const bool stockLot =
                f->G1->visibleColumnsInOrder().contains(f->G1->column("Operation_Lig1Qte_Stock_Lot"));
            return f->modeLots() == lots && f->G_Lot->isVisible() == lots && stockLot == lots &&
                   (f->Operation_Lig->FindField("Qte_Stock_Lot") != nullptr) == lots &&
                   f->Article_Lot->Active() == lots;
        };
        QVERIFY(shows(before));
        setLotMode(!before);
        // Until the cashier moves to another line, the screen stays as it was.
        QCOMPARE(f->Operation_Lig->RecNo(), 1);
        QVERIFY(shows(before));
        f->G1->view()->setFocus();
        QTest::keyClick(f->G1->view(), Qt::Key_Down);
        QTRY_VERIFY(shows(!before));
        // The line moved to stays the current one once the lines are read again.
        QCOMPARE(f->Operation_Lig->FieldByName("Ref")->AsString(), QString("A02"));
        QCOMPARE(f->G1->currentRow(), f->G1->shownRowOfDataset(f->Operation_Lig->RecNo() - 1));
        if (!before) QCOMPARE(f->Operation_Lig->FieldByName("Qte_Stock_Lot")->AsMoney(), Money::fromInt(5));
    }

    // Lots that carry their own sale prices show them in the lot grid: the levels in use,
    // only the counter client's own level when its category names one.
    void lotPriceColumns_data() {
        QTest::addColumn<int>("parLot");
        QTest::addColumn<QString>("categorie");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the counter client's level") << 1 << "Prix_02"
                                                    << "02";
        QTest::newRow("a category naming no level") << 1 << "COMPTOIR"
                                                    << "01 02 03";
        QTest::newRow("lots without their own prices") << 0 << "Prix_02"
                                                       << "";
    }
    void lotPriceColumns() {
        QFETCH(int, parLot);
        QFETCH(QString, categorie);
        QFETCH(QString, shown);
        c().exec("UPDATE Societe_Parametres SET PRIX_VENTE_PAR_LOT = :p, Nombre_Prix = 3", {{"p", parLot}});
        c().exec("UPDATE Fournisseur_Client SET Categorie = :c WHERE F_C = 'C' AND Code = -2",
                 {{"c", categorie}});
        setLotMode(true);
        TF_Client_Comptoire* f = open();
        QVERIFY(f);
        QStringList got;
        for (int i = 1; i <= 10; ++i)
            if (ui::GridColumn* col =
                    f->G_Lot->columnOfField(QString("Prix_%1").arg(i, 2, 10, QLatin1Char('0'))))
                if (col->isVisible()) got << QString("%1").arg(i, 2, 10, QLatin1Char('0'));
        QCOMPARE(got.join(' '), shown);
        QVERIFY(f->G_Lot->columnOfField("Prix_01"));
    }
};

KORVEL_TEST_MAIN(TestClientComptoireRecherche)
#include "tst_client_comptoire_recherche.moc"
