#include "platform/ui/FormFactory.h"
#include "platform/ui/IniText.h"
#include "tests/shell/ShellTest.h"
#include "tests/support/AppTestMain.h"

#include <QFile>
#include <QtTest>

using namespace korvel;

class TestTemplate : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { test::setUpShellTest(m_dir); }

    void frenchTemplateOfEveryRegisteredScreen() {
        const QString file = m_dir.filePath(QStringLiteral("FR.ini"));
        QVERIFY(ui::GenerateLanguageTemplate(file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const ui::IniText ini = ui::IniText::fromBytes(f.readAll());
        QCOMPARE(ini.value(QStringLiteral("TF_Confirmer"), QStringLiteral("Caption")),
                 QStringLiteral("Confirmation"));
        QCOMPARE(ini.value(QStringLiteral("TF_Confirmer"), QStringLiteral("Valider")), QStringLiteral("Oui"));
        QCOMPARE(ini.value(QStringLiteral("TF_Confirmer"), QStringLiteral("SAVE1")),
                 QStringLiteral("Archiver et Quitter "));
        QCOMPARE(ini.value(QStringLiteral("TF_A_propos"), QStringLiteral("Caption")),
                 QStringLiteral("A Propos"));
        // Screens that are not built yet are left out; the order follows the list.
        QCOMPARE(
            ini.sections(),
            QStringList({QStringLiteral("TF_PRINCIPAL"), QStringLiteral("TF_Confirmer"),
                         QStringLiteral("TF_Societe"), QStringLiteral("TF_Parametres"),
                         QStringLiteral("TF_Utilisateur"), QStringLiteral("TF_User"),
                         QStringLiteral("TF_ch_pass"), QStringLiteral("TF_Connecter"),
                         QStringLiteral("TF_Telecharger_Mise_a_Jour"), QStringLiteral("TF_A_propos"),
                         QStringLiteral("TF_Ajouter_Modifier_Famille"),
                         QStringLiteral("TF_Ajouter_Modifier_UTILISATEUR"),
                         QStringLiteral("TF_CREE_DATABASE"), QStringLiteral("TF_Transfert_BASE_TO_BASE")}));
        QCOMPARE(ini.value(QStringLiteral("TF_Parametres"), QStringLiteral("Caption")),
                 QStringLiteral("Paramètres"));
        QVERIFY(!ini.hasKey(QStringLiteral("TF_Confirmer"), QStringLiteral("Message")));
    }

    void arabicResourceSections() {
        const ui::IniText& ini = ui::LanguageIni();
        QCOMPARE(ini.value(QStringLiteral("Settings"), QStringLiteral("LANG")), QStringLiteral("AR"));
        for (const QString& s : ini.sections()) {
            if (s == QLatin1String("Settings")) continue;
            // Form class names: TF_… screens and TFiche… windows.
            QVERIFY2(s.startsWith(QLatin1String("TF_")) || s.startsWith(QLatin1String("TFiche")),
                     qPrintable(s));
            QVERIFY2(ui::HasArabicLetter(ini.value(s, QStringLiteral("Caption"))), qPrintable(s));
        }
    }
};

KORVEL_TEST_MAIN(TestTemplate)
#include "tst_template.moc"
