// The texts of the gateway's line protocol and what an SMS text costs.
#include "data/U_Sms_Texte.h"
#include <QtTest>

using namespace korvel::data;

class TestSmsTexte : public QObject {
    Q_OBJECT
private slots:
    void messageLine_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << "0551234567"
                               << "Bonjour"
                               << "#0551234567#Bonjour#";
        QTest::newRow("blanks in number, trimmed text") << "0551 23 45 67"
                                                        << "  Salut  "
                                                        << "#0551234567#Salut#";
        QTest::newRow("line breaks") << "0551"
                                     << "a\r\nb\tc"
                                     << "#0551#a§§b§c#";
        QTest::newRow("hash in the text") << "0551"
                                          << "Facture #12"
                                          << "#0551#Facture ＃12#";
        QTest::newRow("international") << "+213551"
                                       << "x"
                                       << "#+213551#x#";
        QTest::newRow("hash in the number") << "05#51"
                                            << "x"
                                            << "";
        QTest::newRow("letters in the number") << "05a1"
                                               << "x"
                                               << "";
        QTest::newRow("no number") << "  "
                                   << "x"
                                   << "";
        QTest::newRow("empty text") << "0551"
                                    << ""
                                    << "#0551##";
    }
    void messageLine() {
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(QString, line);
        QCOMPARE(Ligne_Message_Sms(number, text), line);
    }

    void cutNeverSplitsACharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // one character, two UTF-16 units
        QTest::newRow("200 letters") << QString(200, QLatin1Char('a')) << 160;
        QTest::newRow("pair across the cut") << QString(159, QLatin1Char('a')) + emoji + "bb" << 159;
        QTest::newRow("pair before the cut") << QString(158, QLatin1Char('a')) + emoji + "bb" << 160;
        QTest::newRow("short") << QStringLiteral("é") << 1;
    }
    void cutNeverSplitsACharacter() {
        QFETCH(QString, text);
        QFETCH(int, length);
        const QString t = Texte_Message_Sms(text);
        QCOMPARE(int(t.size()), length);
        QVERIFY(!t.back().isHighSurrogate());
        QVERIFY(QString::fromUtf8(t.toUtf8()) == t); // valid UTF-8 both ways
    }

    void stateLines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("state");
        QTest::addColumn<bool>("connected");
        QTest::newRow("connected") << "Telephone is Connected" << true << true;
        QTest::newRow("disconnected") << "Telephone is Disconnected" << true << false;
        QTest::newRow("small c") << "Telephone is connected" << true << false;
        QTest::newRow("small t: no state") << "telephone is Connected" << false << true;
        QTest::newRow("answer") << "Message envoye" << false << false;
    }
    void stateLines() {
        QFETCH(QString, line);
        QFETCH(bool, state);
        QFETCH(bool, connected);
        QCOMPARE(Est_Ligne_Etat(line), state);
        QCOMPARE(Ligne_Etat_Connecte(line), connected);
    }

    void encodingAndParts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("codage");
        QTest::addColumn<int>("unites");
        QTest::addColumn<int>("parties");
        QTest::newRow("empty") << ""
                               << "GSM7" << 0 << 0;
        QTest::newRow("french with é è à") << "Réglé à l'été"
                                           << "GSM7" << 13 << 1;
        QTest::newRow("160 septets") << QString(160, QLatin1Char('a')) << "GSM7" << 160 << 1;
        QTest::newRow("extension counts two") << QString(80, QChar(0x20AC)) << "GSM7" << 160 << 1;
        QTest::newRow("161 septets") << QString(159, QLatin1Char('a')) + "€"
                                     << "GSM7" << 161 << 2;
        QTest::newRow("ç small is not GSM") << "ça"
                                            << "UCS2" << 2 << 1;
        QTest::newRow("arabic 70") << QString(70, QChar(0x0645)) << "UCS2" << 70 << 1;
        QTest::newRow("arabic 71") << QString(71, QChar(0x0645)) << "UCS2" << 71 << 2;
        QTest::newRow("arabic 135") << QString(135, QChar(0x0645)) << "UCS2" << 135 << 3;
    }
    void encodingAndParts() {
        QFETCH(QString, text);
        QFETCH(QString, codage);
        QFETCH(int, unites);
        QFETCH(int, parties);
        const TCodageSms k = CodageSms(text);
        QCOMPARE(k.codage, codage);
        QCOMPARE(k.unites, unites);
        QCOMPARE(k.parties, parties);
    }
};

QTEST_GUILESS_MAIN(TestSmsTexte)
#include "tst_sms_texte.moc"
