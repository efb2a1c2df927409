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

// A credit note and a sale taken back, each accepted in part.
void Etape_Validation_partielle();

// Every print style on four kinds of documents.
void Etape_Galerie_des_styles();

} // namespace korvel::selftest
