#pragma once
// The scenario run: the fixed list of steps in their run order. A step's procedure is
// registered by the code that builds it; a step that has none yet is listed in the log
// and skipped, never counted as passed.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <vector>

namespace korvel::selftest {

// Values that several steps share; the steps run in the table's order.
struct TExecuter {
    QString Fic;           // archive file of the current "Archive ancienne" step
    QPointer<QWidget> OpF; // purchase-invoice editor of "Achat avec lot"
    int NumFF = 0;         // its document number
    QPointer<QWidget> Pro; // production-order window of "Production"
};

using StepProc = std::function<void(TExecuter&)>;

// Gives a step of the table its procedure (replaces an earlier one).
void RegisterSelfTestStep(const QString& name, StepProc proc);
// Gives it only when the step has none yet.
void RegisterSelfTestStepIfAbsent(const QString& name, StepProc proc);
bool IsSelfTestStepBuilt(const QString& name);

struct PlannedStep {
    QString name;
    QString archive; // for "Archive ancienne : " steps: the "/archive=" value
};
// The steps this command line runs, in order (before "/seul=" selection).
std::vector<PlannedStep> PlannedSteps();

// Runs one step when StepSelected(name): logs its start line, runs it, waits 300 ms;
// an exception fails the step and the run goes on.
void RunStep(const QString& name, const std::function<void()>& proc);
// Runs every planned step, then logs an empty line and the "RESULTAT : ..." line.
void Executer();
// The result line for the counts.
QString ResultLine(int checks, int failures);

// The class name of an exception, without its namespace.
QString ExceptionClassName(const std::exception& e);

// The step names of the run order (the "/archive=" and conditional ones included).
const QStringList& StepTableNames();

} // namespace korvel::selftest
