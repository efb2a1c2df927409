#pragma once
// What the arrivals listing and the unsold articles read alike from their controls of
// the same names: the display and filter options, the columns ticked, and the price
// levels the price box offers.
#include "accounting/U_Listing_Arivage_Requete.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <algorithm>

namespace korvel::accounting {

// The price levels in use under their labels, the first one chosen; no change signal.
void Remplir_Prix_Vente(QComboBox* box);

// The options both screens carry; the period, the stock and the brands are each screen's.
template <class F> TOptions_Arivage Options_Controles(const F& f) {
    TOptions_Arivage o;
    o.D1 = f.D1->date();
    o.CK_Photo = f.CK_Photo->isChecked();
    o.CK_Bloque = f.CK_Bloque->isChecked();
    o.Qte_AF = f.Qte_AF->value();
    o.CK_Prix_Vente = f.CK_Prix_Vente->isChecked();
    o.Niveau_Prix = std::max(1, f.L_Prix_Vente->currentIndex() + 1);
    o.C_Famille = f.C_Famille->isChecked();
    o.Famille = f.Famille1->currentText();
    o.C_Classe = f.C_Classe->isChecked();
    o.Classe = f.Classe1->currentText();
    o.C_Designation = f.C_Designation->isChecked();
    o.Designation = f.Designation1->text();
    o.C_Fournisseur = f.C_Fournisseur->isChecked() && f.Fournisseur1->currentIndex() >= 0;
    o.Fournisseur = f.Fournisseur1->currentData().toInt();
    o.C_Recherche = f.C_Recherche->isChecked();
    o.Recherche = f.E_Recherche->text();
    o.Order = f.LOK_Order->currentText();
    return o;
}

template <class F> TListing_Arivage::Colonnes Colonnes_Controles(const F& f) {
    TListing_Arivage::Colonnes c;
    c.CK_Ref = f.CK_Ref->isChecked();
    c.CK_Ref_OR = f.CK_Ref_OR->isChecked();
    c.CK_Marque = f.CK_Marque->isChecked();
    c.CK_Qte_Stock = f.CK_Qte_Stock->isChecked();
    c.CK_Prix_Vente = f.CK_Prix_Vente->isChecked();
    c.C_Prix_Qte = f.C_Prix_Qte->isChecked();
    c.CK_Photo = f.CK_Photo->isChecked();
    c.Libelle_Prix = f.L_Prix_Vente->currentText();
    c.Niveau_Prix = std::max(1, f.L_Prix_Vente->currentIndex() + 1);
    return c;
}

} // namespace korvel::accounting
