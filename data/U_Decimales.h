#pragma once
// Four decimals instead of two for prices and amounts (the company setting
// Nb_Decimales): the display formats of every screen, data module, grid and report
// are rewritten at run time. TSuivi converts each screen and data module once, when
// the event loop next has nothing to do after it appeared.
#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>

namespace korvel::report {
class Report;
}
namespace korvel::ui {
struct CurrencyProperties;
}

namespace korvel::data {

// Money-column properties with 4 decimals in force: 2 decimal places become 4, a
// format is adjusted, an empty one becomes ",0.0000;-,0.0000".
void AdjustCurrencyProperties(ui::CurrencyProperties& p);
// A numeric dataset field (display and edit formats), a grid (its money columns and
// footer summaries) or a report; anything else is left alone.
void ApplyDecimalsToComponent(QObject* component);
// With 4 decimals in force, every object the form or data module holds; one that
// fails is skipped and the next is done. `apply` converts one object.
void ApplyDecimalsToForm(QObject* form);
void ApplyDecimalsToForm(QObject* form, const std::function<void(QObject*)>& apply);
// With 4 decimals in force, the display format of every memo.
void ApplyDecimalsToReport(report::Report& report);

class TSuivi : public QObject {
    Q_OBJECT
public:
    // At most one, owned by the application: created the first time 4 decimals load.
    static TSuivi* instance();
    static TSuivi* Assurer();
    ~TSuivi() override;

    // The screens and data modules already converted.
    bool Vu(const QObject* o) const { return Vus.contains(const_cast<QObject*>(o)); }
    int nombreVus() const { return int(Vus.size()); }

    // The screens (windows and the screens of tab areas) and the data modules
    // (the application's other objects) present now.
    static QList<QObject*> formesEtModules();

public slots:
    // Converts every screen and data module not yet seen.
    void ApplicationEventsIdle();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    explicit TSuivi(QObject* AOwner);
    QHash<QObject*, bool> Vus;
    QTimer m_idle; // fires once the event queue is empty
};

} // namespace korvel::data
