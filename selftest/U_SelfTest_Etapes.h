#pragma once
#include <QString>
#include <functional>
// The steps built so far give their procedures to the run order.
#include <QString>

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
struct TExecuter;
// An old archive of the command line ("/archive="), opened and upgraded.
void Etape_Archive_ancienne(TExecuter& x);

// The database copy's tables and order, the photo optimiser, the repair of a copy, and
// the copy run of "/transfert=".
void Etape_Transfert_de_base_tables();
void Etape_Archive_sauvegarde_restauration();
void Etape_Photos_BMP_en_PNG();
void Etape_Reparer_compactage_copie();
void DatabaseCopyTest(const QString& destination);

// Four decimals chosen, seen on an invoice and in the settings; the main picture.
void Etape_Decimales();
void Etape_Image_principale();
// The old purchase road-invoice table moved at connection; the rate a road invoice prints.
void Etape_Ancienne_table_Facture_Achat();
void Etape_Facture_imprimee_taux_de_la_piece();
void Etape_Perlion_lot_et_TVA();
void Etape_Facture_lot_du_fichier();
void Etape_Dix_prix_Perlion_marges();
// The road invoice of a client invoice, caught in its preview as `capture`.
void ImprimerFactureRouteApercu(int num, const QString& capture, const QString& fc = QStringLiteral("C"));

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
// "Dix prix de vente": the base, the lot prices and the settings' level count.
void Etape_Dix_prix_base();
void Etape_Dix_prix_parametres();
// "Dix prix : tous les ecrans": the settings' labels and margins, then the other screens.
void Etape_Dix_prix_ecrans_parametres();
// Its documents: a purchase priced by the margins, then a merge of sales.
void Etape_Dix_prix_ecrans_achat_marges();
void Etape_Dix_prix_ecrans_regroupement();
void Etape_Dix_prix_autres_ecrans();
// "Requetes des prix : toutes ouvertes": every price statement of the screens opened.
void Etape_Requetes_des_prix_ouvertes();
// Runs `etape` with ten price levels in use, then puts the count back.
void Avec_Dix_Prix(const std::function<void()>& etape);
// The article list's informative purchase prices.
void Etape_Prix_info_liste();

// The statement and accounting scenarios; of the screens that merge two tasks, the
// invoice list.
void Etape_Ecrans_regroupes_factures();
void Etape_Separateurs_entre_les_grilles();
void Etape_Ouverture_sans_ecran_bleu();
// The other statement and accounting scenarios.
void Etape_Balance_des_stocks_selon_le_SCF();
void Etape_Comptabilite_generale();
void Etape_Impression_de_tous_les_etats();
void Etape_Comptabilite_PDF_et_Excel();

// The partner editor's part of "Dix prix : tous les ecrans".
void Etape_Dix_prix_ecrans_partenaire();
// The document search: a hidden tab re-read once, one side at a time; the counter's search speed.
void Etape_Recherche_relue_au_retour();
void Etape_Vitesse_de_recherche();
void Etape_Recherche_un_seul_cote();
// The detailed partner history prints purchase prices for a supplier, sale prices for a client.
void Etape_Historique_detail_imprime();
// The partner history as a hidden tab: no query, then one re-read on its return.
void Etape_Historique_relu_au_retour();
struct TExecuter;
// The production data set, the purchase with a lot, the production order, the
// production of the average-price scenario and the production screens of "Autres ecrans".
void Etape_Jeu_de_donnees();
void Etape_Achat_avec_lot(TExecuter& x);
void Etape_Production(TExecuter& x);
void Etape_Prix_Moyen_Production();
// The screens of the average-price scenario before its production: lot buttons,
// the road invoice at the general rate, the purchase editor, settings, article list
// and the lot sale price left alone.
void Etape_Prix_Moyen_Ecrans(TExecuter& x);
void Etape_Autres_ecrans_Production();
// The cash account of a document's payment: chooser, balances, movements.
void Etape_Caisse_de_reglement();
void Etape_QR_marchandises();
// The lot method: a sale typed on its lots, then printed (road invoice, styles,
// template, special invoice).
void Etape_Methode_Lot();
// The inventory count of one lot (section C of the lot-method step) and the expiry
// lists of the secondary screens' step: parts of steps that others complete.
void Etape_Inventaire_lot();
void Etape_Peremption();
// One loyalty card through its whole life, from the card to the counter's button.
void Etape_Fidelite();
// The lot sale price edited in the stock per lot and taken by a sale.
void Etape_Prix_de_vente_par_lot();
// The guide picture runs (one per switch) and the guide's own check.
void Etape_Guide_captures();
void Etape_Guide_pages_et_images();

} // namespace korvel::selftest
