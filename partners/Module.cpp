#include "partners/Module.h"

namespace korvel::partners {

void registerModule() {}

} // namespace korvel::partners
