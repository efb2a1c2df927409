#pragma once
#include <QMetaType>
#include <QString>
#include <stdexcept>

namespace korvel::db {

// An error from the server or the client library. Server refusals raised as
// SQLSTATE ZKnnn carry number() 50000 + nnn and their French text in message().
class DbError : public std::runtime_error {
public:
    DbError(QString message = {}, QString sqlState = {}, QString detail = {}, QString hint = {},
            bool connectionLost = false, QString statement = {});

    const QString& message() const { return m_message; }
    const QString& sqlState() const { return m_sqlState; }
    const QString& detail() const { return m_detail; }
    const QString& hint() const { return m_hint; }
    const QString& statement() const { return m_statement; }
    // 50001..50130 for the program's own refusals, 0 otherwise.
    int number() const;
    // SQLSTATE 08xxx, 57P01-57P03, or a connection that went bad.
    bool isConnectionLost() const { return m_lost; }
    bool isCancelled() const { return m_sqlState == QLatin1String("57014"); }
    // 1-based character position of the error in the statement text, 0 when unknown.
    int position() const { return m_position; }
    void setPosition(int p) { m_position = p; }
    void setStatement(const QString& s) { m_statement = s; }

    static bool sqlStateMeansLost(const QString& state);

private:
    QString m_message, m_sqlState, m_detail, m_hint, m_statement;
    bool m_lost = false;
    int m_position = 0;
};

} // namespace korvel::db

Q_DECLARE_METATYPE(korvel::db::DbError)
