// Every screen of the program opened in Arabic, as the factory builds it, with the
// texts it still shows in French listed: a caption, label, button, tab, column or menu
// entry holding a French word and no Arabic letter.
#include "accounting/Module.h"
#include "catalogue/Module.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "documents/Module.h"
#include "documents/U_Operation.h"
#include "partners/Module.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/TabArea.h"
#include "platform/ui/Translate.h"
#include "printing/Module.h"
#include "selftest/Module.h"
#include "shell/U_A_propos.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using korvel::data::Data1;

namespace {

// Words that read the same in an Arabic interface: names, units and key names.
bool sameInArabic(const QString& word) {
    static const QStringList words = {
        "ZOLI",  "KORVEL",  "PostgreSQL", "SQL",   "PDF",   "SMS",   "TVA",   "TTC",   "HT",   "EAN", "QR",
        "Excel", "CCP",     "NIF",        "NIS",   "RIB",   "Ctrl",  "Shift", "Alt",   "Esc",  "Tab", "ESC",
        "DEL",   "INS",     "CTRL",       "SHIFT", "ALT",   "Suppr", "Inser", "XLS",   "XLSX", "CSV", "SMTP",
        "TCP",   "PERLION", "URL",        "HTTP",  "HTTPS", "www",   "com",   "Gmail", "ZIP",  "UTF"};
    return words.contains(word, Qt::CaseInsensitive);
}

bool looksFrench(const QString& raw) {
    QString t = raw;
    t.remove(QLatin1Char('&'));
    if (t.trimmed().isEmpty() || ui::HasArabicLetter(t)) return false;
    static const QRegularExpression word(QStringLiteral("[A-Za-zÀ-ÿœŒ]{3,}"));
    for (auto it = word.globalMatch(t); it.hasNext();)
        if (!sameInArabic(it.next().captured())) return true;
    return false;
}

// Whether the user can see the object once the screen shows.
bool shown(QObject* o, QWidget* form) {
    if (auto* w = qobject_cast<QWidget*>(o)) return w == form || w->isVisibleTo(form);
    if (auto* c = qobject_cast<ui::GridColumn*>(o)) return c->isVisible() && c->grid()->isVisibleTo(form);
    if (auto* a = qobject_cast<QAction*>(o)) {
        if (!a->isVisible() || a->isSeparator()) return false;
        for (QObject* w : a->associatedObjects())
            if (qobject_cast<QMenu*>(w)) return true;
        return false;
    }
    return false;
}

// Data shown as it is stored: the user's name, the program's file name.
bool isData(const QString& text) {
    const QString t = text.trimmed();
    if (t == shell::NomApplicationDepuis(QApplication::applicationFilePath())) return true;
    return Data1 && Data1->utilisateur->Active() &&
           t == Data1->utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString();
}

QStringList frenchTexts(QWidget* form, const QString& where) {
    QStringList out;
    auto note = [&](const QString& name, const QString& text) {
        if (looksFrench(text) && !isData(text))
            out << QStringLiteral("%1: %2 = \"%3\"").arg(where, name, text);
    };
    note(QStringLiteral("Caption"), form->windowTitle());
    QList<QObject*> all = form->findChildren<QObject*>();
    for (QObject* o : all) {
        if (o->objectName().startsWith(QLatin1String("qt_"))) continue;
        if (!shown(o, form)) continue;
        // A screen opened inside another one is walked on its own.
        if (o != form && ui::isTranslatedForm(o)) continue;
        QString text;
        if (qobject_cast<QWidget*>(o) && static_cast<QWidget*>(o)->isWindow()) continue;
        if (ui::ReadComponentText(o, &text)) note(o->objectName(), text);
        if (auto* tabs = qobject_cast<QTabWidget*>(o))
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    note(tabs->objectName() + QStringLiteral("[%1]").arg(i), tabs->tabText(i));
    }
    out.removeDuplicates();
    return out;
}

// The column headers of every table in view.
QStringList headers(QWidget* form) {
    QStringList out;
    for (QTableView* v : form->findChildren<QTableView*>()) {
        if (!v->isVisibleTo(form) || !v->model()) continue;
        QHeaderView* h = v->horizontalHeader();
        for (int s = 0; s < v->model()->columnCount(); ++s)
            if (!h->isSectionHidden(s) && h->isVisibleTo(form))
                out << v->objectName() + QStringLiteral("|") +
                           v->model()->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
    }
    return out;
}

// A header that is a column's name rather than a caption ("Num_Fact", "Datep").
bool rawHeader(const QString& text) {
    return text.contains(QLatin1Char('_')) || text == QLatin1String("Datep") ||
           (!text.isEmpty() && text.at(0).isLower());
}

// Date, time and number boxes keep their left-to-right order in Arabic.
// The whole list, for the person who puts the texts into Arabic.
QString listFile(const QStringList& lines, const QString& name) {
    QFile f(qEnvironmentVariable("KORVEL_BUILD_DIR", QDir::currentPath()) + QLatin1Char('/') + name);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(lines.join('\n').toUtf8());
    return QString::number(lines.size()) + QStringLiteral(" textes en français (") + f.fileName() +
           QStringLiteral(") :\n") + lines.mid(0, 30).join('\n');
}

QStringList reversedBoxes(QWidget* form, const QString& where) {
    QStringList out;
    for (QAbstractSpinBox* b : form->findChildren<QAbstractSpinBox*>())
        if (b->isVisibleTo(form) && b->layoutDirection() != Qt::LeftToRight)
            out << where + QStringLiteral(": ") + b->objectName();
    return out;
}

} // namespace

class TestEcransArabe : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<shell::TF_PRINCIPAL> m_w;

    // Screens that reach outside the program (the network, a camera, a server's set-up)
    // or that only show on top of another screen's data.
    static bool skipped(const QString& cls) {
        return QStringList{"TF_PRINCIPAL", "TF_Connecter", "TF_Capture_Image"}.contains(cls);
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        documents::registerModule();
        catalogue::registerModule();
        partners::registerModule();
        printing::registerModule();
        accounting::registerModule();
        selftest::registerModule();
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        db::Connection& c = m_db->conn();
        c.exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom, Categorie) VALUES ('C', 1, 'DUPONT SARL', "
               "'Prix_01'), ('F', 1, 'GROSSISTE NORD', NULL)");
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        QVERIFY(Data1->utilisateur->Locate("utilisateur", {"Admin"}));
        m_w = std::make_unique<shell::TF_PRINCIPAL>();
        shell::F_PRINCIPAL = m_w.get();
        m_w->LoggedIn = true;
        m_w->resize(1366, 768);
        m_w->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_w.get()));
        ui::ChangeLanguage("AR");
    }

    void cleanupTestCase() {
        ui::ChangeLanguage("FR");
        if (m_w)
            for (int i = m_w->PAGE_PR->count() - 1; i >= 0; --i)
                m_w->PAGE_PR->closeTabDirect(i);
        shell::F_PRINCIPAL = nullptr;
        m_w.reset();
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    void init() { ui::ChangeLanguage("AR"); }

    void everyScreen() {
        test::BoxWatcher boxes;
        QStringList french, reversed;
        int walked = 0;
        for (const QString& cls : ui::registeredFormClasses()) {
            if (skipped(cls) || cls == QLatin1String("TF_Operation")) continue;
            std::unique_ptr<QWidget> w(ui::createForm(cls, nullptr));
            if (!w) continue;
            ui::FinishForm(w.get());
            w->resize(std::max(w->width(), 800), std::max(w->height(), 500));
            w->show();
            // A window that closes itself at once (nothing to show) is not walked.
            if (!QTest::qWaitForWindowExposed(w.get()) && !w->isVisible()) continue;
            QCoreApplication::processEvents();
            french << frenchTexts(w.get(), cls);
            for (const QString& h : headers(w.get()))
                if (looksFrench(h.section('|', 1))) french << cls + QStringLiteral(": colonne ") + h;
            reversed << reversedBoxes(w.get(), cls);
            ++walked;
            w->close();
        }
        QVERIFY2(walked > 80, qPrintable(QString::number(walked)));
        QVERIFY2(reversed.isEmpty(), qPrintable(reversed.join('\n')));
        QVERIFY2(french.isEmpty(), qPrintable(listFile(french, QStringLiteral("ecrans_arabe.txt"))));
    }

    // In French, every column shows a caption, not the name of its field.
    void everyScreenCaptionsInFrench() {
        ui::ChangeLanguage("FR");
        test::BoxWatcher boxes;
        QStringList raw;
        for (const QString& cls : ui::registeredFormClasses()) {
            if (skipped(cls)) continue;
            std::unique_ptr<QWidget> w(ui::createForm(cls, nullptr));
            if (!w) continue;
            ui::FinishForm(w.get());
            w->resize(std::max(w->width(), 800), std::max(w->height(), 500));
            w->show();
            // A window that closes itself at once (nothing to show) is not walked.
            if (!QTest::qWaitForWindowExposed(w.get()) && !w->isVisible()) continue;
            QCoreApplication::processEvents();
            for (const QString& h : headers(w.get()))
                if (rawHeader(h.section('|', 1))) raw << cls + QStringLiteral(": ") + h;
            w->close();
        }
        QVERIFY2(raw.isEmpty(), qPrintable(listFile(raw, QStringLiteral("colonnes_brutes.txt"))));
    }

    // The editor of each kind, opened on a tab as the program opens it: its tab, its
    // buttons and its date box.
    void everyEditorKind() {
        test::BoxWatcher boxes;
        QStringList french, reversed;
        for (const char* k : {"CF", "CA", "CC", "CP", "FF", "FA", "FC"}) {
            const QString kind = QString::fromLatin1(k);
            int num = 0;
            Data1->Cree_Operation(false, kind.left(1), kind.mid(1), num);
            documents::TF_Operation::Ouvrir(kind.left(1), kind.mid(1), num);
            const int i = m_w->PAGE_PR->indexOfCaption(
                documents::TF_Operation::TabCaption(kind.left(1), kind.mid(1), num));
            QVERIFY(i >= 0);
            auto* f = qobject_cast<documents::TF_Operation*>(m_w->PAGE_PR->formAt(i));
            QVERIFY(f);
            QTRY_VERIFY(f->Operation->Active() && !f->Operation->isExecuting());
            QCoreApplication::processEvents();
            french << frenchTexts(f, kind);
            if (looksFrench(m_w->PAGE_PR->tabText(i)))
                french << kind + QStringLiteral(": onglet = \"") + m_w->PAGE_PR->tabText(i) + '"';
            reversed << reversedBoxes(f, kind);
            m_w->PAGE_PR->closeTabDirect(i);
        }
        QVERIFY2(reversed.isEmpty(), qPrintable(reversed.join('\n')));
        QVERIFY2(french.isEmpty(), qPrintable(listFile(french, QStringLiteral("editeurs_arabe.txt"))));
    }

    // The main window's status bar names the server, the user and the base in Arabic.
    void statusBar() {
        m_w->SelLangueClic(1);
        QStringList french;
        for (QLabel* l : m_w->statusBar()->findChildren<QLabel*>())
            if (l->isVisibleTo(m_w.get()) && looksFrench(l->text()))
                french << l->objectName() + QStringLiteral(" = \"") + l->text() + '"';
        QVERIFY2(french.isEmpty(), qPrintable(french.join('\n')));
    }
};

KORVEL_TEST_MAIN(TestEcransArabe)
#include "tst_ecrans_arabe.moc"
