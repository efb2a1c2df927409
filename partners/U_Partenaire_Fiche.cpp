#include "partners/U_Partenaire_Fiche.h"
#include "platform/db/DbError.h"
#include "platform/db/Retry.h"

#include <algorithm>

namespace korvel::partners {

namespace {

const char* const kColonnes =
    "Nom, Nom_Registre, Adresse, Ville, Tel, Mobile, Fax, N_Compte, N_RC, Code_Fiscal, N_Article, NIS, NIF, "
    "NIN, Inspection, E_mail, Observation, Categorie, Activite, Famille, Jour_Consultation, Solde_Max, "
    "Solde_Initial, Bloque, Bloque_Email, Favori";

db::Params params(const TPartenaire_Valeurs& v) {
    return {{"Nom", v.Nom},
            {"Nom_Registre", v.Nom_Registre},
            {"Adresse", v.Adresse},
            {"Ville", v.Ville},
            {"Tel", v.Tel},
            {"Mobile", v.Mobile},
            {"Fax", v.Fax},
            {"N_Compte", v.N_Compte},
            {"N_RC", v.N_RC},
            {"Code_Fiscal", v.Code_Fiscal},
            {"N_Article", v.N_Article},
            {"NIS", v.NIS},
            {"E_mail", v.E_mail},
            {"Observation", v.Observation},
            {"Bloque", v.Bloque ? 1 : 0},
            {"Categorie", v.Categorie},
            {"Solde_Max", QVariant::fromValue(v.Solde_Max)},
            {"Activite", v.Activite},
            {"Solde_Initial", QVariant::fromValue(v.Solde_Initial)},
            {"Photo", v.Photo.isEmpty() ? QVariant() : QVariant(v.Photo)},
            {"Famille", v.Famille},
            {"NIF", v.NIF},
            {"Jour_Consultation", v.Jour_Consultation},
            {"Bloque_Email", v.Bloque_Email ? 1 : 0},
            {"Favori", v.Favori ? 1 : 0},
            {"NIN", v.NIN},
            {"Inspection", v.Inspection}};
}

QString texte(const db::Result& r, int row, const char* col) {
    return r.value(row, QString::fromLatin1(col)).toString();
}

} // namespace

QString TPartenaire_Fiche::SqlRow() {
    return QStringLiteral("select * from Fournisseur_Client as A where A.F_C=:F_C1 and Code=:Code1");
}

TPartenaire_Valeurs TPartenaire_Fiche::Lire(const db::Result& r, int row) {
    TPartenaire_Valeurs v;
    v.Nom = texte(r, row, "Nom");
    v.Nom_Registre = texte(r, row, "Nom_Registre");
    v.Activite = texte(r, row, "Activite");
    v.Adresse = texte(r, row, "Adresse");
    v.Ville = texte(r, row, "Ville");
    v.Tel = texte(r, row, "Tel");
    v.Mobile = texte(r, row, "Mobile");
    v.NIF = texte(r, row, "NIF");
    v.Fax = texte(r, row, "Fax");
    v.Code_Fiscal = texte(r, row, "Code_Fiscal");
    v.N_RC = texte(r, row, "N_RC");
    v.N_Article = texte(r, row, "N_Article");
    v.NIN = texte(r, row, "NIN").trimmed();
    v.Inspection = texte(r, row, "Inspection").trimmed();
    v.N_Compte = texte(r, row, "N_Compte");
    v.NIS = texte(r, row, "NIS");
    v.E_mail = texte(r, row, "E_mail");
    v.Observation = texte(r, row, "Observation");
    v.Famille = texte(r, row, "Famille");
    v.Categorie = texte(r, row, "Categorie");
    v.Jour_Consultation = texte(r, row, "Jour_Consultation");
    v.Solde_Max = Money::fromVariant(r.value(row, QStringLiteral("Solde_Max")));
    v.Solde_Initial = Money::fromVariant(r.value(row, QStringLiteral("Solde_Initial")));
    v.Bloque = r.value(row, QStringLiteral("Bloque")).toInt() == 1;
    v.Bloque_Email = r.value(row, QStringLiteral("Bloque_Email")).toInt() == 1;
    v.Favori = r.value(row, QStringLiteral("Favori")).toInt() != 0;
    v.Photo = r.value(row, QStringLiteral("Photo")).toByteArray();
    return v;
}

TPartenaire_Valeurs TPartenaire_Fiche::Nettoyer(TPartenaire_Valeurs v) {
    for (QString* s : {&v.Nom,         &v.Nom_Registre, &v.Activite,
                       &v.Adresse,     &v.Ville,        &v.Tel,
                       &v.Mobile,      &v.NIF,          &v.Fax,
                       &v.Code_Fiscal, &v.N_RC,         &v.N_Article,
                       &v.NIN,         &v.Inspection,   &v.N_Compte,
                       &v.NIS,         &v.E_mail,       &v.Observation,
                       &v.Famille,     &v.Categorie,    &v.Jour_Consultation})
        *s = s->trimmed();
    return v;
}

int TPartenaire_Fiche::Code_Suivant(db::Connection& c, const QString& F_C) {
    const QVariant m = c.scalar(
        QStringLiteral("select Max(Code) as max_n from Fournisseur_Client where F_C=:F_C1"), {{"F_C1", F_C}});
    return m.isNull() || m.toInt() < 0 ? 1 : m.toInt() + 1;
}

int TPartenaire_Fiche::Inserer(db::Connection& c, const QString& F_C, const TPartenaire_Valeurs& v0) {
    const TPartenaire_Valeurs v = Nettoyer(v0);
    int code = 0;
    db::runTransaction(c, [&] {
        code = c.scalar(QStringLiteral("SELECT nouveau_code_partenaire(:F_C1)"), {{"F_C1", F_C}}).toInt();
        db::Params p = params(v);
        p << qMakePair(QStringLiteral("F_C1"), QVariant(F_C))
          << qMakePair(QStringLiteral("Code1"), QVariant(code));
        c.exec(
            QStringLiteral("INSERT INTO Fournisseur_Client (F_C, Code, Code_Relation, Photo, ") +
                QString::fromLatin1(kColonnes) +
                QStringLiteral(") VALUES (:F_C1, :Code1, -1, :Photo, :Nom, :Nom_Registre, :Adresse, :Ville, "
                               ":Tel, :Mobile, :Fax, :N_Compte, :N_RC, :Code_Fiscal, :N_Article, :NIS, :NIF, "
                               ":NIN, :Inspection, :E_mail, :Observation, :Categorie, :Activite, :Famille, "
                               ":Jour_Consultation, :Solde_Max, :Solde_Initial, :Bloque, :Bloque_Email, "
                               ":Favori)"),
            p);
    });
    return code;
}

void TPartenaire_Fiche::Modifier(db::Connection& c, const QString& F_C, int code,
                                 const TPartenaire_Valeurs& v0) {
    const TPartenaire_Valeurs v = Nettoyer(v0);
    db::runTransaction(c, [&] {
        db::Params p = params(v);
        p << qMakePair(QStringLiteral("F_C1"), QVariant(F_C))
          << qMakePair(QStringLiteral("Code1"), QVariant(code));
        const db::Result r =
            c.exec(QStringLiteral(
                       "UPDATE Fournisseur_Client SET Nom = :Nom, Nom_Registre = :Nom_Registre, "
                       "Adresse = :Adresse, Ville = :Ville, Tel = :Tel, Mobile = :Mobile, Fax = :Fax, "
                       "N_Compte = :N_Compte, N_RC = :N_RC, Code_Fiscal = :Code_Fiscal, "
                       "N_Article = :N_Article, NIS = :NIS, E_mail = :E_mail, Observation = :Observation, "
                       "Bloque = :Bloque, Categorie = :Categorie, Solde_Max = :Solde_Max, "
                       "Activite = :Activite, Solde_Initial = :Solde_Initial, Photo = :Photo, "
                       "Famille = :Famille, NIF = :NIF, Jour_Consultation = :Jour_Consultation, "
                       "Bloque_Email = :Bloque_Email, Favori = :Favori, NIN = :NIN, Inspection = :Inspection "
                       "WHERE F_C = :F_C1 AND Code = :Code1"),
                   p);
        // The partner deleted meanwhile: saving it must not look like success.
        if (r.affectedRows() == 0) throw db::DbError(QStringLiteral("Ce partenaire n'existe plus."));
    });
}

QString TPartenaire_Fiche::Supprime() {
    return QChar(1) + QStringLiteral("DELETED");
}

QString TPartenaire_Fiche::Stamp(db::Connection& c, const QString& F_C, int code) {
    const db::Result r = c.exec(SqlRow(), {{"F_C1", F_C}, {"Code1", code}});
    if (r.rowCount() == 0) return Supprime();
    QStringList parts;
    for (const char* col : {"Nom",         "Nom_Registre", "Adresse",
                            "Ville",       "Tel",          "Mobile",
                            "Fax",         "N_Compte",     "N_RC",
                            "Code_Fiscal", "N_Article",    "NIS",
                            "NIF",         "NIN",          "Inspection",
                            "E_mail",      "OBSERVATION",  "Categorie",
                            "Activite",    "FAMILLE",      "Jour_Consultation"})
        parts << texte(r, 0, col);
    for (const char* col : {"Solde_Max", "Solde_Initial"}) {
        const QVariant v = r.value(0, QString::fromLatin1(col));
        parts << (v.isNull() ? QString() : Money::fromVariant(v).toString(2));
    }
    parts << QString::number(r.value(0, QStringLiteral("Bloque")).toInt())
          << QString::number(r.value(0, QStringLiteral("Bloque_Email")).toInt())
          << (r.value(0, QStringLiteral("Favori")).toInt() != 0 ? QStringLiteral("True")
                                                                : QStringLiteral("False"));
    return parts.join(QLatin1Char('|'));
}

bool TPartenaire_Fiche::Nom_Existe(db::Connection& c, const QString& F_C, const QString& nom) {
    return c.exec(QStringLiteral("select Nom from Fournisseur_Client where Nom=:Nom_1 and F_C=:F_C1"),
                  {{"Nom_1", nom.trimmed()}, {"F_C1", F_C}})
               .rowCount() > 0;
}

namespace {
QStringList colonne(const db::Result& r) {
    QStringList l;
    for (int i = 0; i < r.rowCount(); ++i)
        if (!r.value(i, 0).isNull()) l << r.value(i, 0).toString();
    return l;
}
} // namespace

QStringList TPartenaire_Fiche::Villes(db::Connection& c) {
    return colonne(
        c.exec(QStringLiteral("select Ville from Fournisseur_Client group by Ville order by Ville")));
}

QStringList TPartenaire_Fiche::Familles(db::Connection& c, const QString& F_C) {
    return colonne(c.exec(
        QStringLiteral(
            "select Famille from Fournisseur_Client where F_C=:F_C1 group by Famille order by Famille"),
        {{"F_C1", F_C}}));
}

QStringList TPartenaire_Fiche::Categories(int prixUtilises) {
    QStringList l;
    for (int i = 1; i <= std::clamp(prixUtilises, 1, 10); ++i)
        l << QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0'));
    return l;
}

const QStringList& TPartenaire_Fiche::Jours() {
    static const QStringList j{QStringLiteral(" "),     QStringLiteral("Samedi"),  QStringLiteral("Dimanche"),
                               QStringLiteral("Lundi"), QStringLiteral("Mardi"),   QStringLiteral("Mercredi"),
                               QStringLiteral("Jeudi"), QStringLiteral("Vendredi")};
    return j;
}

} // namespace korvel::partners
