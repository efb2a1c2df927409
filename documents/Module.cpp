#include "documents/Module.h"
#include "data/U_Navigation.h"
#include "documents/U_Operation.h"
#include "platform/ui/FormFactory.h"

namespace korvel::documents {

void registerModule() {
    ui::registerFormClass(QStringLiteral("TF_Operation"), [](QWidget* p) { return new TF_Operation(p); });
    data::navigation().ouvrirOperation = [](const QString& F_C, const QString& Op, int Num) {
        TF_Operation::Ouvrir(F_C, Op, Num);
    };
}

} // namespace korvel::documents
