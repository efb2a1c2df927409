#pragma once
// The modes in which the main window opens the journal and the accounting dashboard.
#include <QString>

namespace korvel::accounting {

enum class TJournalMode { jmFacturesAchats, jmAvoirAchats, jmFacturesVentes, jmAvoirVentes };

enum class TComptaTab {
    ctStocks,
    ctVentes,
    ct104,
    ctJournalFV,
    ctJournalFA,
    ctJournalAV,
    ctJournalAA,
    ctBalance,
    ctGenerale
};
inline constexpr int NbComptaTabs = 9;

// "ctStocks" ... "ctGenerale": the value's name.
QString NomComptaTab(TComptaTab t);

} // namespace korvel::accounting
