#pragma once
// What the statistics screens' tests share: the server with the fixture, the
// program's connection to it, a screen opened by its class name as the ribbon opens
// it, a date typed into a date box, and OK pressed until the figures are there.
#include "accounting/Module.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Stat_Base.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "documents/Module.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Translate.h"
#include "printing/Module.h"
#include "tests/accounting/StatFixture.h"
#include "tests/shell/ShellScreens.h"

#include <QPushButton>
#include <QtTest>
#include <memory>

namespace korvel::test {

class StatEcran {
public:
    QTemporaryDir dir;
    std::unique_ptr<TestDb> db;

    void initTestCase() {
        setUpShellScreens(dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        documents::registerModule();
        printing::registerModule();
        accounting::registerModule();
    }

    // A fresh clone with the shared history, and the program connected to it.
    bool init() {
        db = std::make_unique<TestDb>(schemaTemplate());
        remplirStatistiques(db->conn());
        useClusterForProgramLogin();
        if (!data::Data1) data::Data1 = new data::TData1(qApp);
        return data::Data1->Params_Connection_MSSQL("127.0.0.1", db->name());
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        if (data::Data1) data::Data1->C1.close();
        db.reset();
    }

    // The screen as the ribbon makes it, finished, shown, its first computation done.
    template <class F> std::unique_ptr<F> ouvrir(const QString& classe) {
        std::unique_ptr<QWidget> w(ui::createForm(classe));
        auto* f = qobject_cast<F*>(w.get());
        if (!f) return nullptr;
        (void)w.release();
        std::unique_ptr<F> out(f);
        ui::FinishForm(f);
        f->show();
        if (!QTest::qWaitForWindowExposed(f)) return nullptr;
        if (!QTest::qWaitFor([f] { return f->calcule(); }, 20000)) return nullptr;
        return out;
    }

    // Types `texte` over the date box's text.
    static void taper(accounting::TDateBox* d, const QString& texte) {
        d->setFocus();
        d->selectAll();
        QTest::keyClick(d, Qt::Key_Delete);
        QTest::keyClicks(d, texte);
    }

    // OK clicked; true once the new figures are there.
    static bool calculer(accounting::TF_Stat_Base* f, QPushButton* ok) {
        QTest::mouseClick(ok, Qt::LeftButton);
        return QTest::qWaitFor([f] { return f->calcule(); }, 20000);
    }
};

} // namespace korvel::test
