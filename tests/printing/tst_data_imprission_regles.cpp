#include "data/U_Data1_Impression.h"
#include "platform/report/Report.h"
#include "printing/U_Data_Imprission_Regles.h"
#include <QtTest>

using namespace korvel;
using namespace korvel::printing;

namespace {
Money m(const char* s) {
    return Money::parse(QString::fromLatin1(s));
}
} // namespace

class TestDataImprissionRegles : public QObject {
    Q_OBJECT

private slots:
    void format1Pads_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("abc") << "abc"
                             << "abc" + QString(32, ' ') + "\r";
        QTest::newRow("vide") << "" << QString(35, ' ') + "\r";
        QTest::newRow("34") << QString(34, 'x') << QString(34, 'x') + " \r";
        QTest::newRow("35") << QString(35, 'x') << QString(35, 'x') + "\r";
        QTest::newRow("40") << QString(40, 'y') << QString(40, 'y') + "\r";
    }
    void format1Pads() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(format1(in), out);
    }

    void creditLimit_data() {
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("nouveau");
        QTest::addColumn<bool>("imprime");
        QTest::newRow("sans limite") << "0"
                                     << "999999.99" << true;
        QTest::newRow("egal") << "1000.00"
                              << "1000.00" << true;
        QTest::newRow("un centime de plus") << "1000.00"
                                            << "1000.01" << false;
        QTest::newRow("non valide") << "1000.00"
                                    << "0" << true;
        QTest::newRow("credit negatif") << "50"
                                        << "-20" << true;
    }
    void creditLimit() {
        QFETCH(QString, max);
        QFETCH(QString, nouveau);
        QFETCH(bool, imprime);
        QCOMPARE(Solde_Max_Respecte(Money::parse(max), Money::parse(nouveau)), imprime);
    }

    void creditMessage() {
        QCOMPARE(Message_Solde_Max(m("1000")), QString::fromUtf8("Solde Max Dépassé 1 000.00"));
        QCOMPARE(Message_Solde_Max(m("12.345")), QString::fromUtf8("Solde Max Dépassé 12.35"));
    }

    void creditResultat_data() {
        QTest::addColumn<QString>("credit");
        QTest::addColumn<QString>("relation");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("resultat");
        QTest::newRow("sans contrepartie") << "500"
                                           << "900" << -1 << "500";
        QTest::newRow("sans contrepartie negatif") << "-40"
                                                   << "0" << -1 << "-40";
        QTest::newRow("contrepartie moindre") << "500"
                                              << "200" << 7 << "300";
        QTest::newRow("contrepartie egale") << "500"
                                            << "500" << 7 << "0";
        QTest::newRow("contrepartie plus forte") << "100"
                                                 << "300" << 8 << "0";
    }
    void creditResultat() {
        QFETCH(QString, credit);
        QFETCH(QString, relation);
        QFETCH(int, code);
        QFETCH(QString, resultat);
        QCOMPARE(Credit_Resultat(Money::parse(credit), Money::parse(relation), code), Money::parse(resultat));
    }

    void qrVente() {
        const QString t = Texte_QR_Vente({"2025/00012", "ALI", m("1500"), m("250.5"), "Admin"});
        const QStringList parts = t.split('\r');
        QCOMPARE(parts.size(), 6);
        QVERIFY(parts.last().isEmpty());
        QCOMPARE(parts[0], format1(QString::fromUtf8("N° Facture  : 2025/00012")).chopped(1));
        QCOMPARE(parts[1].trimmed(), QString("Client : ALI"));
        QCOMPARE(parts[2].trimmed(), QString("Montant      : 1 500.00"));
        QCOMPARE(parts[3].trimmed(), QString("Versement  : 250.50"));
        QCOMPARE(parts[4].trimmed(), QString("Vendeur      : Admin"));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(parts[i].size(), 35);
    }

    void qrStock_data() {
        QTest::addColumn<bool>("avoir");
        QTest::addColumn<QString>("premiere");
        QTest::newRow("facture") << false << QString::fromUtf8("N° Facture  : 2025/00003");
        QTest::newRow("avoir client") << true << QString::fromUtf8("N° Avoir Client    : 2025/00003");
    }
    void qrStock() {
        QFETCH(bool, avoir);
        QFETCH(QString, premiere);
        const QStringList parts = Texte_QR_Stock({"2025/00003", "ALI", 4, "Karim", avoir}).split('\r');
        QCOMPARE(parts.size(), 5);
        QCOMPARE(parts[0].trimmed(), premiere);
        QCOMPARE(parts[2].trimmed(), QString("Nombre de Produits  : 4"));
        QCOMPARE(parts[3].trimmed(), QString::fromUtf8("Livré_Par  : Karim"));
        QCOMPARE(Texte_Memo_Avoir("7"), QString::fromUtf8("N° Avoir Client   : 7"));
    }

    void pdfNames_data() {
        QTest::addColumn<QString>("fc");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("numFact");
        QTest::addColumn<int>("num");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("demande");
        QTest::addColumn<QString>("fichier");
        QTest::newRow("bl demande") << "C"
                                    << "F"
                                    << "2025/00012" << 12 << "NOM"
                                    << "Facture_Vente_2025/00012_NOM"
                                    << "Facture_Vente_2025_00012_NOM.pdf";
        QTest::newRow("facture derivee") << "C"
                                         << "F"
                                         << " 2025/00012 " << 12 << "NOM"
                                         << ""
                                         << "Facture_Vente_2025_00012_NOM.pdf";
        QTest::newRow("barres du nom") << "C"
                                       << "F"
                                       << "2025/00012" << 12 << "A/B\\C"
                                       << ""
                                       << "Facture_Vente_2025_00012_A_B_C.pdf";
        QTest::newRow("proforma") << "C"
                                  << "P"
                                  << "2025/00002" << 2 << "X"
                                  << ""
                                  << "Facture_Profoprma_2025_00002_X.pdf";
        QTest::newRow("commande") << "C"
                                  << "C"
                                  << "" << 4 << "X"
                                  << ""
                                  << "Commande_Vente_4_X.pdf";
        QTest::newRow("avoir") << "C"
                               << "A"
                               << "" << 9 << "X"
                               << ""
                               << "Avoir_Vente_9_X.pdf";
        QTest::newRow("versement") << "C"
                                   << "V"
                                   << "" << 5 << "X"
                                   << ""
                                   << "Versement_Vente_5_X.pdf";
        QTest::newRow("achat") << "F"
                               << "F"
                               << "" << 3 << "Four"
                               << ""
                               << "Facture_Achat_3_Four.pdf";
        QTest::newRow("avoir achat") << "F"
                                     << "A"
                                     << "" << 7 << "Four"
                                     << ""
                                     << "Avoir_Achat_7_Four.pdf";
        QTest::newRow("commande achat") << "F"
                                        << "C"
                                        << "" << 1 << "F"
                                        << ""
                                        << "Commande_Achat_1_F.pdf";
        QTest::newRow("versement achat") << "F"
                                         << "V"
                                         << "" << 1 << "F"
                                         << ""
                                         << "Versement_Achat_1_F.pdf";
        QTest::newRow("destockage") << "C"
                                    << "F"
                                    << "2025/1" << 1 << "N"
                                    << "DESTOKAGE_2025/1_N\\x"
                                    << "DESTOKAGE_2025_1_N_x.pdf";
    }
    void pdfNames() {
        QFETCH(QString, fc);
        QFETCH(QString, op);
        QFETCH(QString, numFact);
        QFETCH(int, num);
        QFETCH(QString, nom);
        QFETCH(QString, demande);
        QFETCH(QString, fichier);
        QCOMPARE(Nom_Fichier_PDF(fc, op, numFact, num, nom, demande), fichier);
    }

    void pdfFolder() {
        QCOMPARE(Dossier_PDF("/racine", QDate(2025, 3, 7)), QString("/racine/PDF/2025-03-07"));
    }

    void formatChoice_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("choix");
        QTest::newRow("facture") << "R_Client_F" << true;
        QTest::newRow("ticket") << "R_Ticket_S" << false;
        QTest::newRow("ticket minuscule") << "mon_ticket" << false;
        QTest::newRow("barre") << "R_BARRE_CODE_Roul" << false;
        QTest::newRow("xlsx") << "R_Listing_Arivage_XLSX" << false;
    }
    void formatChoice() {
        QFETCH(QString, name);
        QFETCH(bool, choix);
        QCOMPARE(data::Format_Au_Choix(name), choix);
    }

    void pagesA4_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("right");
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("newWidth");
        QTest::addColumn<int>("newSize");
        QTest::addColumn<double>("newLeft");
        QTest::addColumn<double>("newRight");
        QTest::newRow("A5 laisse") << 148.0 << 210.0 << 11 << false << 10.0 << 10.0 << "R_Client_F" << 148.0
                                   << 11 << 10.0 << 10.0;
        QTest::newRow("lettre recentree")
            << 216.0 << 279.0 << 1 << false << 5.0 << 5.0 << "R_Client_F" << 210.0 << 9 << 2.0 << 2.0;
        QTest::newRow("lettre a marges larges")
            << 216.0 << 279.0 << 1 << false << 20.0 << 20.0 << "R_Client_F" << 210.0 << 9 << 17.0 << 17.0;
        QTest::newRow("page qui tient")
            << 200.0 << 280.0 << 256 << false << 10.0 << 10.0 << "R_Client_F" << 210.0 << 9 << 10.0 << 10.0;
        QTest::newRow("trop large") << 300.0 << 400.0 << 256 << false << 10.0 << 10.0 << "R_Client_F" << 210.0
                                    << 9 << 10.0 << 10.0;
        QTest::newRow("paysage") << 300.0 << 200.0 << 256 << true << 2.0 << 2.0 << "R_Client_F" << 297.0 << 9
                                 << 0.5 << 0.5;
        QTest::newRow("ticket laisse")
            << 216.0 << 279.0 << 1 << false << 5.0 << 5.0 << "R_Ticket_S" << 216.0 << 1 << 5.0 << 5.0;
    }
    void pagesA4() {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, size);
        QFETCH(bool, landscape);
        QFETCH(double, left);
        QFETCH(double, right);
        QFETCH(QString, name);
        QFETCH(double, newWidth);
        QFETCH(int, newSize);
        QFETCH(double, newLeft);
        QFETCH(double, newRight);
        report::Report r;
        report::Page* p = r.addPage();
        p->paperWidth = width;
        p->paperHeight = height;
        p->paperSize = size;
        p->orientation = landscape ? report::Orientation::Landscape : report::Orientation::Portrait;
        p->leftMargin = left;
        p->rightMargin = right;
        data::Ajuster_Pages_A4(r, name);
        QCOMPARE(p->paperWidth, newWidth);
        QCOMPARE(p->paperSize, newSize);
        QCOMPARE(p->leftMargin, newLeft);
        QCOMPARE(p->rightMargin, newRight);
    }

    void a5Scaling() {
        report::Report r;
        report::Page* p = r.addPage();
        report::Page* q = r.addPage();
        data::Regler_Impression_A5(r, true);
        for (report::Page* x : {p, q}) {
            QCOMPARE(x->printMode, report::PrintMode::Scale);
            QCOMPARE(x->printOnSheet, data::kPaperA5);
        }
        data::Regler_Impression_A5(r, false);
        for (report::Page* x : {p, q}) {
            QCOMPARE(x->printMode, report::PrintMode::Default);
            QCOMPARE(x->printOnSheet, 0);
        }
    }

    void labelPrice() {
        QCOMPARE(data::Texte_Prix_Etiquette(1250.5).trimmed(), QString("1 250.50"));
        QVERIFY(data::Texte_Prix_Etiquette(3).endsWith("3.00  "));
    }
};

QTEST_MAIN(TestDataImprissionRegles)
#include "tst_data_imprission_regles.moc"
