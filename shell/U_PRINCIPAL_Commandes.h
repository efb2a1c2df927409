#pragma once
// The main window's own commands that need no window of their own: the screens of
// higher folders that open in a mode, the document a pick list chose, and the
// interface picture.
#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>

class QWidget;

namespace korvel::shell {

// A screen opened through its class method Ouvrir with a mode (by date or by name,
// an accounting tab, purchases or consumption, road or purchase invoices). The
// folder of the screen registers it at start-up. The opener returns the window the
// main window shows modally and reads back, or nullptr when it opened itself.
using OuvreurMode = std::function<QWidget*(int mode, QWidget* owner)>;
void registerOuvreurMode(const QString& classe, OuvreurMode ouvreur);
OuvreurMode ouvreurMode(const QString& classe);

// The modes, in the order of their types.
enum ModeRecherche { rmParDate = 0, rmParNom = 1 };
enum ModeEtat { meAchats = 0, meConsomation = 1 };
enum ModeFacture { mfRoute = 0, mfAchat = 1 };
enum ComptaTab {
    ctStocks = 0,
    ctVentes,
    ct104,
    ctJournalFV,
    ctJournalFA,
    ctJournalAV,
    ctJournalAA,
    ctBalance,
    ctGenerale
};

// The document a pick list stands on: its code (F_C + Op), partner and number, read
// from its dataset "Operation" (or the first one holding F_C, Op and Num); -1 when
// a value cannot be read.
struct DocumentChoisi {
    bool trouve = false;
    QString code;
    int partenaire = -1;
    int numero = -1;
};
DocumentChoisi documentChoisi(QWidget* liste);

// The interface picture as stored: at most 1600 pixels on its larger side, drawn on
// white, JPEG at quality 80. Empty for a picture with a side below 1 pixel.
QByteArray ImageInterface(const QImage& image);

} // namespace korvel::shell
