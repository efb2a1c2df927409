#pragma once
// The state of a workstation printer as the print spooler (CUPS) gives it, in the
// words the settings screen shows, and the check the print procedures run before
// printing to a model's printer.
#include <QString>
#include <QStringList>

class QWidget;

namespace korvel::shell {

struct TEtatImprimante {
    QString Texte;
    int Niveau = 0;     // 0 ready, 1 warning, 2 blocking
    bool Tenter = true; // printing may still be attempted
};

// What CUPS says of one queue: printer-state (3 idle, 4 processing, 5 stopped),
// printer-state-reasons, printer-is-accepting-jobs and the number of active jobs.
struct AttributsCups {
    int etat = 3;
    QStringList raisons;
    bool accepte = true;
    int travaux = 0;
};

// Where the states come from; the real one asks CUPS, tests give a fixed set.
class ISourceImprimantes {
public:
    virtual ~ISourceImprimantes() = default;
    enum class Lecture { Ok, Introuvable, Erreur, Inconnu };
    // The local printers and printer connections of this PC, in the spooler's order.
    virtual QStringList imprimantes() = 0;
    // `serveur` is empty for a local queue. On Erreur, `erreur` holds the system's text.
    virtual Lecture lire(const QString& serveur, const QString& imprimante, AttributsCups& a,
                         QString& erreur) = 0;
};

ISourceImprimantes& sourceImprimantes();
// nullptr puts back the CUPS source.
void setSourceImprimantes(ISourceImprimantes* source);

TEtatImprimante GetPrinterState(const QString& name);
// True when printing may go on; otherwise asks or refuses in a box titled "Imprimante".
bool CheckPrinterBeforePrint(const QString& name, QWidget* parent = nullptr);

} // namespace korvel::shell
