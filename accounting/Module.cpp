#include "accounting/Module.h"

namespace korvel::accounting {

void registerModule() {}

} // namespace korvel::accounting
