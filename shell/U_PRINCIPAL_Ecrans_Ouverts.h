#pragma once
// The change notifications reach every screen open at the moment of dispatch: the
// main window, the screens of its tabs and the other windows that show.
#include "data/U_DATA_EV.h"

namespace korvel::shell {

class TEcransOuverts : public data::IOpenScreens {
public:
    QList<QObject*> openScreens() const override;
};

// Creates DATA_EV on Data1's connection once the user is logged in.
void CreerDATA_EV();
data::TDATA_EV* DATA_EV();

} // namespace korvel::shell
