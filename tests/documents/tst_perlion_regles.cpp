// The smart purchase entry without a window: the tool's files, the rates, the versions,
// the AI answer and the references made up for lines that have none.
#include "documents/U_PERLION_IA.h"
#include "documents/U_PERLION_Regles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel::documents;

class TstPerlionRegles : public QObject {
    Q_OBJECT

    static QByteArray reponseIA(const QString& texte, const QString& fin = QStringLiteral("STOP")) {
        QJsonObject part{{QStringLiteral("text"), texte}};
        QJsonObject cand{
            {QStringLiteral("content"),
             QJsonObject{{QStringLiteral("parts"),
                          QJsonArray{QJsonObject{{QStringLiteral("text"), QStringLiteral("  ")}}, part}}}},
            {QStringLiteral("finishReason"), fin}};
        return QJsonDocument(QJsonObject{{QStringLiteral("candidates"), QJsonArray{cand}}}).toJson();
    }

private slots:
    void tva_data() {
        QTest::addColumn<double>("taux");
        QTest::addColumn<double>("attendu");
        QTest::newRow("fraction 0.19") << 0.19 << 19.0;
        QTest::newRow("fraction 0.09") << 0.09 << 9.0;
        QTest::newRow("au-dessus de 100") << 150.0 << 0.0;
        QTest::newRow("negatif") << -5.0 << 0.0;
        QTest::newRow("deux decimales") << 19.456 << 19.46;
        QTest::newRow("moitie vers le pair") << 12.125 << 12.12;
        QTest::newRow("cent") << 100.0 << 100.0;
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("un") << 1.0 << 1.0;
    }
    void tva() {
        QFETCH(double, taux);
        QFETCH(double, attendu);
        QCOMPARE(NormaliserTva(taux), attendu);
    }

    void versions_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("signe");
        QTest::newRow("10 apres 9") << "1.2.10.0"
                                    << "1.2.9.0" << 1;
        QTest::newRow("egales") << "2.0.0.1"
                                << "2.0.0.1" << 0;
        QTest::newRow("parties manquantes") << "1.2"
                                            << "1.2.0.0" << 0;
        QTest::newRow("illisible vaut 0") << "1.x.3"
                                          << "1.0.3" << 0;
        QTest::newRow("quatrieme partie") << "1.2.3.4"
                                          << "1.2.3.5" << -1;
        QTest::newRow("cinquieme ignoree") << "1.2.3.4.9"
                                           << "1.2.3.4.1" << 0;
        QTest::newRow("blancs") << " 3 . 1"
                                << "3.0" << 1;
    }
    void versions() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, signe);
        QCOMPARE(ComparerVersions(a, b), signe);
    }

    void csv_data() {
        QTest::addColumn<QByteArray>("texte");
        QTest::addColumn<bool>("lots");
        QTest::addColumn<QStringList>("refs");
        QTest::addColumn<QStringList>("autres"); // status|lot|tva|qte|prix of the first line
        QTest::newRow("six champs ignores")
            << QByteArray("h\n0;A;B;C;1;2\n") << false << QStringList() << QStringList();
        QTest::newRow("sept champs, statut vide")
            << QByteArray("h\n0;A;Filtre;M;2.5;10.75;OR1\n") << false << QStringList{"A"}
            << QStringList{"", "", "0", "2.5", "10.75"};
        QTest::newRow("guillemets et point-virgule")
            << QByteArray("h\r\n\r\n0;\"A;1\";\"Dit \"\"X\"\"\";M;x;3;OR;MERGED\r\n") << false
            << QStringList{"A;1"} << QStringList{"MERGED", "", "0", "0", "3"};
        QTest::newRow("lots lus en mode lot") << QByteArray("h\n0;A;D;M;5;100;;;  L1  ;0.09\n") << true
                                              << QStringList{"A"} << QStringList{"", "L1", "9", "5", "100"};
        QTest::newRow("lots ignores hors mode lot")
            << QByteArray("h\n0;A;D;M;5;100;;;L1;19\n") << false << QStringList{"A"}
            << QStringList{"", "", "0", "5", "100"};
        QTest::newRow("lot coupe a 50")
            << QByteArray("h\n0;A;D;M;1;1;;;" + QByteArray(60, 'L') + ";19\n") << true << QStringList{"A"}
            << QStringList{"", QString(50, 'L'), "19", "1", "1"};
    }
    void csv() {
        QFETCH(QByteArray, texte);
        QFETCH(bool, lots);
        QFETCH(QStringList, refs);
        QFETCH(QStringList, autres);
        const QList<TFactureLigne> l = LireLignesCsv(texte, lots);
        QStringList r;
        for (const TFactureLigne& x : l)
            r << x.Ref;
        QCOMPARE(r, refs);
        if (l.isEmpty()) return;
        QCOMPARE(QStringList({l[0].Status, l[0].N_Lot, QString::number(l[0].Taxe_Tva),
                              QString::number(l[0].Qte), QString::number(l[0].PrixAchat)}),
                 autres);
    }

    void arguments_data() {
        QTest::addColumn<QString>("overrides");
        QTest::addColumn<bool>("lots");
        QTest::addColumn<QStringList>("attendus");
        QTest::newRow("simple") << "" << false << QStringList{"f.pdf", "b.csv"};
        QTest::newRow("colonnes") << "b.csv.overrides.json" << false
                                  << QStringList{"f.pdf", "b.csv", "b.csv.overrides.json"};
        QTest::newRow("lots sans colonnes") << "" << true << QStringList{"f.pdf", "b.csv", "", "--lots"};
        QTest::newRow("lots et colonnes")
            << "o.json" << true << QStringList{"f.pdf", "b.csv", "o.json", "--lots"};
    }
    void arguments() {
        QFETCH(QString, overrides);
        QFETCH(bool, lots);
        QFETCH(QStringList, attendus);
        QCOMPARE(ArgumentsOutil("f.pdf", "b.csv", overrides, lots), attendus);
    }

    void resultat() {
        TResultatOutil r = LireResultatOutil("pas du json");
        QVERIFY(!r.objet);
        r = LireResultatOutil("{}");
        QVERIFY(r.objet);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, QString("Erreur inconnue."));
        r = LireResultatOutil(
            R"({"ok":true,"need_mapping":true,"missing_fields":["QTE"],"header_row":["Code","Nom"],)"
            R"("mapping":{"Ref":0,"designation":1},"warnings":["w1","w2"]})");
        QVERIFY(r.ok && r.need_mapping && r.aMapping);
        QCOMPARE(r.missing_fields, QStringList{"QTE"});
        QCOMPARE(r.mapping.value("ref"), 0);
        QCOMPARE(r.mapping.value("designation"), 1);
        QCOMPARE(r.warnings, QStringList({"w1", "w2"}));
    }

    void overrides() {
        const QByteArray o = EcrireOverrides({{"qte", 3}, {"désignation", 1}});
        for (char c : o)
            QVERIFY(uchar(c) < 128);
        const QJsonObject j = QJsonDocument::fromJson(o).object();
        QCOMPARE(j.value("qte").toInt(), 3);
        QCOMPARE(j.value(QStringLiteral("désignation")).toInt(), 1);
    }

    void cle_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("cle");
        QTest::newRow("accent minuscule separe") << "Filtre à huile"
                                                 << "FILTRE HUILE";
        QTest::newRow("accent majuscule garde") << "ÉCROU  m8"
                                                << "ECROU M8";
        QTest::newRow("ponctuation") << "--joint-12//"
                                     << "JOINT 12";
        QTest::newRow("vide") << "  "
                              << "";
        QTest::newRow("oe, lettre a lettre") << "Œil"
                                             << "OIL";
    }
    void cle() {
        QFETCH(QString, texte);
        QFETCH(QString, cle);
        QCOMPARE(CleApprise(texte), cle);
    }

    // Fenced or bare, non-objects skipped, rates and lots, the warnings.
    void lignesIA_data() {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("lots");
        QTest::addColumn<int>("lignes");
        QTest::addColumn<QStringList>("avertissements");
        const QString un =
            R"({"lines":[{"ref":"ST_SS","designation":"Smart","qte":5,"prix_achat":100,"n_lot":"A1","taxe_tva":0.09}, 7, "x"],"warnings":["vu"]})";
        QTest::newRow("nu") << un << true << 1 << QStringList{"Analyse via AI (m).", "vu"};
        QTest::newRow("bloc json") << "```json\n" + un + "\n```" << true << 1
                                   << QStringList{"Analyse via AI (m).", "vu"};
        QTest::newRow("bloc simple") << "```" + un + "```" << false << 1
                                     << QStringList{"Analyse via AI (m).", "vu"};
        QTest::newRow("sans lignes, mode lot")
            << R"({"lines":[]})" << true << 0
            << QStringList{"Analyse via AI (m).",
                           "Colonne LOT non trouvee : les lignes entreront sans numero de lot.",
                           "Colonne TVA non trouvee : verifiez la TVA de chaque ligne."};
    }
    void lignesIA() {
        QFETCH(QString, texte);
        QFETCH(bool, lots);
        QFETCH(int, lignes);
        QFETCH(QStringList, avertissements);
        TRefsApprises refs;
        TAnalyseIA a;
        QString err;
        QVERIFY(LireLignesIA(texte, lots, "m", refs, {}, a, err));
        QCOMPARE(a.lignes.size(), lignes);
        QCOMPARE(a.avertissements, avertissements);
        if (lignes && lots) {
            QCOMPARE(a.lignes[0].N_Lot, QString("A1"));
            QCOMPARE(a.lignes[0].Taxe_Tva, 9.0);
        }
        if (lignes && !lots) QCOMPARE(a.lignes[0].N_Lot, QString());
    }
    void lignesIAInvalide() {
        TRefsApprises refs;
        TAnalyseIA a;
        QString err;
        QVERIFY(!LireLignesIA("[1,2]", false, "m", refs, {}, a, err));
        QCOMPARE(err, QString("Reponse AI invalide (pas un objet JSON)."));
    }

    // Two blank references of one article get two references; the last is remembered and
    // reused next time; a made-up reference never names an existing article.
    void refsApprises() {
        QTemporaryDir d;
        const QString f = d.filePath("PERLION/learned_headers.json");
        QDir().mkpath(d.filePath("PERLION"));
        QFile ancien(f);
        QVERIFY(ancien.open(QIODevice::WriteOnly));
        ancien.write(R"({"_learned_headers":{"qte":["Qté"]}})");
        ancien.close();
        const QString texte = R"({"lines":[{"ref":"","designation":"Joint à lèvre","marque":"SKF"},)"
                              R"({"ref":" ","designation":"Joint à lèvre","marque":"SKF"}]})";
        int appels = 0;
        QStringList vus;
        const RefsExistantes existantes = [&](const QStringList& c) {
            ++appels;
            vus << c;
            // At the first look every candidate is taken already.
            return appels == 1 ? QSet<QString>(c.begin(), c.end()) : QSet<QString>();
        };
        TRefsApprises refs;
        refs.Charger(f);
        TAnalyseIA a;
        QString err;
        QVERIFY(LireLignesIA(texte, false, "m", refs, existantes, a, err));
        QCOMPARE(a.lignes.size(), 2);
        QVERIFY(a.lignes[0].Ref != a.lignes[1].Ref);
        for (const TFactureLigne& x : a.lignes) {
            QVERIFY(QRegularExpression("^REF\\d{6}$").match(x.Ref).hasMatch());
            QVERIFY(!vus.mid(0, 2).contains(x.Ref));
        }
        QVERIFY(refs.Enregistrer(f));
        TRefsApprises relues;
        relues.Charger(f);
        QCOMPARE(relues.Ref("JOINT L VRE|SKF"), a.lignes[1].Ref);
        QFile relu(f);
        QVERIFY(relu.open(QIODevice::ReadOnly));
        const QJsonObject o = QJsonDocument::fromJson(relu.readAll()).object();
        QVERIFY(o.value("_learned_headers").toObject().contains("qte"));
        TAnalyseIA b;
        QVERIFY(LireLignesIA(R"({"lines":[{"designation":"joint à lèvre","marque":"skf"}]})", false, "m",
                             relues, {}, b, err));
        QCOMPARE(b.lignes[0].Ref, a.lignes[1].Ref);
        QVERIFY(b.avertissements.contains(
            "1 reference(s) manquante(s) completee(s) automatiquement depuis l'historique."));
    }
    void refsFichierAbime() {
        QTemporaryDir d;
        const QString f = d.filePath("learned_headers.json");
        QFile x(f);
        QVERIFY(x.open(QIODevice::WriteOnly));
        x.write("{abime");
        x.close();
        TRefsApprises refs;
        refs.Charger(f);
        refs.Retenir("A|B", "REF000001");
        QVERIFY(refs.Enregistrer(f));
        QFile bak(f + ".bak");
        QVERIFY(bak.open(QIODevice::ReadOnly));
        QCOMPARE(bak.readAll(), QByteArray("{abime"));
        TRefsApprises relues;
        relues.Charger(f);
        QCOMPARE(relues.Ref("A|B"), QString("REF000001"));
    }

    void reponse_data() {
        QTest::addColumn<QByteArray>("reponse");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("premier texte non blanc") << reponseIA("{\"lines\":[]}") << "{\"lines\":[]}"
                                                 << "";
        QTest::newRow("pas du json") << QByteArray("<html>") << ""
                                     << "Réponse AI invalide (pas du JSON).";
        QTest::newRow("sans texte") << QByteArray(R"({"candidates":[]})") << ""
                                    << "AI n'a renvoyé aucun résultat exploitable.";
        QTest::newRow("coupee")
            << reponseIA("{\"lines\":[{\"ref\":\"A\"},{\"re", "MAX_TOKENS") << ""
            << "Réponse AI incomplète : le service s'est arrêté avant la fin (MAX_TOKENS). "
               "Aucune ligne n'a été chargée ; réessayez avec un fichier plus court.";
    }
    void reponse() {
        QFETCH(QByteArray, reponse);
        QFETCH(QString, texte);
        QFETCH(QString, erreur);
        QString e;
        QCOMPARE(TexteReponseIA(reponse, e), texte);
        QCOMPARE(e, erreur);
    }

    // The body carries the instruction and the file; the key is in neither body nor address.
    void requete() {
        const QByteArray corps = CorpsRequeteIA(QByteArray("\x01\xff%PDF", 6), MimeDuFichier("F.PDF"), true);
        for (char c : corps)
            QVERIFY(uchar(c) >= 32 && uchar(c) < 128);
        const QJsonObject o = QJsonDocument::fromJson(corps).object();
        const QJsonArray parts = o["contents"].toArray()[0].toObject()["parts"].toArray();
        QCOMPARE(parts[0].toObject()["text"].toString(), InstructionIA(true));
        QVERIFY(InstructionIA(true).endsWith("do NOT change the ref, status=\"\"."));
        QVERIFY(InstructionIA(true).startsWith(InstructionIA(false) +
                                               "\n\n## Lot number and VAT rate of each line\n"));
        QCOMPARE(parts[1].toObject()["inline_data"].toObject()["mime_type"].toString(),
                 QString("application/pdf"));
        QCOMPARE(QByteArray::fromBase64(
                     parts[1].toObject()["inline_data"].toObject()["data"].toString().toLatin1()),
                 QByteArray("\x01\xff%PDF", 6));
        QCOMPARE(o["generationConfig"].toObject()["response_mime_type"].toString(),
                 QString("application/json"));
        TServiceIA s;
        s.endpoint = "https://ia.example/";
        s.modele = "";
        s.cle = "SECRET-KEY";
        QCOMPARE(AdresseIA(s),
                 QString("https://ia.example/v1beta/models/gemini-3.1-flash-lite:generateContent"));
        QVERIFY(!corps.contains("SECRET"));
    }

    void mime_data() {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("mime");
        QTest::newRow("xlsx") << "a.XLSX"
                              << "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
        QTest::newRow("xlsm") << "a.xlsm"
                              << "application/vnd.ms-excel.sheet.macroEnabled.12";
        QTest::newRow("xls") << "a.xls"
                             << "application/vnd.ms-excel";
        QTest::newRow("jpg") << "a.jpg"
                             << "image/jpeg";
        QTest::newRow("jpeg") << "a.jpeg"
                              << "image/jpeg";
        QTest::newRow("png") << "a.png"
                             << "image/png";
        QTest::newRow("bmp") << "a.bmp"
                             << "image/bmp";
        QTest::newRow("autre") << "a.gif"
                               << "application/octet-stream";
    }
    void mime() {
        QFETCH(QString, fichier);
        QFETCH(QString, mime);
        QCOMPARE(MimeDuFichier(fichier), mime);
    }

    void tailleMax() {
        QTemporaryDir d;
        QFile f(d.filePath("gros.pdf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3 * 1024 * 1024, 'x'));
        f.close();
        TServiceIA s;
        s.endpoint = "https://127.0.0.1:9";
        s.cle = "K";
        s.tailleMax = 2 * 1024 * 1024;
        const TEnvoiIA r = AnalyserParIA(f.fileName(), s, false);
        QVERIFY(!r.ok);
        QCOMPARE(r.essais, 1);
        QCOMPARE(r.erreur, QString("Fichier trop volumineux pour l'analyse AI (3.0 Mo, au plus 2.0 Mo)."));
    }
};

QTEST_GUILESS_MAIN(TstPerlionRegles)
#include "tst_perlion_regles.moc"
