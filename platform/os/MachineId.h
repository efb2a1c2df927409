#pragma once
#include <QString>

namespace korvel::os {

// Twelve upper-case hexadecimal digits of the first physical, non-loopback network
// adapter; the computer name (at most 15 characters) when there is none.
QString firstAdapterMacAddress();
// The host name of this computer.
QString computerName();

} // namespace korvel::os
