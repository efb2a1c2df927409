#include "tests/support/SchemaTemplate.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Installer.h"
#include <QCryptographicHash>
#include <mutex>

namespace korvel::test {

QString schemaTemplateAdminPassword() {
    return data::defaultAdminPassword();
}

QString schemaTemplate() {
    static std::once_flag once;
    static QString name;
    std::call_once(once, [] {
        const QByteArray digest =
            QCryptographicHash::hash(data::schemaScriptText().toUtf8(), QCryptographicHash::Sha1).toHex();
        name = QStringLiteral("korvel_tpl_schema_") + QString::fromLatin1(digest.left(12));
        setTemplateBuilder(name, [](db::Connection& conn) {
            data::InstallOptions options;
            options.adminPassword = schemaTemplateAdminPassword();
            data::SchemaInstaller::install(conn, options);
            // What the first login of every clone would write again: the validation
            // procedure and its mark (a test of that first login removes the mark).
            data::Installer_Validation(conn);
        });
    });
    return name;
}

} // namespace korvel::test
