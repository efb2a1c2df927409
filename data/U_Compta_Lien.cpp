#include "data/U_Compta_Lien.h"

namespace korvel::data {

OuvrirCompta& ouvrirCompta() {
    static OuvrirCompta f;
    return f;
}

} // namespace korvel::data
