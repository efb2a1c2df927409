#include "shell/U_Connecter_Config.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace korvel::shell {

namespace {

const QString Localhost = QStringLiteral("127.0.0.1");

QString XmlAttrText(const QDomElement& e, const QString& name) {
    return e.attribute(name).trimmed();
}

QDomElement child(const QDomElement& parent, const QString& name) {
    return parent.firstChildElement(name);
}

bool shownDatabase(const QDomElement& d) {
    return XmlAttrText(d, QStringLiteral("hidden")) != QLatin1String("1") && !d.text().trimmed().isEmpty();
}

QDomDocument newDocument() {
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = doc.createElement(QStringLiteral("ZOLI"));
    doc.appendChild(root);
    QDomElement ip = doc.createElement(QStringLiteral("LASTIP"));
    ip.setAttribute(QStringLiteral("IP"), Localhost);
    root.appendChild(ip);
    QDomElement db = doc.createElement(QStringLiteral("LASTDB"));
    db.setAttribute(QStringLiteral("DATABASE"), QStringLiteral("ZOLI_KORVEL"));
    root.appendChild(db);
    QDomElement user = doc.createElement(QStringLiteral("LASTUSER"));
    user.setAttribute(QStringLiteral("USER"), QString());
    root.appendChild(user);
    root.appendChild(doc.createElement(QStringLiteral("SERVERS")));
    return doc;
}

// Inserts `e` right after the last of LASTIP, LASTDB, LASTUSER present, else first.
void insertAfterLastHeader(QDomElement& root, const QDomElement& e) {
    QDomElement last;
    for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString t = c.tagName();
        if (t == QLatin1String("LASTIP") || t == QLatin1String("LASTDB") || t == QLatin1String("LASTUSER"))
            last = c;
    }
    if (last.isNull())
        root.insertBefore(e, root.firstChild());
    else
        root.insertAfter(e, last);
}

bool PruneEmptyServers(QDomElement& root) {
    bool changed = false;
    for (QDomElement servers = root.firstChildElement(QStringLiteral("SERVERS")); !servers.isNull();
         servers = servers.nextSiblingElement(QStringLiteral("SERVERS"))) {
        QDomElement s = servers.firstChildElement(QStringLiteral("SERVER"));
        while (!s.isNull()) {
            QDomElement next = s.nextSiblingElement(QStringLiteral("SERVER"));
            if (s.firstChildElement(QStringLiteral("DATABASE")).isNull()) {
                servers.removeChild(s);
                changed = true;
            }
            s = next;
        }
    }
    return changed;
}

} // namespace

ConnexionConfig::ConnexionConfig(QString fileName) : m_file(std::move(fileName)) {}

void ConnexionConfig::save(const QDomDocument& doc) const {
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    QSaveFile f(m_file);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(doc.toByteArray(2));
    f.commit();
}

QDomDocument ConnexionConfig::LoadConfig() const {
    QFile f(m_file);
    if (!f.exists()) {
        QDomDocument doc = newDocument();
        save(doc);
        return doc;
    }
    QDomDocument doc;
    if (!f.open(QIODevice::ReadOnly) || !doc.setContent(&f)) {
        f.close();
        // An unreadable file is kept aside for whoever wants to look at it.
        QFile::rename(m_file, m_file + QStringLiteral(".illisible-") +
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        doc = newDocument();
        save(doc);
        return doc;
    }
    f.close();
    bool changed = false;
    QDomElement root = doc.documentElement();
    if (root.isNull()) {
        root = doc.createElement(QStringLiteral("ZOLI"));
        doc.appendChild(root);
        changed = true;
    }
    if (child(root, QStringLiteral("LASTDB")).isNull()) {
        QDomElement db = doc.createElement(QStringLiteral("LASTDB"));
        db.setAttribute(QStringLiteral("DATABASE"), QStringLiteral("ZOLI_KORVEL"));
        insertAfterLastHeader(root, db);
        changed = true;
    }
    if (child(root, QStringLiteral("LASTUSER")).isNull()) {
        QDomElement user = doc.createElement(QStringLiteral("LASTUSER"));
        user.setAttribute(QStringLiteral("USER"), QString());
        insertAfterLastHeader(root, user);
        changed = true;
    }
    if (PruneEmptyServers(root)) changed = true;
    if (changed) save(doc);
    return doc;
}

QDomElement ConnexionConfig::FindServerNode(QDomDocument& doc, const QString& host, bool create) {
    QDomElement root = doc.documentElement();
    const QString h = host.trimmed();
    QDomElement servers = child(root, QStringLiteral("SERVERS"));
    for (QDomElement s = servers.firstChildElement(QStringLiteral("SERVER")); !s.isNull();
         s = s.nextSiblingElement(QStringLiteral("SERVER")))
        if (XmlAttrText(s, QStringLiteral("IP")).compare(h, Qt::CaseInsensitive) == 0) return s;
    if (!create) return {};
    if (servers.isNull()) {
        servers = doc.createElement(QStringLiteral("SERVERS"));
        root.appendChild(servers);
    }
    QDomElement s = doc.createElement(QStringLiteral("SERVER"));
    s.setAttribute(QStringLiteral("IP"), h);
    servers.appendChild(s);
    return s;
}

QString ConnexionConfig::LastIP() const {
    const QDomDocument doc = LoadConfig();
    const QString ip =
        XmlAttrText(child(doc.documentElement(), QStringLiteral("LASTIP")), QStringLiteral("IP"));
    return ip.isEmpty() ? Localhost : ip;
}

void ConnexionConfig::SaveLastIP(const QString& host) const {
    const QString h = host.trimmed();
    if (h.isEmpty()) return;
    QDomDocument doc = LoadConfig();
    QDomElement root = doc.documentElement();
    QDomElement ip = child(root, QStringLiteral("LASTIP"));
    if (ip.isNull()) {
        ip = doc.createElement(QStringLiteral("LASTIP"));
        root.appendChild(ip);
    }
    ip.setAttribute(QStringLiteral("IP"), h);
    save(doc);
}

QString ConnexionConfig::LastDatabase() const {
    const QDomDocument doc = LoadConfig();
    return XmlAttrText(child(doc.documentElement(), QStringLiteral("LASTDB")), QStringLiteral("DATABASE"));
}

QString ConnexionConfig::LastUser() const {
    const QDomDocument doc = LoadConfig();
    return XmlAttrText(child(doc.documentElement(), QStringLiteral("LASTUSER")), QStringLiteral("USER"));
}

void ConnexionConfig::SaveLastLogin(const QString& database, const QString& user) const {
    QDomDocument doc = LoadConfig();
    QDomElement root = doc.documentElement();
    child(root, QStringLiteral("LASTDB")).setAttribute(QStringLiteral("DATABASE"), database.trimmed());
    child(root, QStringLiteral("LASTUSER")).setAttribute(QStringLiteral("USER"), user.trimmed());
    save(doc);
}

void ConnexionConfig::MergeServerDatabases(const QString& host, const QStringList& names) const {
    if (host.trimmed().isEmpty() || names.isEmpty()) return;
    QDomDocument doc = LoadConfig();
    QDomElement s = FindServerNode(doc, host, true);
    QStringList held;
    for (QDomElement d = s.firstChildElement(QStringLiteral("DATABASE")); !d.isNull();
         d = d.nextSiblingElement(QStringLiteral("DATABASE")))
        held << d.text().trimmed().toLower();
    for (const QString& n : names) {
        const QString name = n.trimmed();
        if (name.isEmpty() || held.contains(name.toLower())) continue;
        QDomElement d = doc.createElement(QStringLiteral("DATABASE"));
        d.appendChild(doc.createTextNode(name));
        s.appendChild(d);
        held << name.toLower();
    }
    save(doc);
}

void ConnexionConfig::AddDatabase(const QString& server, const QString& name) const {
    const QString n = name.trimmed();
    if (n.isEmpty() || server.trimmed().isEmpty()) return;
    QDomDocument doc = LoadConfig();
    QDomElement s = FindServerNode(doc, server, true);
    for (QDomElement d = s.firstChildElement(QStringLiteral("DATABASE")); !d.isNull();
         d = d.nextSiblingElement(QStringLiteral("DATABASE")))
        if (d.text().trimmed().compare(n, Qt::CaseInsensitive) == 0) {
            d.setAttribute(QStringLiteral("hidden"), QStringLiteral("0"));
            save(doc);
            return;
        }
    QDomElement d = doc.createElement(QStringLiteral("DATABASE"));
    d.appendChild(doc.createTextNode(n));
    s.appendChild(d);
    save(doc);
}

void ConnexionConfig::HideDatabase(const QString& server, const QString& name) const {
    const QString n = name.trimmed();
    if (n.isEmpty()) return;
    QDomDocument doc = LoadConfig();
    QDomElement s = FindServerNode(doc, server, false);
    if (s.isNull()) return;
    for (QDomElement d = s.firstChildElement(QStringLiteral("DATABASE")); !d.isNull();
         d = d.nextSiblingElement(QStringLiteral("DATABASE")))
        if (d.text().trimmed().compare(n, Qt::CaseInsensitive) == 0)
            d.setAttribute(QStringLiteral("hidden"), QStringLiteral("1"));
    save(doc);
}

void ConnexionConfig::OublierBase(const QString& server, const QString& name) const {
    QDomDocument doc = LoadConfig();
    QDomElement s = FindServerNode(doc, server, false);
    if (s.isNull()) return;
    QDomElement d = s.firstChildElement(QStringLiteral("DATABASE"));
    while (!d.isNull()) {
        QDomElement next = d.nextSiblingElement(QStringLiteral("DATABASE"));
        if (d.text().trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0) s.removeChild(d);
        d = next;
    }
    save(doc);
}

void ConnexionConfig::DeleteIP(const QString& host) const {
    QDomDocument doc = LoadConfig();
    QDomElement s = FindServerNode(doc, host, false);
    if (s.isNull()) return;
    s.parentNode().removeChild(s);
    save(doc);
}

QStringList ConnexionConfig::ServerList(const QStringList& scanned) const {
    const QDomDocument doc = LoadConfig();
    QStringList list;
    auto add = [&list](const QString& h) {
        const QString t = h.trimmed();
        if (t.isEmpty()) return;
        for (const QString& x : list)
            if (x.compare(t, Qt::CaseInsensitive) == 0) return;
        list << t;
    };
    const QDomElement servers = child(doc.documentElement(), QStringLiteral("SERVERS"));
    for (QDomElement s = servers.firstChildElement(QStringLiteral("SERVER")); !s.isNull();
         s = s.nextSiblingElement(QStringLiteral("SERVER"))) {
        bool shown = false;
        for (QDomElement d = s.firstChildElement(QStringLiteral("DATABASE")); !d.isNull() && !shown;
             d = d.nextSiblingElement(QStringLiteral("DATABASE")))
            shown = shownDatabase(d);
        if (shown) add(XmlAttrText(s, QStringLiteral("IP")));
    }
    for (const QString& h : scanned)
        add(h);
    list.sort(Qt::CaseInsensitive);
    list.removeAll(Localhost);
    list.prepend(Localhost);
    return list;
}

QStringList ConnexionConfig::DatabaseList(const QString& server) const {
    QDomDocument doc = LoadConfig();
    QStringList list;
    const QDomElement s = FindServerNode(doc, server, false);
    for (QDomElement d = s.firstChildElement(QStringLiteral("DATABASE")); !d.isNull();
         d = d.nextSiblingElement(QStringLiteral("DATABASE"))) {
        if (!shownDatabase(d)) continue;
        const QString n = d.text().trimmed();
        if (!list.contains(n, Qt::CaseInsensitive)) list << n;
    }
    sortDatabases(list);
    return list;
}

int ConnexionConfig::DatabaseSortRank(const QString& name) {
    const QString u = name.toUpper();
    if (u == QLatin1String("ZOLI_KORVEL")) return 0;
    if (u.contains(QLatin1String("KORVEL"))) return 1;
    if (u.contains(QLatin1String("ZOLI"))) return 2;
    return 3;
}

void ConnexionConfig::sortDatabases(QStringList& names) {
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int ra = DatabaseSortRank(a), rb = DatabaseSortRank(b);
        if (ra != rb) return ra < rb;
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
}

} // namespace korvel::shell
