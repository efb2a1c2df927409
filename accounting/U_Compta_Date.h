#pragma once
// A date box that may stay blank: statements move the focus to a blank date
// instead of computing. Its text is what the user typed ("dd/MM/yyyy").
#include <QDate>
#include <QLineEdit>

namespace korvel::accounting {

class TDateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateBox(QWidget* parent = nullptr, const QString& name = {});
    // Invalid when blank or unreadable.
    QDate date() const;
    void setDate(const QDate& d);
    bool isBlank() const;
};

} // namespace korvel::accounting
