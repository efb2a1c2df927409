#include "data/U_Data1.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/TabArea.h"
#include "platform/ui/Translate.h"
#include <QDialog>
#include "tests/support/AppTestMain.h"
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace korvel;
using korvel::data::TAffichMode;
using korvel::data::TData1;

namespace {

// A component whose text translation writes: each write is counted.
class Compteur : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    explicit Compteur(QObject* parent) : QObject(parent) { setObjectName("Compteur"); }
    QString caption() const { return m_caption; }
    void setCaption(const QString& c) {
        m_caption = c;
        ++writes;
    }
    int writes = 0;

private:
    QString m_caption = QStringLiteral("Compteur");
};

// A screen without a name of its own, on which Enter moves on; as a dialog it
// closes itself once shown.
class TF_Compte : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Compte(QWidget* parent) : QDialog(parent) {
        compteur = new Compteur(this);
        auto* v = new QVBoxLayout(this);
        v->addWidget(premier = new QLineEdit(this));
        v->addWidget(second = new QLineEdit(this));
        last = this;
    }
    ~TF_Compte() override {
        if (last == this) last = nullptr;
    }
    static inline TF_Compte* last = nullptr;
    // What the last one shown had seen (a modal one is freed once closed).
    static inline int writesWhenShown = -1;
    static inline QString nameWhenShown;
    Compteur* compteur;
    QLineEdit* premier;
    QLineEdit* second;

protected:
    void showEvent(QShowEvent* e) override {
        QDialog::showEvent(e);
        writesWhenShown = compteur->writes;
        nameWhenShown = objectName();
        if (isModal()) QTimer::singleShot(0, this, &QDialog::reject);
    }
};

} // namespace

class TestEcrans : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        ui::registerFormClass("TF_Essai", [](QWidget* parent) {
            auto* l = new QLabel("essai", parent);
            l->setObjectName("F_Essai");
            return l;
        });
        ui::registerFormClass("TF_Casse",
                              [](QWidget*) -> QWidget* { throw std::runtime_error("construction ratée"); });
    }

    void oneTabPerCaption() {
        TData1 d;
        ui::TabArea area;
        area.show();
        QWidget* a = d.Afficher("TF_Essai", TAffichMode::amPage, &area, "Les Articles");
        QVERIFY(a);
        QWidget* b = d.Afficher("TF_Essai", TAffichMode::amPage, &area, "Les Articles");
        QCOMPARE(b, a);
        QCOMPARE(area.count(), 1);
        d.Afficher("TF_Essai", TAffichMode::amPage, &area, "Rupture D'Article");
        QCOMPARE(area.count(), 2);
        d.Afficher("TF_Essai", TAffichMode::amPage, &area, "Les Articles");
        QCOMPARE(area.tabText(area.currentIndex()), QString("Les Articles"));
        QVERIFY(!d.Afficher("TF_Inconnu", TAffichMode::amPage, &area, "Rien"));
        QCOMPARE(area.count(), 2);
    }

    // A screen closed by its user is no longer one of the open forms.
    void formCreatedUntilClosed() {
        TData1 d;
        ui::TabArea area;
        area.show();
        QWidget* f = d.Afficher("TF_Essai", TAffichMode::amPage, &area, "Les Articles");
        QVERIFY(TData1::IsFormCreated(f));
        QTest::keyClick(f, Qt::Key_Escape); // unused by the screen: closes its tab
        QTRY_COMPARE(area.count(), 0);
        QTRY_VERIFY(!TData1::IsFormCreated(f));
        QVERIFY(!TData1::IsFormCreated(nullptr));
    }

    void failedScreenLeavesNoTab() {
        TData1 d;
        ui::TabArea area;
        area.show();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 d.Afficher("TF_Casse", TAffichMode::amPage, &area, "Cassé"));
        QCOMPARE(area.count(), 0);
        QVERIFY(!d.PageBusy());
        QVERIFY(!area.pageBusy());
        QVERIFY(d.Afficher("TF_Essai", TAffichMode::amPage, &area, "Cassé"));
        QCOMPARE(area.count(), 1);
    }

    // The openers finish a screen once: one translation, one run of each step.
    void screenIsFinishedOnce_data() {
        QTest::addColumn<bool>("tab");
        QTest::newRow("tab") << true;
        QTest::newRow("modal") << false;
    }
    void screenIsFinishedOnce() {
        QFETCH(bool, tab);
        QTemporaryDir dir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
        ui::setLanguageIni(ui::IniText::fromText(QString::fromUtf8("[TF_Compte]\nCompteur=عداد\n")));
        ui::ChangeLanguage("AR");
        int steps = 0;
        ui::addFinishStep("Essai", [&steps](QWidget* f) { steps += ui::formClassName(f) == "TF_Compte"; });
        ui::registerFormClass("TF_Compte", [](QWidget* parent) { return new TF_Compte(parent); });
        TF_Compte::writesWhenShown = -1;
        TF_Compte::nameWhenShown.clear();
        TData1 d;
        ui::TabArea area;
        area.show();
        area.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&area));
        if (tab) {
            QVERIFY(d.Afficher("TF_Compte", TAffichMode::amPage, &area, "Compte"));
        } else {
            QVERIFY(!d.Afficher("TF_Compte", TAffichMode::amModal, nullptr, {}));
        }
        QCOMPARE(TF_Compte::writesWhenShown, 1);
        QCOMPARE(TF_Compte::nameWhenShown, QString("F_Compte"));
        QCOMPARE(steps, 1);
        if (tab) {
            TF_Compte* f = TF_Compte::last;
            QVERIFY(f);
            QCOMPARE(f->compteur->caption(), QString::fromUtf8("عداد"));
            QCOMPARE(f->layoutDirection(), Qt::RightToLeft);
            // A second opening of the caption only brings the tab forward.
            QCOMPARE(d.Afficher("TF_Compte", TAffichMode::amPage, &area, "Compte"), static_cast<QWidget*>(f));
            QCOMPARE(f->compteur->writes, 1);
            QCOMPARE(steps, 1);
            f->premier->setFocus();
            QTest::keyClick(f->premier, Qt::Key_Return);
            QVERIFY(f->second->hasFocus());
        }
        ui::addFinishStep("Essai", [](QWidget*) {});
        ui::ChangeLanguage("FR");
    }

    void busyRefusesAnotherTab() {
        TData1 d;
        ui::TabArea area;
        d.FPageBusy = true;
        QVERIFY(!d.Afficher("TF_Essai", TAffichMode::amPage, &area, "Les Articles"));
        QCOMPARE(area.count(), 0);
        QVERIFY(d.PageBusy());
    }
};

KORVEL_TEST_MAIN(TestEcrans)
#include "tst_data1_ecrans.moc"
