#include "accounting/Module.h"
#include "accounting/U_Article_Non_Vendu.h"
#include "accounting/U_Articles_Vendu.h"
#include "accounting/U_Benefice.h"
#include "accounting/U_Client_Marque_Famille.h"
#include "accounting/U_Compta_Generale.h"
#include "accounting/U_Comptabilite.h"
#include "accounting/U_Comptes.h"
#include "accounting/U_Encaissement_decaissement.h"
#include "accounting/U_Etat_Achats.h"
#include "accounting/U_Etat_Periodique.h"
#include "accounting/U_Frequance_Vente.h"
#include "accounting/U_Etats_Periode.h"
#include "accounting/U_JOURNAL.h"
#include "accounting/U_Jounales.h"
#include "accounting/U_Listing_Arivage.h"
#include "accounting/U_Satat_Mouvement_Article.h"
#include "accounting/U_Stat_Benifice.h"
#include "accounting/U_Stat_Vente_Jour.h"
#include "accounting/U_Stat_Vente_Utulisateur.h"
#include "accounting/U_TOP_TAUX_CLIENT.h"
#include "data/U_Compta_Lien.h"
#include "platform/ui/FormFactory.h"
#include "shell/U_PRINCIPAL_Commandes.h"

#include <QHash>

namespace korvel::accounting {

namespace {

// The ribbon buttons of the dashboard and the statement each one opens on.
bool ouvrirDepuisRuban(const QString& bouton) {
    static const QHash<QString, TComptaTab> tabs = {
        {"B_Etat_stock", TComptaTab::ctStocks},
        {"B_Etat_vente", TComptaTab::ctVentes},
        {"B_Etat_104", TComptaTab::ct104},
        {"B_Comptabilite", TComptaTab::ctJournalFV},
        {"B_JOURNAL_FACTURES_VENTES", TComptaTab::ctJournalFV},
        {"B_JOURNAL_FACTURES_ACHATS", TComptaTab::ctJournalFA},
        {"B_JOURNAL_AVOIR_VENTES", TComptaTab::ctJournalAV},
        {"B_JOURNAL_AVOIR_ACHATS", TComptaTab::ctJournalAA},
        {"B_BALANCE_DES_STOCKS", TComptaTab::ctBalance},
    };
    if (bouton == QLatin1String("B_Etat_Periodique")) {
        TF_Etat_Periodique::Ouvrir();
        return true;
    }
    if (bouton == QLatin1String("B_Jounales")) {
        TF_Jounales::Ouvrir();
        return true;
    }
    const auto it = tabs.constFind(bouton);
    if (it == tabs.cend()) return false;
    TF_Comptabilite::Ouvrir(*it);
    return true;
}

} // namespace

void registerModule() {
    // Cash accounts, receipts and payments.
    ui::registerFormClass(QStringLiteral("TF_Comptes"), [](QWidget* p) { return new TF_Comptes(p); });
    ui::registerFormClass(QStringLiteral("TF_ADD_MODIFIER_COMPTES"),
                          [](QWidget* p) { return new TF_ADD_MODIFIER_COMPTES(p); });
    ui::registerFormClass(QStringLiteral("TF_Encaissement_decaissement"),
                          [](QWidget* p) { return new TF_Encaissement_decaissement(p); });
    ui::registerFormClass(QStringLiteral("TF_Categorie"), [](QWidget* p) { return new TF_Categorie(p); });
    ui::registerFormClass(QStringLiteral("TF_Filter_Encaissement_decaissement"),
                          [](QWidget* p) { return new TF_Filter_Encaissement_decaissement(p); });
    ui::registerFormClass(QStringLiteral("TF_Comptabilite"),
                          [](QWidget* p) { return new TF_Comptabilite(p); });
    ui::registerFormClass(QStringLiteral("TF_Compta_Generale"),
                          [](QWidget* p) { return new TF_Compta_Generale(p); });
    ui::registerFormClass(QStringLiteral("TF_JOURNAL"), [](QWidget* p) { return new TF_JOURNAL(p); });
    ui::registerFormClass(QStringLiteral("TF_Jounales"), [](QWidget* p) { return new TF_Jounales(p); });
    ui::registerFormClass(QStringLiteral("TF_COMPTABILITE_104"),
                          [](QWidget* p) { return new TF_COMPTABILITE_104(p); });
    ui::registerFormClass(QStringLiteral("TF_Etat_vente"), [](QWidget* p) { return new TF_Etat_vente(p); });
    ui::registerFormClass(QStringLiteral("TF_COMPTABILITE_Articles"),
                          [](QWidget* p) { return new TF_COMPTABILITE_Articles(p); });
    ui::registerFormClass(QStringLiteral("TF_BALANCE_DES_STOCKS"),
                          [](QWidget* p) { return new TF_BALANCE_DES_STOCKS(p); });
    ui::registerFormClass(QStringLiteral("TF_Etat_Periodique"),
                          [](QWidget* p) { return new TF_Etat_Periodique(p); });
    ui::registerFormClass(QStringLiteral("TF_Listing_Arivage"),
                          [](QWidget* p) { return new TF_Listing_Arivage(p); });
    // Statistics.
    ui::registerFormClass(QStringLiteral("TF_Stat_Vente_Jour"),
                          [](QWidget* p) { return new TF_Stat_Vente_Jour(p); });
    ui::registerFormClass(QStringLiteral("TF_Benefice"), [](QWidget* p) { return new TF_Benefice(p); });
    ui::registerFormClass(QStringLiteral("TF_Articles_Vendu"),
                          [](QWidget* p) { return new TF_Articles_Vendu(p); });
    ui::registerFormClass(QStringLiteral("TF_TOP_TAUX_CLIENT"),
                          [](QWidget* p) { return new TF_TOP_TAUX_CLIENT(p); });
    ui::registerFormClass(QStringLiteral("TF_Stat_Vente_Utulisateur"),
                          [](QWidget* p) { return new TF_Stat_Vente_Utulisateur(p); });
    ui::registerFormClass(QStringLiteral("TF_Client_Marque_Famille"),
                          [](QWidget* p) { return new TF_Client_Marque_Famille(p); });
    ui::registerFormClass(QStringLiteral("TF_Satat_Mouvement_Article"),
                          [](QWidget* p) { return new TF_Satat_Mouvement_Article(p); });
    ui::registerFormClass(QStringLiteral("TF_Stat_Benifice"),
                          [](QWidget* p) { return new TF_Stat_Benifice(p); });
    ui::registerFormClass(QStringLiteral("TF_Frequance_Vente"),
                          [](QWidget* p) { return new TF_Frequance_Vente(p); });
    ui::registerFormClass(QStringLiteral("TF_Article_Non_Vendu"),
                          [](QWidget* p) { return new TF_Article_Non_Vendu(p); });
    ui::registerFormClass(QStringLiteral("TF_Etat_Achats"), [](QWidget* p) { return new TF_Etat_Achats(p); });
    // Both ribbon buttons open the statement, each in its mode.
    shell::registerOuvreurMode(QStringLiteral("TF_Etat_Achats"), [](int mode, QWidget* owner) -> QWidget* {
        TF_Etat_Achats::setModeEnAttente(mode == 1 ? TModeEtat::meConsomation : TModeEtat::meAchats);
        return new TF_Etat_Achats(owner);
    });
    data::ouvrirCompta() = ouvrirDepuisRuban;
}

} // namespace korvel::accounting
