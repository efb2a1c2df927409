#pragma once
// The windowless maintenance of a company database, for a scheduled task at night:
// "/maintenance=<base>" backs the database up (verified), converts BMP article photos,
// repairs and compacts it, writes each step to maintenance.log and ends with an exit
// code (0 done, 1 failed).
#include <QString>

namespace korvel::data {

// The database named by the last "/maintenance=" argument (any case, trimmed); empty
// when none.
QString BaseMaintenance();
// True when maintenance was asked for (it then ran and `exitCode` says how it went);
// false, exit code 0 and nothing done otherwise.
bool Executer_Maintenance(int& exitCode);
// The log file (maintenance.log in the program's data root).
QString FichierJournalMaintenance();
// The backups a maintenance keeps of a database (setting Maintenance/Sauvegardes_Gardees,
// default 7); older ones of that database are removed.
int SauvegardesGardees();
void ElaguerSauvegardes(const QString& folder, const QString& base, int keep);

} // namespace korvel::data
