#include "accounting/U_Listing_Saisie.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"

#include <QLineEdit>

namespace korvel::accounting {

void majusculesEnTapant(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        if (t == t.toUpper()) return;
        const int pos = e->cursorPosition();
        e->setText(t.toUpper());
        e->setCursorPosition(pos);
    });
}

QString libellePrixClient(db::Dataset* clients, int row) {
    if (row < 0 || !clients->Active() || row >= clients->RecordCount() || !data::Data1) return {};
    const QString cat =
        clients->valueAt(row, clients->FieldByName(QStringLiteral("Categorie"))->index()).toString();
    const int n = data::Num_Prix(cat);
    return n > 0 ? data::Parametres().Libelle_Prix(n) : QString();
}

} // namespace korvel::accounting
