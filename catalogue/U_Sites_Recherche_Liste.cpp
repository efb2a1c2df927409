#include "catalogue/U_Sites_Recherche_Liste.h"
#include "data/U_Photo_Web.h"

#include <QDesktopServices>

namespace korvel::catalogue {

QString TSites_Recherche::Modele(const QString& adresse, const QString& exemple) {
    QString t = adresse.trimmed();
    if (!exemple.isEmpty()) t.replace(exemple, Marque, Qt::CaseInsensitive);
    return t;
}

QString TSites_Recherche::Nom(const QString& modele) {
    int n = 0;
    for (int i = 0; i < modele.size(); ++i)
        if (modele[i] == QLatin1Char('/') && ++n == 3) return modele.left(i + 1);
    return modele;
}

namespace {
bool web(const QUrl& u) {
    const QString s = u.scheme().toLower();
    return u.isValid() && (s == QLatin1String("http") || s == QLatin1String("https")) && !u.host().isEmpty();
}
} // namespace

bool TSites_Recherche::Adresse_Permise(const QString& adresse) {
    return web(QUrl(adresse.trimmed(), QUrl::StrictMode));
}

QUrl TSites_Recherche::Adresse(const QString& modele, const QString& ref) {
    if (!Adresse_Permise(QString(modele).replace(Marque, QStringLiteral("x"), Qt::CaseInsensitive)))
        return {};
    const QString code = QString::fromLatin1(QUrl::toPercentEncoding(ref.trimmed()));
    QString t = modele.trimmed();
    t.replace(Marque, code, Qt::CaseInsensitive);
    const QUrl u = QUrl::fromEncoded(t.toUtf8(), QUrl::TolerantMode);
    return web(u) ? u : QUrl();
}

bool TSites_Recherche::Ajouter(db::Connection& c, const QString& adresse, const QString& exemple) {
    const QString modele = Modele(adresse, exemple);
    if (!Adresse_Permise(QString(modele).replace(Marque, QStringLiteral("x"), Qt::CaseInsensitive)))
        return false;
    const db::Result r = c.exec(QStringLiteral("INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration) "
                                               "VALUES ('Site', :n, :c) ON CONFLICT DO NOTHING"),
                                {{"n", Nom(modele)}, {"c", modele}});
    return r.affectedRows() == 1;
}

std::function<bool(const QUrl&)>& TSites_Recherche::Navigateur() {
    return data::Navigateur();
}

bool TSites_Recherche::Ouvrir(const QString& modele, const QString& ref) {
    const QUrl u = Adresse(modele, ref);
    if (u.isEmpty()) return false;
    return Navigateur()(u);
}

} // namespace korvel::catalogue

namespace korvel::catalogue {

QStringList TSites_Recherche::Noms(db::Dataset* sites) {
    QStringList noms;
    if (!sites || !sites->connection() || !sites->connection()->isOpen()) return noms;
    if (sites->Active())
        sites->Refresh();
    else
        sites->Open();
    const int nom = sites->FieldByName(QStringLiteral("Name_Grid"))->index();
    for (int r = 0; r < sites->RecordCount(); ++r)
        noms << sites->valueAt(r, nom).toString();
    return noms;
}

} // namespace korvel::catalogue
