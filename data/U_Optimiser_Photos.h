#pragma once
// Article photos stored as BMP become PNG when that loses no pixel and saves at least
// a tenth of their size. Each photo is read and written on its own, under a guard that
// leaves a photo another workstation changed meanwhile alone.
#include "platform/db/Connection.h"
#include <QByteArray>

namespace korvel::data {

struct CompteursPhotos {
    int vues = 0;
    int converties = 0;
    int laissees = 0;
    qint64 octetsAvant = 0; // of the converted photos
    qint64 octetsApres = 0;
};

// The PNG of `image` when its decoded pixels equal the input's and it is shorter than
// 9/10 of it; false otherwise (`png` then unchanged).
bool PngIfSmaller(const QByteArray& image, QByteArray& png);

// At most `limit` photos on a connection of its own; stamps Photos_Dernier with the day.
CompteursPhotos OptimizeArticlePhotos(const db::ConnectionParams& params, int limit);

} // namespace korvel::data
