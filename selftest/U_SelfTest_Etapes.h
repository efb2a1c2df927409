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

// The ribbon, the languages, every window translated, shortcuts, users and passwords.
void Etape_Ruban();
void Etape_Langue();
void Etape_Langue_toutes_les_fenetres();
void Etape_Aide_raccourcis();
void Etape_Utilisateurs_droits_arabe();

// Every print style on four kinds of documents.
void Etape_Galerie_des_styles();

} // namespace korvel::selftest
