#include "printing/U_Data_Imprission_Arivage_Requetes.h"
#include <QSet>

namespace korvel::printing {

namespace {
const QString kClientsArivage =
    QStringLiteral("SELECT Code, E_mail, Mobile, Famille, Nom FROM Fournisseur_Client WHERE F_C = 'C'");
}

QString Requete_Mail_Arivage(const TFiltre_Arivage& f, db::Params& params) {
    QString sql = kClientsArivage + QStringLiteral(" AND coalesce(Bloque_Email, 0) = 0");
    if (f.Favori1 == QLatin1String("Favori"))
        sql += QStringLiteral(" AND Favori = 1");
    else if (f.Favori1 == QLatin1String("Non Favori"))
        sql += QStringLiteral(" AND coalesce(Favori, 0) = 0");
    if (f.CK_Prix_Vente1) {
        sql += QStringLiteral(" AND Categorie = :Categorie1");
        params.push_back({QStringLiteral("Categorie1"), f.CATEGORIE1});
    }
    if (f.CK_Famille1) {
        sql += QStringLiteral(" AND Famille = :Famille1");
        params.push_back({QStringLiteral("Famille1"), f.Famille1});
    } else {
        sql += QStringLiteral(" AND (Famille = '' OR Famille IS NULL)");
    }
    if (!f.Code1.isEmpty()) {
        sql += QStringLiteral(" AND Code = :Code1");
        params.push_back({QStringLiteral("Code1"), f.Code1.toInt()});
    }
    return sql + QStringLiteral(" ORDER BY Code");
}

QString Requete_SMS_Arivage(const TFiltre_Arivage& f, db::Params& params) {
    QString sql = kClientsArivage + QStringLiteral(" AND coalesce(Bloque_Email, 0) <> 1");
    if (f.CK_Prix_Vente1) {
        sql += QStringLiteral(" AND Categorie = :Categorie1");
        params.push_back({QStringLiteral("Categorie1"), f.CATEGORIE1});
    }
    return sql + QStringLiteral(" ORDER BY Code");
}

QStringList Decor_Email(const QString& s) {
    QStringList out;
    for (const QString& a : s.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (out.size() == 100) break;
        if (!a.trimmed().isEmpty()) out << a.trimmed();
    }
    return out;
}

QStringList Adresses_Arivage(const QStringList& emails) {
    QStringList out;
    QSet<QString> vus;
    for (const QString& e : emails) {
        if (e.size() <= 10 || !e.contains(QLatin1Char('@'))) continue;
        for (const QString& a : Decor_Email(e))
            if (!vus.contains(a.toLower())) vus.insert(a.toLower()), out << a;
    }
    return out;
}

} // namespace korvel::printing
