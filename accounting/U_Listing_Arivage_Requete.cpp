#include "accounting/U_Listing_Arivage_Requete.h"
#include "data/U_Recherche.h"
#include "data/U_SmartSearch.h"
#include "platform/report/Report.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace korvel::accounting {

namespace {

QString colonnes(bool tousStock) {
    QString s = QStringLiteral("SELECT Z2.Ref, Z2.Designation, Z2.Marque, Z2.Famille, Z2.Qte AS Qte_Stock");
    for (int i = 1; i <= 10; ++i)
        s += QStringLiteral(", Z2.") + TListing_Arivage::Colonne_Prix(i);
    s += QStringLiteral(", Z2.Ref_OR,Z2.Photo, Z2.Prix_Achat, PQ.Prix_Qte_1, PQ.Prix_Qte_2, PQ.Prix_Qte_3, "
                        "PQ.Prix_Qte_4");
    if (tousStock) s += QStringLiteral(", Z2.Ref_OX");
    return s + QLatin1Char(' ');
}

// The validated supplier invoices of [D1, D2 + 1 day): midnight of the next day is not in it.
const QString Periode = QStringLiteral("A.F_C = 'F' AND A.Op = 'F' AND A.Valide = 1 AND A.Date_Op >= :D1 "
                                       "AND A.Date_Op < :D2 ");

void ajouter(db::QueryPart& q, const db::QueryPart& p) {
    q.sql += p.sql;
    q.params += p.params;
}

} // namespace

QString TListing_Arivage::Sql_Liste(const QString& nom) {
    static const QHash<QString, QString> listes = {
        {QStringLiteral("Marque"),
         QStringLiteral("SELECT DISTINCT Marque FROM Article WHERE coalesce(btrim(Marque::text), '') <> '' "
                        "ORDER BY Marque")},
        {QStringLiteral("Marque_Photo"),
         QStringLiteral("SELECT Marque, Photo FROM Marque WHERE Marque = :Marque")},
        {QStringLiteral("Famille"),
         QStringLiteral("SELECT DISTINCT coalesce(Famille, '') AS Famille FROM Article ORDER BY 1")},
        {QStringLiteral("Classe"),
         QStringLiteral("SELECT DISTINCT Classe FROM Article WHERE coalesce(btrim(Classe::text), '') <> '' "
                        "ORDER BY Classe")},
        {QStringLiteral("Fournisseur"),
         QStringLiteral("SELECT Code, Code::text || '  ' || coalesce(Nom, '') AS Code_Nom FROM "
                        "Fournisseur_Client WHERE F_C = 'F' ORDER BY Nom, Code")},
        {QStringLiteral("Client"),
         QStringLiteral("SELECT Code, Code::text || '  ' || coalesce(Nom, '') AS Code_Nom, Categorie FROM "
                        "Fournisseur_Client WHERE F_C = 'C' ORDER BY Nom, Code")}};
    return listes.value(nom);
}

QString TListing_Arivage::Jointure_Prix_Qte(const QString& alias) {
    return QStringLiteral(
               "LEFT JOIN (SELECT T.Ref, max(CASE WHEN T.Num = 1 THEN T.Texte END) AS Prix_Qte_1, "
               "max(CASE WHEN T.Num = 2 THEN T.Texte END) AS Prix_Qte_2, "
               "max(CASE WHEN T.Num = 3 THEN T.Texte END) AS Prix_Qte_3, "
               "max(CASE WHEN T.Num = 4 THEN T.Texte END) AS Prix_Qte_4 "
               "FROM (SELECT Ref, Num, left(trunc(Qte_Min)::bigint::text, 5) || ' - ' || "
               "left(trunc(Qte_Max)::bigint::text, 5) || '   --->  ' || left(round(Prix_Vente, 2)::text, 10) "
               "AS Texte FROM Article_Prix_Qte) T GROUP BY T.Ref) PQ ON PQ.Ref = %1.Ref ")
        .arg(alias);
}

db::QueryPart TListing_Arivage::Renommer(db::QueryPart q, const QString& prefixe) {
    std::sort(q.params.begin(), q.params.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    for (auto& [nom, valeur] : q.params) {
        const QString neuf = prefixe + nom;
        q.sql.replace(QStringLiteral(":") + nom, QStringLiteral(":") + neuf);
        nom = neuf;
    }
    return q;
}

QString TListing_Arivage::Colonne_Prix(int niveau) {
    return QStringLiteral("Prix_%1").arg(std::clamp(niveau, 1, 10), 2, 10, QLatin1Char('0'));
}

QString TListing_Arivage::Colonne_Bloque(bool CK_Prix_Vente, int niveau) {
    if (CK_Prix_Vente && niveau >= 1 && niveau <= 4) return QStringLiteral("Bloque_%1").arg(niveau);
    return QStringLiteral("Bloque");
}

QString TListing_Arivage::Sans_Photo_SQL(const QString& sql, bool avecPhoto) {
    if (avecPhoto) return sql;
    QString s = sql;
    s.replace(QRegularExpression(QStringLiteral(",Z2\\.Photo\\b"), QRegularExpression::CaseInsensitiveOption),
              QStringLiteral(",CAST(NULL AS bytea) AS Photo"));
    return s;
}

db::QueryPart TListing_Arivage::Requete(const TOptions_Arivage& o) {
    db::QueryPart q;
    const QString bloque = QStringLiteral("Z2.") + Colonne_Bloque(o.CK_Prix_Vente, o.Niveau_Prix);
    const QString condition =
        QStringLiteral("Z2.Qte > :Qte_AF AND ") + bloque + QStringLiteral(" <= :Bloque1 AND Z2.Qte >= 0 ");
    if (o.Tous_Stock) {
        q.sql = colonnes(true) + QStringLiteral("FROM Article Z2 ") +
                TListing_Arivage::Jointure_Prix_Qte(QStringLiteral("Z2")) + QStringLiteral("WHERE ") +
                condition;
    } else {
        q.sql = colonnes(false) +
                QStringLiteral("FROM (SELECT B.Ref FROM Operation A JOIN Operation_Lig B ON A.F_C = B.F_C "
                               "AND A.Op = B.Op AND A.Num = B.Num WHERE ") +
                Periode + QStringLiteral("GROUP BY B.Ref) Z1 JOIN Article Z2 ON Z1.Ref = Z2.Ref ") +
                TListing_Arivage::Jointure_Prix_Qte(QStringLiteral("Z2")) + QStringLiteral("WHERE ") +
                condition;
        q.params.append({QStringLiteral("D1"), QDateTime(o.D1, QTime(0, 0))});
        q.params.append({QStringLiteral("D2"), QDateTime(o.D2.addDays(1), QTime(0, 0))});
    }
    q.sql = Sans_Photo_SQL(q.sql, o.CK_Photo);
    q.params.append({QStringLiteral("Qte_AF"), o.Qte_AF});
    q.params.append({QStringLiteral("Bloque1"), o.CK_Bloque ? 1 : 0});
    if (o.C_Marque && !o.Marques.isEmpty()) {
        QStringList noms;
        for (int i = 0; i < o.Marques.size(); ++i) {
            noms << QStringLiteral(":Marque%1").arg(i + 1);
            q.params.append({QStringLiteral("Marque%1").arg(i + 1), o.Marques[i]});
        }
        q.sql +=
            QStringLiteral("AND Z2.Marque IN (") + noms.join(QStringLiteral(", ")) + QStringLiteral(") ");
    }
    if (o.C_Famille && !o.Famille.trimmed().isEmpty()) {
        q.sql += QStringLiteral("AND Z2.Famille = :Famille1 ");
        q.params.append({QStringLiteral("Famille1"), o.Famille});
    }
    if (o.C_Classe && !o.Classe.trimmed().isEmpty()) {
        q.sql += QStringLiteral("AND Z2.Classe = :Classe1 ");
        q.params.append({QStringLiteral("Classe1"), o.Classe});
    }
    if (o.C_Designation) {
        q.sql += QStringLiteral("AND Z2.Designation LIKE :Designation1 ");
        q.params.append({QStringLiteral("Designation1"),
                         QStringLiteral("%") + data::EscapeLike(o.Designation) + QStringLiteral("%")});
    }
    if (o.C_Fournisseur) {
        // Any invoice of that supplier, whatever its date or validation.
        q.sql += QStringLiteral("AND Z2.Ref IN (SELECT B.Ref FROM Operation A JOIN Operation_Lig B ON "
                                "A.F_C = B.F_C AND A.Op = B.Op AND A.Num = B.Num WHERE A.F_C = 'F' AND "
                                "A.Op = 'F' AND A.Code = :Code_Four GROUP BY B.Ref) ");
        q.params.append({QStringLiteral("Code_Four"), o.Fournisseur});
    }
    if (o.C_Recherche && !o.Recherche.trimmed().isEmpty()) {
        const db::QueryPart r = TListing_Arivage::Renommer(data::REch_S(o.Recherche, QStringLiteral("Z2")),
                                                           QStringLiteral("t0_"));
        if (!r.isEmpty()) ajouter(q, {QStringLiteral("AND (") + r.sql + QStringLiteral(") "), r.params});
    } else if (!o.Termes.trimmed().isEmpty()) {
        db::QueryPart ou;
        QStringList parties;
        const QStringList termes = Liste_Termes(o.Termes);
        for (int i = 0; i < termes.size(); ++i) {
            const QString t = termes[i].trimmed().mid(1).chopped(termes[i].trimmed().size() > 1 ? 1 : 0);
            const db::QueryPart r = TListing_Arivage::Renommer(data::REch_S(t, QStringLiteral("Z2")),
                                                               QStringLiteral("t%1_").arg(i + 1));
            if (r.isEmpty()) continue;
            parties << QStringLiteral("(") + r.sql + QStringLiteral(")");
            ou.params += r.params;
        }
        if (!parties.isEmpty())
            ajouter(q, {QStringLiteral("AND (") + parties.join(QStringLiteral(" OR ")) + QStringLiteral(") "),
                        ou.params});
    }
    static const QHash<QString, QString> ordres = {
        {QStringLiteral("Designation"), QStringLiteral("ORDER BY Z2.Designation, Z2.Ref")},
        {QStringLiteral("Ref"), QStringLiteral("ORDER BY Z2.Ref")},
        {QStringLiteral("Marque"), QStringLiteral("ORDER BY Z2.Marque, Z2.Ref")},
        {QStringLiteral("Famille"), QStringLiteral("ORDER BY Z2.Famille, Z2.Ref")}};
    q.sql += ordres.value(o.Order, ordres.value(QStringLiteral("Designation")));
    return q;
}

db::QueryPart TListing_Arivage::Marques_Arivage(const QDate& D1, const QDate& D2) {
    return {
        QStringLiteral("SELECT DISTINCT Z2.Marque AS Marque_Arivage FROM Operation A JOIN Operation_Lig B ON "
                       "A.F_C = B.F_C AND A.Op = B.Op AND A.Num = B.Num JOIN Article Z2 ON Z2.Ref = B.Ref "
                       "WHERE ") +
            Periode + QStringLiteral("AND Z2.Qte > 0 ORDER BY 1"),
        {{QStringLiteral("D1"), QDateTime(D1, QTime(0, 0))},
         {QStringLiteral("D2"), QDateTime(D2.addDays(1), QTime(0, 0))}}};
}

QStringList TListing_Arivage::Liste_Termes(const QString& termes) {
    return termes.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString TListing_Arivage::Ajouter_Terme(const QString& termes, const QString& terme) {
    const QString t = terme.trimmed();
    // ";" separates the terms: a term holding one could not be read back.
    if (t.isEmpty() || t.contains(QLatin1Char(';'))) return termes;
    const QString cite = QLatin1Char('\'') + t + QLatin1Char('\'');
    return termes.trimmed().isEmpty() ? cite : termes + QLatin1Char(';') + cite;
}

QString TListing_Arivage::Nom_Fichier(bool C_Marque, const QStringList& marques) {
    if (!C_Marque || marques.isEmpty()) return QStringLiteral("Nouveaux_Arrivages");
    if (marques.size() > 1) return QStringLiteral("Nouveaux_Arrivages_Multi");
    return QStringLiteral("Nouveaux_Arrivages_") + marques.first();
}

printing::TColonnesXLSX TListing_Arivage::Colonnes_XLSX(const Colonnes& c) {
    using printing::Colonne_XLSX;
    using A = printing::TAlignementXLSX;
    using F = printing::TFormatXLSX;
    printing::TColonnesXLSX l;
    if (c.CK_Ref) l << Colonne_XLSX(QStringLiteral("Reference"), QStringLiteral("Ref"), 98);
    if (c.CK_Ref_OR) l << Colonne_XLSX(QStringLiteral("Ref OR"), QStringLiteral("Ref_OR"), 76);
    l << Colonne_XLSX(QStringLiteral("Designation"), QStringLiteral("Designation"), 265);
    if (c.CK_Marque)
        l << Colonne_XLSX(QStringLiteral("Marque"), QStringLiteral("Marque"), 87, false, A::alCentre);
    if (c.CK_Qte_Stock)
        l << Colonne_XLSX(QStringLiteral("Qte"), QStringLiteral("Qte_Stock"), 60, false, A::alCentre,
                          F::fnEntier);
    if (c.CK_Prix_Vente) {
        const QString titre =
            c.Libelle_Prix.trimmed().isEmpty() ? QStringLiteral("Prix") : c.Libelle_Prix.trimmed();
        l << Colonne_XLSX(titre, Colonne_Prix(c.Niveau_Prix), 98, false, A::alCentre);
    }
    if (c.C_Prix_Qte)
        for (int i = 1; i <= 4; ++i)
            l << Colonne_XLSX(QStringLiteral("Prix Qte %1").arg(i), QStringLiteral("Prix_Qte_%1").arg(i), 88,
                              false, A::alCentre);
    if (c.CK_Photo) l << Colonne_XLSX(QStringLiteral("Photo"), QStringLiteral("Photo"), 98, true);
    if (c.Qte_D) l << Colonne_XLSX(QStringLiteral("QTE D"), QString(), 60);
    return l;
}

void TListing_Arivage::Disposer_Colonnes(report::Report& R, const Colonnes& c, const QString& aliasPrix) {
    const QList<QPair<QString, bool>> options = {
        {QStringLiteral("Ref_OR"), c.CK_Ref_OR},   {QStringLiteral("Marque"), c.CK_Marque},
        {QStringLiteral("Qte"), c.CK_Qte_Stock},   {QStringLiteral("Ref"), c.CK_Ref},
        {QStringLiteral("Prix"), c.CK_Prix_Vente}, {QStringLiteral("Photo"), c.CK_Photo}};
    if (report::View* prix = R.findView(QStringLiteral("Prix")))
        prix->Text = QStringLiteral("[B_Arivage.\"") + aliasPrix + QStringLiteral("\"]");
    // The header's labels give the columns; a template without them is left alone.
    report::View* lDes = R.findView(QStringLiteral("L_Designation"));
    report::ObjectRef entete = R.findObject(QStringLiteral("L_Designation"));
    if (!lDes || !entete.band) return;
    struct Colonne {
        double left, width;
        bool cachee;
        bool designation;
        double newLeft = 0, newWidth = 0;
    };
    QList<Colonne> cols;
    double cache = 0;
    for (const auto& v : entete.band->views()) {
        if (!v->Name.startsWith(QLatin1String("L_"), Qt::CaseInsensitive) || v->Width <= 0) continue;
        const QString nom = v->Name.mid(2);
        bool cachee = false;
        for (const auto& [n, montre] : options)
            if (nom.compare(n, Qt::CaseInsensitive) == 0) cachee = !montre;
        cols.append({v->Left, v->Width, cachee, v.get() == lDes});
        if (cachee) cache += v->Width;
    }
    std::sort(cols.begin(), cols.end(), [](const Colonne& a, const Colonne& b) { return a.left < b.left; });
    double x = cols.isEmpty() ? 0 : cols.first().left;
    for (Colonne& k : cols) {
        k.newLeft = x;
        k.newWidth = k.cachee ? 0 : k.width + (k.designation ? cache : 0);
        x += k.newWidth;
    }
    // Every view of the header and of the data bands follows the column it stands in.
    for (report::Band* b : R.allBands()) {
        for (const auto& v : b->views()) {
            for (const Colonne& k : cols) {
                if (v->Left < k.left - 0.01 || v->Left >= k.left + k.width - 0.01) continue;
                const bool entier = std::abs(v->Width - k.width) < 0.5;
                if (b != entete.band &&
                    b->datasetName.compare(QLatin1String("B_Arivage"), Qt::CaseInsensitive) != 0)
                    break;
                if (k.cachee)
                    v->Visible = false;
                else {
                    v->Visible = true;
                    v->Left = k.newLeft + (v->Left - k.left);
                    v->Width = entier ? k.newWidth : v->Width + (k.newWidth - k.width);
                }
                break;
            }
        }
    }
}

void TListing_Arivage::Hauteur_Ligne(report::Band& b, bool avecPhoto, bool aPhoto, double hauteurPhoto) {
    const bool image = avecPhoto && aPhoto;
    const double h = image ? hauteurPhoto : HauteurLigne;
    b.Height = h;
    for (const auto& v : b.views()) {
        v->Height = v->kind == report::ViewKind::Picture ? std::max(0.0, h - 2 * v->Top) : h;
        if (image || v->kind == report::ViewKind::Picture) {
            v->stretch = report::StretchMode::None;
            continue;
        }
        const bool meneur = v->Name.compare(QLatin1String("Designation"), Qt::CaseInsensitive) == 0 ||
                            (avecPhoto && v->Name.compare(QLatin1String("Ref"), Qt::CaseInsensitive) == 0);
        v->stretch = meneur ? report::StretchMode::Stretch : report::StretchMode::MaxHeight;
    }
}

} // namespace korvel::accounting
