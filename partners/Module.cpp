#include "partners/Module.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Impression.h"
#include "data/U_Fidelite_Lien.h"
#include "data/U_Navigation.h"
#include "data/U_Sms.h"
#include "partners/U_Actionner.h"
#include "partners/U_Ajouter_Fournisseur_Client.h"
#include "partners/U_Boite_Envoi.h"
#include "partners/U_Client_Actinner.h"
#include "partners/U_Client_Retard_Credit.h"
#include "partners/U_Commandes_Web.h"
#include "partners/U_Consultation.h"
#include "partners/U_Credit.h"
#include "partners/U_Fidelite.h"
#include "partners/U_Fidelite_Cartes.h"
#include "partners/U_Fournisseur_Client.h"
#include "partners/U_Historique.h"
#include "partners/U_Info_Fournisseur_Client.h"
#include "partners/U_Message_SMS.h"
#include "partners/U_Recherche_Fournisseur_Client.h"
#include "partners/U_Send_Mail.h"
#include "partners/U_Send_Mail_File.h"
#include "partners/U_Send_Messagerie.h"
#include "partners/U_Send_SMS.h"
#include "partners/U_Styles_Partenaire.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "shell/U_Demarrage.h"

#include <QApplication>
#include <QPointer>

namespace korvel::partners {

TLien_Styles& lienStyles() {
    static TLien_Styles l;
    return l;
}

void registerModule() {
    ui::registerFormClass(QStringLiteral("TF_Send_Mail"), [](QWidget* p) { return new TF_Send_Mail(p); });
    ui::registerFormClass(QStringLiteral("TF_Fidelite"), [](QWidget* p) { return new TF_Fidelite(p); });
    ui::registerFormClass(QStringLiteral("TF_Commandes_Web"), [](QWidget* p) { return new TF_Commandes_Web(p); });
    data::printModuleLink().soldeFideliteTicket = [](report::Report& r) { LoyaltyTicketBalance(r); };

    ui::registerFormClass(QStringLiteral("TF_Ajouter_Fournisseur_Client"),
                          [](QWidget* p) { return new TF_Ajouter_Fournisseur_Client(p); });
    data::navigation().ajouterModifierFournisseurClient = [](bool Insert_1, const QString& F_C_0,
                                                             int Code_0) {
        // One modal showing; the caller reads the result from the database.
        QPointer<TF_Ajouter_Fournisseur_Client> f =
            new TF_Ajouter_Fournisseur_Client(QApplication::activeWindow());
        f->Insert1 = Insert_1;
        f->F_C = F_C_0.trimmed();
        f->Code = Code_0;
        ui::FinishForm(f);
        f->exec();
        delete f.data();
    };
    ui::registerFormClass(QStringLiteral("TF_Fournisseur_Client"),
                          [](QWidget* p) { return new TF_Fournisseur_Client(p); });
    ui::registerFormClass(QStringLiteral("TF_Recherche_Fournisseur_Client"),
                          [](QWidget* p) { return new TF_Recherche_Fournisseur_Client(p); });
    ui::registerFormClass(QStringLiteral("TF_Info_Fournisseur_Client"),
                          [](QWidget* p) { return new TF_Info_Fournisseur_Client(p); });
    ui::registerFormClass(QStringLiteral("TF_Photo_Client"),
                          [](QWidget* p) { return new TF_Photo_Client(p); });
    ui::registerFormClass(QStringLiteral("TF_Consultation"),
                          [](QWidget* p) { return new TF_Consultation(p); });
    ui::registerFormClass(QStringLiteral("TF_Send_Messagerie"),
                          [](QWidget* p) { return new TF_Send_Messagerie(p); });
    ui::registerFormClass(QStringLiteral("TF_Client_SMS"), [](QWidget* p) { return new TF_Client_SMS(p); });
    send_Mesagrie_Message() = Ouvrir_Mesagrie;
    // One SMS window for the program: the ribbon's button shows the one the senders made.
    ui::registerFormClass(QStringLiteral("TF_Send_SMS"),
                          [](QWidget*) -> QWidget* { return F_Send_SMS(false); });
    ui::registerFormClass(QStringLiteral("TF_Message_SMS"), [](QWidget* p) { return new TF_Message_SMS(p); });
    ui::registerFormClass(QStringLiteral("TF_Boite_Envoi"), [](QWidget* p) { return new TF_Boite_Envoi(p); });
    // The first screen that sends a text message makes the window and its gateway.
    data::setSmsSenderFactory([]() -> data::ISmsSender* {
        if (!data::Data1 || !data::Data1->C1.isOpen()) return nullptr;
        return F_Send_SMS()->passerelle();
    });
    // The two photo windows are made after the login, after what others made there.
    auto avant = shell::Crochets().apresLogin;
    shell::Crochets().apresLogin = [avant] {
        if (avant) avant();
        F_Info_Fournisseur_Client();
        F_Photo_Client();
        // What a stopped program left in the outbox goes now.
        Reprendre_Envois();
    };
    ui::registerFormClass(QStringLiteral("TF_Historique"), [](QWidget* p) { return new TF_Historique(p); });
    ui::registerFormClass(QStringLiteral("TF_Credit"), [](QWidget* p) { return new TF_Credit(p); });
    ui::registerFormClass(QStringLiteral("TF_Client_Retard_Credit"),
                          [](QWidget* p) { return new TF_Client_Retard_Credit(p); });
    ui::registerFormClass(QStringLiteral("TF_Client_Actinner"),
                          [](QWidget* p) { return new TF_Client_Actinner(p); });
    ui::registerFormClass(QStringLiteral("TF_Actionner"), [](QWidget* p) { return new TF_Actionner(p); });
    data::navigation().historiquePartenaire = [](const QString& F_C, int Code) {
        TF_Historique::Ouvrir_Pour(F_C, Code);
    };
    data::LienFidelite& l = data::lienFidelite();
    l.checkLoyaltyDiscount = [](int num, bool payInFull) { return CheckLoyaltyDiscount(num, payInFull); };
    l.showLoyaltySale = [](int num, bool comptoir) { return ShowLoyaltySale(num, comptoir); };
    l.hasActiveLoyaltyCard = [](int code) { return HasActiveLoyaltyCard(code); };
}

} // namespace korvel::partners
