// The goods' QR codes without a server: the text codec, the document id, the chunks,
// the gathering of chunks read in any order, the refusal of damaged or crafted codes,
// and the reading of codes from pictures at the three scales.
#include "documents/U_QR_Marchandises.h"
#include "platform/report/Render.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QtTest>
#include <zlib.h>

using namespace korvel;
using namespace korvel::documents;

namespace {

// A picture of the codes, each drawn with its modules `module` pixels wide, four
// modules of white around it, side by side.
QImage qrImage(const QStringList& texts, int module) {
    std::vector<report::BarcodeModules> codes;
    int w = 0, h = 0;
    for (const QString& t : texts) {
        codes.push_back(report::encodeBarcode(report::ViewKind::QR, t));
        w += (codes.back().width + 8) * module;
        h = std::max(h, (codes.back().height + 8) * module);
    }
    QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    int x0 = 0;
    for (const auto& m : codes) {
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                if (m.get(x, y))
                    p.fillRect(x0 + (x + 4) * module, (y + 4) * module, module, module, Qt::black);
        x0 += (m.width + 8) * module;
    }
    return img;
}

QString deflateRaw(const QByteArray& data) {
    uLongf n = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(n), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(data.constData()),
              uLong(data.size()), 9);
    out.truncate(qsizetype(n));
    return QString::fromLatin1(out.toBase64());
}

TQrParts partsOf(const QStringList& texts) {
    TQrParts p;
    for (const QString& t : texts)
        QrCollectParts(p, t);
    return p;
}

} // namespace

class TestQrMarchandises : public QObject {
    Q_OBJECT
private slots:
    void hashVectors_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("id");
        // By hand: "A" is 0x41; "AB" is (0x41 << 5) ^ 0x42; the longer ones rotate past bit 31.
        QTest::newRow("vide") << QString() << "00000000";
        QTest::newRow("A") << "A"
                           << "00000041";
        QTest::newRow("AB") << "AB"
                            << "00000862";
        QTest::newRow("dix lettres") << "ABCDEFGHIJ"
                                     << "8E4AC963";
        QTest::newRow("signes base64") << "+/=="
                                       << "00153B9D";
        QTest::newRow("quarante z") << QString(40, QLatin1Char('z')) << "8C631B0B";
        QTest::newRow("charge") << "eJwLycxLBQAJwAJz"
                                << "3B9AF954";
    }
    void hashVectors() {
        QFETCH(QString, payload);
        QFETCH(QString, id);
        QCOMPARE(QrHash(payload), id);
    }

    void chunkCounts_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("last");
        QTest::newRow("1") << 1 << 1 << 1;
        QTest::newRow("700") << 700 << 1 << 700;
        QTest::newRow("701") << 701 << 2 << 1;
        QTest::newRow("1400") << 1400 << 2 << 700;
        QTest::newRow("1401") << 1401 << 3 << 1;
        QTest::newRow("4900") << 4900 << 7 << 700;
    }
    void chunkCounts() {
        QFETCH(int, length);
        QFETCH(int, count);
        QFETCH(int, last);
        QString payload;
        for (int i = 0; i < length; ++i)
            payload += QChar(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[i * 7 % 64]);
        const QStringList t = QrChunkTexts(payload);
        QCOMPARE(t.size(), count);
        const QString id = QrHash(payload);
        for (int i = 0; i < count; ++i)
            QVERIFY(t[i].startsWith(QStringLiteral("KVQ1:%1/%2:%3:").arg(i + 1).arg(count).arg(id)));
        QCOMPARE(t.last().section(QLatin1Char(':'), 3).size(), last);
        QCOMPARE(QrJoinParts(partsOf(t)), payload);
    }

    void packMatchesZlibLevel9() {
        const QString text = QStringLiteral("H\tF-12\t2026-03-01\tSARL Test");
        QCOMPARE(QrPackPayload(text), QStringLiteral("eNrz4HTTNTTiNDIwMtM1MNY1MOQMdgzyUQhJLS4BAEiHBhQ="));
        const QString arabe = QStringLiteral("L\tزيت\tزيت زيتون\t2.5\t10\t\t3000-01-01\t0\t\t\tU");
        QCOMPARE(QrUnpackPayload(QrPackPayload(arabe)), arabe);
    }

    void numbers_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("entier") << "12"
                                << "12";
        QTest::newRow("zeros retires") << "12.5000"
                                       << "12.5";
        QTest::newRow("quatre decimales") << "0.0001"
                                          << "0.0001";
        QTest::newRow("negatif") << "-3.25"
                                 << "-3.25";
        QTest::newRow("zero") << "0"
                              << "0";
    }
    void numbers() {
        QFETCH(QString, value);
        QFETCH(QString, text);
        QCOMPARE(QrCurrToText(Money::parse(value)), text);
        QCOMPARE(QrTextToCurr(text), Money::parse(value));
    }
    void notANumberReadsZero_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("vide") << QString();
        QTest::newRow("lettres") << "abc";
        QTest::newRow("virgule") << "12,5";
        QTest::newRow("groupes") << "1 200";
    }
    void notANumberReadsZero() {
        QFETCH(QString, text);
        QCOMPARE(QrTextToCurr(text), Money{});
    }
    void cleanField() { QCOMPARE(QrCleanField(QStringLiteral("a\tb\rc\nd")), QStringLiteral("a b c d")); }

    void recordsKeepEmptyFields() {
        const TQrDocument d = QrLireDocument(QStringLiteral(
            "H\tF-9\t2026-01-02\tSoc\nL\tR1\tDes\t2\t3."
            "5\t\t\t\t\t\t\nX\tautre\nL\ttrop\tcourt\nL\tR2\t\t1\t1\tL7\t2027-05-06\t19\t613\tM\tKG"));
        QVERIFY(d.aEntete);
        QCOMPARE(d.Num_Fact, QStringLiteral("F-9"));
        QCOMPARE(int(d.lignes.size()), 2);
        QCOMPARE(d.lignes[0].Prix, Money::parse("3.5"));
        QVERIFY(d.lignes[0].Unite1.isEmpty());
        QCOMPARE(d.lignes[1].N_Lot, QStringLiteral("L7"));
        QCOMPARE(d.lignes[1].Taxe_tva, Money::fromInt(19));
        QCOMPARE(d.lignes[1].Unite1, QStringLiteral("KG"));
    }

    // Chunks read in any order, twice, with other texts around them, complete the document.
    void collectInAnyOrder() {
        QString payload;
        for (int i = 0; i < 2500; ++i)
            payload += QChar('A' + i % 26);
        QStringList t = QrChunkTexts(payload);
        QCOMPARE(t.size(), 4);
        TQrParts p;
        QVERIFY(!QrCollectParts(p, t[2]));
        QVERIFY(!QrCollectParts(p, QStringLiteral("bruit ") + t[0] + QStringLiteral(" ") + t[2]));
        QCOMPARE(QrPartsPresent(p), 2);
        QVERIFY(!QrCollectParts(p, t[3]));
        QVERIFY(QrCollectParts(p, t[1]));
        QCOMPARE(QrJoinParts(p), payload);
    }

    // Chunk 2 of A, then chunk 1 of B, then chunk 2 of B: only B, complete.
    void newDocumentRestarts() {
        const QString a(1000, QLatin1Char('a')), b(1000, QLatin1Char('b'));
        const QStringList ta = QrChunkTexts(a), tb = QrChunkTexts(b);
        TQrParts p;
        QVERIFY(!QrCollectParts(p, ta[1]));
        QVERIFY(!QrCollectParts(p, tb[0]));
        QVERIFY(!p.contains(QStringLiteral("p2")));
        QVERIFY(QrCollectParts(p, tb[1]));
        QCOMPARE(p.value(QStringLiteral("id")), QrHash(b));
        QCOMPARE(QrJoinParts(p), b);
    }

    void lowerCaseIdIsNotACode() {
        const QString t = QrChunkTexts(QStringLiteral("eJwLycxLBQAJwAJz")).first();
        TQrParts p;
        QVERIFY(!QrCollectParts(p, t.left(12) + t.mid(12, 8).toLower() + t.mid(20)));
        QVERIFY(p.isEmpty());
    }

    // Nothing of these reaches an invoice: each is refused with a message.
    void damagedOrCraftedRefused_data() {
        QTest::addColumn<QStringList>("texts");
        const QString good =
            QrPackPayload(QStringLiteral("H\tF1\t2026-01-01\tS\nL\tR\tD\t1\t1\t\t\t0\t\t\t"));
        // A document of 6 MiB of blanks squeezed into a few codes.
        const QString bomb = deflateRaw(QByteArray(6 * 1024 * 1024, ' '));
        QTest::newRow("gonfle au-dela du plafond") << QrChunkTexts(bomb);
        QString changed = good;
        changed[10] = changed[10] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
        QStringList wrongId = QrChunkTexts(good);
        wrongId[0] = wrongId[0].left(5) + QStringLiteral("1/1:") + QrHash(good) + QLatin1Char(':') + changed;
        QTest::newRow("id faux") << wrongId;
        QTest::newRow("pas zlib") << QrChunkTexts(QStringLiteral("QUJDREVGR0g="));
        QTest::newRow("utf8 invalide") << QrChunkTexts(deflateRaw(QByteArray("L\t\xff\xfe\tX")));
        QTest::newRow("flux tronque") << QrChunkTexts(good.left(good.size() - 8));
    }
    void damagedOrCraftedRefused() {
        QFETCH(QStringList, texts);
        const TQrParts p = partsOf(texts);
        QVERIFY(QrPartsComplete(p));
        try {
            QrUnpackPayload(QrJoinParts(p));
            QFAIL("accepted");
        } catch (const EQrRefus& e) {
            QVERIFY(!e.message().isEmpty());
        }
    }

    // A picture read at scale 1, then made smaller twice when it is large.
    void decodeAtThreeScales_data() {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("codes");
        QTest::newRow("petite image") << 3 << 2;
        QTest::newRow("grande image") << 14 << 3;
    }
    void decodeAtThreeScales() {
        QFETCH(int, module);
        QFETCH(int, codes);
        QString payload;
        for (int i = 0; i < 700 * codes - 50; ++i)
            payload += QChar(
                u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[(i * 13 + i / 7) % 64]);
        const QStringList texts = QrChunkTexts(payload);
        QImage img = qrImage(texts, module);
        QImage transparent(img.size(), QImage::Format_ARGB32);
        transparent.fill(Qt::transparent);
        {
            QPainter p(&transparent);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qGray(img.pixel(x, y)) < 128) transparent.setPixel(x, y, 0xff000000);
        }
        QStringList sorted = texts;
        sorted.sort();
        QCOMPARE(QrDecodeImage(transparent), sorted);
    }
    void tooSmallOrNoPicture() {
        QVERIFY(QrDecodeImage(QImage()).isEmpty());
        const QImage img = qrImage({QStringLiteral("KVQ1:1/1:00000041:A")}, 1);
        QVERIFY(img.width() < 40);
        QVERIFY(QrDecodeImage(img).isEmpty());
        QVERIFY(!QrDecodeImage(qrImage({QStringLiteral("KVQ1:1/1:00000041:A")}, 4)).isEmpty());
        QVERIFY(QrDecodeImage(qrImage({QStringLiteral("autre chose")}, 4)).isEmpty());
    }
};

QTEST_MAIN(TestQrMarchandises)
#include "tst_qr_marchandises.moc"
