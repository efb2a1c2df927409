// Texts of the layout store: whole-name replacement and older rows.
#include "data/U_Layouts.h"
#include <QtTest>

using namespace korvel::data;

class TstLayoutsTexte : public QObject {
    Q_OBJECT
private slots:
    void wholeNames_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("section") << "[F_Article.G1]\nWidth=90"
                                 << "[Liste articles.G1]\nWidth=90";
        QTest::newRow("other form inside") << "[F_Article_Lot.G1] [F_Article.G2]"
                                           << "[F_Article_Lot.G1] [Liste articles.G2]";
        QTest::newRow("prefixed") << "TF_Article=1 F_Article=2"
                                  << "TF_Article=1 Liste articles=2";
        QTest::newRow("case ignored") << "f_article.G1"
                                      << "Liste articles.G1";
        QTest::newRow("end of text") << "x F_Article"
                                     << "x Liste articles";
        QTest::newRow("digit suffix") << "F_Article_1 F_Article1"
                                      << "F_Article_1 F_Article1";
    }
    void wholeNames() {
        QFETCH(QString, texte);
        QFETCH(QString, attendu);
        QCOMPARE(Remplacer_Nom(texte, QStringLiteral("F_Article"), QStringLiteral("Liste articles")),
                 attendu);
    }

    void legacyRowsReadWhole() {
        // The older program packed the file's bytes two per character.
        const QByteArray fichier = QStringLiteral("[F_Operation.G1]\nCaption=Désignation\n").toUtf8();
        auto packer = [](QByteArray b) {
            if (b.size() % 2) b.append('\0');
            QString s;
            for (int i = 0; i < b.size(); i += 2)
                s += QChar(ushort(uchar(b[i]) | (uchar(b[i + 1]) << 8)));
            return s;
        };
        const QString champ = packer(fichier);
        QVERIFY(champ.front().unicode() > 0xFF);
        QCOMPARE(Texte_Du_Champ(champ), QString::fromUtf8(fichier));
        // Odd length and a byte-order mark inside the packed bytes.
        const QByteArray impair = QByteArray("\xEF\xBB\xBF") + QByteArray("[A]\nW=1");
        QCOMPARE(Texte_Du_Champ(packer(impair)), QStringLiteral("[A]\nW=1"));
    }

    void ordinaryRows() {
        QCOMPARE(Texte_Du_Champ(QStringLiteral("[A]\nW=1")), QStringLiteral("[A]\nW=1"));
        QCOMPARE(Texte_Du_Champ(QString(QChar(0xFEFF)) + QStringLiteral("x")), QStringLiteral("x"));
        QCOMPARE(Texte_Du_Champ(QStringLiteral("éa")), QStringLiteral("éa"));
    }

    void fileBytes() {
        QCOMPARE(Texte_Du_Fichier(QStringLiteral("Désignation").toUtf8()), QStringLiteral("Désignation"));
        // Not UTF-8: the Windows code page (0xE9 é, 0x80 €).
        QCOMPARE(Texte_Du_Fichier(QByteArray("D\xE9sign\x80")), QStringLiteral("Désign€"));
    }
};

QTEST_GUILESS_MAIN(TstLayoutsTexte)
#include "tst_svc_layouts_texte.moc"
