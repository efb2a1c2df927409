#pragma once
// What hears the change notices of Societe_Parametres for the data module: listed by the
// shell before every screen (TDATA_EV calls the open screens in their order), it reads
// the settings row again, so that the screens that refresh then read the new settings.
class QObject;

namespace korvel::data {

QObject* Relecture_Parametres();

} // namespace korvel::data
