#pragma once
// The main window's ribbon, tab by tab and group by group, and what each button opens.
#include <QList>
#include <QString>

namespace korvel::shell {

enum class Ouverture {
    Aucune, // an action of the main window, or a screen of a later module
    Onglet, // a tab of PAGE_PR with the given caption
    Modal,  // a modal window
};

struct BoutonRuban {
    const char* tab;  // the ribbon tab's name
    int group;        // 1-based; 0: on no group (rights only)
    const char* name; // the button and right name
    const char* caption;
    const char* classe; // the screen class it opens, or nullptr
    Ouverture mode;
    const char* tabCaption; // for Onglet
};

struct OngletRuban {
    const char* name;
    const char* caption;
    int groups;
};

const QList<OngletRuban>& OngletsRuban();
const QList<BoutonRuban>& BoutonsRuban();
// Buttons enabled when the ribbon is built, before any right applies.
bool ActifALaCreation(const QString& name);

} // namespace korvel::shell
