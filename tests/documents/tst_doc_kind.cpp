// The seven document kinds: codes, tab captions and the kind a caption names.
#include "documents/DocKind.h"
#include <QtTest>

using namespace korvel::documents;
Q_DECLARE_METATYPE(korvel::documents::TOpMode)

class TstDocKind : public QObject {
    Q_OBJECT
private slots:
    void tabCaption_data() {
        QTest::addColumn<QString>("f_c");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("num");
        QTest::addColumn<QString>("caption");
        QTest::newRow("CF 12") << "C"
                               << "F" << 12 << QString::fromUtf8("Vente Facture N° 12");
        QTest::newRow("lower case cf") << "c"
                                       << "f" << 7 << QString::fromUtf8("Vente Facture N° 7");
        QTest::newRow("CA") << "C"
                            << "A" << 1 << QString::fromUtf8("Avoir Client N° 1");
        QTest::newRow("CC") << "C"
                            << "C" << 30 << QString::fromUtf8("Commande Client N° 30");
        QTest::newRow("CP") << "C"
                            << "P" << 4 << QString::fromUtf8("Proforma Client N° 4");
        QTest::newRow("FF") << "F"
                            << "F" << 100 << QString::fromUtf8("Achat Facture N° 100");
        QTest::newRow("FA") << "F"
                            << "A" << 3 << QString::fromUtf8("Avoir Fournisseur N° 3");
        QTest::newRow("FC") << "F"
                            << "C" << 9 << QString::fromUtf8("Commande Fournisseur N° 9");
    }
    void tabCaption() {
        QFETCH(QString, f_c);
        QFETCH(QString, op);
        QFETCH(int, num);
        QFETCH(QString, caption);
        QCOMPARE(TabCaption(f_c, op, num), caption);
        // The caption is the document's identity: the kind and the number come back from it.
        const TOpMode m = ModeOf(f_c, op);
        QCOMPARE(ModeFromCaption(caption), m);
        QCOMPARE(NumFromCaption(m, caption), num);
        QCOMPARE(F_COf(m) + OpOf(m), OpModeCodes[m]);
        QCOMPARE(OpModeCodes[m], (f_c + op).toUpper());
    }

    void unknownCode_data() {
        QTest::addColumn<QString>("f_c");
        QTest::addColumn<QString>("op");
        QTest::newRow("CV") << "C"
                            << "V";
        QTest::newRow("FV") << "F"
                            << "V";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("XF") << "X"
                            << "F";
    }
    void unknownCode() {
        QFETCH(QString, f_c);
        QFETCH(QString, op);
        const QString expected = QStringLiteral("F_Operation: mode inconnu ") + f_c + op;
        bool raised = false;
        try {
            ModeOf(f_c, op);
        } catch (const EOpModeInconnu& e) {
            raised = true;
            QCOMPARE(e.message(), expected);
            QCOMPARE(QString::fromUtf8(e.what()), expected);
        }
        QVERIFY(raised);
        // TabCaption raises the same before building anything.
        QVERIFY_THROWS_EXCEPTION(EOpModeInconnu, TabCaption(f_c, op, 1));
    }

    void modeFromCaption_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<TOpMode>("mode");
        QTest::newRow("supplier return 3") << QString::fromUtf8("Avoir Fournisseur N° 3") << omFA;
        QTest::newRow("case ignored") << QString::fromUtf8("AVOIR CLIENT n° 8") << omCA;
        QTest::newRow("supplier order") << QString::fromUtf8("Commande Fournisseur N° 2") << omFC;
        QTest::newRow("client order") << QString::fromUtf8("Commande Client N° 2") << omCC;
        QTest::newRow("purchase") << QString::fromUtf8("Achat Facture N° 5") << omFF;
        QTest::newRow("another screen") << "Articles" << omCF;
        QTest::newRow("no tab") << QString() << omCF;
    }
    void modeFromCaption() {
        QFETCH(QString, caption);
        QFETCH(TOpMode, mode);
        QCOMPARE(ModeFromCaption(caption), mode);
    }

    void numFromCaption() {
        QCOMPARE(NumFromCaption(omCF, QString::fromUtf8("Vente Facture N°   42  ")), 42);
        QCOMPARE(NumFromCaption(omCF, QString::fromUtf8("Vente Facture N° x")), 0);
    }

    void tables() {
        // Every prefix ends with exactly one blank; form names give the translation sections.
        for (TOpMode m : AllOpModes) {
            QVERIFY(OpModeTabCaptions[m].endsWith(QLatin1Char(' ')));
            QVERIFY(!OpModeTabCaptions[m].endsWith(QLatin1String("  ")));
        }
        QCOMPARE(TranslationSection(omCF), QStringLiteral("TF_Client_F"));
        QCOMPARE(TranslationSection(omFC), QStringLiteral("TF_Fournisseur_C"));
        QCOMPARE(OpModeTitles[omFA], QStringLiteral("Avoir Fournisseur"));
    }

    void traits() {
        KindSet merge = 0, lotGrid = 0, payment = 0, returns = 0, client = 0;
        for (TOpMode m : AllOpModes) {
            if (IsMergeKind(m)) merge |= kindBit(m);
            if (HasLotGrid(m)) lotGrid |= kindBit(m);
            if (HasPaymentPanel(m)) payment |= kindBit(m);
            if (IsReturnKind(m)) returns |= kindBit(m);
            if (IsClientKind(m)) client |= kindBit(m);
        }
        QCOMPARE(merge, kCF | kCC);
        QCOMPARE(lotGrid, kCF | kCC | kCP | kFF | kFC);
        QCOMPARE(payment, kCF | kCA | kFF | kFA);
        QCOMPARE(returns, kCA | kFA);
        QCOMPARE(client, kCF | kCA | kCC | kCP);
    }
};

QTEST_GUILESS_MAIN(TstDocKind)
#include "tst_doc_kind.moc"
