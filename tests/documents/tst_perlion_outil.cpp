// The analysis window against a tool of the test's own that obeys the tool's contract:
// each answer of the tool ends as the window says, and a tool whose signature fails
// never starts.
#include "documents/U_PERLION.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/ReleaseSignee.h"
#include "tests/support/SurModal.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel;
using documents::TF_PERLION;

namespace {

// Chooses its answer by the first line of the file it is given.
const char* const kOutil = R"(#!/bin/sh
echo "$@" >> "$0.lance"
mode=$(head -n 1 "$1")
case "$mode" in
normal)
  printf 'Ref;Des\n0;A1;Filtre;M;2;10.5;OR1\n0;A2;Joint;M;1;3;OR2;MERGED\n' > "$2"
  printf '{"ok":true,"need_mapping":false,"header_row":["Code","Nom"],"mapping":{"ref":0,"designation":1,"qte":7},"warnings":["w1","w2"]}' > "$2.result.json" ;;
mapping)
  if [ -n "$3" ] && [ -f "$3" ]; then
    cp "$3" "$2.vu"
    printf 'h\n0;B2;Joint;M;1;3;\n' > "$2"
    printf '{"ok":true}' > "$2.result.json"
  else
    printf '{"ok":true,"need_mapping":true,"missing_fields":["qte"],"header_row":["Code","Nom","Quantite"]}' > "$2.result.json"
  fi ;;
lent)
  echo $$ > "$0.pid"
  exec sleep 120 ;;
muet)
  exit 3 ;;
refus)
  printf '{"ok":false,"error":"Fichier illisible."}' > "$2.result.json" ;;
invalide)
  printf '[1,2]' > "$2.result.json" ;;
esac
exit 0
)";

} // namespace

class TestPerlionOutil : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    test::CleSignature m_cle;
    QString m_outil;

    void ecrireOutil(bool bonneSignature) {
        QDir().mkpath(m_dir.filePath("PERLION"));
        QFile f(m_outil);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(kOutil);
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile s(m_outil + ".sig");
        QVERIFY(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
        s.write(m_cle.signer(bonneSignature ? QByteArray(kOutil) : QByteArray(kOutil) + "#").toBase64());
        QFile::remove(m_outil + ".lance");
    }
    QString fichier(const QString& mode) {
        const QString p = m_dir.filePath(mode + ".txt");
        QFile f(p);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(mode.toUtf8() + "\n");
        return p;
    }
    std::unique_ptr<TF_PERLION> fenetre() {
        auto w = std::make_unique<TF_PERLION>();
        w->Outil.chemin = m_outil;
        w->Outil.clePublique = m_cle.publique();
        w->Outil.delaiMs = 1500;
        w->show();
        return w;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        qputenv("KORVEL_DATA_ROOT", m_dir.path().toLocal8Bit());
        m_outil = m_dir.filePath("PERLION/Perlion.exe");
    }

    void reponses_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("statut");
        QTest::addColumn<int>("lignes");
        QTest::newRow("resultat normal") << "normal"
                                         << "2 ligne(s) détectée(s) - vérifiez l'aperçu puis Importer." << 2;
        QTest::newRow("delai depasse") << "lent"
                                       << "L'analyse a dépasse le délai autorise." << 0;
        QTest::newRow("aucun resultat") << "muet"
                                        << "L'outil d'import ne renvoie aucun résultat (code sortie 3)." << 0;
        QTest::newRow("refus de l'outil") << "refus"
                                          << "Fichier illisible." << 0;
        QTest::newRow("reponse invalide") << "invalide"
                                          << "Réponse invalide de l'outil d'import." << 0;
    }
    void reponses() {
        QFETCH(QString, mode);
        QFETCH(QString, statut);
        QFETCH(int, lignes);
        ecrireOutil(true);
        auto w = fenetre();
        w->choisirFichier(fichier(mode));
        QTest::mouseClick(w->BtnAnalyser, Qt::LeftButton);
        QCOMPARE(w->LblStatus->text(), statut);
        QCOMPARE(w->Facture->RecordCount(), lignes);
        QCOMPARE(w->BtnImporter->isEnabled(), lignes > 0);
        QVERIFY(w->BtnAnalyser->isEnabled());
        // Each argument is one item: the file, the output base, nothing more outside lot mode.
        QFile lance(m_outil + ".lance");
        QVERIFY(lance.open(QIODevice::ReadOnly));
        const QStringList args = QString::fromUtf8(lance.readAll()).trimmed().split(' ');
        QCOMPARE(args.size(), 2);
        QCOMPARE(args[0], fichier(mode));
        QVERIFY(
            QRegularExpression("/ZOLI_DOC/Perlion/Perlion_\\d{8}_\\d{9}\\.csv$").match(args[1]).hasMatch());
        // The lines file is read once and deleted, the verdict too.
        QVERIFY(!QFile::exists(args[1]));
        QVERIFY(!QFile::exists(args[1] + ".result.json"));
        if (mode == "normal") {
            QCOMPARE(w->GV_Mapping->item(0, 0)->text(), QString("Code"));
            QCOMPARE(w->GV_Mapping->item(0, 1)->text(), QString("Nom"));
            QCOMPARE(w->GV_Mapping->item(0, 3)->text(), QString()); // a column outside the header row
            QCOMPARE(w->GV_Mapping->item(0, 6)->text(), QString("w1 | w2"));
            QCOMPARE(w->lignes()[1].Status, QString("MERGED"));
            QCOMPARE(w->G_Facture->footerText("G_FactureTotal"), QString("24.00"));
        }
        if (mode == "lent") {
            QFile pid(m_outil + ".pid");
            QVERIFY(pid.open(QIODevice::ReadOnly));
            // Killed, not left running.
            QVERIFY(!QFileInfo::exists("/proc/" + QString::fromLatin1(pid.readAll().trimmed())));
        }
    }

    // The columns asked for are answered: the tool runs again with the choices as its
    // third argument, and the choices' file is gone afterwards.
    void colonnesDemandees() {
        ecrireOutil(true);
        auto w = fenetre();
        w->choisirFichier(fichier("mapping"));
        int vues = 0;
        QString refus, troisieme;
        test::SurModal reponse([&](QWidget* d) {
            auto* liste = d->findChild<QComboBox*>("Colonne_qte");
            if (!liste) return false;
            ++vues;
            if (vues == 1) {
                // OK without a choice is refused and the dialog stays.
                test::SurModal message([&](QWidget* m) {
                    auto* box = qobject_cast<QMessageBox*>(m);
                    if (!box) return false;
                    refus = ui::messageText(box);
                    box->accept();
                    return true;
                });
                QTest::mouseClick(d->findChild<QPushButton*>("OK"), Qt::LeftButton);
                return false;
            }
            troisieme = liste->itemText(3);
            liste->setCurrentIndex(3);
            QTest::mouseClick(d->findChild<QPushButton*>("OK"), Qt::LeftButton);
            return true;
        });
        QTest::mouseClick(w->BtnAnalyser, Qt::LeftButton);
        QCOMPARE(refus, QString("Veuillez choisir une colonne pour chaque champ manquant."));
        QCOMPARE(troisieme, QString("[2] Quantite"));
        QCOMPARE(w->LblStatus->text(), QString("1 ligne(s) détectée(s) - vérifiez l'aperçu puis Importer."));
        QCOMPARE(w->lignes().value(0).Ref, QString("B2"));
        QFile lance(m_outil + ".lance");
        QVERIFY(lance.open(QIODevice::ReadOnly));
        const QStringList runs = QString::fromUtf8(lance.readAll()).trimmed().split('\n');
        QCOMPARE(runs.size(), 2);
        const QStringList second = runs[1].split(' ');
        QCOMPARE(second.size(), 3);
        QVERIFY(second[2].endsWith(".overrides.json"));
        QVERIFY(!QFile::exists(second[2]));
        QFile vu(second[1] + ".vu");
        QVERIFY(vu.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(vu.readAll()).object().value("qte").toInt(), 2);
    }

    void colonnesAnnulees() {
        ecrireOutil(true);
        auto w = fenetre();
        w->choisirFichier(fichier("mapping"));
        test::SurModal reponse([](QWidget* d) {
            auto* annuler = d->findChild<QPushButton*>("Annuler");
            if (!annuler || !d->findChild<QComboBox*>("Colonne_qte")) return false;
            QTest::mouseClick(annuler, Qt::LeftButton);
            return true;
        });
        QTest::mouseClick(w->BtnAnalyser, Qt::LeftButton);
        QCOMPARE(w->LblStatus->text(), QString("Analyse annulée (colonnes non renseignées)."));
        QCOMPARE(w->Facture->RecordCount(), 0);
    }

    // A tool whose signature does not check is never started.
    void signatureRefusee() {
        ecrireOutil(false);
        auto w = fenetre();
        w->choisirFichier(fichier("normal"));
        QTest::mouseClick(w->BtnAnalyser, Qt::LeftButton);
        QCOMPARE(w->LblStatus->text(),
                 QString("L'outil d'analyse n'a pas été lancé : sa signature ne correspond pas."));
        QVERIFY(!QFile::exists(m_outil + ".lance"));
        QFile::remove(m_outil + ".sig");
        QTest::mouseClick(w->BtnAnalyser, Qt::LeftButton);
        QCOMPARE(w->LblStatus->text(),
                 QString("L'outil d'analyse n'a pas été lancé : sa signature est absente."));
        QVERIFY(!QFile::exists(m_outil + ".lance"));
    }

    void sansFichier() {
        ecrireOutil(true);
        auto w = fenetre();
        QString texte;
        test::SurModal m([&](QWidget* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            if (!box) return false;
            texte = ui::messageText(box);
            box->accept();
            return true;
        });
        QTest::mouseClick(w->BtnAnalyser, Qt::LeftButton);
        QCOMPARE(texte, QString("Choisissez d'abord un fichier (PDF ou Excel)."));
    }

    void apercu_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("page");
        QTest::newRow("csv") << "a.csv"
                             << "ApercuFichier";
        QTest::newRow("image") << "a.png"
                               << "ApercuImage";
        QTest::newRow("autre") << "a.doc"
                               << "ApercuTexte";
    }
    void apercu() {
        QFETCH(QString, nom);
        QFETCH(QString, page);
        const QString p = m_dir.filePath(nom);
        if (nom.endsWith(".png")) {
            QImage img(40, 20, QImage::Format_RGB32);
            img.fill(Qt::red);
            QVERIFY(img.save(p));
        } else {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Ref;Qte\nA;1\n");
        }
        auto w = fenetre();
        w->choisirFichier(p);
        QWidget* shown = w->Apercu->currentWidget();
        QVERIFY(shown->objectName() == page || shown->findChild<QWidget*>(page));
        if (nom.endsWith(".doc"))
            QCOMPARE(w->ApercuTexte->text(), QString("Aperçu non disponible pour ce type de fichier (doc)."));
        if (nom.endsWith(".csv")) QCOMPARE(w->ApercuFichier->toPlainText(), QString("Ref;Qte\nA;1\n"));
    }
};

KORVEL_TEST_MAIN(TestPerlionOutil)
#include "tst_perlion_outil.moc"
