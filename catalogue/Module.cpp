#include "catalogue/Module.h"
#include "catalogue/U_Ajouter_Article.h"
#include "catalogue/U_Article.h"
#include "catalogue/U_Article_Operation.h"
#include "catalogue/U_Capture_Image.h"
#include "catalogue/U_Changer_Article_Global.h"
#include "catalogue/U_Charger_Autre_Photos.h"
#include "catalogue/U_Commande_Fournisseur_Existe.h"
#include "catalogue/U_Commande_Qte_Min.h"
#include "catalogue/U_Derniere_Entree.h"
#include "catalogue/U_Fournisseur_Article.h"
#include "catalogue/U_Historique_Modification_Article.h"
#include "catalogue/U_Info_Article.h"
#include "catalogue/U_Liste_Inventaire.h"
#include "catalogue/U_Liste_stocks.h"
#include "catalogue/U_Marque.h"
#include "catalogue/U_Photo_Article.h"
#include "catalogue/U_Prix_ACHAT.h"
#include "catalogue/U_Qte_Dem_Supp_Qte_Stock.h"
#include "catalogue/U_Reglage_Rayon.h"
#include "catalogue/U_Rupture.h"
#include "catalogue/U_Saisie_Inventaire.h"
#include "catalogue/U_Sites_Recherche.h"
#include "catalogue/U_Stocks.h"
#include "catalogue/U_peremp.h"
#include "data/U_Navigation.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "shell/U_Demarrage.h"

#include <QApplication>
#include <QPointer>

namespace korvel::catalogue {

void registerModule() {
    // The article list, its global changes, reorders and history.
    ui::registerFormClass(QStringLiteral("TF_Article"), [](QWidget* p) { return new TF_Article(p); });
    ui::registerFormClass(QStringLiteral("TF_Changer_Article_Global"),
                          [](QWidget* p) { return new TF_Changer_Article_Global(p); });
    ui::registerFormClass(QStringLiteral("TF_Article_Operation"),
                          [](QWidget* p) { return new TF_Article_Operation(p); });
    ui::registerFormClass(QStringLiteral("TF_Historiquie_Article_FC"),
                          [](QWidget* p) { return new TF_Historiquie_Article_FC(p); });
    ui::registerFormClass(QStringLiteral("TF_Commande_Fournisseur_Existe"),
                          [](QWidget* p) { return new TF_Commande_Fournisseur_Existe(p); });
    ui::registerFormClass(QStringLiteral("TF_Commande_Qte_Min"),
                          [](QWidget* p) { return new TF_Commande_Qte_Min(p); });
    ui::registerFormClass(QStringLiteral("TF_Commande_Demander"),
                          [](QWidget* p) { return new TF_Commande_Demander(p); });
    ui::registerFormClass(QStringLiteral("TF_Marque"), [](QWidget* p) { return new TF_Marque(p); });
    registerProduction();

    // Inventory and the stock lists.
    ui::registerFormClass(QStringLiteral("TF_Liste_Inventaire"),
                          [](QWidget* p) { return new TF_Liste_Inventaire(p); });
    ui::registerFormClass(QStringLiteral("TF_Saisie_Inventaire"),
                          [](QWidget* p) { return new TF_Saisie_Inventaire(p); });
    ui::registerFormClass(QStringLiteral("TF_Stocks"), [](QWidget* p) { return new TF_Stocks(p); });
    ui::registerFormClass(QStringLiteral("TF_Liste_stocks"),
                          [](QWidget* p) { return new TF_Liste_stocks(p); });
    ui::registerFormClass(QStringLiteral("TF_peremp"), [](QWidget* p) { return new TF_peremp(p); });
    ui::registerFormClass(QStringLiteral("TF_Rupture"), [](QWidget* p) { return new TF_Rupture(p); });
    ui::registerFormClass(QStringLiteral("TF_Qte_Dem_Supp_Qte_Stock"),
                          [](QWidget* p) { return new TF_Qte_Dem_Supp_Qte_Stock(p); });
    ui::registerFormClass(QStringLiteral("TF_Fournisseur_Article"),
                          [](QWidget* p) { return new TF_Fournisseur_Article(p); });
    ui::registerFormClass(QStringLiteral("TF_Reglage_Rayon"),
                          [](QWidget* p) { return new TF_Reglage_Rayon(p); });

    // The article editor and its side windows.
    ui::registerFormClass(QStringLiteral("TF_Ajouter_Article"),
                          [](QWidget* p) { return new TF_Ajouter_Article(p); });
    ui::registerFormClass(QStringLiteral("TF_Sites_Recherche"),
                          [](QWidget* p) { return new TF_Sites_Recherche(p); });
    ui::registerFormClass(QStringLiteral("TF_Historique_Modification_Article"),
                          [](QWidget* p) { return new TF_Historique_Modification_Article(p); });
    ui::registerFormClass(QStringLiteral("TF_Derniere_Entree"),
                          [](QWidget* p) { return new TF_Derniere_Entree(p); });
    ui::registerFormClass(QStringLiteral("TF_Prix_ACHAT"), [](QWidget* p) { return new TF_Prix_ACHAT(p); });
    ui::registerFormClass(QStringLiteral("TF_Info_Article"),
                          [](QWidget* p) { return new TF_Info_Article(p); });
    ui::registerFormClass(QStringLiteral("TF_Photo_Article"),
                          [](QWidget* p) { return new TF_Photo_Article(p); });
    ui::registerFormClass(QStringLiteral("TF_Charger_Autre_Photos"),
                          [](QWidget* p) { return new TF_Charger_Autre_Photos(p); });
    ui::registerFormClass(QStringLiteral("TF_Capture_Image"),
                          [](QWidget* p) { return new TF_Capture_Image(p); });
    data::navigation().ajouterModifierArticle = [](bool Insert_1, const QString& Ref_0,
                                                   const QString& Designation_0, const QString& Marque_0,
                                                   const QString& Ref_OR_0) {
        // One modal showing; the result is read from the database.
        QPointer<TF_Ajouter_Article> f = new TF_Ajouter_Article(QApplication::activeWindow());
        f->Insert1 = Insert_1;
        f->Ref_Charger = Ref_0;
        f->Ref_add = Ref_0;
        f->Designation_add = Designation_0;
        f->Marque_add = Marque_0;
        f->Ref_OR_add = Ref_OR_0;
        ui::FinishForm(f);
        f->exec();
        delete f.data();
    };
    // The side windows are made after the login, after what others made there.
    auto avant = shell::Crochets().apresLogin;
    shell::Crochets().apresLogin = [avant] {
        if (avant) avant();
        F_Prix_ACHAT();
        Creer_Fenetres_Article();
    };
}

} // namespace korvel::catalogue
