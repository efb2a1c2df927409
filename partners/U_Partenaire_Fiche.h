#pragma once
// The partner editor without its window: the row it edits, the statements that
// create or change it, its change stamp and the lists of its boxes. A new partner's
// code is taken by the server under a lock in the insert's own transaction.
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvel::partners {

struct TPartenaire_Valeurs {
    QString Nom, Nom_Registre, Activite, Adresse, Ville, Tel, Mobile, NIF, Fax, Code_Fiscal, N_RC, N_Article,
        NIN, Inspection, N_Compte, NIS, E_mail, Observation, Famille, Categorie = QStringLiteral("Prix_01"),
                                                                      Jour_Consultation;
    Money Solde_Max, Solde_Initial;
    bool Bloque = false, Bloque_Email = false, Favori = false;
    QByteArray Photo; // PNG or JPEG bytes, empty when none
};

class TPartenaire_Fiche {
public:
    static QString SqlRow();
    static TPartenaire_Valeurs Lire(const db::Result& r, int row = 0);
    // Every text trimmed, as both statements write them.
    static TPartenaire_Valeurs Nettoyer(TPartenaire_Valeurs v);

    // The next free code of a side as the server would give it now (under no lock).
    static int Code_Suivant(db::Connection& c, const QString& F_C);
    // A new partner with Code_Relation -1; its code is taken in the same transaction
    // under the side's lock, so that workstations adding at once get distinct codes.
    static int Inserer(db::Connection& c, const QString& F_C, const TPartenaire_Valeurs& v);
    // Changes every column but the key and Code_Relation; throws when the row is gone.
    static void Modifier(db::Connection& c, const QString& F_C, int code, const TPartenaire_Valeurs& v);

    // The row's columns but the photo, joined by "|"; Supprime() when it is gone.
    static QString Stamp(db::Connection& c, const QString& F_C, int code);
    static QString Supprime();

    // Whether a partner of that side carries that name (trimmed, case ignored).
    static bool Nom_Existe(db::Connection& c, const QString& F_C, const QString& nom);
    // The towns of every partner; the families of one side.
    static QStringList Villes(db::Connection& c);
    static QStringList Familles(db::Connection& c, const QString& F_C);
    // The entries of the price-level box: "Prix_01" .. "Prix_nn" for the levels in use.
    static QStringList Categories(int prixUtilises);

    // The visit days offered, the blank first.
    static const QStringList& Jours();
};

} // namespace korvel::partners
