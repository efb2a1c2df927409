#pragma once
// The recipients of an arrival notice: the clients that match the listing's filters,
// without those who asked for no mail or SMS.
#include "platform/db/Connection.h"
#include <QString>
#include <QStringList>

namespace korvel::printing {

struct TFiltre_Arivage {
    bool CK_Prix_Vente1 = false, CK_Famille1 = false;
    QString CATEGORIE1, Famille1, Favori1;
    QString Code1; // the one client, empty for all
};

// The mail's: Code, E_mail of the clients of the category, family and favourites asked.
QString Requete_Mail_Arivage(const TFiltre_Arivage& f, db::Params& params);
// The SMS's: Code, Mobile, Nom; only the category applies.
QString Requete_SMS_Arivage(const TFiltre_Arivage& f, db::Params& params);

// The addresses of one E_mail ("a@x;b@y"), at most 100.
QStringList Decor_Email(const QString& s);
// The blind copies of the notice: every address of a client whose E_mail is longer
// than 10 characters and has "@", each once, in the order of the rows.
QStringList Adresses_Arivage(const QStringList& emails);

} // namespace korvel::printing
