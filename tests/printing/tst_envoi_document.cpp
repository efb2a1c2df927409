// The previewed document sent by mail: the PDF in the documents folder, the mail window
// filled with the side's account, and the message as a real SMTP server receives it.
#include "data/U_Secrets.h"
#include "partners/Module.h"
#include "partners/U_Send_Mail.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/report/ReportPreview.h"
#include "printing/Module.h"
#include "printing/U_Data_Imprission.h"
#include "tests/printing/DataImprissionFixture.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/SmtpServeur.h"
#include "tests/support/SurModal.h"
#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace korvel;
using korvel::printing::TData_Imprission;
using korvel::test::TestDb;

namespace {} // namespace

class TestEnvoiDocument : public QObject {
    Q_OBJECT
    QTemporaryDir m_conf;
    QTemporaryDir m_tls;

private slots:
    void initTestCase() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_conf.path());
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZOLI_KORVEL"),
                    QStringLiteral("ZOLI_KORVEL"));
        s.setValue(QStringLiteral("Mail/Domaine_1"), QStringLiteral("korvel.test"));
        s.setValue(QStringLiteral("Mail/Hote_1"), QStringLiteral("127.0.0.1"));
        s.sync();
        os::setArgumentsForTest({"-selftest"});
        partners::registerModule();
        printing::registerModule();
        QVERIFY(test::certificatTest(m_tls.path()));
    }

    // "Envoyer" then "Gmail" on a client invoice: the first account, the partner's
    // address, "Facture_<number>.pdf" attached and received byte for byte.
    void document_client() {
        test::SmtpServeur srv({"--cert", m_tls.filePath("cert.pem"), "--key", m_tls.filePath("key.pem"),
                               "--auth", "boutique@korvel.test:pw-client"});
        QVERIFY(srv.pret());
        TestDb db{test::schemaTemplate()};
        data::TData1 d;
        fixture::connectTo(d, db);
        auto m = std::make_unique<TData_Imprission>();
        db::Connection& c = db.conn();
        fixture::partenaire(c, "C", 1, "ALI", "0");
        c.exec("UPDATE Fournisseur_Client SET E_mail = 'ali@exemple.dz' WHERE F_C = 'C' AND Code = 1");
        c.exec("UPDATE Societe_Parametres SET gmail_user = 'boutique@korvel.test', port_email = :p, "
               "gmail_password = :pw, gmail_user_2 = 'autre@korvel.test', port_email_2 = '1', "
               "gmail_password_2 = :pw2, gmail_body = 'Bonjour, ci-joint votre facture. شكرا'",
               {{"p", QString::number(srv.port)},
                {"pw", data::ChiffrerSecret("pw-client")},
                {"pw2", data::ChiffrerSecret("pw-autre")}});
        d.Societe_Parametres->Close();
        d.Societe_Parametres->Open();
        const int n = fixture::document(c, "C", "V", 1);
        c.exec("UPDATE Operation SET Num_Fact = '12/2026' WHERE F_C = 'C' AND Op = 'V' AND Num = :n",
               {{"n", n}});
        d.Mail_F_C = QStringLiteral("C");
        m->Preparer_Operation("C", "V", n);

        QString from, to, password, body;
        QStringList pieces;
        bool actionActive = false;
        test::BoxWatcher boxes;
        test::SurModal fenetre([&](QWidget* w) {
            auto* f = qobject_cast<partners::TF_Send_Mail*>(w);
            if (!f) return false;
            from = f->From->text();
            to = f->edtTo->text();
            password = f->Password->text();
            body = f->Body->toPlainText();
            for (int i = 0; i < f->lstAttachments->count(); ++i)
                pieces << f->lstAttachments->item(i)->text();
            f->caFile = m_tls.filePath("cert.pem");
            QTest::mouseClick(f->B_Envoyer, Qt::LeftButton);
            f->reject();
            return true;
        });
        test::SurModal apercu([&](QWidget* w) {
            auto* p = qobject_cast<report::ReportPreview*>(w);
            if (!p) return false;
            auto* b = p->findChild<QToolButton*>("B_Envoyer");
            QAction* gmail = b ? b->menu()->findChild<QAction*>("Envoyer_Gmail") : nullptr;
            actionActive = b && b->isEnabled() && gmail;
            if (gmail) gmail->trigger();
            p->reject();
            return true;
        });
        m->Imprimer_Facture_CVClick();
        QVERIFY(actionActive);
        QCOMPARE(from, QStringLiteral("boutique@korvel.test"));
        QCOMPARE(password, QStringLiteral("pw-client"));
        QCOMPARE(to, QStringLiteral("ali@exemple.dz"));
        QCOMPARE(body, QStringLiteral("Bonjour, ci-joint votre facture. شكرا"));
        QCOMPARE(pieces.size(), 1);
        QCOMPARE(QFileInfo(pieces[0]).fileName(), QStringLiteral("Facture_12_2026.pdf"));
        QCOMPARE(QFileInfo(pieces[0]).dir().dirName(), QStringLiteral("ZOLI_DOC"));
        QCOMPARE(boxes.text, QStringLiteral("T E R M I N E R"));
        QFile pdf(pieces[0]);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        const QList<QJsonObject> recu = srv.messages();
        QCOMPARE(recu.size(), 1);
        QVERIFY(recu[0]["auth"].toBool());
        QCOMPARE(recu[0]["to"].toString(), QStringLiteral("ali@exemple.dz"));
        const QJsonArray att = recu[0]["attachments"].toArray();
        QCOMPARE(att.size(), 1);
        QCOMPARE(att[0]["name"].toString(), QStringLiteral("Facture_12_2026.pdf"));
        QCOMPARE(QByteArray::fromBase64(att[0]["b64"].toString().toLatin1()), bytes);
    }
};

KORVEL_TEST_MAIN(TestEnvoiDocument)
#include "tst_envoi_document.moc"
