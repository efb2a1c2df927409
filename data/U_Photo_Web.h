#pragma once
// The web image search that the article screens offer for a reference. The search
// service is the setting Recherche/Adresse_Photo ("https://www.google.com" by default).
#include <QString>
#include <QUrl>
#include <functional>

namespace korvel::data {

// The service, "/search?q=", the trimmed text percent-encoded and the photo filter; empty
// when the service is not an http or https address.
QUrl AdressePhoto(const QString& ARefValue);
// Opens it in the browser; false when there is none.
bool RechercheGooglePhoto(const QString& ARefValue);
// Opens an address in the browser; replaced by the tests.
std::function<bool(const QUrl&)>& Navigateur();

} // namespace korvel::data
