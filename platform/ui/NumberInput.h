#pragma once
// Boxes that take a number: only digits, one sign and one decimal separator are typed,
// the point or the comma; the value is read with a point, as the server reads it.
#include "platform/db/DbError.h"
#include <QString>

class QLineEdit;

namespace korvel::ui {

void setNumberInput(QLineEdit* e, bool decimals = true, bool negative = false);
// "12,5" -> "12.5"; blanks around are dropped.
QString numberText(const QString& typed);
// True for a value the server refuses as it stands: a bad number or one too large.
bool isValueRefusal(const db::DbError& e);
// The server's refusal of a value, said in French and naming the field.
db::DbError valueRefused(const db::DbError& e, const QString& field, const QString& value);

} // namespace korvel::ui
