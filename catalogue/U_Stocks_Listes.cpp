#include "catalogue/U_Stocks_Listes.h"
#include "platform/db/DbError.h"

namespace korvel::catalogue {

namespace {
const QString ColonnesLot =
    QStringLiteral("L.Ref, A.Designation, L.N_Lot, L.Peremp, L.Prix_Achat, L.Qte, "
                   "CAST(coalesce(L.Qte, 0) * L.Prix_Achat AS numeric(19,4)) AS Montant "
                   "FROM Article_Lot L JOIN Article A ON A.Ref = L.Ref ");
// A lot without expiry carries 01/01/3000: it never expires.
const QString AvecPeremption = QStringLiteral("L.Peremp < DATE '3000-01-01' ");

// One cell of a printed list, on a band 20 high.
QString memo(const QString& name, double left, double width, const QString& text, const QString& extra = {},
             bool gras = false) {
    return QStringLiteral("   <Memo Name=\"%1\" Left=\"%2\" Top=\"0\" Width=\"%3\" Height=\"20\" "
                          "VAlign=\"Center\" WordWrap=\"0\" %4><Frame Sides=\"LTRB\" Color=\"#9AA7B8\"/>"
                          "<Font Name=\"Noto Sans\" Size=\"8\"%5/><Text>%6</Text></Memo>\n")
        .arg(name)
        .arg(left)
        .arg(width)
        .arg(extra, gras ? QStringLiteral(" Bold=\"1\"") : QString(), text);
}

QString champ(const QString& dataset, const QString& field) {
    return QStringLiteral("[") + dataset + QStringLiteral(".&quot;") + field + QStringLiteral("&quot;]");
}

struct Colonne {
    QString nom, titre, texte, extra;
    double largeur;
};

// A list on A4: its title and print date, a header repeated on every page, one row per
// record, an optional closing band, and the page number at the foot.
QString rapportListe(const QString& nom, const QString& dataset, const QList<Colonne>& colonnes,
                     const QString& fin) {
    QString entete, ligne;
    double x = 0;
    for (const Colonne& c : colonnes) {
        entete += memo(QStringLiteral("L_") + c.nom, x, c.largeur, c.titre, {}, true);
        ligne += memo(c.nom, x, c.largeur, c.texte, c.extra);
        x += c.largeur;
    }
    const QString n = nom.toHtmlEscaped();
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Report Name=\"") + n +
           QStringLiteral("\">\n <Page Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" "
                          "LeftMargin=\"10\" TopMargin=\"10\" RightMargin=\"10\" BottomMargin=\"10\">\n"
                          "  <Band Name=\"ReportTitle1\" Kind=\"ReportTitle\" Top=\"0\" Height=\"60\">\n"
                          "   <Memo Name=\"Titre\" Left=\"0\" Top=\"0\" Width=\"680\" Height=\"30\" "
                          "HAlign=\"Center\" VAlign=\"Center\"><Font Name=\"Noto Sans\" Size=\"14\" "
                          "Bold=\"1\"/><Text>") +
           n +
           QStringLiteral("</Text></Memo>\n"
                          "   <Memo Name=\"Date\" Left=\"0\" Top=\"34\" Width=\"680\" Height=\"18\">"
                          "<Font Name=\"Noto Sans\" Size=\"9\"/><Text>Le : </Text></Memo>\n"
                          "  </Band>\n"
                          "  <Band Name=\"Header1\" Kind=\"Header\" Top=\"64\" Height=\"20\" "
                          "ReprintOnNewPage=\"1\">\n") +
           entete +
           QStringLiteral(
               "  </Band>\n  <Band Name=\"MasterData1\" Kind=\"MasterData\" Top=\"88\" Height=\"20\" "
               "Dataset=\"") +
           dataset + QStringLiteral("\">\n") + ligne + QStringLiteral("  </Band>\n") + fin +
           QStringLiteral("  <Band Name=\"PageFooter1\" Kind=\"PageFooter\" Top=\"260\" Height=\"22\">\n"
                          "   <Memo Name=\"Pied_Page\" Left=\"0\" Top=\"2\" Width=\"680\" Height=\"18\" "
                          "HAlign=\"Center\"><Font Name=\"Noto Sans\" Size=\"8\"/>"
                          "<Text>Page [PAGE#] / [TOTALPAGES#]</Text></Memo>\n"
                          "  </Band>\n </Page>\n</Report>\n");
}

const QString Nombre = QStringLiteral("HAlign=\"Right\" DisplayFormat=\"### ### ##0.00\"");

} // namespace

QString TStocks_Listes::R_Liste_Stocks() {
    const QString b = QStringLiteral("B_Liste_Stocks");
    const QList<Colonne> colonnes{
        {QStringLiteral("N"), QStringLiteral("N°"), QStringLiteral("[Line#]"), {}, 40},
        {QStringLiteral("Produit"), QStringLiteral("Produit"), champ(b, QStringLiteral("Produit")), {}, 300},
        {QStringLiteral("Qte"), QStringLiteral("Qte"), champ(b, QStringLiteral("Qantité")), Nombre, 90},
        {QStringLiteral("Prix_Achat_HT"), QStringLiteral("Prix_Achat_HT"),
         champ(b, QStringLiteral("Prix_Achat_HT")), Nombre, 120},
        {QStringLiteral("Total_HT"), QStringLiteral("Total_HT"), champ(b, QStringLiteral("Total_HT")), Nombre,
         130}};
    const QString fin =
        QStringLiteral(
            "  <Band Name=\"ReportSummary1\" Kind=\"ReportSummary\" Top=\"112\" Height=\"22\">\n") +
        memo(QStringLiteral("L_Somme_HT"), 430, 120, QStringLiteral("TOTAL HT"), {}, true) +
        memo(QStringLiteral("Somme_HT"), 550, 130,
             QStringLiteral("[SUM(&lt;") + b + QStringLiteral(".&quot;Total_HT&quot;&gt;, MasterData1)]"),
             Nombre, true) +
        QStringLiteral("  </Band>\n");
    return rapportListe(QStringLiteral("Liste Stocks"), b, colonnes, fin);
}

QString TStocks_Listes::R_Peremp(const QString& nom) {
    const QString b = QStringLiteral("B_peremp");
    const QList<Colonne> colonnes{
        {QStringLiteral("Ref"), QStringLiteral("Ref"), champ(b, QStringLiteral("Ref")), {}, 130},
        {QStringLiteral("ARTICLE"),
         QStringLiteral("ARTICLE"),
         champ(b, QStringLiteral("Designation")),
         {},
         330},
        {QStringLiteral("Qte"), QStringLiteral("Qte"), champ(b, QStringLiteral("Qte")), Nombre, 100},
        {QStringLiteral("Peremp"), QStringLiteral("Peremp"), champ(b, QStringLiteral("Peremp")),
         QStringLiteral("HAlign=\"Center\" DisplayFormat=\"dd/MM/yyyy\""), 120}};
    return rapportListe(nom, b, colonnes, {});
}

QString TStocks_Listes::SqlStocks() {
    QString prix;
    for (int i = 1; i <= 10; ++i)
        prix += QStringLiteral("L.Prix_%1, ").arg(i, 2, 10, QLatin1Char('0'));
    return QStringLiteral(
               "SELECT L.Ref, A.Designation, L.N_Lot, L.Peremp, L.Taxe_tva, L.Prix_Achat, L.Qte, ") +
           prix +
           QStringLiteral(
               "CAST(coalesce(L.Qte, 0) * L.Prix_Achat AS numeric(19,4)) AS Total_Achat "
               "FROM Article_Lot L JOIN Article A ON A.Ref = L.Ref ORDER BY A.Designation, L.Peremp");
}

QString TStocks_Listes::SqlListeStocks() {
    return QStringLiteral(
        "SELECT Ref, Designation AS Produit, Qte AS \"Qantité\", Prix_Achat AS Prix_Achat_HT, "
        "CAST(Qte * coalesce(Prix_Achat, 0) AS numeric(19,4)) AS Total_HT FROM Article WHERE Qte > 0 ORDER "
        "BY Designation");
}

QString TStocks_Listes::SqlPerimes() {
    return QStringLiteral("SELECT ") + ColonnesLot + QStringLiteral("WHERE ") + AvecPeremption +
           QStringLiteral("AND L.Peremp <= current_date ORDER BY L.Peremp, A.Designation");
}

QString TStocks_Listes::SqlBientotPerimes() {
    return QStringLiteral("SELECT ") + ColonnesLot + QStringLiteral("WHERE ") + AvecPeremption +
           QStringLiteral("AND L.Peremp <= localtimestamp + make_interval(months => CAST(:Mois AS integer)) "
                          "ORDER BY L.Peremp, A.Designation");
}

QString TStocks_Listes::ConditionRupture(int choix) {
    switch (choix) {
    case 1:
        return QStringLiteral("A.Qte > 0 AND A.Qte <= A.Qte_Min");
    case 2:
        return QStringLiteral("A.Qte = 0");
    default:
        return QStringLiteral("A.Qte = 0 AND A.Qte_Min > 0");
    }
}

QString TStocks_Listes::SqlRupture(int choix) {
    // The chosen condition inside, so that the search words can follow as its WHERE.
    return QStringLiteral(
               "SELECT A.Ref, A.Ref_OR, A.Designation, A.Marque, A.Famille, A.Classe, A.Qte_Min, A.Qte "
               "FROM (SELECT * FROM Article A WHERE ") +
           ConditionRupture(choix) + QStringLiteral(") A");
}

QString TStocks_Listes::SqlRupture_Ref_OR() {
    return QStringLiteral(
        "SELECT A.Ref, A.Marque, A.Prix_Achat, A.Qte AS Stock, coalesce(M.Achat, 0) AS Achat, "
        "coalesce(M.Vendu, 0) AS Vendu FROM Article A "
        "LEFT JOIN (SELECT L.Ref, sum(CASE WHEN L.F_C = 'F' THEN L.Qte END) AS Achat, "
        "sum(CASE WHEN L.F_C = 'C' THEN L.Qte END) AS Vendu FROM Operation_Lig L "
        "WHERE L.Op = 'F' AND L.Stocker = 1 AND L.Ref IN (SELECT E.Ref FROM Article E WHERE E.Ref_OR = "
        "(SELECT Ref_OR FROM Article WHERE Ref = :Ref)) GROUP BY L.Ref) M ON M.Ref = A.Ref "
        "WHERE A.Ref_OR = (SELECT Ref_OR FROM Article WHERE Ref = :Ref) AND trim(A.Ref_OR) <> '' "
        "ORDER BY A.Ref");
}

namespace {
QString lignesFacture(const QString& f_c, const QString& partenaire, bool prix) {
    return QStringLiteral("SELECT O.Date_Op, P.Nom AS ") + partenaire +
           (prix ? QStringLiteral(", L.Prix_Achat") : QString()) +
           QStringLiteral(
               ", L.Qte FROM Operation_Lig L JOIN Operation O ON O.F_C = L.F_C AND O.Op = L.Op AND "
               "O.Num = L.Num LEFT JOIN Fournisseur_Client P ON P.F_C = O.F_C AND P.Code = O.Code "
               "WHERE L.F_C = '") +
           f_c + QStringLiteral("' AND L.Op = 'F' AND L.Ref = :Ref ORDER BY O.Date_Op DESC, L.Num DESC");
}
} // namespace

QString TStocks_Listes::SqlRupture_Fournisseur() {
    return lignesFacture(QStringLiteral("F"), QStringLiteral("Fournisseur"), true);
}

QString TStocks_Listes::SqlRupture_Client() {
    return lignesFacture(QStringLiteral("C"), QStringLiteral("Client"), false);
}

void TStocks_Listes::EcrireMoisPerem(db::Connection& c, int mois) {
    c.exec(QStringLiteral("UPDATE Societe_Parametres SET MOIS_PEREM = :m"), {{QStringLiteral("m"), mois}});
}

void TStocks_Listes::EcrirePrixLot(db::Connection& c, bool modifierLesPrix, const QString& ref,
                                   const QString& n_lot, const QDate& peremp, const Money& prixAchat,
                                   const Money& tva, const QMap<int, std::optional<Money>>& prix) {
    if (!modifierLesPrix) throw db::DbError(QStringLiteral("Modification des prix non autorisée."));
    if (prix.isEmpty()) return;
    // -1 keeps a level: only the one edited changes; an emptied one clears it.
    db::Params p{{QStringLiteral("r"), ref},
                 {QStringLiteral("n"), n_lot},
                 {QStringLiteral("p"), peremp},
                 {QStringLiteral("a"), QVariant::fromValue(prixAchat)},
                 {QStringLiteral("t"), QVariant::fromValue(tva)}};
    QStringList args;
    for (int i = 1; i <= 10; ++i) {
        const QString n = QStringLiteral("p%1").arg(i);
        args << QLatin1Char(':') + n;
        const auto it = prix.find(i);
        p.append({n, it == prix.end() ? QVariant::fromValue(Money::fromInt(-1))
                     : it.value()     ? QVariant::fromValue(*it.value())
                                      : QVariant::fromValue(Money())});
    }
    c.exec(QStringLiteral("SELECT P_Lot_Prix_Modifier(:r, :n, :p, :a, :t, ") +
               args.join(QStringLiteral(", ")) + QLatin1Char(')'),
           p);
}

} // namespace korvel::catalogue
