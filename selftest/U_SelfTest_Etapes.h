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

} // namespace korvel::selftest
