#include "catalogue/U_Article_Liste.h"
#include "data/U_Groupement_Ref.h"
#include "platform/db/Arrays.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"

#include <QRegularExpression>

namespace korvel::catalogue {

namespace {

QString prix(const QString& alias) {
    QStringList p;
    for (int i = 1; i <= 10; ++i)
        p << QStringLiteral("%1.Prix_%2").arg(alias).arg(i, 2, 10, QLatin1Char('0'));
    return p.join(QStringLiteral(", "));
}

QStringList tokens(const QString& text) {
    static const QRegularExpression sep(QStringLiteral("[\\s_\\-]+"));
    return text.split(sep, Qt::SkipEmptyParts);
}

} // namespace

const QStringList& TArticle_Liste::Colonnes() {
    static const QStringList c = [] {
        QStringList l = {"Ref",     "Designation", "Marque",       "Famille",    "Ref_OR",
                         "Ref_OX",  "Classe",      "Ref_OB",       "Code_Barre", "Qte",
                         "Qte_Min", "Prix_Achat",  "Prix_Dernier", "Prix_CMUP",  "Prix_Moy_Achats"};
        for (int i = 1; i <= 10; ++i)
            l << QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0'));
        l << QStringList{"Rayon",       "Bloque",       "Prix_Fixe", "Qte_Vente_Max", "Poid",
                         "Bloque_1",    "Bloque_2",     "Bloque_3",  "Bloque_4",      "Unite1",
                         "Observation", "Nombre_Photo", "Qte_C_FC",  "Qte_F_FC"};
        return l;
    }();
    return c;
}

QString TArticle_Liste::Q_Rech() {
    // The pending sums are read per listed article through the index on Ref; the search
    // drops the join when neither column shows.
    return QStringLiteral(
               "SELECT A.Ref, A.Designation, A.Marque, A.Famille, A.Ref_OR, A.Ref_OX, A.Classe, A.Ref_OB, "
               "A.Code_Barre, A.Qte, A.Qte_Min, A.Prix_Achat, A.Prix_Dernier, A.Prix_CMUP, "
               "A.Prix_Moy_Achats, ") +
           prix(QStringLiteral("A")) +
           QStringLiteral(
               ", A.Rayon, A.Bloque, A.Prix_Fixe, A.Qte_Vente_Max, A.Poid, A.Bloque_1, A.Bloque_2, "
               "A.Bloque_3, "
               "A.Bloque_4, A.Unite1, A.Observation, A.Nb_Photo AS Nombre_Photo, OL.Qte_C_FC, OL.Qte_F_FC "
               "FROM Article A LEFT JOIN LATERAL (SELECT A.Ref AS Ref, "
               "sum(B.Qte) FILTER (WHERE B.F_C = 'C') AS Qte_C_FC, "
               "sum(B.Qte) FILTER (WHERE B.F_C = 'F') AS Qte_F_FC FROM Operation_Lig B "
               "WHERE B.Ref = A.Ref AND ((B.Op = 'C' AND B.Stocker = 1) OR (B.Op = 'F' AND B.Stocker = 0))) "
               "AS OL ON OL.Ref = A.Ref");
}

db::QueryPart TArticle_Liste::Recherche(const TRechercheArticle& r) {
    data::TSmartSearchArgs a;
    a.ABaseSQL = data::TSmartSearch::SQLRecherche(Q_Rech(), r.Qte_FC_Visible);
    a.ASearchText = r.Texte;
    // No limit asked of the builder means none at all: a limit of 0 lists nothing.
    a.ATopRows = std::max<qint64>(r.Top, 0);
    a.AIncludeZeroStock = r.Stock_Null;
    a.AExtraFilter = r.Filter_Article_user;
    a.AExcludeColumns = data::TSmartSearch::ColonnesRecherche(r.Code_Barre, r.Colonnes_Exclues);
    a.AOnlyZeroStockWithStockedEquivalent = r.Equivalents;
    a.ACodePointOrder = r.OrdreCodePoint;
    db::QueryPart part = data::TSmartSearch::Build(a);
    if (r.Top <= 0) part.sql += QStringLiteral(" LIMIT 0");
    return part;
}

QString TArticle_Liste::SqlArticle_OR(bool stockNull) {
    QString sql = QStringLiteral("SELECT Ref, Marque, Qte FROM Article WHERE Ref_OR = :Ref_OR "
                                 "AND Ref_OR IS NOT NULL AND btrim(Ref_OR::text) <> ''");
    if (!stockNull) sql += QStringLiteral(" and Qte>0 ");
    return sql + QStringLiteral(" ORDER BY Ref");
}

QString TArticle_Liste::Ref_OX_Sans(const QString& refOX, const QStringList& refs) {
    QStringList t = tokens(refOX);
    for (const QString& ref : refs) {
        const QStringList r = tokens(ref);
        if (r.isEmpty()) continue;
        for (int i = 0; i + r.size() <= t.size();) {
            bool meme = true;
            for (int k = 0; k < r.size() && meme; ++k)
                meme = t[i + k].compare(r[k], Qt::CaseInsensitive) == 0;
            if (meme)
                t.erase(t.begin() + i, t.begin() + i + r.size());
            else
                ++i;
        }
    }
    return t.join(QLatin1Char(' '));
}

TArticle_Liste::Groupement TArticle_Liste::Grouper(db::Connection& c1, const QStringList& refs,
                                                   bool avecPhoto, QString* groupe) {
    if (refs.size() < 2) return Groupement::TropPeu;
    db::Transaction tr(c1);
    // The rows as they are now, locked until the grouping is written.
    struct Ligne {
        QString ref, refOX;
    };
    QList<Ligne> lignes;
    QString oem;
    const db::Result r =
        c1.exec(QStringLiteral("SELECT a.Ref::text, a.Ref_OR::text, a.Ref_OX::text FROM "
                               "unnest(:r::text[]) WITH ORDINALITY AS u(r, i) JOIN Article a "
                               "ON a.Ref = u.r::citext ORDER BY u.i FOR UPDATE OF a"),
                {{QStringLiteral("r"), db::textArray(refs)}});
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString vraieRef = r.value(i, 0).toString();
        const QString refOR = r.value(i, 1).toString();
        if (!refOR.trimmed().isEmpty() && vraieRef == refOR) oem = vraieRef;
        lignes.append({vraieRef, r.value(i, 2).toString()});
    }
    if (lignes.size() < 2) return Groupement::TropPeu;
    if (oem.isEmpty()) return Groupement::SansOEM;
    QStringList toutes;
    for (const Ligne& l : lignes)
        toutes << l.ref;
    QList<data::TRefGroupee> articles;
    for (const Ligne& l : lignes)
        articles.append({l.ref, Ref_OX_Sans(l.refOX, toutes)});
    data::EcrireGroupementRef(c1, oem, articles, avecPhoto);
    tr.commit();
    if (groupe) *groupe = oem;
    return Groupement::Fait;
}

QString TArticle_Liste::R_Stocks(const QString& champ, const QString& libelle) {
    if (!Colonnes().contains(champ) || !(champ.startsWith(QLatin1String("Prix_"))))
        throw db::DbError(QStringLiteral("Prix inconnu : ") + champ);
    auto memo = [](const QString& name, double left, double width, const QString& text,
                   const QString& extra = {}) {
        return QStringLiteral("   <Memo Name=\"%1\" Left=\"%2\" Top=\"0\" Width=\"%3\" Height=\"20\" "
                              "VAlign=\"Center\" WordWrap=\"0\" %4><Frame Sides=\"LTRB\" Color=\"#9AA7B8\"/>"
                              "<Font Name=\"Noto Sans\" Size=\"8\"/><Text>%5</Text></Memo>\n")
            .arg(name)
            .arg(left)
            .arg(width)
            .arg(extra, text);
    };
    const QString d = QStringLiteral("B_Stocks.&quot;");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Report Name=\"R_Stocks\">\n"
                          " <Page Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" "
                          "LeftMargin=\"10\" TopMargin=\"10\" RightMargin=\"10\" BottomMargin=\"10\">\n"
                          "  <Band Name=\"ReportTitle1\" Kind=\"ReportTitle\" Top=\"0\" Height=\"70\">\n"
                          "   <Memo Name=\"Titre\" Left=\"0\" Top=\"0\" Width=\"680\" Height=\"30\" "
                          "HAlign=\"Center\" VAlign=\"Center\"><Font Name=\"Noto Sans\" Size=\"14\" "
                          "Bold=\"1\"/><Text>LE STOCKS</Text></Memo>\n"
                          "   <Memo Name=\"Date\" Left=\"0\" Top=\"34\" Width=\"680\" Height=\"18\">"
                          "<Font Name=\"Noto Sans\" Size=\"9\"/><Text>Le : </Text></Memo>\n"
                          "  </Band>\n"
                          "  <Band Name=\"Header1\" Kind=\"Header\" Top=\"74\" Height=\"20\" "
                          "ReprintOnNewPage=\"1\">\n") +
           memo(QStringLiteral("L_N"), 0, 50, QStringLiteral("N°")) +
           memo(QStringLiteral("L_Ref"), 50, 130, QStringLiteral("Ref")) +
           memo(QStringLiteral("L_Designation"), 180, 300, QStringLiteral("Désignation")) +
           memo(QStringLiteral("L_Qte"), 480, 80, QStringLiteral("Qte")) +
           memo(QStringLiteral("L_Prix"), 560, 120, libelle.toHtmlEscaped()) +
           QStringLiteral(
               "  </Band>\n  <Band Name=\"MasterData1\" Kind=\"MasterData\" Top=\"98\" Height=\"20\" "
               "Dataset=\"B_Stocks\">\n") +
           memo(QStringLiteral("N"), 0, 50, QStringLiteral("[Line#]")) +
           memo(QStringLiteral("Ref"), 50, 130, QStringLiteral("[") + d + QStringLiteral("Ref&quot;]")) +
           memo(QStringLiteral("Designation"), 180, 300,
                QStringLiteral("[") + d + QStringLiteral("Designation&quot;]")) +
           memo(QStringLiteral("Qte"), 480, 80, QStringLiteral("[") + d + QStringLiteral("Qte&quot;]"),
                QStringLiteral("HAlign=\"Right\" DisplayFormat=\"0.00\"")) +
           memo(QStringLiteral("Prix"), 560, 120, QStringLiteral("[") + d + champ + QStringLiteral("&quot;]"),
                QStringLiteral("HAlign=\"Right\" DisplayFormat=\"### ### ##0.00\"")) +
           QStringLiteral("  </Band>\n  <Band Name=\"ReportSummary1\" Kind=\"ReportSummary\" Top=\"122\" "
                          "Height=\"24\">\n") +
           memo(QStringLiteral("L_Total"), 380, 100, QStringLiteral("T O T A L")) +
           memo(QStringLiteral("Total"), 480, 200, QString(), QStringLiteral("HAlign=\"Right\"")) +
           QStringLiteral("  </Band>\n </Page>\n</Report>\n");
}

QString TArticle_Liste::SqlArticle_Operation_Existe() {
    return QStringLiteral("SELECT F_C::text || Op::text AS Operation1, Num, Qte FROM Operation_Lig "
                          "WHERE Ref = :Ref ORDER BY F_C, Op, Num");
}

bool TArticle_Liste::Article_Utilise(db::Connection& c1, const QString& ref) {
    return c1
        .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Operation_Lig WHERE Ref = :Ref)"),
                {{QStringLiteral("Ref"), ref}})
        .toBool();
}

void TArticle_Liste::Supprimer(db::Connection& c1, const QString& ref) {
    db::Transaction tr(c1);
    c1.exec(QStringLiteral("DELETE FROM Article WHERE Ref = :Ref"), {{QStringLiteral("Ref"), ref}});
    tr.commit();
}

} // namespace korvel::catalogue
