// Capturing a query of the real server: its integer, numeric, float, text and
// bytea columns become the cells and pictures of the workbook.
#include "platform/db/Dataset.h"
#include "printing/U_DonneesXLSX.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/TestDb.h"
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel;
using namespace korvel::printing;

class TestDonneesXLSXDb : public QObject {
    Q_OBJECT
private slots:
    void capturesServerTypes();
};

void TestDonneesXLSXDb::capturesServerTypes() {
    test::TestDb db;
    QImage img(64, 32, QImage::Format_RGB32);
    img.fill(Qt::yellow);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    QVERIFY(img.save(&buf, "PNG"));

    db::Dataset ds(nullptr, &db.conn());
    ds.setSQL("SELECT * FROM (VALUES "
              "  (1, 'A1'::text, 3::int, 12.3400::numeric(19,4), 2.5::float8, 7::bigint, :Photo::bytea),"
              "  (2, 'Filtre & joint', NULL, NULL, NULL, NULL, NULL),"
              "  (3, 'C3', -2, 'NaN'::numeric, 1e-7::float8, 9000000000::bigint, '\\x00'::bytea)"
              ") AS t(\"N\", \"Ref\", \"Qte\", \"Prix_01\", \"Poids\", \"Stock\", \"Photo\") ORDER BY 1");
    ds.ParamByName("Photo").setValue(png);
    ds.Open();
    QCOMPARE(ds.RecordCount(), 3);

    TDonneesXLSX x;
    x.Capturer(&ds, {Colonne_XLSX("Référence", "ref", 110), Colonne_XLSX("Qté", "Qte", 60),
                     Colonne_XLSX("Prix", "Prix_01", 90), Colonne_XLSX("Poids", "Poids", 70),
                     Colonne_XLSX("Stock", "Stock", 70), Colonne_XLSX("Photo", "Photo", 98, true),
                     Colonne_XLSX("Absent", "Pas_De_Champ", 50)});
    QCOMPARE(x.NbLignes(), 3);
    const QList<bool> numeric = {false, true, true, true, true, false, false};
    for (int c = 0; c < numeric.size(); ++c)
        QCOMPARE(x.Numerique(c), numeric[c]);
    const QList<QStringList> expected = {{"A1", "3", "12.3400", "2.5", "7", "", ""},
                                         {"Filtre & joint", "", "", "", "", "", ""},
                                         {"C3", "-2", "", "1e-07", "9000000000", "", ""}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 7; ++c)
            QCOMPARE(x.Texte(r, c), expected[r][c]);
    QCOMPARE(x.NbImages(), 1); // the one-byte blob is no picture
    QCOMPARE(x.Image(0).Extension, QString("png"));
    QCOMPARE(x.Image(0).Largeur, 64);
    QCOMPARE(x.Image(0).Hauteur, 32);
    QCOMPARE(x.Image(0).Donnees, png);
    QCOMPARE(x.Image(0).Ligne, 1);
    QCOMPARE(x.Image(0).Colonne, 5);

    QTemporaryDir tmp;
    x.Ecrire("Requête", tmp.filePath("serveur.xlsx"), 40);
    QVERIFY(QFileInfo(tmp.filePath("serveur.xlsx")).size() > 0);
}

KORVEL_TEST_MAIN(TestDonneesXLSXDb)
#include "tst_donnees_xlsx_db.moc"
