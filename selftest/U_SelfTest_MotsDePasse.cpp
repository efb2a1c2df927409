#include "selftest/U_SelfTest_MotsDePasse.h"
#include "platform/os/Settings.h"

namespace korvel::selftest {

TestPasswords SelfTestPasswords() {
    auto s = os::settings();
    s->beginGroup(QStringLiteral("Autotest"));
    TestPasswords p;
    p.test = s->value(QStringLiteral("Mot_De_Passe")).toString();
    p.wrongLogin = s->value(QStringLiteral("Mot_De_Passe_Faux")).toString();
    p.nouveau = s->value(QStringLiteral("Nouveau_Mot_De_Passe")).toString();
    p.ancien = s->value(QStringLiteral("Ancien_Mot_De_Passe")).toString();
    p.sel = QByteArray::fromHex(s->value(QStringLiteral("Ancien_Sel")).toString().toLatin1());
    s->endGroup();
    return p;
}

QString ArchivePassword() {
    return os::settings()->value(QStringLiteral("Archives/Mot_De_Passe")).toString();
}

} // namespace korvel::selftest
