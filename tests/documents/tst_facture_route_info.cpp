// The grouped road invoice's details dialog as a real widget: its payment modes, the
// mode it opens on, and Escape ending it with Abandon where "Annuler" cancels.
#include "documents/Module.h"
#include "documents/U_Facture_Route_Info.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Translate.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace korvel;
using korvel::documents::TF_Facture_Route_Info;

namespace {

std::unique_ptr<TF_Facture_Route_Info> creer() {
    std::unique_ptr<QWidget> w(ui::createForm("TF_Facture_Route_Info"));
    auto* d = qobject_cast<TF_Facture_Route_Info*>(w.get());
    if (!d) return nullptr;
    w.release();
    ui::FinishForm(d);
    return std::unique_ptr<TF_Facture_Route_Info>(d);
}

} // namespace

class TestFactureRouteInfo : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir);
        documents::registerModule();
    }

    void cleanup() { ui::ChangeLanguage("FR"); }

    // Six modes in their order; each showing opens on "A Terme", whatever was chosen before.
    void modes() {
        auto d = creer();
        QVERIFY(d);
        QStringList modes;
        for (int i = 0; i < d->mode_reglement1->count(); ++i)
            modes << d->mode_reglement1->itemText(i);
        QCOMPARE(modes,
                 (QStringList{"Espece", "Cheque", "Virement", "A Terme", "Versement Bancaire", "Espece_"}));
        d->mode_reglement1->setCurrentIndex(0);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QCOMPARE(d->mode_reglement1->currentText(), QString("A Terme"));
        d->mode_reglement1->setCurrentIndex(1);
        d->hide();
        d->show();
        QCOMPARE(d->mode_reglement1->currentText(), QString("A Terme"));
    }

    void resultat_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("attendu");
        QTest::newRow("Escape") << "escape" << int(TF_Facture_Route_Info::Abandon);
        QTest::newRow("Annuler") << "annuler" << int(QDialog::Rejected);
        QTest::newRow("Oui") << "oui" << int(QDialog::Accepted);
    }
    // Escape is Abandon, not the cancel of "Annuler"; "Oui" keeps what was typed.
    void resultat() {
        QFETCH(QString, action);
        QFETCH(int, attendu);
        auto d = creer();
        QVERIFY(d);
        d->Num_Facture->setText("2026/00012");
        TF_Facture_Route_Info* p = d.get();
        QTimer::singleShot(0, p, [p, action] {
            QTest::keyClick(p->Num_Facture, Qt::Key_End);
            QTest::keyClicks(p->Num_Facture, "7");
            if (action == "escape")
                QTest::keyClick(p->Num_Facture, Qt::Key_Escape);
            else
                QTest::mouseClick(action == "oui" ? p->Oui : p->Annuler, Qt::LeftButton);
        });
        QCOMPARE(d->exec(), attendu);
        QCOMPARE(d->Num_Facture->text(), QString("2026/000127"));
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("oui");
        QTest::newRow("FR") << "FR"
                            << "Oui";
        QTest::newRow("AR") << "AR" << QString::fromUtf8("نعم");
    }
    void screenshots() {
        QFETCH(QString, lang);
        QFETCH(QString, oui);
        ui::ChangeLanguage(lang);
        auto d = creer();
        QVERIFY(d);
        d->Num_Facture->setText("2026/00012");
        d->Date_Facture->setDate(QDate(2026, 3, 14));
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QCOMPARE(d->Oui->text(), oui);
        QCOMPARE(d->layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        test::screenshot(d.get(), "facture_route_info_" + lang);
    }
};

KORVEL_TEST_MAIN(TestFactureRouteInfo)
#include "tst_facture_route_info.moc"
