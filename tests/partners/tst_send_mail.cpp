// The mail window and the SMTP layer against a real SMTP server (aiosmtpd) on loopback.
#include "partners/Module.h"
#include "partners/U_Send_Mail.h"
#include "partners/U_Send_Mail_Regles.h"
#include "platform/net/Smtp.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Translate.h"
#include "tests/shell/Screenshot.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/SmtpServeur.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest/QtTest>

using namespace korvel;
using namespace korvel::partners;
using korvel::test::freePort;
using korvel::test::SmtpServeur;

namespace {

QStringList textesJson(const QJsonArray& a) {
    QStringList out;
    for (const QJsonValue& v : a)
        out << v.toString();
    return out;
}

const QString SujetMail = QStringLiteral("Facture N° 12 - فاتورة رقم ١٢ للعميل");
const QString CorpsMail =
    QStringLiteral("Bonjour, voici votre facture.\nمرحبا، هذه فاتورتكم.\n<b>gras</b> & \"cité\"");

} // namespace

class tst_send_mail : public QObject {
    Q_OBJECT
    QTemporaryDir m_conf;
    QTemporaryDir m_tls;
    QString m_cert, m_key;
    QString m_pdf;
    QByteArray m_pdfBytes;

    void remplir(TF_Send_Mail& f, int port, const QString& to, const QString& password = {}) {
        f.From->setText(QStringLiteral("boutique@korvel.test"));
        f.Password->setText(password);
        f.Port->setText(QString::number(port));
        f.edtTo->setText(to);
        f.Subject->setText(SujetMail);
        f.Body->setPlainText(CorpsMail);
    }

private slots:
    void initTestCase() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_conf.path());
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZOLI_KORVEL"),
                    QStringLiteral("ZOLI_KORVEL"));
        s.setValue(QStringLiteral("Mail/Domaine_1"), QStringLiteral("KORVEL.test"));
        s.setValue(QStringLiteral("Mail/Hote_1"), QStringLiteral("127.0.0.1"));
        s.setValue(QStringLiteral("Mail/Signature_Tel"), QStringLiteral("0550 00 00 00"));
        s.setValue(QStringLiteral("Mail/Signature_Email"), QStringLiteral("contact@korvel.test"));
        s.setValue(QStringLiteral("Mail/Signature_Web"), QStringLiteral("https://korvel.test"));
        s.sync();
        partners::registerModule();
        // A certificate of the test's own for the TLS servers.
        m_cert = m_tls.filePath(QStringLiteral("cert.pem"));
        m_key = m_tls.filePath(QStringLiteral("key.pem"));
        QVERIFY(test::certificatTest(m_tls.path()));
        // Every byte value, so that an encoding fault shows.
        for (int i = 0; i < 4096; ++i)
            m_pdfBytes.append(char(i * 7 % 256));
        m_pdfBytes.prepend("%PDF-1.4\n");
        m_pdf = m_tls.filePath(QStringLiteral("Facture_12_2026.pdf"));
        QFile f(m_pdf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(m_pdfBytes);
    }

    // The ribbon's "Envoi Mail" opens the window through the factory and fills it by name.
    void fenetre_par_nom() {
        std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_Send_Mail"), nullptr));
        auto* f = qobject_cast<TF_Send_Mail*>(w.get());
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Envoi de Mail"));
        QCOMPARE(f->findChild<QLineEdit*>("Password")->echoMode(), QLineEdit::Password);
        QVERIFY(!f->Password->isVisibleTo(f));
        QCOMPARE(f->Port->text(), QStringLiteral("465"));
        QVERIFY(f->findChild<QObject*>("Body")->setProperty("plainText", CorpsMail));
        QCOMPARE(f->Body->toPlainText(), CorpsMail);
    }

    // French and Arabic pictures of the filled window.
    void captures() {
        {
            TF_Send_Mail f;
            ui::FinishForm(&f);
            remplir(f, 587, QStringLiteral("client@exemple.dz"));
            f.Memo1->setPlainText(QStringLiteral("a@exemple.dz\nb@exemple.dz"));
            f.lstAttachments->addItem(m_pdf);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QVERIFY(QFile::exists(test::screenshot(&f, "TF_Send_Mail_FR")));
        }
        ui::ChangeLanguage("AR");
        {
            TF_Send_Mail f;
            ui::FinishForm(&f);
            remplir(f, 587, QStringLiteral("client@exemple.dz"));
            f.lstAttachments->addItem(m_pdf);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QCOMPARE(f.layoutDirection(), Qt::RightToLeft);
            QVERIFY(QFile::exists(test::screenshot(&f, "TF_Send_Mail_AR")));
        }
        ui::ChangeLanguage("FR");
    }

    void hote_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("hote");
        QTest::newRow("table, case ignored") << "a@korvel.TEST"
                                             << "127.0.0.1";
        QTest::newRow("other domain") << "a@ exemple.dz "
                                      << "smtp.exemple.dz";
        QTest::newRow("no domain") << "a@"
                                   << "";
        QTest::newRow("no @") << "boutique"
                              << "";
    }
    void hote() {
        QFETCH(QString, from);
        QFETCH(QString, hote);
        QCOMPARE(Hote_SMTP(from, TReglages_Mail::lire()), hote);
    }

    void lots_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QList<int>>("tailles");
        QTest::newRow("160") << 160 << QList<int>{80, 80};
        QTest::newRow("161") << 161 << QList<int>{80, 80, 1};
        QTest::newRow("1") << 1 << QList<int>{1};
    }
    void lots() {
        QFETCH(int, n);
        QFETCH(QList<int>, tailles);
        QStringList bcc;
        for (int i = 0; i < n; ++i)
            bcc << QStringLiteral("c%1@x.dz").arg(i);
        QList<int> got;
        for (const QStringList& l : Lots_BCC(bcc))
            got << int(l.size());
        QCOMPARE(got, tailles);
        QCOMPARE(Decouper_BCC(QStringLiteral(" a@x.dz ;b@x.dz,\r\n\nc@x.dz;; ")),
                 QStringList({"a@x.dz", "b@x.dz", "c@x.dz"}));
    }

    void html() {
        QCOMPARE(Echapper_HTML(QStringLiteral("<b>&lt;\"x\"\r\ny\nz")),
                 QStringLiteral("&lt;b&gt;&amp;lt;&quot;x&quot;<br>y<br>z"));
    }

    // The document as it arrives: recipients, Arabic subject and body, both parts, the PDF.
    void envoi_document() {
        SmtpServeur srv;
        QVERIFY(srv.pret());
        TF_Send_Mail f;
        remplir(f, srv.port, QStringLiteral("client@exemple.dz"));
        f.lstAttachments->addItem(m_pdf);
        test::BoxWatcher boxes;
        QTest::mouseClick(f.B_Envoyer, Qt::LeftButton);
        QCOMPARE(boxes.text, QStringLiteral("T E R M I N E R"));
        const QList<QJsonObject> m = srv.messages();
        QCOMPARE(m.size(), 1);
        QCOMPARE(textesJson(m[0]["rcpt"].toArray()), QStringList{"client@exemple.dz"});
        QCOMPARE(m[0]["from"].toString(), QStringLiteral("boutique@korvel.test"));
        QCOMPARE(m[0]["to"].toString(), QStringLiteral("client@exemple.dz"));
        QCOMPARE(m[0]["subject"].toString(), SujetMail);
        QVERIFY(m[0]["alternative"].toBool());
        const QString text = m[0]["text"].toString();
        // Byte for byte, line ends included: the body as typed, then the signature.
        QCOMPARE(text,
                 CorpsMail + QStringLiteral("\r\n\r\n-- \r\nEnvoyé via ZOLI KORVEL - logiciel de gestion "
                                            "commerciale et de production\r\nTél : 0550 00 00 00 · "
                                            "contact@korvel.test\r\nhttps://korvel.test"));
        const QString html = m[0]["html"].toString();
        QVERIFY2(html.contains(QStringLiteral("&lt;b&gt;gras&lt;/b&gt; &amp; &quot;cité&quot;")),
                 qPrintable(html));
        QVERIFY(!html.contains(QStringLiteral("<b>gras")));
        QVERIFY(html.contains(QStringLiteral("مرحبا، هذه فاتورتكم.<br>")));
        const QJsonArray att = m[0]["attachments"].toArray();
        QCOMPARE(att.size(), 1);
        QCOMPARE(att[0]["name"].toString(), QStringLiteral("Facture_12_2026.pdf"));
        QCOMPARE(att[0]["type"].toString(), QStringLiteral("application/pdf"));
        QCOMPARE(QByteArray::fromBase64(att[0]["b64"].toString().toLatin1()), m_pdfBytes);
    }

    // 161 blind copies: three sends, each address once, the visible one once, no Bcc header;
    // the window keeps answering during the sends.
    void envoi_lots() {
        SmtpServeur srv;
        QVERIFY(srv.pret());
        TF_Send_Mail f;
        f.pauseLotsMs = 200;
        QStringList bcc;
        for (int i = 0; i < 161; ++i)
            bcc << QStringLiteral("c%1@exemple.dz").arg(i);
        remplir(f, srv.port, QStringLiteral("client@exemple.dz"));
        int ticks = 0;
        QTimer t;
        connect(&t, &QTimer::timeout, [&] { ++ticks; });
        t.start(10);
        QString err;
        QVERIFY2(f.SendMailIndy(f.From->text(), QString(), srv.port, bcc.join(QStringLiteral(";\n")),
                                f.edtTo->text(), f.Subject->text(), f.Body->toPlainText(), {}, err),
                 qPrintable(err));
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
        const QList<QJsonObject> m = srv.messages();
        QCOMPARE(m.size(), 3);
        QStringList all;
        for (const QJsonObject& o : m) {
            all << textesJson(o["rcpt"].toArray());
            QVERIFY(!o["bcc_header"].toBool());
            QCOMPARE(o["to"].toString(), QStringLiteral("client@exemple.dz"));
        }
        QCOMPARE(all.count(QStringLiteral("client@exemple.dz")), 1);
        QCOMPARE(all.size(), 162);
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 162);
        QCOMPARE(textesJson(m[2]["rcpt"].toArray()), QStringList{"c160@exemple.dz"});
    }

    // STARTTLS with a certificate the client trusts, then the password.
    void envoi_starttls_auth() {
        SmtpServeur srv({"--cert", m_cert, "--key", m_key, "--auth", "boutique@korvel.test:s3cret-Ω"});
        QVERIFY(srv.pret());
        TF_Send_Mail f;
        f.caFile = m_cert;
        QString err;
        QVERIFY2(f.SendMailIndy(QStringLiteral("boutique@korvel.test"), QStringLiteral("s3cret-Ω"), srv.port,
                                {}, QStringLiteral("client@exemple.dz"), SujetMail, CorpsMail, {}, err),
                 qPrintable(err));
        const QList<QJsonObject> m = srv.messages();
        QCOMPARE(m.size(), 1);
        QVERIFY(m[0]["tls"].toBool());
        QVERIFY(m[0]["auth"].toBool());
        QCOMPARE(m[0]["subject"].toString(), SujetMail);
    }

    // Implicit TLS at the transport level.
    void envoi_tls_implicite() {
        SmtpServeur srv({"--cert", m_cert, "--key", m_key, "--implicit"});
        QVERIFY(srv.pret());
        net::SmtpAccount a;
        a.host = QStringLiteral("127.0.0.1");
        a.port = srv.port;
        a.security = net::SmtpSecurity::Implicit;
        a.caFile = m_cert;
        net::SmtpMessage msg;
        msg.from = QStringLiteral("boutique@korvel.test");
        msg.to = {QStringLiteral("client@exemple.dz")};
        msg.subject = SujetMail;
        msg.text = CorpsMail;
        net::SmtpSession(a).send(msg);
        const QList<QJsonObject> m = srv.messages();
        QCOMPARE(m.size(), 1);
        QVERIFY(m[0]["tls"].toBool());
        QCOMPARE(m[0]["text"].toString().trimmed(), QString(CorpsMail).trimmed());
    }

    // Every failure is reported as one, with its reason, and nothing arrives.
    void echecs_data() {
        QTest::addColumn<QStringList>("serveur"); // empty: no server on the port
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ca");
        QTest::addColumn<QString>("debut");
        QTest::addColumn<QString>("contient");
        QTest::newRow("wrong port") << QStringList() << "boutique@korvel.test"
                                    << "" << false << "Connexion impossible a 127.0.0.1:"
                                    << "";
        QTest::newRow("recipient refused") << QStringList{"--refuse"} << "boutique@korvel.test"
                                           << "" << false << "Erreur pendant l'envoi - "
                                           << "";
        QTest::newRow("password without TLS")
            << QStringList{"--auth", "boutique@korvel.test:pw-123"} << "boutique@korvel.test"
            << "pw-123" << false << "Connexion impossible a 127.0.0.1:"
            << "n'offre pas de connexion chiffrée";
        QTest::newRow("untrusted certificate")
            << QStringList{"--cert", m_cert, "--key", m_key} << "boutique@korvel.test"
            << "" << false << "Connexion impossible a 127.0.0.1:"
            << "Certificat refusé pour 127.0.0.1";
        QTest::newRow("bad sender") << QStringList{} << "boutique@"
                                    << "" << false << "Adresse d'expediteur invalide: boutique@"
                                    << "";
    }
    void echecs() {
        QFETCH(QStringList, serveur);
        QFETCH(QString, from);
        QFETCH(QString, password);
        QFETCH(QString, debut);
        QFETCH(QString, contient);
        std::unique_ptr<SmtpServeur> srv;
        int port = freePort();
        if (!serveur.isEmpty()) {
            srv = std::make_unique<SmtpServeur>(serveur);
            QVERIFY(srv->pret());
            port = srv->port;
        }
        TF_Send_Mail f;
        QString err;
        QVERIFY(!f.SendMailIndy(from, password, port, {}, QStringLiteral("client@exemple.dz"), SujetMail,
                                CorpsMail, {}, err));
        QVERIFY2(err.startsWith(debut), qPrintable(err));
        QVERIFY2(err.contains(contient), qPrintable(err));
        if (!password.isEmpty()) QVERIFY(!err.contains(password));
        if (srv) QCOMPARE(srv->messages().size(), 0);
        QVERIFY(f.B_Envoyer->isEnabled());
    }

    // The window's own checks stop before connecting.
    void controles_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<QString>("message");
        QTest::newRow("port") << "abc" << 0 << "Port invalide: abc";
        QTest::newRow("102 files") << "587" << 102 << "Trop de pièces jointes: 101 au maximum.";
    }
    void controles() {
        QFETCH(QString, port);
        QFETCH(int, pieces);
        QFETCH(QString, message);
        TF_Send_Mail f;
        remplir(f, 0, QStringLiteral("client@exemple.dz"));
        f.Port->setText(port);
        for (int i = 0; i < pieces; ++i)
            f.lstAttachments->addItem(m_pdf);
        test::BoxWatcher boxes;
        QTest::mouseClick(f.B_Envoyer, Qt::LeftButton);
        QCOMPARE(boxes.count, 1);
        QCOMPARE(boxes.text, message);
    }

    // 101 files are accepted and all arrive; a trailing blank in the port is accepted.
    void cent_une_pieces() {
        SmtpServeur srv;
        QVERIFY(srv.pret());
        TF_Send_Mail f;
        remplir(f, srv.port, QStringLiteral("client@exemple.dz"));
        f.Port->setText(QString::number(srv.port) + QLatin1Char(' '));
        for (int i = 0; i < 101; ++i)
            f.lstAttachments->addItem(m_pdf);
        test::BoxWatcher boxes;
        QTest::mouseClick(f.B_Envoyer, Qt::LeftButton);
        QCOMPARE(boxes.text, QStringLiteral("T E R M I N E R"));
        const QList<QJsonObject> m = srv.messages();
        QCOMPARE(m.size(), 1);
        QCOMPARE(m[0]["attachments"].toArray().size(), 101);
    }
};

KORVEL_TEST_MAIN(tst_send_mail)
#include "tst_send_mail.moc"
