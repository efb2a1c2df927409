#include "documents/Module.h"

namespace korvel::documents {

void registerModule() {}

} // namespace korvel::documents
