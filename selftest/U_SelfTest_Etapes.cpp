#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Executer.h"
#include "selftest/U_SelfTest_Outils.h"
#include <mutex>

namespace korvel::selftest {

static void Etapes_Dix_prix_de_vente() {
    Avec_Dix_Prix([] {
        Etape_Dix_prix_base();
        Etape_Dix_prix_fiche_article();
        Etape_Dix_prix_parametres();
    });
}

static void Etapes_Dix_prix_tous_les_ecrans() {
    Avec_Dix_Prix([] {
        Etape_Dix_prix_ecrans_fiche_article();
        Etape_Dix_prix_ecrans_parametres();
        Etape_Dix_prix_ecrans_achat_marges();
        Etape_Dix_prix_ecrans_regroupement();
        Etape_Dix_prix_autres_ecrans();
        Etape_Dix_prix_Perlion_marges();
    });
}

void RegisterBuiltSteps() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto add = [](const char* name, void (*proc)()) {
            const QString n = QString::fromUtf8(name);
            RegisterSelfTestStepIfAbsent(n, [proc](TExecuter&) { proc(); });
        };
        add("Connexion et base", &Etape_Connexion_et_base);
        add("Galerie des styles", &Etape_Galerie_des_styles);
        add("Ouverture sans ecran bleu", &Etape_Ouverture_sans_ecran_bleu);
        add("Validation partielle", &Etape_Validation_partielle);
        add("Transfert depuis Zoli tolvane", &Etape_Transfert_depuis_Zoli_tolvane);
        add("Mots de passe et partage", &Etape_Mots_de_passe_et_partage);
        add("Archive zip mot de passe", &Etape_Archive_zip_mot_de_passe);
        add("Choix archive fenetre", &Etape_Choix_archive_fenetre);
        add("Archive par les boutons : sauvegarde puis ouverture", &Etape_Archive_par_les_boutons);
        add("Justification du stock", &Etape_Justification_du_stock);
        add("Prix de lot : un seul prix change, 0 = prix de l'article", &Etape_Prix_de_lot_un_seul_prix);
        add("TVA_ARTICLE : la fiche, comme ZOLI TOLVANE", &Etape_TVA_article);
        add("Prix d'achat pour information : dernier, CMUP, moyenne", [] {
            Etape_Prix_achat_information();
            Etape_Prix_info_liste();
        });
        add("Dix prix de vente", &Etapes_Dix_prix_de_vente);
        add("Dix prix : tous les ecrans", &Etapes_Dix_prix_tous_les_ecrans);
        add("Ecrans regroupes, selon les taches", &Etape_Ecrans_regroupes_factures);
        add("Balance des stocks selon le SCF", &Etape_Balance_des_stocks_selon_le_SCF);
        add("Comptabilite generale", &Etape_Comptabilite_generale);
        add("Impression de tous les etats", &Etape_Impression_de_tous_les_etats);
        add("Comptabilite : PDF et Excel dans chaque fiche", &Etape_Comptabilite_PDF_et_Excel);
        add("Perlion : lot et TVA de la facture", &Etape_Perlion_lot_et_TVA);
        add("Facture lot : du fichier a la validation", &Etape_Facture_lot_du_fichier);
        add("Ruban", &Etape_Ruban);
        add("Langue", &Etape_Langue);
        add("Langue toutes les fenetres", &Etape_Langue_toutes_les_fenetres);
        add("Aide : raccourcis clavier", &Etape_Aide_raccourcis);
        add("Utilisateurs : le sens de chaque droit en arabe", &Etape_Utilisateurs_droits_arabe);
        add("Requetes des prix : toutes ouvertes", &Etape_Requetes_des_prix);
        add("Separateurs entre les grilles, dans tout le programme", &Etape_Separateurs_entre_les_grilles);
        add("Recherche : relue au retour sur son onglet", &Etape_Recherche_relue_au_retour);
        add("Vitesse de recherche", &Etape_Vitesse_de_recherche);
        add("Recherche : un seul cote a la fois", &Etape_Recherche_un_seul_cote);
        add("Historique detail imprime : prix d'achat (fournisseur) ou de vente (client)",
            &Etape_Historique_detail_imprime);
        add("Jeu de donnees", &Etape_Jeu_de_donnees);
        RegisterSelfTestStepIfAbsent(QStringLiteral("Achat avec lot"), &Etape_Achat_avec_lot);
        add("Prix de vente par lot", &Etape_Prix_de_vente_par_lot);
        RegisterSelfTestStepIfAbsent(QStringLiteral("Production"), &Etape_Production);
        RegisterSelfTestStepIfAbsent(QStringLiteral("Methode Prix Moyen (comme ZOLI QUIBET)"),
                                     [](TExecuter& x) {
                                         Etape_Prix_Moyen_Ecrans(x);
                                         Etape_Prix_Moyen_Production();
                                         SetPurchasePriceMethod(QStringLiteral("Lot"));
                                     });
        add("Autres ecrans", &Etape_Autres_ecrans_Production);
        add("Caisse de reglement", &Etape_Caisse_de_reglement);
        add("QR marchandises", &Etape_QR_marchandises);
        add("Methode Lot : une ligne par lot, comme ZOLI TOLVANE", &Etape_Methode_Lot);
        add("Historique_retour : relu au retour sur son onglet", &Etape_Historique_relu_au_retour);
        add("Fidelite", &Etape_Fidelite);
        add("Decimales", &Etape_Decimales);
        add("Image principale", &Etape_Image_principale);
        add("Guide captures", &Etape_Guide_captures);
        add("Guide : pages et images", &Etape_Guide_pages_et_images);
        add("Connexion : ancienne table Facture_Achat", &Etape_Ancienne_table_Facture_Achat);
        add("Facture imprimee : le taux de la piece, pas celui du jour",
            &Etape_Facture_imprimee_taux_de_la_piece);
        RegisterSelfTestStepIfAbsent(QStringLiteral("Archive ancienne : "), &Etape_Archive_ancienne);
        add("Transfert de base : tables et priorite", &Etape_Transfert_de_base_tables);
        add("Archive : sauvegarde et restauration", &Etape_Archive_sauvegarde_restauration);
        add("Photos : BMP en PNG sans perte", &Etape_Photos_BMP_en_PNG);
        add("Reparer : compactage d'une copie", &Etape_Reparer_compactage_copie);
    });
}

} // namespace korvel::selftest
