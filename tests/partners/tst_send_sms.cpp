// The SMS window, the template editor and the outbox list, driven by keys and clicks
// against the scripted phone gateway on loopback, with their French and Arabic pictures.
#include "data/Module.h"
#include "data/U_Boite_Envoi.h"
#include "data/U_Data1.h"
#include "data/U_Passerelle_SMS.h"
#include "partners/Module.h"
#include "partners/U_Boite_Envoi.h"
#include "partners/U_Message_SMS.h"
#include "partners/U_Send_SMS.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Translate.h"
#include "tests/shell/Screenshot.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/PasserelleSms.h"
#include "tests/support/SchemaTemplate.h"
#include "tests/support/TestDb.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using namespace korvel::partners;
using korvel::data::Data1;

namespace {
// Types `text` key by key; letters outside ASCII (é, Arabic) go as key events carrying
// their text, as an input method delivers them.
void taper(QWidget* w, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(w, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

data::TMessage_Sortant sortant(const QString& destinataire, const QString& texte, const QString& modele = {},
                               const QString& langue = {}) {
    data::TMessage_Sortant m;
    m.destinataire = destinataire;
    m.texte = texte;
    m.modele = modele;
    m.langue = langue;
    return m;
}
} // namespace

class TestSendSms : public QObject {
    Q_OBJECT
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<test::PasserelleSms> m_gw;
    std::unique_ptr<data::TPasserelle_SMS> m_p;
    std::unique_ptr<TF_Send_SMS> m_f;

    TF_Send_SMS& fenetre() {
        m_p = std::make_unique<data::TPasserelle_SMS>(m_db->params(), &Data1->C1, QStringLiteral("127.0.0.1"),
                                                      quint16(m_gw->port));
        m_p->scrutationMs = 50;
        m_p->reprisePremiereMs = 50;
        m_p->delaiReponseMs = 3000;
        data::setPasserelleSms(m_p.get());
        data::setSmsSender(m_p.get());
        m_f = std::make_unique<TF_Send_SMS>(m_p.get());
        setF_Send_SMS(m_f.get());
        ui::FinishForm(m_f.get());
        m_p->start();
        m_f->show();
        return *m_f;
    }

private slots:
    void initTestCase() {
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        partners::registerModule();
        data::setPoste_EnvoiPourTest(QStringLiteral("POSTE-ECRAN"));
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        m_gw = std::make_unique<test::PasserelleSms>();
        QVERIFY(m_gw->pret());
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        setF_Send_SMS(nullptr);
        m_f.reset();
        m_p.reset();
        m_gw.reset();
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // The window follows the phone: buttons enabled once "Telephone is Connected" came,
    // the log written as "[SOURCE] - date: : text".
    void windowFollowsThePhoneAndSends() {
        TF_Send_SMS& f = fenetre();
        QVERIFY(!f.B_Send_SMS_LAN->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(f.B_Send_SMS_LAN->isEnabled(), 10000);
        QCOMPARE(f.B_Connect->text(), QStringLiteral("Telephone is Connected"));
        QCOMPARE(f.Etat->text(), QStringLiteral("prêt"));
        QVERIFY(f.TEL_SOLDE->isEnabled() && f.TEL_CONNECTE->isEnabled());
        const QStringList log = f.messagesLog->toPlainText().split('\n');
        QVERIFY(log.value(0).startsWith("[CLIENT] - "));
        QVERIFY(log.value(0).endsWith(": : CONNECTED!"));
        QVERIFY(QRegularExpression(
                    "^\\[SERVER\\] - \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d: : Telephone is Connected$")
                    .match(log.value(1))
                    .hasMatch());

        f.Send_to->clear();
        QTest::keyClicks(f.Send_to, "0551234567");
        f.Edit2->clear();
        QTest::keyClicks(f.Edit2, "2");
        f.messageToSend->setFocus();
        taper(f.messageToSend, QStringLiteral("Votre commande est prête"));
        QTest::mouseClick(f.B_Send_SMS_LAN, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_gw->messages().size(), qsizetype(2), 10000);
        QCOMPARE(m_gw->messages().at(0),
                 QStringLiteral("#0551234567#Votre commande est prête#\r\n").toUtf8());
        QTRY_COMPARE(f.Etat->text(), QStringLiteral("Message envoye"));

        QTest::mouseClick(f.TEL_SOLDE, Qt::LeftButton);
        QTRY_COMPARE(f.Etat->text(), QStringLiteral("Solde : 1000.00 DA"));

        // An empty box writes nothing.
        f.messageToSend->clear();
        QTest::mouseClick(f.B_Send_SMS_LAN, Qt::LeftButton);
        QCOMPARE(f.Etat->text(), QStringLiteral("Message Vide"));
        QCOMPARE(m_gw->messages().size(), qsizetype(2));
    }

    void typedMessageStopsAt128() {
        TF_Send_SMS& f = fenetre();
        f.messageToSend->setFocus();
        QTest::keyClicks(f.messageToSend, QString(140, QLatin1Char('x')));
        QCOMPARE(f.messageToSend->toPlainText().size(), qsizetype(128));
    }

    // A template through the window: French then Arabic; a missing one is not replaced.
    void templateSendAndMissingTemplate() {
        TF_Send_SMS& f = fenetre();
        QTRY_VERIFY_WITH_TIMEOUT(f.B_Send_SMS_LAN->isEnabled(), 10000);
        {
            test::BoxWatcher box;
            f.Send_MAIL_DIRECT(QStringLiteral("0660"), QStringLiteral("Produits_prêts"), true);
            QTRY_COMPARE(box.count, 1);
            QCOMPARE(box.text, QStringLiteral("Le message a été envoyé avec succès."));
        }
        QCOMPARE(m_gw->messages().size(), qsizetype(2));
        QVERIFY(m_gw->messages().at(0).startsWith("#0660#Bonjour, votre commande est pr\xc3\xaate."));
        QVERIFY(m_gw->messages().at(1).startsWith("#0660#\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7"));
        test::BoxWatcher box;
        f.Send_MAIL_DIRECT(QStringLiteral("0660"), QStringLiteral("Inconnu"), true);
        QTRY_COMPARE(box.count, 1);
        QCOMPARE(box.text, QStringLiteral("Le modèle de message « Inconnu » n'existe pas."));
        QCOMPARE(m_gw->messages().size(), qsizetype(2));
    }

    // The editor: a new template typed and saved, its cost shown; deleting asks twice.
    void templateEditorAddsAndDeletes() {
        TF_Message_SMS f;
        ui::FinishForm(&f);
        f.show();
        QTRY_VERIFY(f.Message_SMS()->Active());
        QCOMPARE(f.Message_SMS()->RecordCount(), 4);
        QVERIFY(!f.B_Valider->isEnabled());
        QTest::mouseClick(f.B_Ajouter, Qt::LeftButton);
        QCOMPARE(f.Pages->currentWidget(), f.Editeur);
        QVERIFY(f.B_Valider->isEnabled());
        QTest::keyClicks(f.Message1, "Promo");
        f.Message_FR->setFocus();
        QTest::keyClicks(f.Message_FR, QStringLiteral("Remise de 10 % cette semaine"));
        QCOMPARE(f.L_Codage_FR->text(), QStringLiteral("GSM 7 bits : 28 caractères, 1 SMS"));
        f.Message_AR->setFocus();
        taper(f.Message_AR, QStringLiteral("تخفيض هذا الأسبوع"));
        QCOMPARE(f.L_Codage_AR->text(), QStringLiteral("UCS-2 : 17 caractères, 1 SMS"));
        QTest::mouseClick(f.B_Valider, Qt::LeftButton);
        QVERIFY(!f.B_Valider->isEnabled());
        QCOMPARE(
            m_db->conn()
                .scalar(
                    "SELECT configuration || '|' || configuration_dorigine FROM sauvgarde_grid WHERE forme = "
                    "'Message_SMS' AND name_grid = 'Promo'")
                .toString(),
            QStringLiteral("Remise de 10 % cette semaine|تخفيض هذا الأسبوع"));
        {
            test::BoxWatcher box(QMessageBox::Yes);
            QTest::mouseClick(f.B_Supprimer, Qt::LeftButton);
            QTRY_COMPARE(box.count, 2);
            QCOMPARE(box.text, QStringLiteral("Confirmez la Suppression ?"));
        }
        QCOMPARE(m_db->conn().scalar("SELECT count(*) FROM sauvgarde_grid WHERE name_grid = 'Promo'").toInt(),
                 0);
    }

    // The outbox list shows each row's state; the failed ones go back to the queue.
    void outboxListSendsTheFailedAgain() {
        const qint64 lot = data::Ajouter_Lot(Data1->C1, QStringLiteral("SMS"),
                                             {sortant(QStringLiteral("0551"), QStringLiteral("Bonjour")),
                                              sortant(QStringLiteral("0552"), QStringLiteral("مرحبا"))},
                                             QStringLiteral("Admin"));
        auto l = data::Prendre_Suivant(Data1->C1, QStringLiteral("SMS"));
        data::Marquer_Echec(Data1->C1, *l, QStringLiteral("Error: envoi refuse"));
        TF_Boite_Envoi f;
        ui::FinishForm(&f);
        f.show();
        QTRY_COMPARE(f.Boite_Envoi->RecordCount(), 2);
        QCOMPARE(f.Boite_Envoi->FieldByName("Etat_Texte")->AsString(), QStringLiteral("En file"));
        f.CK_Echecs->setChecked(true);
        QTRY_COMPARE(f.Boite_Envoi->RecordCount(), 1);
        QCOMPARE(f.Boite_Envoi->FieldByName("Reponse")->AsString(), QStringLiteral("Error: envoi refuse"));
        test::BoxWatcher box;
        QTest::mouseClick(f.B_Renvoyer, Qt::LeftButton);
        QTRY_COMPARE(box.count, 1);
        QCOMPARE(box.text, QStringLiteral("1 envoi(s) remis dans la file."));
        QCOMPARE(data::Bilan_Lot(Data1->C1, lot).enAttente, (QStringList{"0551", "0552"}));
    }

    // The states and the answers of the outbox read in the interface language.
    void outboxStatesInTheInterfaceLanguage_data() {
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QStringList>("etats"); // queued, sending, sent, failed
        QTest::addColumn<QString>("remis");
        QTest::addColumn<QString>("aucun");
        QTest::newRow("FR") << "FR" << QStringList{"En file", "En cours", "Envoyé", "Échec"}
                            << "1 envoi(s) remis dans la file."
                            << "Aucun envoi en échec.";
        QTest::newRow("AR") << "AR" << QStringList{"في الانتظار", "قيد الإرسال", "مرسل", "فشل"}
                            << "أعيد 1 إرسال إلى قائمة الانتظار."
                            << "لا يوجد إرسال فاشل.";
    }
    void outboxStatesInTheInterfaceLanguage() {
        QFETCH(QString, langue);
        QFETCH(QStringList, etats);
        QFETCH(QString, remis);
        QFETCH(QString, aucun);
        ui::ChangeLanguage(langue);
        data::Ajouter_Lot(Data1->C1, QStringLiteral("SMS"),
                          {sortant("0551", "envoye"), sortant("0552", "echoue"), sortant("0553", "en cours"),
                           sortant("0554", "en file")},
                          QStringLiteral("Admin"));
        auto a = data::Prendre_Suivant(Data1->C1, QStringLiteral("SMS"));
        data::Marquer_Envoye(Data1->C1, a->id, QStringLiteral("Message envoye"));
        auto b = data::Prendre_Suivant(Data1->C1, QStringLiteral("SMS"));
        data::Marquer_Echec(Data1->C1, *b, QStringLiteral("Error: envoi refuse"));
        QVERIFY(data::Prendre_Suivant(Data1->C1, QStringLiteral("SMS")));
        TF_Boite_Envoi f;
        ui::FinishForm(&f);
        f.show();
        QTRY_COMPARE(f.Boite_Envoi->RecordCount(), 4);
        QMap<QString, QString> parDestinataire;
        for (int r = 0; r < f.Boite_Envoi->RecordCount(); ++r)
            parDestinataire[f.Boite_Envoi->valueAt(r, f.Boite_Envoi->FieldByName("Destinataire")->index())
                                .toString()] =
                f.Boite_Envoi->valueAt(r, f.Boite_Envoi->FieldByName("Etat_Texte")->index()).toString();
        QCOMPARE(parDestinataire.value("0554"), etats[0]);
        QCOMPARE(parDestinataire.value("0553"), etats[1]);
        QCOMPARE(parDestinataire.value("0551"), etats[2]);
        QCOMPARE(parDestinataire.value("0552"), etats[3]);
        // What the grid draws is the translated text.
        const int colonne = f.G_Boite_Envoi->sourceColumn("Etat_Texte");
        QStringList vus;
        for (int r = 0; r < f.G_Boite_Envoi->shownRowCount(); ++r)
            vus << f.G_Boite_Envoi->view()->model()->index(r, colonne).data().toString();
        vus.sort();
        QStringList attendus = etats;
        attendus.sort();
        QCOMPARE(vus, attendus);
        {
            test::BoxWatcher box;
            QTest::mouseClick(f.B_Renvoyer, Qt::LeftButton);
            QTRY_COMPARE(box.count, 1);
            QCOMPARE(box.text, remis);
        }
        QTRY_VERIFY(f.Boite_Envoi->Active() && !f.Boite_Envoi->isExecuting());
        test::BoxWatcher box;
        QTest::mouseClick(f.B_Renvoyer, Qt::LeftButton);
        QTRY_COMPARE(box.count, 1);
        QCOMPARE(box.text, aucun);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("langue");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, langue);
        ui::ChangeLanguage(langue);
        {
            TF_Send_SMS& f = fenetre();
            QTRY_VERIFY_WITH_TIMEOUT(f.B_Send_SMS_LAN->isEnabled(), 10000);
            f.Send_to->setText(QStringLiteral("0551234567"));
            f.messageToSend->setPlainText(
                QStringLiteral("Bonjour, votre commande est prête. طلبيتكم جاهزة."));
            QTest::mouseClick(f.TEL_SOLDE, Qt::LeftButton);
            QTRY_COMPARE(f.Etat->text(), QStringLiteral("Solde : 1000.00 DA"));
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            test::screenshot(&f, "TF_Send_SMS_" + langue);
        }
        {
            TF_Message_SMS f;
            ui::FinishForm(&f);
            f.show();
            QTRY_VERIFY(f.Message_SMS()->Active());
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            test::screenshot(&f, "TF_Message_SMS_Liste_" + langue);
            QVERIFY(f.Message_SMS()->Locate("Message1", {QStringLiteral("Credit")}));
            QTest::mouseClick(f.B_Modifier, Qt::LeftButton);
            test::screenshot(&f, "TF_Message_SMS_" + langue);
        }
        {
            m_p.reset(); // the rows below stay as they are shown
            data::Ajouter_Lot(
                Data1->C1, QStringLiteral("SMS"),
                {sortant(QStringLiteral("0551000001"), QStringLiteral("Bonjour, votre commande est prête."),
                         QStringLiteral("Produits_prêts"), QStringLiteral("FR")),
                 sortant(QStringLiteral("0551000001"), QStringLiteral("مرحبا، طلبيتكم جاهزة."),
                         QStringLiteral("Produits_prêts"), QStringLiteral("AR")),
                 sortant(QStringLiteral("0551000002"), QStringLiteral("Bonnes fêtes !"),
                         QStringLiteral("Fêtes"), QStringLiteral("FR"))},
                QStringLiteral("Admin"));
            auto a = data::Prendre_Suivant(Data1->C1, QStringLiteral("SMS"));
            data::Marquer_Envoye(Data1->C1, a->id, QStringLiteral("Message envoye"));
            auto b = data::Prendre_Suivant(Data1->C1, QStringLiteral("SMS"));
            data::Marquer_Echec(Data1->C1, *b, QStringLiteral("Error: envoi refuse"));
            TF_Boite_Envoi f;
            ui::FinishForm(&f);
            f.show();
            QTRY_COMPARE(f.Boite_Envoi->RecordCount(), 3);
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            test::screenshot(&f, "TF_Boite_Envoi_" + langue);
        }
    }
};

KORVEL_TEST_MAIN(TestSendSms)
#include "tst_send_sms.moc"
