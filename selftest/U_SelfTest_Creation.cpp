#include "selftest/U_SelfTest_Creation.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/MessageBox.h"
#include "selftest/U_SelfTest_Args.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Executer.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_MotsDePasse.h"
#include "shell/U_CREE_DATABASE.h"
#include "shell/U_Connecter.h"
#include "shell/U_Mdp_Admin.h"
#include "shell/U_Passage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>

namespace korvel::selftest {

namespace {

QString listeBases(QDialog* login) {
    auto* l = login ? login->findChild<QComboBox*>(QStringLiteral("DBList")) : nullptr;
    if (!l) return QStringLiteral(" / 0");
    return l->currentText() + QStringLiteral(" / ") + QString::number(l->count());
}

QString cellule(const shell::TF_Passage* w, int row, int column) {
    const QTableWidgetItem* i = w->V1->item(row, column);
    return i ? i->text() : QString();
}

// The transfer assistant that the login window opened, when it is up.
shell::TF_Passage* assistantOuvert() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<shell::TF_Passage*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// Answers the first window of the run that is up; true when one was.
bool repondre() {
    QWidget* m = QApplication::activeModalWidget();
    if (!m || !m->isVisible()) return false;
    if (auto* box = qobject_cast<QMessageBox*>(m)) {
        SelfTestLog(QStringLiteral("  message : ") + box->windowTitle());
        SelfTestLog(QStringLiteral("  texte   : ") + ui::messageText(box));
        if (!ui::answerMessageBox(box, QMessageBox::Ok)) ui::answerMessageBox(box, QMessageBox::Yes);
        return true;
    }
    if (auto* admin = qobject_cast<shell::TF_Mdp_Admin*>(m)) {
        admin->E_Utilisateur->setText(QStringLiteral("Admin"));
        admin->E_Mdp->setText(SelfTestPasswords().test);
        admin->accept();
        return true;
    }
    if (auto* passage = qobject_cast<shell::TF_Passage*>(m)) {
        const int r = passage->V1->currentRow() >= 0 ? passage->V1->currentRow() : 0;
        SelfTestLog(QStringLiteral("  assistant ouvert sur : ") + cellule(passage, r, 0) +
                    QStringLiteral(" | ") + cellule(passage, r, 1));
        CaptureControlToFile(passage, QStringLiteral("33_passage_depuis_cree"));
        static_cast<QDialog*>(passage)->reject();
        return true;
    }
    if (auto* cree = qobject_cast<shell::TF_CREE_DATABASE*>(m)) {
        cree->DATABASE->setText(SelfTestCreateArg());
        SelfTestLog(
            QStringLiteral("  dossier : ") + cree->DIR_DATABASE->text() + QStringLiteral(" coche=") +
            (cree->CREE_NOUVELL_DATABASE->isChecked() ? QStringLiteral("True") : QStringLiteral("False")));
        CaptureControlToFile(cree, QStringLiteral("32_cree"));
        cree->CREE_NOUVELL_DATABASE->setChecked(os::hasSwitch(QStringLiteral("cree_nouvelle")));
        cree->accept();
        return true;
    }
    return false;
}

} // namespace

bool PreparerCreation(QDialog* loginWindow) {
    if (SelfTestCreateArg().isEmpty()) return false;
    SelfTestLog(QStringLiteral("--- Creation de base ") + SelfTestCreateArg());
    QPointer<QDialog> login(loginWindow);
    auto* t = new QTimer(qApp);
    t->setInterval(50);
    QObject::connect(t, &QTimer::timeout, [] { repondre(); });
    t->start();
    QTimer::singleShot(3000, qApp, [login] {
        auto* w = qobject_cast<shell::TF_Connecter*>(login.data());
        if (!w || !w->isVisible()) return;
        SelfTestLog(QStringLiteral("  liste avant : ") + listeBases(w));
        try {
            w->B_CREE_DATABASEClick();
            SelfTestLog(QStringLiteral("  fin du bouton sans exception"));
            SelfTestResult(QStringLiteral("Creation : bouton"), true);
        } catch (const std::exception& e) {
            SelfTestLog(QStringLiteral("  EXCEPTION ") + ExceptionClassName(e) + QStringLiteral(" : ") +
                        QString::fromUtf8(e.what()));
            SelfTestResult(QStringLiteral("Creation : ") + QString::fromUtf8(e.what()), false);
        }
        SelfTestLog(QStringLiteral("  liste apres : ") + listeBases(w));
        WaitPumping(1500);
        SelfTestLog(QStringLiteral("RESULTAT : creation terminee"));
        SelfTestExit(ExitOk);
    });
    return true;
}

bool PreparerProposition() {
    if (!os::hasSwitch(QStringLiteral("proposition"))) return false;
    SelfTestLog(QStringLiteral("--- Premier lancement"));
    auto* t = new QTimer(qApp);
    t->setInterval(50);
    QObject::connect(t, &QTimer::timeout, [t] {
        QPointer<shell::TF_Passage> w = assistantOuvert();
        if (!w) return;
        t->stop();
        WaitPumping(600);
        if (w) CaptureControlToFile(w, QStringLiteral("31_proposition"));
        SelfTestResult(QStringLiteral("Assistant ouvert tout seul au premier lancement"), true);
        for (int r = 0; w && r < w->V1->rowCount(); ++r)
            SelfTestLog(QStringLiteral("  ") + cellule(w, r, 0) + QStringLiteral(" | ") + cellule(w, r, 1) +
                        QStringLiteral(" | ") + cellule(w, r, 2) + QStringLiteral(" | ") + cellule(w, r, 6));
        SelfTestLog(QStringLiteral("RESULTAT : proposition OK"));
        SelfTestExit(ExitOk);
    });
    t->start();
    return true;
}

} // namespace korvel::selftest
