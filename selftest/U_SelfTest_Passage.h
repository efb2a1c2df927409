#pragma once
// The transfer runs of the older products' databases, before the login window is
// shown: "/hote=" (each a workstation that is not the server: refused),
// "/passage=<source>" (listed, brought over, refused the second time) and
// "passage_seul" (the process ends after them).

namespace korvel::selftest {

void EssaisPassage();

} // namespace korvel::selftest
