#pragma once
// A connection of a list screen's own for the lists it reads without blocking, so
// that its statements on C1 never find C1 busy with one of its lists.
#include "data/U_Data1.h"
#include "platform/db/Connection.h"
#include <memory>

namespace korvel::catalogue {

inline std::unique_ptr<db::Connection> ConnexionLecture() {
    if (!data::Data1 || !data::Data1->C1.isOpen()) return nullptr;
    auto c = std::make_unique<db::Connection>();
    c->open(data::Data1->C1Params());
    return c;
}

} // namespace korvel::catalogue
