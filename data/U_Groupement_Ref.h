#pragma once
// The grouping of equivalent articles under one head reference (Ref_OR), written by
// the article list and by the orders' screens alike.
#include "platform/db/Connection.h"
#include <QStringList>

namespace korvel::data {

// One article of a grouping and the equivalents it keeps (Ref_OX).
struct TRefGroupee {
    QString Ref, Ref_OX;
};

// Every article gets `tete` as Ref_OR and its own Ref_OX, and with `avecPhoto` the
// head's photos (the head keeps its own), in one statement inside the caller's
// transaction when there is one.
void EcrireGroupementRef(db::Connection& c, const QString& tete, const QList<TRefGroupee>& articles,
                         bool avecPhoto);

} // namespace korvel::data
