#include "data/U_Photo_Web.h"
#include "platform/os/Settings.h"

#include <QDesktopServices>
#include <QSettings>

namespace korvel::data {

QUrl AdressePhoto(const QString& ARefValue) {
    QString service =
        os::settings()
            ->value(QStringLiteral("Recherche/Adresse_Photo"), QStringLiteral("https://www.google.com"))
            .toString()
            .trimmed();
    while (service.endsWith(QLatin1Char('/')))
        service.chop(1);
    const QUrl base(service, QUrl::StrictMode);
    if (!base.isValid() || base.host().isEmpty() ||
        (base.scheme() != QLatin1String("http") && base.scheme() != QLatin1String("https")))
        return {};
    return QUrl(service + QStringLiteral("/search?q=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(ARefValue.trimmed())) +
                    QStringLiteral("&tbs=itp:photo&udm=2"),
                QUrl::TolerantMode);
}

bool RechercheGooglePhoto(const QString& ARefValue) {
    const QUrl u = AdressePhoto(ARefValue);
    return !u.isEmpty() && Navigateur()(u);
}

std::function<bool(const QUrl&)>& Navigateur() {
    static std::function<bool(const QUrl&)> f = [](const QUrl& u) { return QDesktopServices::openUrl(u); };
    return f;
}

} // namespace korvel::data
