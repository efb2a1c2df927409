// A document line to and from the column values of a dataset row.
#include "documents/DocLine.h"
#include <QtTest>

using namespace korvel::documents;
using korvel::Money;

class TstDocLine : public QObject {
    Q_OBJECT
private slots:
    void roundTrip() {
        DocLine l;
        l.F_C = "C";
        l.Op = "F";
        l.Num = 12;
        l.Num_Achat_Vente = -1;
        l.Ref = "A1";
        l.N_Lot = "L1";
        l.Peremp = QDate(2025, 6, 1);
        l.Taxe_tva = Money::parse("19");
        l.Prix_Achat = Money::parse("80.1234");
        l.Qte = Money::parse("2.5");
        l.Prix[9] = Money::parse("10");
        l.Marge[0] = Money::parse("25");
        l.Stocker = 1;
        l.Qte_Stock_Lot = Money::parse("3");
        const QVariantHash f = l.toFields();
        QVERIFY(!f.value("Prix_Vente").isValid()); // null stays null
        QCOMPARE(f.value("Prix_10").value<Money>(), Money::parse("10"));
        QCOMPARE(DocLine::fromFields(f), l);
    }

    void fromRow() {
        // Column names as the server returns them (lower case), values as the db layer gives them.
        QVariantHash row;
        row.insert("ref", "B2");
        row.insert("num", 7);
        row.insert("num_achat_vente", 33);
        row.insert("peremp", QDateTime(QDate(3000, 1, 1), QTime(0, 0)));
        row.insert("qte", QVariant::fromValue(Money::parse("4")));
        row.insert("prix_vente", QString("12.50"));
        row.insert("prix_achat", 8);
        row.insert("n_lot", QVariant());
        const DocLine l = DocLine::fromFields(row);
        QCOMPARE(l.Ref, QStringLiteral("B2"));
        QCOMPARE(l.Num, 7);
        QCOMPARE(l.Num_Achat_Vente, 33);
        QCOMPARE(*l.Peremp, NoLotExpiry());
        QCOMPARE(l.qte(), Money::parse("4"));
        QCOMPARE(l.prixVente(), Money::parse("12.5"));
        QCOMPARE(l.prixAchat(), Money::fromInt(8));
        QVERIFY(!l.N_Lot);
        QVERIFY(!l.Taxe_tva);
        QCOMPARE(l.Stocker, 0);
        QCOMPARE(PrixField(3), QStringLiteral("Prix_03"));
        QCOMPARE(MargeField(10), QStringLiteral("Marge_10"));
    }
};

QTEST_GUILESS_MAIN(TstDocLine)
#include "tst_doc_line.moc"
