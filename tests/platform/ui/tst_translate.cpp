#include "platform/ui/Ribbon.h"
#include "platform/ui/Translate.h"
#include "tests/support/AppTestMain.h"

#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace korvel::ui;

// A screen of the kind every screen is: named components, a ribbon button.
class TF_Essai : public QWidget {
    Q_OBJECT
public:
    explicit TF_Essai(const QString& designedClient = QStringLiteral("Client")) {
        setObjectName(QStringLiteral("F_Essai"));
        setWindowTitle(QStringLiteral("Essai"));
        resize(500, 300);
        auto* client = new QLabel(designedClient, this);
        client->setObjectName(QStringLiteral("L_Client"));
        client->setGeometry(10, 10, 300, 24);
        auto* custom = new QLabel(QStringLiteral("Remarque"), this);
        custom->setObjectName(QStringLiteral("L_Remarque"));
        custom->setGeometry(10, 40, 200, 24);
        auto* valider = new QPushButton(QStringLiteral("Valider"), this);
        valider->setObjectName(QStringLiteral("B_Valider"));
        valider->setGeometry(10, 80, 160, 30);
        auto* ribbon = new Ribbon(this);
        ribbon->setGeometry(0, 120, 500, 130);
        QWidget* tab = ribbon->addTab(QStringLiteral("Tab_Ventes"), QStringLiteral("Ventes"));
        ribbon->addGroup(tab, QStringLiteral("G_Ventes"), QStringLiteral("Ventes"))
            ->addLargeButton(QStringLiteral("B_N_Client_F"), QStringLiteral("Nouvelle Facture"));
        TranslateForm(this, CurrentLanguage() + QStringLiteral(".ini"));
    }
    QString text(const QString& name) const {
        QString t;
        ReadComponentText(findChild<QObject*>(name), &t);
        return t;
    }
};

class TestTranslate : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        QCoreApplication::setOrganizationName(QStringLiteral("ZOLI_KORVEL_TEST"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_ui_translate"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }

    void normalize_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower with blank") << QStringLiteral("ar ") << QStringLiteral("AR");
        QTest::newRow("bilingual") << QStringLiteral(" fa") << QStringLiteral("FA");
        QTest::newRow("english") << QStringLiteral("EN") << QStringLiteral("FR");
        QTest::newRow("empty") << QString() << QStringLiteral("FR");
        QTest::newRow("french") << QStringLiteral("fr") << QStringLiteral("FR");
    }
    void normalize() {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(NormalizeLanguageCode(code), expected);
    }

    void settingRoundTrip() {
        QSettings().remove(QStringLiteral("Software/ZOLI_KORVEL/Langue/LANG"));
        LoadLanguageSetting();
        QCOMPARE(CurrentLanguage(), QStringLiteral("FR"));
        QSettings().setValue(QStringLiteral("Software/ZOLI_KORVEL/Langue/LANG"), QStringLiteral("ar "));
        LoadLanguageSetting();
        QCOMPARE(CurrentLanguage(), QStringLiteral("AR"));
        SaveLanguageSetting(QStringLiteral("fa"));
        QCOMPARE(CurrentLanguage(), QStringLiteral("FA"));
        QCOMPARE(QSettings().value(QStringLiteral("Software/ZOLI_KORVEL/Langue/LANG")).toString(),
                 QStringLiteral("FA"));
        SaveLanguageSetting(QStringLiteral("EN"));
        LoadLanguageSetting();
        QCOMPARE(CurrentLanguage(), QStringLiteral("FR"));
    }

    void arabicLetters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("arabic");
        QTest::newRow("custom") << QStringLiteral("Custom 1") << false;
        QTest::newRow("arabic") << QStringLiteral("نعم") << true;
        QTest::newRow("mixed") << QStringLiteral("F12 حفظ") << true;
        QTest::newRow("empty") << QString() << false;
    }
    void arabicLetters() {
        QFETCH(QString, text);
        QFETCH(bool, arabic);
        QCOMPARE(HasArabicLetter(text), arabic);
    }

    // Qt's own dialogs follow the interface's language once it is loaded.
    void qtDialogsSpeakTheLanguage_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("lookIn");
        QTest::addColumn<bool>("arabic");
        QTest::newRow("FR") << "FR" << QString::fromUtf8("Voir dans :") << false;
        QTest::newRow("FA") << "FA" << QString::fromUtf8("Voir dans :") << false;
        QTest::newRow("AR") << "AR" << QString() << true;
    }
    void qtDialogsSpeakTheLanguage() {
        QFETCH(QString, code);
        QFETCH(QString, lookIn);
        QFETCH(bool, arabic);
        const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
        SaveLanguageSetting(code);
        QFileDialog d(nullptr, QStringLiteral("PDF"));
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptSave);
        auto* box = d.findChild<QDialogButtonBox*>();
        QVERIFY(box);
        const QString cancel = box->button(QDialogButtonBox::Cancel)->text();
        const QString save = box->button(QDialogButtonBox::Save) ? box->button(QDialogButtonBox::Save)->text()
                                                                 : d.labelText(QFileDialog::Accept);
        auto* look = d.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        QVERIFY(look);
        if (arabic) {
            QVERIFY2(HasArabicLetter(cancel), qPrintable(cancel));
            QVERIFY2(HasArabicLetter(look->text()), qPrintable(look->text()));
        } else {
            QCOMPARE(QString(cancel).remove(QLatin1Char('&')), QStringLiteral("Annuler"));
            QCOMPARE(QString(save).remove(QLatin1Char('&')), QStringLiteral("Enregistrer"));
            QCOMPARE(look->text(), lookIn);
        }
        // The program's own screens keep the direction they set.
        QCOMPARE(QGuiApplication::layoutDirection(), direction);
        SaveLanguageSetting(QStringLiteral("FR"));
    }

    void editBoxesHoldNoText() {
        QLineEdit e(QStringLiteral("donnée"));
        QString t;
        QVERIFY(!ReadComponentText(&e, &t));
        SetComponentText(&e, QStringLiteral("autre"));
        QCOMPARE(e.text(), QStringLiteral("donnée"));
        QLabel l(QStringLiteral("Client"));
        QVERIFY(ReadComponentText(&l, &t));
        QCOMPARE(t, QStringLiteral("Client"));
    }

    // A label placed by hand: one line when it fits, two when its height and
    // room allow, else French alone.
    void bilingualLabel_data() {
        QTest::addColumn<QString>("fit");
        QTest::newRow("one line") << QStringLiteral("one");
        QTest::newRow("two lines") << QStringLiteral("two");
        QTest::newRow("too low for two") << QStringLiteral("french");
    }
    void bilingualLabel() {
        QFETCH(QString, fit);
        const QString fr = QStringLiteral("Client"), ar = QStringLiteral("العميل الحالي للشركة");
        QWidget parent;
        parent.resize(600, 200);
        auto* l = new QLabel(fr, &parent);
        const QFontMetrics fm(l->font());
        const int wOne = fm.horizontalAdvance(fr + QStringLiteral(" / ") + ar);
        const int wMax = std::max(fm.horizontalAdvance(fr), fm.horizontalAdvance(ar));
        const int lineH = fm.boundingRect(QStringLiteral("Ag")).height();
        QVERIFY(wOne > wMax + 20);
        if (fit == QLatin1String("one")) l->setGeometry(10, 10, wOne + 20, lineH + 4);
        if (fit == QLatin1String("two")) l->setGeometry(10, 10, wMax + 20, 2 * lineH + 8);
        if (fit == QLatin1String("french")) l->setGeometry(10, 10, wMax + 20, lineH + 4);
        SetBilingualText(l, fr, ar);
        if (fit == QLatin1String("one")) QCOMPARE(l->text(), fr + QStringLiteral(" / ") + ar);
        if (fit == QLatin1String("two")) QCOMPARE(l->text(), fr + QLatin1Char('\n') + ar);
        if (fit == QLatin1String("french")) QCOMPARE(l->text(), fr);
    }

    void bilingualNeedsArabic() {
        QLabel l(QStringLiteral("Client"));
        SetBilingualText(&l, QStringLiteral("Client"), QStringLiteral("Custom 1"));
        QCOMPARE(l.text(), QStringLiteral("Client"));
        SetBilingualText(&l, QStringLiteral("Client"), QStringLiteral("Client عميل"));
        QCOMPARE(l.text(), QStringLiteral("Client عميل"));
    }

    void bilingualButtonWidens() {
        QWidget parent;
        parent.resize(600, 100);
        auto* b = new QPushButton(QStringLiteral("Valider"), &parent);
        b->setGeometry(10, 10, 60, 30);
        SetBilingualText(b, QStringLiteral("Valider"), QStringLiteral("تأكيد العملية"));
        QCOMPARE(b->text(), QStringLiteral("Valider / تأكيد العملية"));
        QVERIFY(b->width() > 60);
    }

    void ribbonButtonTwoLines() {
        Ribbon r;
        QWidget* tab = r.addTab(QStringLiteral("dxRibbon1Tab1"), QStringLiteral("Ventes"));
        QToolButton* b =
            r.addGroup(tab, QStringLiteral("G1"), QStringLiteral("Factures"))
                ->addLargeButton(QStringLiteral("B_N_Client_F"), QStringLiteral("Nouvelle Facture"));
        SetBilingualText(b, QStringLiteral("Nouvelle Facture"), QStringLiteral("فاتورة جديدة"));
        QCOMPARE(b->text(), QStringLiteral("Nouvelle Facture\nفاتورة جديدة"));
        QVERIFY(b->minimumWidth() > 72);
    }

    void screenTranslation() {
        IniText ini;
        ini.setValue(QStringLiteral("TF_Essai"), QStringLiteral("Caption"), QStringLiteral("تجربة"));
        ini.setValue(QStringLiteral("TF_Essai"), QStringLiteral("L_Client"), QStringLiteral("الزبون"));
        ini.setValue(QStringLiteral("TF_Essai"), QStringLiteral("L_Remarque"), QStringLiteral("Custom 1"));
        ini.setValue(QStringLiteral("TF_Essai"), QStringLiteral("B_Valider"), QStringLiteral("تأكيد"));
        ini.setValue(QStringLiteral("TF_Essai"), QStringLiteral("Tab_Ventes"), QStringLiteral("المبيعات"));
        ini.setValue(QStringLiteral("TF_Essai"), QStringLiteral("G_Ventes"), QStringLiteral("البيع"));
        ini.setValue(QStringLiteral("TF_Essai"), QStringLiteral("B_N_Client_F"),
                     QStringLiteral("فاتورة بيع جديدة"));
        setLanguageIni(ini);
        ChangeLanguage(QStringLiteral("FR"));
        TF_Essai first;
        const int designedWidth =
            first.findChild<QToolButton*>(QStringLiteral("B_N_Client_F"))->minimumWidth();

        ChangeLanguage(QStringLiteral("AR"));
        QCOMPARE(first.windowTitle(), QStringLiteral("تجربة"));
        QCOMPARE(first.text(QStringLiteral("L_Client")), QStringLiteral("الزبون"));
        QCOMPARE(first.text(QStringLiteral("L_Remarque")), QStringLiteral("Remarque")); // no Arabic letter
        QCOMPARE(first.text(QStringLiteral("Tab_Ventes")), QStringLiteral("المبيعات"));
        QCOMPARE(first.text(QStringLiteral("G_Ventes")), QStringLiteral("البيع"));
        QCOMPARE(first.layoutDirection(), Qt::RightToLeft);

        // A screen created now comes up in Arabic, from the French saved by the first.
        TF_Essai second(QStringLiteral("Autre client"));
        QCOMPARE(second.text(QStringLiteral("L_Client")), QStringLiteral("الزبون"));

        ChangeLanguage(QStringLiteral("FA"));
        QCOMPARE(first.windowTitle(), QStringLiteral("Essai / تجربة"));
        QCOMPARE(first.text(QStringLiteral("L_Client")), QStringLiteral("Client / الزبون"));
        QCOMPARE(first.text(QStringLiteral("B_Valider")), QStringLiteral("Valider / تأكيد"));
        auto* big = first.findChild<QToolButton*>(QStringLiteral("B_N_Client_F"));
        QCOMPARE(big->text(), QStringLiteral("Nouvelle Facture\nفاتورة بيع جديدة"));
        QVERIFY(big->minimumWidth() > 72);

        ChangeLanguage(QStringLiteral("FR"));
        QCOMPARE(first.windowTitle(), QStringLiteral("Essai"));
        QCOMPARE(first.text(QStringLiteral("L_Client")), QStringLiteral("Client"));
        QCOMPARE(first.text(QStringLiteral("B_Valider")), QStringLiteral("Valider"));
        QCOMPARE(first.text(QStringLiteral("Tab_Ventes")), QStringLiteral("Ventes"));
        QCOMPARE(big->text(), QStringLiteral("Nouvelle Facture"));
        QCOMPARE(big->minimumWidth(), designedWidth);
        QCOMPARE(first.layoutDirection(), Qt::LeftToRight);
        // The French texts are those saved from the first screen of the class.
        QCOMPARE(second.text(QStringLiteral("L_Client")), QStringLiteral("Client"));
        setLanguageIni(IniText());
    }

    // A label that shows the data keeps what the screen wrote in it, in every language;
    // its neighbours still come back to the French of the first screen.
    void dataTextIsLeftAsShown_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
        QTest::newRow("FA") << "FA";
    }
    void dataTextIsLeftAsShown() {
        QFETCH(QString, language);
        IniText ini;
        ini.setValue(QStringLiteral("TF_Donnees"), QStringLiteral("L_Ref"), QStringLiteral("المرجع"));
        ini.setValue(QStringLiteral("TF_Donnees"), QStringLiteral("Ref"), QStringLiteral("مرجع"));
        setLanguageIni(ini);
        ChangeLanguage(language);
        const auto ecran = [](const QString& ref, const QString& designed) {
            auto w = std::make_unique<QWidget>();
            w->setProperty("TranslationSection", QStringLiteral("TF_Donnees"));
            w->resize(500, 300);
            auto* l = new QLabel(designed, w.get());
            l->setObjectName(QStringLiteral("L_Ref"));
            l->setGeometry(10, 10, 300, 24);
            auto* r = new QLabel(ref, w.get());
            r->setObjectName(QStringLiteral("Ref"));
            MarkDataText(r);
            TranslateForm(w.get(), CurrentLanguage() + QStringLiteral(".ini"));
            return w;
        };
        const QString libelle = language == "FR"   ? QStringLiteral("Référence")
                                : language == "AR" ? QStringLiteral("المرجع")
                                                   : QStringLiteral("Référence / المرجع");
        auto first = ecran(QStringLiteral("A7"), QStringLiteral("Référence"));
        auto second = ecran(QStringLiteral("B3"), QStringLiteral("Autre"));
        for (QWidget* w : {first.get(), second.get()}) {
            QString ref, l;
            ReadComponentText(w->findChild<QLabel*>(QStringLiteral("Ref")), &ref);
            ReadComponentText(w->findChild<QLabel*>(QStringLiteral("L_Ref")), &l);
            QCOMPARE(ref, w == first.get() ? QStringLiteral("A7") : QStringLiteral("B3"));
            QCOMPARE(l, libelle);
        }
        ChangeLanguage(QStringLiteral("FR"));
        setLanguageIni(IniText());
    }

    // A date and a time read left to right in an Arabic screen: the box draws exactly
    // as in a French one.
    void dateBoxKeepsItsOrder() {
        auto box = [](const QString& code) {
            auto form = std::make_unique<QWidget>();
            form->resize(300, 60);
            form->setProperty("TranslationSection", QStringLiteral("TF_Essai_Date"));
            auto* d = new QDateTimeEdit(QDateTime(QDate(2026, 12, 17), QTime(1, 7)), form.get());
            d->setObjectName(QStringLiteral("Date_Op1"));
            d->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
            d->setGeometry(10, 10, 200, 28);
            d->setCalendarPopup(true);
            d->setEnabled(false);
            TranslateForm(form.get(), code + QStringLiteral(".ini"));
            return form;
        };
        auto fr = box(QStringLiteral("FR"));
        auto ar = box(QStringLiteral("AR"));
        QCOMPARE(ar->layoutDirection(), Qt::RightToLeft);
        auto* dFr = fr->findChild<QDateTimeEdit*>();
        auto* dAr = ar->findChild<QDateTimeEdit*>();
        QCOMPARE(dAr->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(dAr->text(), QStringLiteral("17/12/2026 01:07"));
        QCOMPARE(dAr->grab().toImage(), dFr->grab().toImage());
        ChangeLanguage(QStringLiteral("FR"));
    }

    // A text the code writes: Arabic in "AR", both in "FA", the French without Arabic.
    // A box built inside a screen that is already right to left (a tab of the Arabic
    // main window) shows its date in the designed order once translated.
    void dateBoxBuiltRightToLeft() {
        QWidget form;
        form.setProperty("TranslationSection", QStringLiteral("TF_Essai_Date"));
        form.setLayoutDirection(Qt::RightToLeft);
        auto* d = new QDateTimeEdit(QDateTime(QDate(2026, 12, 17), QTime(1, 7)), &form);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
        TranslateForm(&form, QStringLiteral("AR.ini"));
        QCOMPARE(d->layoutDirection(), Qt::LeftToRight);
        QCOMPARE(d->text(), QStringLiteral("17/12/2026 01:07"));
        QCOMPARE(d->displayFormat(), QStringLiteral("dd/MM/yyyy HH:mm"));
        ChangeLanguage(QStringLiteral("FR"));
    }

    void runTimeTexts() {
        IniText ini;
        ini.setValue(QStringLiteral("TF_Essai"), QStringLiteral("Msg_Modifier"),
                     QStringLiteral("تعديل (F12)"));
        ini.setValue(QStringLiteral("TF_Essai"), QStringLiteral("Msg_Latin"), QStringLiteral("Modifier"));
        setLanguageIni(ini);
        const QString fr = QStringLiteral("Modifier (F12)");
        ChangeLanguage(QStringLiteral("FR"));
        QCOMPARE(Texte(QStringLiteral("TF_Essai"), QStringLiteral("Msg_Modifier"), fr), fr);
        ChangeLanguage(QStringLiteral("AR"));
        QCOMPARE(Texte(QStringLiteral("TF_Essai"), QStringLiteral("Msg_Modifier"), fr),
                 QStringLiteral("تعديل (F12)"));
        QCOMPARE(Texte(QStringLiteral("TF_Essai"), QStringLiteral("Msg_Latin"), fr), fr);
        QCOMPARE(Texte(QStringLiteral("TF_Essai"), QStringLiteral("Absent"), fr), fr);
        ChangeLanguage(QStringLiteral("FA"));
        QCOMPARE(Texte(QStringLiteral("TF_Essai"), QStringLiteral("Msg_Modifier"), fr),
                 QStringLiteral("Modifier (F12) / تعديل (F12)"));
        ChangeLanguage(QStringLiteral("FR"));
        setLanguageIni(IniText());
    }

    void changeLanguageFlipsDirection() {
        QWidget form;
        form.setWindowTitle(QStringLiteral("Écran sans textes"));
        TranslateForm(&form, QStringLiteral("FR.ini"));
        QVERIFY(isTranslatedForm(&form));
        QCOMPARE(form.layoutDirection(), Qt::LeftToRight);
        ChangeLanguage(QStringLiteral("AR"));
        QCOMPARE(form.layoutDirection(), Qt::RightToLeft);
        QCOMPARE(form.windowTitle(), QStringLiteral("Écran sans textes"));
        ChangeLanguage(QStringLiteral("FR"));
        QCOMPARE(form.layoutDirection(), Qt::LeftToRight);
    }
};

KORVEL_TEST_MAIN(TestTranslate)
#include "tst_translate.moc"
