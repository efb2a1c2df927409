#pragma once
// The editor's queries, with bound parameters only, as the screen opens them.
#include "documents/DocKind.h"
#include <QString>

namespace korvel::documents {

QString SqlOperation();             // :F_C1, :Op1, :Num1
QString SqlOperationLig();          // :F_C, :Op, :Num
QString SqlFournisseurClient();     // :F_C1
QString SqlArticleBase(TOpMode);    // the search base over Article aliased A
QString SqlArticleLot();            // :Ref
QString SqlOperationModification(); // :F_C, :Op, :Num

} // namespace korvel::documents
