#include "data/Module.h"
#include "data/U_Data1.h"
#include "data/U_Decimales.h"
#include "data/U_Layouts.h"
#include "platform/report/Designer.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"

namespace korvel::data {

namespace {

// Data1 may be made again (a change of company, tests): its connection is taken
// at each use.
class Data1GridStore : public ui::GridLayoutStore {
public:
    void saveLayout(const QString& forme, const QString& nameGrid, const QString& text) override {
        TSauvgardeGridStore(connection()).saveLayout(forme, nameGrid, text);
    }
    std::optional<QString> loadLayout(const QString& forme, const QString& nameGrid, bool original) override {
        return TSauvgardeGridStore(connection()).loadLayout(forme, nameGrid, original);
    }

private:
    static db::Connection& connection() {
        if (!Data1) throw db::DbError(QStringLiteral("Pas de connexion à la base"));
        return Data1->C1;
    }
};

} // namespace

ui::GridLayoutStore& gridLayoutStore() {
    static Data1GridStore store;
    return store;
}

void registerModule() {
    // The template designer is finished like every other window (translation above all).
    report::setDesignerFinish([](QWidget* w) { ui::FinishForm(w); });
    ui::addFinishStep(QStringLiteral("Decimales"), [](QWidget* form) { ApplyDecimalsToForm(form); });
    ui::addFinishStep(QStringLiteral("Layout_Grilles"), [](QWidget* form) {
        if (Data1 && Data1->C1.isOpen()) ui::Layout_Grilles(form, &gridLayoutStore());
    });
}

} // namespace korvel::data
