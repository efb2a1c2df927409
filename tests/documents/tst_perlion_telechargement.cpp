// The analysis tool kept up to date from the maker's site, a real nginx over HTTPS on
// loopback: the version file read once per run, the tool fetched with its signature and
// installed only when the signature checks; a download that fails leaves no part file,
// keeps the tool that was there, and a tool that was not signed is never started.
#include "documents/U_PERLION.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageBox.h"
#include "shell/U_Telechargement.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/NginxServeur.h"
#include "tests/support/ReleaseSignee.h"
#include "tests/support/SurModal.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace korvel;
using documents::TF_PERLION;

namespace {

// A tool of `version` that reads any file as two lines.
QByteArray outilDeVersion(const QString& version) {
    return "#!/bin/sh\n# KORVEL_PRODUCT_VERSION=" + version.toLatin1() +
           ";\necho \"$@\" >> \"$0.lance\"\n"
           "printf 'Ref;Des\\n0;A1;Filtre;M;2;10.5;OR1\\n0;A2;Joint;M;1;3;OR2\\n' > \"$2\"\n"
           "printf '{\"ok\":true}' > \"$2.result.json\"\nexit 0\n";
}

// Each message box of the run: its text, and Yes or No to a question.
struct Reponses {
    QStringList textes;
    bool oui = true;
    test::SurModal modal{test::SurModal::UneFoisParFenetre, [this](QWidget* w) {
                             auto* box = qobject_cast<QMessageBox*>(w);
                             if (!box) return false;
                             textes << ui::messageText(box);
                             if (QAbstractButton* b = box->button(oui ? QMessageBox::Yes : QMessageBox::No))
                                 b->click();
                             else
                                 box->accept();
                             return false;
                         }};
};

const QString kStatutLu = QStringLiteral("2 ligne(s) détectée(s) - vérifiez l'aperçu puis Importer.");

} // namespace

class TestPerlionTelechargement : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir, m_tls;
    test::CleSignature m_cle;
    std::unique_ptr<test::NginxServeur> m_nginx;
    QString m_outil, m_fichier;

    QString site() const { return QStringLiteral("https://127.0.0.1:%1").arg(m_nginx->port); }
    void publier(const QString& version, const QByteArray& outil, const QByteArray& signe) {
        QFile::remove(QDir(m_nginx->root).filePath("LOGICIEL/Version.txt"));
        if (!version.isEmpty())
            m_nginx->ecrire("LOGICIEL/Version.txt",
                            "ZOLI_KORVEL 2026-01-01 1.1.8.0 -;Perlion.exe 2026-03-02 " + version.toLatin1() +
                                " -;");
        m_nginx->ecrire("LOGICIEL/Perlion.exe", outil);
        m_nginx->ecrire("LOGICIEL/Perlion.exe.sig", m_cle.signer(signe).toBase64());
    }
    void installer(const QString& version) {
        QDir().mkpath(QFileInfo(m_outil).absolutePath());
        QFile f(m_outil);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(outilDeVersion(version));
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile s(m_outil + ".sig");
        QVERIFY(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
        s.write(m_cle.signer(outilDeVersion(version)).toBase64());
    }
    std::unique_ptr<TF_PERLION> fenetre() {
        auto w = std::make_unique<TF_PERLION>();
        w->Outil.chemin = m_outil;
        w->Outil.clePublique = m_cle.publique();
        w->Outil.ca = m_tls.filePath("cert.pem");
        w->Outil.delaiMs = 20000;
        w->SiteOutil = site();
        w->FichierVersions = site() + "/LOGICIEL/Version.txt";
        w->show();
        w->choisirFichier(m_fichier);
        return w;
    }
    int requetes(const QByteArray& chemin) const {
        return int(m_nginx->accessLog().count("GET " + chemin + " "));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        qputenv("KORVEL_DATA_ROOT", m_dir.path().toLocal8Bit());
        m_outil = m_dir.filePath("PERLION/Perlion.exe");
        m_fichier = m_dir.filePath("facture.csv");
        QFile f(m_fichier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Ref;Qte\nA1;2\n");
        QVERIFY(test::certificatTest(m_tls.path()));
        QFile::setPermissions(m_tls.filePath("key.pem"), QFileDevice::ReadOwner | QFileDevice::ReadOther);
        m_nginx = std::make_unique<test::NginxServeur>(QString(), m_tls.filePath("cert.pem"),
                                                       m_tls.filePath("key.pem"));
        QVERIFY(QDir(m_nginx->root).mkpath("LOGICIEL"));
        QFile::setPermissions(QDir(m_nginx->root).filePath("LOGICIEL"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadOther | QFileDevice::ExeOther);
        QVERIFY(m_nginx->pret());
    }
    void init() {
        QDir(m_dir.filePath("PERLION")).removeRecursively();
        TF_PERLION::oublierVerification();
    }

    // installee: the tool there before ("" none); site: the version the site offers ("" no
    // version file); signe: the served tool carries the maker's signature; vide: an empty
    // file is served; oui: the answer to the question.
    void miseAJour_data() {
        QTest::addColumn<QString>("installee");
        QTest::addColumn<QString>("site");
        QTest::addColumn<bool>("signe");
        QTest::addColumn<bool>("vide");
        QTest::addColumn<bool>("oui");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("apres"); // the tool's version afterwards ("" none)
        QTest::addColumn<QString>("statut");
        const QString absent =
            "L'outil d'analyse (Perlion.exe) n'est pas installe.\r\n\r\nTelecharger la version 1.2.10.0 "
            "maintenant ?";
        const QString nouvelle =
            "Une nouvelle version de l'outil d'analyse est disponible.\r\n\r\nInstallée : "
            "1.2.9.0\r\nDisponible : 1.2.10.0  (2026-03-02)\r\n\r\nMettre a jour maintenant ?";
        const QString faux = "Telechargement impossible : la signature de l'outil ne correspond pas.";
        QTest::newRow("absent, telecharge")
            << ""
            << "1.2.10.0" << true << false << true << QStringList{absent} << "1.2.10.0" << kStatutLu;
        QTest::newRow("absent, signature fausse")
            << ""
            << "1.2.10.0" << false << false << true << QStringList{absent, faux} << ""
            << "";
        QTest::newRow("absent, fichier vide")
            << ""
            << "1.2.10.0" << true << true << true
            << QStringList{absent, "Telechargement impossible : fichier vide."} << ""
            << "";
        QTest::newRow("absent, refuse") << ""
                                        << "1.2.10.0" << true << false << false << QStringList{absent} << ""
                                        << "";
        QTest::newRow("absent, site sans version")
            << ""
            << "" << true << false << true
            << QStringList{"L'outil d'analyse (Perlion.exe) est introuvable et le site n'est pas joignable "
                           "pour "
                           "le télécharger.\r\n\r\nVerifiez la connexion internet, puis reessayez."}
            << ""
            << "";
        QTest::newRow("plus ancien, mis a jour")
            << "1.2.9.0"
            << "1.2.10.0" << true << false << true << QStringList{nouvelle} << "1.2.10.0" << kStatutLu;
        QTest::newRow("plus ancien, gardé")
            << "1.2.9.0"
            << "1.2.10.0" << true << false << false << QStringList{nouvelle} << "1.2.9.0" << kStatutLu;
        QTest::newRow("mise a jour mal signee, l'ancien reste")
            << "1.2.9.0"
            << "1.2.10.0" << false << false << true << QStringList{nouvelle, faux} << "1.2.9.0" << kStatutLu;
        // The parts compare as numbers: 10 is above 9.
        QTest::newRow("plus recent que le site")
            << "1.2.10.0"
            << "1.2.9.0" << true << false << true << QStringList{} << "1.2.10.0" << kStatutLu;
        QTest::newRow("site sans version, outil present")
            << "1.2.9.0"
            << "" << true << false << true << QStringList{} << "1.2.9.0" << kStatutLu;
    }
    void miseAJour() {
        QFETCH(QString, installee);
        QFETCH(QString, site);
        QFETCH(bool, signe);
        QFETCH(bool, vide);
        QFETCH(bool, oui);
        QFETCH(QStringList, messages);
        QFETCH(QString, apres);
        QFETCH(QString, statut);
        const QByteArray servi = vide ? QByteArray() : outilDeVersion(site.isEmpty() ? "9.9.9.9" : site);
        publier(site, servi, signe ? servi : servi + "#");
        if (!installee.isEmpty()) installer(installee);
        const int avant = requetes("/LOGICIEL/Perlion.exe");
        auto w = fenetre();
        Reponses r;
        r.oui = oui;
        QTest::mouseClick(w->BtnAnalyser, Qt::LeftButton);
        QCOMPARE(r.textes, messages);
        QCOMPARE(w->LblStatus->text(), statut);
        QCOMPARE(QFileInfo::exists(m_outil), !apres.isEmpty());
        if (!apres.isEmpty()) QCOMPARE(shell::GetFileVersionText(m_outil), apres);
        // Whatever the end, no part file stays behind.
        QVERIFY(!QFile::exists(m_outil + ".part"));
        QVERIFY(!QFile::exists(m_outil + ".sig.part"));
        // The tool ran only when it is there with its signature.
        QCOMPARE(QFile::exists(m_outil + ".lance"), !apres.isEmpty());
        const bool telecharge =
            oui && !site.isEmpty() && (installee.isEmpty() || apres != installee || !signe);
        QCOMPARE(requetes("/LOGICIEL/Perlion.exe") - avant, telecharge ? 1 : 0);
        if (!apres.isEmpty()) QCOMPARE(w->Facture->RecordCount(), 2);
    }

    // The site is asked once per run: the second analysis goes straight to the tool.
    void unSeulContact() {
        publier("1.2.9.0", outilDeVersion("1.2.9.0"), outilDeVersion("1.2.9.0"));
        installer("1.2.9.0");
        const int avant = requetes("/LOGICIEL/Version.txt");
        auto w = fenetre();
        Reponses r;
        QTest::mouseClick(w->BtnAnalyser, Qt::LeftButton);
        QCOMPARE(w->LblStatus->text(), kStatutLu);
        QTest::mouseClick(w->BtnAnalyser, Qt::LeftButton);
        QCOMPARE(w->LblStatus->text(), kStatutLu);
        QCOMPARE(requetes("/LOGICIEL/Version.txt") - avant, 1);
        QVERIFY(r.textes.isEmpty());
    }

    // A certificate the program does not trust: nothing is fetched, nothing installed.
    void certificatInconnu() {
        publier("1.2.10.0", outilDeVersion("1.2.10.0"), outilDeVersion("1.2.10.0"));
        auto w = fenetre();
        w->Outil.ca.clear();
        Reponses r;
        QTest::mouseClick(w->BtnAnalyser, Qt::LeftButton);
        QCOMPARE(r.textes.size(), 1);
        QVERIFY(r.textes[0].startsWith("L'outil d'analyse (Perlion.exe) est introuvable"));
        QVERIFY(!QFileInfo::exists(m_outil));
    }

    // A tool changed after its download no longer starts.
    void outilModifieApres() {
        publier("1.2.10.0", outilDeVersion("1.2.10.0"), outilDeVersion("1.2.10.0"));
        auto w = fenetre();
        {
            Reponses r;
            QTest::mouseClick(w->BtnAnalyser, Qt::LeftButton);
            QCOMPARE(w->LblStatus->text(), kStatutLu);
        }
        QFile::remove(m_outil + ".lance");
        QFile f(m_outil);
        QVERIFY(f.open(QIODevice::Append));
        f.write("touch \"$0.change\"\n");
        f.close();
        QTest::mouseClick(w->BtnAnalyser, Qt::LeftButton);
        QCOMPARE(w->LblStatus->text(),
                 QString("L'outil d'analyse n'a pas été lancé : sa signature ne correspond pas."));
        QVERIFY(!QFile::exists(m_outil + ".lance"));
    }
};

KORVEL_TEST_MAIN(TestPerlionTelechargement)
#include "tst_perlion_telechargement.moc"
