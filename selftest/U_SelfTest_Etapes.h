#pragma once
// The steps built so far give their procedures to the run order.
namespace korvel::selftest {

// Registers every built step (once).
void RegisterBuiltSteps();

// Steps of the connection, password and archive checks.
void Etape_Connexion_et_base();
void Etape_Transfert_depuis_Zoli_tolvane();
void Etape_Mots_de_passe_et_partage();
void Etape_Archive_zip_mot_de_passe();
void Etape_Choix_archive_fenetre();

// The backup of the main window's button, opened as an archive and closed.
void Etape_Archive_par_les_boutons();

// The ribbon, the languages, every window translated, shortcuts, users and passwords.
void Etape_Ruban();
void Etape_Langue();
void Etape_Langue_toutes_les_fenetres();
void Etape_Aide_raccourcis();
void Etape_Utilisateurs_droits_arabe();
// A credit note and a sale taken back, each accepted in part.
void Etape_Validation_partielle();

// Every print style on four kinds of documents.
void Etape_Galerie_des_styles();

// Steps of the article editor.
void Etape_Justification_du_stock();
void Etape_TVA_article();
void Etape_Prix_achat_information();
void Etape_Prix_de_lot_un_seul_prix();
void Etape_Dix_prix_fiche_article();
void Etape_Dix_prix_ecrans_fiche_article();
void Etape_Requetes_des_prix();

// The statement and accounting scenarios.
void Etape_Balance_des_stocks_selon_le_SCF();
void Etape_Comptabilite_generale();
void Etape_Impression_de_tous_les_etats();
void Etape_Comptabilite_PDF_et_Excel();

// The inventory count of one lot (section C of the lot-method step) and the expiry
// lists of the secondary screens' step: parts of steps that others complete.
void Etape_Inventaire_lot();
void Etape_Peremption();

} // namespace korvel::selftest
