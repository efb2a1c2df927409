#include "shell/ShellForms.h"
#include "platform/ui/FormFactory.h"
#include "shell/U_A_propos.h"
#include "shell/U_Confirmer.h"
#include "shell/U_Raccourcis.h"

namespace korvel::shell {

void registerShellForms() {
    ui::registerFormClass(QStringLiteral("TF_Confirmer"), [](QWidget* p) { return new TF_Confirmer(p); });
    ui::registerFormClass(QStringLiteral("TF_Raccourcis"), [](QWidget* p) { return new TF_Raccourcis(p); });
    ui::registerFormClass(QStringLiteral("TF_A_propos"), [](QWidget* p) { return new TF_A_propos(p); });
}

} // namespace korvel::shell
