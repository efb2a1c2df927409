#include "platform/db/DbError.h"

namespace korvel::db {

DbError::DbError(QString message, QString sqlState, QString detail, QString hint, bool connectionLost,
                 QString statement)
    : std::runtime_error(message.toStdString()), m_message(std::move(message)),
      m_sqlState(std::move(sqlState)), m_detail(std::move(detail)), m_hint(std::move(hint)),
      m_statement(std::move(statement)), m_lost(connectionLost || sqlStateMeansLost(m_sqlState)) {}

int DbError::number() const {
    if (m_sqlState.size() == 5 && m_sqlState.startsWith(QLatin1String("ZK"))) {
        bool ok = false;
        int n = m_sqlState.mid(2).toInt(&ok);
        if (ok) return 50000 + n;
    }
    return 0;
}

bool DbError::sqlStateMeansLost(const QString& s) {
    return s.startsWith(QLatin1String("08")) || s == QLatin1String("57P01") || s == QLatin1String("57P02") ||
           s == QLatin1String("57P03");
}

} // namespace korvel::db
