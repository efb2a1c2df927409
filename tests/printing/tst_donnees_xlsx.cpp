// The workbook writer: its pieces, and whole workbooks read back by our ZIP reader
// and by an independent reader (Python's zipfile and xml modules).
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/zip/ZipReader.h"
#include "printing/U_DonneesXLSX.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/XlsxReadBack.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace korvel;
using namespace korvel::printing;

namespace {

QByteArray imageBytes(int w, int h, const char* format) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, format)) qFatal("cannot encode %s", format);
    return b;
}

// A JPEG made of its markers only: APP0, then a start-of-frame of w x h.
QByteArray jpegHeader(int w, int h, quint8 sof = 0xC0) {
    QByteArray b = QByteArray::fromHex("FFD8FFE000104A46494600010100000100010000");
    b += char(0xFF);
    b += char(sof);
    b += QByteArray::fromHex("001108");
    b += char(h >> 8);
    b += char(h & 0xFF);
    b += char(w >> 8);
    b += char(w & 0xFF);
    b += QByteArray::fromHex("03012200021101031101FFD9");
    return b;
}

QList<zip::TEntree> entries(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) qFatal("cannot open %s", qPrintable(path));
    return zip::ZipReadEntries(f);
}

QByteArray part(const QString& path, const QString& name) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) qFatal("cannot open %s", qPrintable(path));
    for (const zip::TEntree& e : zip::ZipReadEntries(f)) {
        if (e.Nom != name) continue;
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        zip::ZipExtractEntry(f, e, QString(), &b);
        return out;
    }
    return {};
}

} // namespace

class TestDonneesXLSX : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_tmp;

    // Articles: a reference, a designation, a quantity, a price and a photo.
    void fillArticles(db::Dataset& ds, const QList<QVariantList>& rows) {
        ds.addField("Ref", QMetaType::fromType<QString>());
        ds.addField("Designation", QMetaType::fromType<QString>());
        ds.addField("Qte", QMetaType::fromType<int>());
        ds.addField("Prix_01", QMetaType::fromType<Money>());
        ds.addField("Poids", QMetaType::fromType<double>());
        ds.addField("Photo", QMetaType::fromType<QByteArray>());
        ds.CreateDataSet();
        for (const QVariantList& r : rows) {
            ds.Append();
            for (int i = 0; i < r.size(); ++i)
                ds.Fields(i)->setValue(r[i]);
            ds.Post();
        }
    }
    static TColonnesXLSX articleColumns() {
        return {Colonne_XLSX("Référence", "Ref", 110),
                Colonne_XLSX("Désignation", "Designation", 250, false, TAlignementXLSX::alGauche),
                Colonne_XLSX("Qté", "qte", 60, false, TAlignementXLSX::alDefaut, TFormatXLSX::fnEntier),
                Colonne_XLSX("Prix", "Prix_01", 90, false, TAlignementXLSX::alCentre),
                Colonne_XLSX("Poids", "Poids", 70),
                Colonne_XLSX("Photo", "Photo", 98, true),
                Colonne_XLSX("Note", "", 80)};
    }

private slots:
    void columnLetters_data();
    void columnLetters();
    void escaping_data();
    void escaping();
    void cellStyle_data();
    void cellStyle();
    void picturePlacement_data();
    void picturePlacement();
    void pictureSizes_data();
    void pictureSizes();
    void numbersIgnoreTheLocale();
    void sixPartsWithoutPictures();
    void workbookReadsBackAsWritten();
    void picturesAnchoredWhereComputed();
    void captureKeepsTheCurrentRow();
    void noColumnIsAnError();
    void targetThatCannotBeReplaced();
    void existingTargetIsReplaced();
};

void TestDonneesXLSX::columnLetters_data() {
    QTest::addColumn<int>("column"); // 1-based, as the user counts them
    QTest::addColumn<QString>("letters");
    QTest::newRow("1") << 1 << "A";
    QTest::newRow("26") << 26 << "Z";
    QTest::newRow("27") << 27 << "AA";
    QTest::newRow("52") << 52 << "AZ";
    QTest::newRow("53") << 53 << "BA";
    QTest::newRow("702") << 702 << "ZZ";
    QTest::newRow("703") << 703 << "AAA";
    QTest::newRow("16384") << 16384 << "XFD";
}

void TestDonneesXLSX::columnLetters() {
    QFETCH(int, column);
    QFETCH(QString, letters);
    QCOMPARE(xlsx::Lettres_Colonne(column - 1), letters);
}

void TestDonneesXLSX::escaping_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("xml");
    QTest::newRow("markup") << R"(<a href="x">l'été & co</a>)"
                            << "&lt;a href=&quot;x&quot;&gt;l&apos;été &amp; co&lt;/a&gt;";
    QTest::newRow("an entity is escaped once") << "&quot;"
                                               << "&amp;quot;";
    QTest::newRow("line breaks and tab stay") << "l1\r\nl2\tx"
                                              << "l1\r\nl2\tx";
    QTest::newRow("bell becomes a blank") << QString("a") + QChar(7) + "b"
                                          << "a b";
    QTest::newRow("other controls") << QString(QChar(0)) + QChar(11) + QChar(12) + QChar(27) + QChar(31)
                                    << "     ";
    QTest::newRow("lone surrogate") << QString("x") + QChar(0xD800) + "y"
                                    << "x y";
    QTest::newRow("pair kept") << QString::fromUtf8("😀") << QString::fromUtf8("😀");
    QTest::newRow("arabic") << QString::fromUtf8("مرحبا") << QString::fromUtf8("مرحبا");
}

void TestDonneesXLSX::escaping() {
    QFETCH(QString, text);
    QFETCH(QString, xml);
    QCOMPARE(xlsx::Echapper(text), xml);
}

void TestDonneesXLSX::cellStyle_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<int>("style");
    using A = TAlignementXLSX;
    using F = TFormatXLSX;
    QTest::newRow("text default") << int(A::alDefaut) << int(F::fnDecimal) << false << 2;
    QTest::newRow("text left") << int(A::alGauche) << int(F::fnDecimal) << false << 2;
    QTest::newRow("text centre") << int(A::alCentre) << int(F::fnEntier) << false << 3;
    QTest::newRow("text right") << int(A::alDroite) << int(F::fnDecimal) << false << 4;
    QTest::newRow("decimal default is right") << int(A::alDefaut) << int(F::fnDecimal) << true << 7;
    QTest::newRow("decimal left") << int(A::alGauche) << int(F::fnDecimal) << true << 5;
    QTest::newRow("decimal centre") << int(A::alCentre) << int(F::fnDecimal) << true << 6;
    QTest::newRow("integer default is right") << int(A::alDefaut) << int(F::fnEntier) << true << 10;
    QTest::newRow("integer left") << int(A::alGauche) << int(F::fnEntier) << true << 8;
    QTest::newRow("integer centre") << int(A::alCentre) << int(F::fnEntier) << true << 9;
}

void TestDonneesXLSX::cellStyle() {
    QFETCH(int, alignment);
    QFETCH(int, format);
    QFETCH(bool, numeric);
    QFETCH(int, style);
    TColonneXLSX c = Colonne_XLSX("t", "f", 64, false, TAlignementXLSX(alignment), TFormatXLSX(format));
    QCOMPARE(xlsx::Style_Cellule(c, numeric), style);
}

void TestDonneesXLSX::picturePlacement_data() {
    QTest::addColumn<QList<int>>("in");  // w, h, column width, row height
    QTest::addColumn<QList<int>>("out"); // x, y, w', h'
    QTest::newRow("100x50 in 98x98") << QList<int>{100, 50, 98, 98} << QList<int>{2, 25, 94, 47};
    QTest::newRow("small picture is not enlarged")
        << QList<int>{20, 10, 98, 98} << QList<int>{39, 44, 20, 10};
    QTest::newRow("tall picture bound by the row")
        << QList<int>{50, 200, 98, 54} << QList<int>{43, 2, 12, 50}; // 12.5 -> 12
    QTest::newRow("half rounds to even") << QList<int>{4, 5, 6, 100} << QList<int>{2, 49, 2, 2};
    QTest::newRow("never below one pixel") << QList<int>{1000, 1, 104, 98} << QList<int>{2, 48, 100, 1};
}

void TestDonneesXLSX::picturePlacement() {
    QFETCH(QList<int>, in);
    QFETCH(QList<int>, out);
    const xlsx::Placement p = xlsx::Placer_Image(in[0], in[1], in[2], in[3]);
    QCOMPARE((QList<int>{p.x, p.y, p.w, p.h}), out);
}

void TestDonneesXLSX::pictureSizes_data() {
    QTest::addColumn<QByteArray>("blob");
    QTest::addColumn<bool>("placed");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<bool>("ownBytes");
    QTest::newRow("JPEG header") << jpegHeader(100, 50) << true << "jpeg" << 100 << 50 << true;
    QTest::newRow("progressive JPEG") << jpegHeader(640, 480, 0xC2) << true << "jpeg" << 640 << 480 << true;
    QTest::newRow("real JPEG") << imageBytes(37, 21, "JPG") << true << "jpeg" << 37 << 21 << true;
    QTest::newRow("huffman table is no frame") << jpegHeader(100, 50, 0xC4) << false << "" << 0 << 0 << false;
    QTest::newRow("JPEG marker of length 0")
        << QByteArray::fromHex("FFD8FFE00000000000000000000000") << false << "" << 0 << 0 << false;
    QTest::newRow("JPEG without frame")
        << QByteArray::fromHex("FFD8FFE000044A46FFD9000000") << false << "" << 0 << 0 << false;
    QTest::newRow("JPEG frame of width 0") << jpegHeader(0, 50) << false << "" << 0 << 0 << false;
    QTest::newRow("real PNG") << imageBytes(33, 12, "PNG") << true << "png" << 33 << 12 << true;
    QTest::newRow("PNG cut before its size")
        << imageBytes(33, 12, "PNG").left(23) << false << "" << 0 << 0 << false;
    QTest::newRow("BMP becomes PNG") << imageBytes(19, 7, "BMP") << true << "png" << 19 << 7 << false;
    QTest::newRow("not a picture") << QByteArray("ceci n'est pas une image") << false << "" << 0 << 0
                                   << false;
    QTest::newRow("under 8 bytes") << QByteArray::fromHex("FFD8FFC0001108") << false << "" << 0 << 0 << false;
}

void TestDonneesXLSX::pictureSizes() {
    QFETCH(QByteArray, blob);
    QFETCH(bool, placed);
    QFETCH(QString, extension);
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(bool, ownBytes);
    const std::optional<TImageExportee> im = xlsx::Lire_Image(blob);
    QCOMPARE(im.has_value(), placed);
    if (!placed) return;
    QCOMPARE(im->Extension, extension);
    QCOMPARE(im->Largeur, w);
    QCOMPARE(im->Hauteur, h);
    QCOMPARE(im->Donnees == blob, ownBytes);
    if (!ownBytes) {
        QCOMPARE(im->Donnees.left(4), QByteArray("\x89PNG"));
        QCOMPARE(QImage::fromData(im->Donnees).size(), QSize(w, h));
    }
}

void TestDonneesXLSX::numbersIgnoreTheLocale() {
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QCOMPARE(xlsx::Nombre(QVariant::fromValue(Money::fromRaw(12345000))), QString("1234.5"));
    QCOMPARE(xlsx::Nombre(QVariant::fromValue(Money::fromRaw(-1))), QString("-0.0001"));
    QCOMPARE(xlsx::Nombre(QVariant::fromValue(Money::fromRaw(20000))), QString("2"));
    QCOMPARE(xlsx::Nombre(QVariant(1234567.25)), QString("1234567.25"));
    QCOMPARE(xlsx::Nombre(QVariant(0.1 + 0.2)), QString("0.3"));
    QCOMPARE(xlsx::Nombre(QVariant(qint64(-9000000000))), QString("-9000000000"));
    QCOMPARE(xlsx::Nombre(QVariant::fromValue(Decimal{"123456789012345.6789"})),
             QString("123456789012345.6789"));
    QCOMPARE(xlsx::Nombre(QVariant()), QString());
    QCOMPARE(xlsx::Nombre(QVariant(std::numeric_limits<double>::quiet_NaN())), QString());
    QCOMPARE(xlsx::Reel(73.5), QString("73.5"));
    QCOMPARE(xlsx::Reel(15.0), QString("15"));
    QLocale::setDefault(QLocale::c());
}

void TestDonneesXLSX::sixPartsWithoutPictures() {
    db::Dataset ds;
    fillArticles(ds, {{"A1", "Filtre", 3, QVariant::fromValue(Money::fromInt(12)), 1.5, QVariant()}});
    TDonneesXLSX x;
    x.Capturer(&ds, articleColumns());
    QVERIFY(!x.EstVide());
    const QString file = m_tmp.filePath("six.xlsx");
    x.Ecrire("Articles", file, 20);
    QStringList names;
    for (const zip::TEntree& e : entries(file))
        names << e.Nom;
    QCOMPARE(names, (QStringList{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                 "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml"}));
    for (const QString& n : names) {
        const QByteArray xml = part(file, n);
        QVERIFY(xml.startsWith(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"));
        QXmlStreamReader r(xml);
        while (!r.atEnd())
            r.readNext();
        QVERIFY2(!r.hasError(), qPrintable(n + ": " + r.errorString()));
    }
    QVERIFY(!part(file, "[Content_Types].xml").contains("drawing"));
    QVERIFY(!part(file, "xl/worksheets/sheet1.xml").contains("<drawing"));
    QVERIFY(!QFile::exists(file + ".tmp"));
    // Info-ZIP reads it too.
    QCOMPARE(QProcess::execute("unzip", {"-tqq", file}), 0);
}

void TestDonneesXLSX::workbookReadsBackAsWritten() {
    db::Dataset ds;
    fillArticles(
        ds, {{"A1", "Filtre à huile\nmodèle <B> & \"C\"", 3, QVariant::fromValue(Money::fromRaw(123450)),
              0.25, QVariant()},
             {"B2", QString("son") + QChar(7) + "nerie", 1200, QVariant(), QVariant(), QVariant()},
             {QVariant(), QVariant(), QVariant(), QVariant::fromValue(Money::fromInt(-4)), 1e6, QVariant()}});
    TDonneesXLSX x;
    x.Capturer(&ds, articleColumns());
    QCOMPARE(x.NbLignes(), 3);
    QVERIFY(x.Numerique(2) && x.Numerique(3) && x.Numerique(4));
    QVERIFY(!x.Numerique(0) && !x.Numerique(5) && !x.Numerique(6));
    const QString file = m_tmp.filePath("sub/dir/articles.xlsx"); // folders are created
    const QString title = "Arrivages du 05-03-2024 : fournisseur PIECES AUTO";
    x.Ecrire(title, file, 40);
    const QJsonObject o = test::readBackXlsx(file);

    QCOMPARE(o["sheet"].toString(), QString("Arrivages du 05-03-2024 _ fourn")); // 31 characters
    const QJsonArray cols = o["cols"].toArray();
    QCOMPARE(cols.size(), 7);
    QCOMPARE(cols[0].toString(), QString("15"));               // (110 - 5) / 7
    QCOMPARE(cols[1].toString(), QString("35"));               // (250 - 5) / 7
    QCOMPARE(cols[2].toString(), QString("7.85714285714286")); // (60 - 5) / 7
    QCOMPARE(o["rows"].toObject()["1"].toString(), QString("21"));
    QCOMPARE(o["rows"].toObject()["2"].toString(), QString("30"));
    QCOMPARE(o["filter"].toString(), QString("A1:G4"));
    QVERIFY(o["drawing"].isNull());

    const QJsonObject cells = o["cells"].toObject();
    auto cell = [&](const char* ref) { return cells[ref].toObject(); };
    QCOMPARE(cell("A1")["v"].toString(), QString::fromUtf8("Référence"));
    QCOMPARE(cell("A1")["s"].toString(), QString("1"));
    QCOMPARE(cell("C1")["v"].toString(), QString::fromUtf8("Qté"));
    QCOMPARE(cell("A2")["v"].toString(), QString("A1"));
    QCOMPARE(cell("A2")["t"].toString(), QString("inlineStr"));
    QCOMPARE(cell("A2")["s"].toString(), QString("2"));
    QCOMPARE(cell("B2")["v"].toString(), QString::fromUtf8("Filtre à huile\nmodèle <B> & \"C\""));
    QCOMPARE(cell("C2")["v"].toString(), QString("3"));
    QVERIFY(cell("C2")["t"].isNull());
    QCOMPARE(cell("C2")["s"].toString(), QString("10"));
    QCOMPARE(cell("D2")["v"].toString(), QString("12.345"));
    QCOMPARE(cell("D2")["s"].toString(), QString("6"));
    QCOMPARE(cell("E2")["v"].toString(), QString("0.25"));
    QCOMPARE(cell("E2")["s"].toString(), QString("7"));
    QCOMPARE(cell("B3")["v"].toString(), QString("son nerie"));
    QCOMPARE(cell("C3")["v"].toString(), QString("1200"));
    // A numeric NULL is an empty cell, not 0.
    QVERIFY(cells.contains("D3"));
    QVERIFY(cell("D3")["v"].isNull());
    QCOMPARE(cell("D3")["s"].toString(), QString("6"));
    QVERIFY(cell("A4")["v"].isNull());
    QCOMPARE(cell("D4")["v"].toString(), QString("-4"));
    QCOMPARE(cell("E4")["v"].toString(), QString("1000000"));
    QVERIFY(cell("G2")["v"].isNull());
    QCOMPARE(cell("G2")["s"].toString(), QString("2"));

    // Writing does not change the capture: the same workbook again.
    const QString again = m_tmp.filePath("again.xlsx");
    x.Ecrire(title, again, 40);
    QCOMPARE(part(again, "xl/worksheets/sheet1.xml"), part(file, "xl/worksheets/sheet1.xml"));
}

void TestDonneesXLSX::picturesAnchoredWhereComputed() {
    const QByteArray png = imageBytes(100, 50, "PNG");
    const QByteArray jpg = jpegHeader(30, 90);
    const QByteArray bmp = imageBytes(10, 10, "BMP");
    db::Dataset ds;
    fillArticles(ds, {{"A1", "avec PNG", 1, QVariant(), QVariant(), png},
                      {"A2", "sans photo", 1, QVariant(), QVariant(), QVariant()},
                      {"A3", "photo illisible", 1, QVariant(), QVariant(), QByteArray("pas une image")},
                      {"A4", "avec JPEG", 1, QVariant(), QVariant(), jpg},
                      {"A5", "avec BMP", 1, QVariant(), QVariant(), bmp}});
    TDonneesXLSX x;
    x.Capturer(&ds, articleColumns());
    QCOMPARE(x.NbImages(), 3);
    QCOMPARE(x.Image(0).Ligne, 1);
    QCOMPARE(x.Image(0).Colonne, 5);
    QCOMPARE(x.Image(1).Ligne, 4);
    const QString file = m_tmp.filePath("photos.xlsx");
    x.Ecrire("Photos", file, 98);

    QStringList names;
    for (const zip::TEntree& e : entries(file))
        names << e.Nom;
    QCOMPARE(names, (QStringList{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml",
                                 "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/worksheets/sheet1.xml",
                                 "xl/worksheets/_rels/sheet1.xml.rels", "xl/drawings/drawing1.xml",
                                 "xl/media/image1.png", "xl/media/image2.jpeg", "xl/media/image3.png",
                                 "xl/drawings/_rels/drawing1.xml.rels"}));
    QVERIFY(part(file, "xl/drawings/drawing1.xml").contains("xmlns:r=\""));

    const QJsonObject o = test::readBackXlsx(file);
    QCOMPARE(o["drawing"].toString(), QString("rId1"));
    const QJsonArray a = o["anchors"].toArray();
    QCOMPARE(a.size(), 3);
    const QJsonObject first = a[0].toObject();
    // 100 x 50 in a 98-pixel column and row: 94 x 47 at x 2, y 25.
    QCOMPARE(first["col"].toInt(), 5);
    QCOMPARE(first["row"].toInt(), 1);
    QCOMPARE(first["colOff"].toInt(), 2 * 9525);
    QCOMPARE(first["rowOff"].toInt(), 25 * 9525);
    QCOMPARE(first["toCol"].toInt(), 5);
    QCOMPARE(first["toRow"].toInt(), 1);
    QCOMPARE(first["toColOff"].toInt(), (2 + 94) * 9525);
    QCOMPARE(first["toRowOff"].toInt(), (25 + 47) * 9525);
    QCOMPARE(first["name"].toString(), QString("Photo 1"));
    QCOMPARE(first["target"].toString(), QString("../media/image1.png"));
    const QJsonObject second = a[1].toObject();
    QCOMPARE(second["row"].toInt(), 4);
    // 30 x 90 fits (e is held at 1): x = (94 - 30) div 2 + 2 = 34, y = (94 - 90) div 2 + 2 = 4.
    QCOMPARE(second["colOff"].toInt(), 34 * 9525);
    QCOMPARE(second["rowOff"].toInt(), 4 * 9525);
    QCOMPARE(second["toColOff"].toInt(), (34 + 30) * 9525);
    QCOMPARE(second["toRowOff"].toInt(), (4 + 90) * 9525);
    QCOMPARE(second["target"].toString(), QString("../media/image2.jpeg"));
    QCOMPARE(a[2].toObject()["row"].toInt(), 5);

    const QJsonObject media = o["media"].toObject();
    QCOMPARE(QByteArray::fromHex(media["xl/media/image1.png"].toString().toLatin1()), png);
    QCOMPARE(QByteArray::fromHex(media["xl/media/image2.jpeg"].toString().toLatin1()), jpg);
    QCOMPARE(QImage::fromData(QByteArray::fromHex(media["xl/media/image3.png"].toString().toLatin1())).size(),
             QSize(10, 10));
    // Photo cells stay empty text cells.
    QVERIFY(o["cells"].toObject()["F2"].toObject()["v"].isNull());
    QCOMPARE(QProcess::execute("unzip", {"-tqq", file}), 0);
}

void TestDonneesXLSX::captureKeepsTheCurrentRow() {
    db::Dataset ds;
    fillArticles(ds, {{"A1"}, {"A2"}, {"A3"}});
    ds.setRecNo(2);
    TDonneesXLSX x;
    x.Capturer(&ds, articleColumns());
    QCOMPARE(x.NbLignes(), 3);
    QCOMPARE(ds.RecNo(), 2);
    QVERIFY(!ds.ControlsDisabled());
    QCOMPARE(x.Texte(2, 0), QString("A3"));
    // A closed dataset, or no dataset, captures nothing but keeps the columns.
    ds.Close();
    x.Capturer(&ds, articleColumns());
    QVERIFY(x.EstVide());
    QCOMPARE(x.Colonnes().size(), 7);
    x.Capturer(nullptr, articleColumns());
    QVERIFY(x.EstVide());
    // An empty capture still writes a workbook with its header row.
    const QString file = m_tmp.filePath("vide.xlsx");
    x.Ecrire("Vide", file, 20);
    QCOMPARE(test::readBackXlsx(file)["filter"].toString(), QString("A1:G1"));
}

void TestDonneesXLSX::noColumnIsAnError() {
    db::Dataset ds;
    fillArticles(ds, {{"A1"}});
    TDonneesXLSX x;
    x.Capturer(&ds, {});
    const QString file = m_tmp.filePath("aucune.xlsx");
    try {
        x.Ecrire("Rien", file, 20);
        QFAIL("written");
    } catch (const EExportXLSX& e) {
        QCOMPARE(e.message(), QString::fromUtf8("Export Excel: aucune colonne sélectionnée."));
    }
    QVERIFY(!QFile::exists(file));
    QVERIFY(!QFile::exists(file + ".tmp"));
}

void TestDonneesXLSX::targetThatCannotBeReplaced() {
    db::Dataset ds;
    fillArticles(ds, {{"A1"}});
    TDonneesXLSX x;
    x.Capturer(&ds, articleColumns());
    // A folder of that name, not empty, stands where the workbook should go.
    const QString file = m_tmp.filePath("occupe.xlsx");
    QDir().mkpath(file + "/dedans");
    try {
        x.Ecrire("Articles", file, 20);
        QFAIL("replaced");
    } catch (const EExportXLSX& e) {
        QCOMPARE(e.message(),
                 QString("Impossible de remplacer occupe.xlsx.\r\nLe fichier est probablement ouvert "
                         "dans Excel - fermez-le et refaites l'envoi."));
    }
    QVERIFY(!QFile::exists(file + ".tmp"));
    QVERIFY(QFileInfo(file + "/dedans").isDir());
}

void TestDonneesXLSX::existingTargetIsReplaced() {
    db::Dataset ds;
    fillArticles(ds, {{"A1"}});
    TDonneesXLSX x;
    x.Capturer(&ds, articleColumns());
    const QString file = m_tmp.filePath("remplace.xlsx");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ancien contenu");
    }
    {
        QFile f(file + ".tmp"); // left over by an interrupted run
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("reste");
    }
    x.Ecrire("Articles", file, 20);
    QCOMPARE(test::readBackXlsx(file)["cells"].toObject()["A2"].toObject()["v"].toString(), QString("A1"));
    QVERIFY(!QFile::exists(file + ".tmp"));
}

KORVEL_TEST_MAIN(TestDonneesXLSX)
#include "tst_donnees_xlsx.moc"
