#pragma once
// The passwords of the self-test are test data, not part of the program: the test
// machine writes them into the settings (group "Autotest") when it prepares the test
// database. An empty value means the machine was not prepared.
#include <QByteArray>
#include <QString>

namespace korvel::selftest {

struct TestPasswords {
    QString test;       // Admin's password on the test database, typed at the login
    QString wrongLogin; // a password that must be refused at the login
    QString nouveau;    // the password "Mots de passe et partage" changes to
    QString ancien;     // the password stored in the older hashed form
    QByteArray sel;     // the 3-byte salt of that older form
};

TestPasswords SelfTestPasswords();

// The installation's password of the backup archives ("Archives/Mot_De_Passe").
QString ArchivePassword();

} // namespace korvel::selftest
