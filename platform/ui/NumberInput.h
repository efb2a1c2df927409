#pragma once
// Boxes that take a number: only digits, one sign and one decimal separator are typed,
// the point or the comma; the value is read with a point, as the server reads it.
#include "platform/db/DbError.h"
#include <QList>
#include <QPair>
#include <QString>

class QLineEdit;

namespace korvel::db {
class Connection;
}

namespace korvel::ui {

void setNumberInput(QLineEdit* e, bool decimals = true, bool negative = false);
// "12,5" -> "12.5"; blanks around are dropped.
QString numberText(const QString& typed);
// True for a value the server refuses as it stands: a bad number or one too large.
bool isValueRefusal(const db::DbError& e);
// The server's refusal of a value, said in French and naming the field.
db::DbError valueRefused(const db::DbError& e, const QString& field, const QString& value);
// A number the box let through but that no amount can hold, said as the server's would be.
db::DbError numberTooLarge(const QString& field, const QString& value);
// The index in `values` (column, value as text) of the first value that the column of
// the table `table` refuses as it reads it, precision included; -1 when none. Asked on
// a connection outside any failed transaction.
int refusedColumn(db::Connection& c, const QString& table, const QList<QPair<QString, QString>>& values);

} // namespace korvel::ui
