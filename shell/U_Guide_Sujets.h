#pragma once
// The illustrated guide's topics: key, French and Arabic titles and texts, picture
// keys; the topic of the screen the user works in; the check that every topic has
// its texts and pictures.
#include <QList>
#include <QString>
#include <QStringList>

namespace korvel::shell {

struct SujetGuide {
    QString Cle;
    QString TitreFr, TitreAr;
    QString TexteFr, TexteAr; // CR LF line breaks
    QStringList Images;       // picture keys, in order
    QString Titre() const { return TitreFr + QStringLiteral("  /  ") + TitreAr; }
};

const QList<SujetGuide>& SujetsGuide();  // 35 topics, in order
int IndexSujetGuide(const QString& cle); // case ignored; -1 when none
// The resource of a picture key: ":/guide/GUIDE_" + key in upper case + ".jpg".
QString RessourceImageGuide(const QString& image);

// The topic for the active window's class (empty for the main window or none) and
// the caption of the main window's active tab (empty when none).
QString SujetGuidePour(const QString& classeActive, const QString& ongletActif);

// The number of topics; `rapport` collects the topics without a text and the
// pictures whose resource is missing.
int Verifier_Guide(QString& rapport);
int Verifier_Guide(QString& rapport, const QList<SujetGuide>& sujets);

} // namespace korvel::shell
