#pragma once
// The two payment dialogs without their widgets: the header with the partner's
// balances, the colours and new balances of the payment box, the day limit, and the
// writes (the payment with its account and its history row in one transaction, the
// removal of a stand-alone payment).
#include "platform/core/Money.h"
#include <QColor>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace korvel::db {
class Connection;
}

namespace korvel::documents {

class TVersement_Regles {
public:
    // The document (B1.*) with Nom, Nouveau_Solde, Ancien_Solde, Total_Dette, Total_G,
    // Age_Jours (whole days from Date_Op to the server's day) and, on request, Dernier_Visite; parameters
    // F_C1, Op1, Num1. The document is read from "Operation as B1", which the documents with tax replace when
    // SOLDE_TTC is 1.
    static QString SqlOperation(bool dernierVisite);
    static QString AvecTtc(QString sql, const QString& operationTtc);
    // The partners of a side (parameter F_C1) with Code_Nom and Dernier_Visite.
    static QString SqlFournisseurs();
    // The history rows of the document (parameters F_C, Op, Num).
    static QString SqlHistorique();

    // "Versement Client Sur Facture" ... by side and kind.
    static QString Titre(const QString& F_C, const QString& Op);

    // Payment-box colours: on a document (lime to 10^8, yellow to 10^9, red to 10^16)
    // and on a stand-alone payment (lime to 10^4, yellow to 10^5, red to 10^12); bounds
    // included, the later colour winning at a shared bound; nullopt keeps the colour.
    static std::optional<QColor> CouleurSurOperation(Money versement);
    static std::optional<QColor> CouleurVersement(Money versement);

    // The new balance of a payment on a document; nullopt for another kind. `ttc` is
    // the amount with taxes of a net amount (used when soldeTtc).
    static std::optional<Money> NouveauSoldeSurOperation(const QString& F_C, const QString& Op, bool soldeTtc,
                                                         Money ancien, Money totalVente, Money totalAchat,
                                                         Money remise, Money versement,
                                                         const std::function<Money(Money)>& ttc);
    static Money NouveauSoldeVersement(Money ancien, Money versement, Money remise);

    // Read-only past the day limit: without the right, a validated document older than
    // nombre_jour_modifier days.
    static bool HorsLimite(bool droitHorsLimite, bool valide, int ageJours, int nombreJours);
    static QString MessageHorsLimite();

    // The payment and discount of a document with its account (empty: unchanged) and
    // its "Modifier Versement" history row, in one transaction. versementVu and remiseVu
    // are the amounts the user saw: when the document holds others now, nothing is
    // written and a DbError numbered NumeroModifieAilleurs says so.
    static void EnregistrerSurOperation(db::Connection& c, const QString& F_C, const QString& Op, int Num,
                                        const QString& compte, Money versement, Money remise,
                                        Money versementVu, Money remiseVu, const QString& utilisateur,
                                        const QString& observation);

    struct Versement {
        QString F_C, Op;
        int Num = 0;
        QVariant Code;
        QDateTime Date_Op;
        QString Mode_Reglement, N_Cheque, Observation;
        Money Remise, Versement;
        Money RemiseVue, VersementVu; // as read: another workstation's change is never written over
    };
    // A stand-alone payment's header and its history row, in one transaction; the user
    // fills an empty utilisateur. A payment that holds other amounts than those read is
    // left alone (DbError numbered NumeroModifieAilleurs).
    static void EnregistrerVersement(db::Connection& c, const Versement& v, const QString& utilisateur,
                                     const QString& observationHistorique);
    // Removes a payment (Op V); with siVide only one of 0 and 0. True when removed.
    static bool SupprimerVersement(db::Connection& c, const QString& F_C, int Num, bool siVide);
};

} // namespace korvel::documents
