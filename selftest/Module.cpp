#include "selftest/Module.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "shell/U_Connecter.h"
#include "shell/U_Demarrage.h"

namespace korvel::selftest {

void registerModule() {
    BrancherAutotest(shell::Crochets(), [] { return static_cast<QDialog*>(shell::F_Connecter); });
}

} // namespace korvel::selftest
