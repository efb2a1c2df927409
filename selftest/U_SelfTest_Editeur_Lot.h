#pragma once
// What the parts of the lot-method scenario share: the open document editor of a key,
// its partner chosen as the user does, and the end of its article search.
class QString;

namespace korvel::documents {
class TF_Operation;
}

namespace korvel::selftest {

documents::TF_Operation* FindDocumentEditor(const QString& fc, const QString& op, int num);
// Reopens the editor's partner list, writes the code into the header and posts it.
void SetDocumentPartner(documents::TF_Operation* f, int code);
// The article search typed last has run and its rows are read.
bool RechercheEditeurFinie(documents::TF_Operation* f);

// After the sale's printing: a purchase of several lots, a client return into the lot
// of origin, the other kinds and the article list. `vente` is the validated sale.
void Lot_Achats_Retours_Listes(int vente);
// After the counter sale: negative stock refused by the base; the method changed in
// the settings and back.
void Lot_Stock_Negatif_Parametres();

} // namespace korvel::selftest
