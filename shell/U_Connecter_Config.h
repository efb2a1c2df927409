#pragma once
// The known servers, their databases and the last choice of the login window, kept
// in ZOLI_DOC/Connection.xml. Every operation loads the file, changes it and saves
// it at once; nothing is cached between operations.
#include <QDomDocument>
#include <QString>
#include <QStringList>

namespace korvel::shell {

class ConnexionConfig {
public:
    explicit ConnexionConfig(QString fileName);
    const QString& fileName() const { return m_file; }

    // Reads the file, creating it when missing and repairing it when needed. A file
    // that is not well-formed is set aside (renamed) and a new one started.
    QDomDocument LoadConfig() const;

    QString LastIP() const; // "127.0.0.1" when missing or empty
    void SaveLastIP(const QString& host) const;
    QString LastDatabase() const;
    QString LastUser() const;
    void SaveLastLogin(const QString& database, const QString& user) const;

    void MergeServerDatabases(const QString& host, const QStringList& names) const;
    void AddDatabase(const QString& server, const QString& name) const;
    void HideDatabase(const QString& server, const QString& name) const;
    void OublierBase(const QString& server, const QString& name) const;
    void DeleteIP(const QString& host) const;

    // Hosts with at least one shown database, plus the scanned ones, sorted as
    // text, "127.0.0.1" first.
    QStringList ServerList(const QStringList& scanned = {}) const;
    // The shown databases of a server, in the order of DatabaseSortRank then name.
    QStringList DatabaseList(const QString& server) const;

    static int DatabaseSortRank(const QString& name);
    static void sortDatabases(QStringList& names);

private:
    void save(const QDomDocument& doc) const;
    static QDomElement FindServerNode(QDomDocument& doc, const QString& host, bool create);
    QString m_file;
};

} // namespace korvel::shell
