#pragma once
// The print module as the editor and the counter sale use it: created when first asked
// for, its header and lines open for the time of one print, a procedure run by name.
#include "platform/core/Money.h"
#include <QString>
#include <functional>

class QWidget;

namespace korvel::db {
class Dataset;
}
namespace korvel::data {
class IData_Imprission;
}

namespace korvel::documents {

// The print module, created if it is not yet; an error when no layer provides one.
data::IData_Imprission& ModuleImpression();

// Runs the print module's procedure `procedure`; an error when it has none of that name.
void ImprimerProcedure(data::IData_Imprission& m, const QString& procedure);

// The print module's header and lines stay open while a print runs, and close after,
// whatever happens.
class TEnteteImpression {
public:
    explicit TEnteteImpression(data::IData_Imprission& m);
    ~TEnteteImpression();
    TEnteteImpression(const TEnteteImpression&) = delete;
    TEnteteImpression& operator=(const TEnteteImpression&) = delete;

private:
    data::IData_Imprission& m_m;
};

// The ticket of document (F_C, Op, Num): the ticket dialog over `owner`, then the ticket
// with or without the balance as chosen, straight to the printer or previewed.
// `avantChoix` runs once the print module's document is open (the partner read again).
void ImprimerTicket(QWidget* owner, const QString& F_C, const QString& Op, int Num,
                    const std::function<void()>& avantChoix);

// An amount of the current row of `ds`, zero when it is closed, empty or has no such field.
Money MontantImpression(db::Dataset* ds, const char* field);

} // namespace korvel::documents
