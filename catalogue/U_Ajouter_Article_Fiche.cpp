#include "catalogue/U_Ajouter_Article_Fiche.h"
#include "platform/db/Transaction.h"
#include "platform/report/DisplayFormat.h"

#include <QRandomGenerator>

namespace korvel::catalogue {

namespace {

// Column and the parameter named after its edit.
struct Colonne {
    const char* col;
    const char* param;
};

const Colonne kColonnes[] = {
    {"Ref", "Ref1"},
    {"Designation", "Designation1"},
    {"Unite1", "Unite11"},
    {"Marque", "Marque1"},
    {"Famille", "Famille1"},
    {"Classe", "Classe1"},
    {"Ref_OR", "Ref_OR1"},
    {"Ref_OX", "Ref_OX1"},
    {"Ref_OB", "Ref_OB1"},
    {"Code_Barre", "Code_Barre1"},
    {"Qte_Min", "Qte_Min1"},
    {"Qte_Vente_Max", "Qte_Vente_Max1"},
    {"Taxe_tva", "Taxe_Tva1"},
    {"Prix_Achat", "Prix_Achat1"},
    {"Prix_01", "Prix_11"},
    {"Prix_02", "Prix_21"},
    {"Prix_03", "Prix_31"},
    {"Prix_04", "Prix_41"},
    {"Prix_05", "Prix_51"},
    {"Prix_06", "Prix_61"},
    {"Prix_07", "Prix_71"},
    {"Prix_08", "Prix_81"},
    {"Prix_09", "Prix_91"},
    {"Prix_10", "Prix_101"},
    {"Bloque", "Bloque1"},
    {"Bloque_1", "Bloque11"},
    {"Bloque_2", "Bloque22"},
    {"Bloque_3", "Bloque33"},
    {"Bloque_4", "Bloque44"},
    {"Prix_Fixe", "Prix_Fixe1"},
    {"Rayon", "Rayon1"},
    {"Poid", "Poid1"},
    {"Observation", "Observation1"},
    {"Photo", "Photo1"},
    {"Photo_1", "Photo_1"},
    {"Photo_2", "Photo_2"},
    {"Photo_3", "Photo_3"},
    {"Photo_4", "Photo_4"},
};

QVariant num(const std::optional<Money>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}

std::optional<Money> optMoney(const db::Result& r, int row, const char* col) {
    const QVariant v = r.value(row, QString::fromLatin1(col));
    if (v.isNull()) return std::nullopt;
    return Money::fromVariant(v);
}

// The parameters of both statements; `brut` passes the three references as typed.
db::Params parametres(const TArticle_Valeurs& v, bool brut) {
    auto t = [](const QString& s) { return s.trimmed(); };
    auto ref = [&](const QString& s) { return brut ? s : s.trimmed(); };
    db::Params p{
        {"Ref1", v.Ref},
        {"Designation1", t(v.Designation)},
        {"Unite11", t(v.Unite1)},
        {"Marque1", t(v.Marque)},
        {"Famille1", t(v.Famille)},
        {"Classe1", t(v.Classe)},
        {"Ref_OR1", ref(v.Ref_OR)},
        {"Ref_OX1", ref(v.Ref_OX)},
        {"Ref_OB1", ref(v.Ref_OB)},
        {"Code_Barre1", t(v.Code_Barre)},
        {"Qte1", num(v.Qte)},
        {"Qte_Min1", num(v.Qte_Min)},
        {"Qte_Vente_Max1", num(v.Qte_Vente_Max)},
        {"Taxe_Tva1", QVariant::fromValue(v.Taxe_tva)},
        {"Prix_Achat1", num(v.Prix_Achat)},
        {"Bloque1", v.Bloque ? 1 : 0},
        {"Prix_Fixe1", v.Prix_Fixe ? 1 : 0},
        {"Rayon1", t(v.Rayon)},
        {"Poid1", num(v.Poid)},
        {"Observation1", t(v.Observation)},
    };
    for (int i = 0; i < 10; ++i)
        p.append({QStringLiteral("Prix_") + QString::number(i + 1) + QLatin1Char('1'), num(v.Prix[i])});
    for (int i = 0; i < 4; ++i)
        p.append({QStringLiteral("Bloque%1%1").arg(i + 1), v.Bloques[i] ? 1 : 0});
    // An empty picture writes an empty value.
    p.append({"Photo1", QVariant(v.Photos[0].isNull() ? QByteArray("") : v.Photos[0])});
    for (int i = 1; i < 5; ++i)
        p.append({QStringLiteral("Photo_%1").arg(i),
                  QVariant(v.Photos[i].isNull() ? QByteArray("") : v.Photos[i])});
    return p;
}

} // namespace

QString TArticle_Fiche::SqlArticle_Rech_Ref() {
    QStringList cols;
    for (const Colonne& c : kColonnes)
        cols << QString::fromLatin1(c.col);
    cols.insert(10, QStringLiteral("Qte"));
    return QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM Article WHERE Ref = :Ref1");
}

QString TArticle_Fiche::SqlRef_exist() {
    return QStringLiteral("SELECT * FROM Article WHERE Ref = :Ref1");
}

QString TArticle_Fiche::SqlInsert_Article() {
    QStringList cols, params;
    for (const Colonne& c : kColonnes) {
        cols << QString::fromLatin1(c.col);
        params << QStringLiteral(":") + QString::fromLatin1(c.param);
    }
    cols << QStringLiteral("Qte");
    params << QStringLiteral(":Qte1");
    return QStringLiteral("INSERT INTO Article (") + cols.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + params.join(QStringLiteral(", ")) + QStringLiteral(")");
}

QString TArticle_Fiche::SqlUpdate_Article() {
    QStringList sets;
    for (const Colonne& c : kColonnes)
        sets << QString::fromLatin1(c.col) + QStringLiteral(" = :") + QString::fromLatin1(c.param);
    // An unchanged quantity leaves the stored one to what documents made of it meanwhile.
    sets << QStringLiteral("Qte = CASE WHEN :Qte_Chg1 = 1 THEN :Qte1 ELSE Qte END");
    return QStringLiteral("UPDATE Article SET ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE Ref = :Ref2");
}

QString TArticle_Fiche::SqlArticle_Modifier_Qte() {
    // The server's time, to the microsecond: two changes never share a key.
    return QStringLiteral(
        "INSERT INTO Article_Modifier_Qte (Ref, Modification, Ancien_Qte, Nouveaux_Qte, utilisateur) "
        "VALUES (:Ref1, clock_timestamp()::timestamp, :Ancien_Qte1, :Nouveaux_Qte1, :utilisateur1)");
}

TArticle_Valeurs TArticle_Fiche::Lire(const db::Result& r, int row) {
    TArticle_Valeurs v;
    auto s = [&](const char* c) { return r.value(row, QString::fromLatin1(c)).toString(); };
    auto i = [&](const char* c) { return r.value(row, QString::fromLatin1(c)).toInt() == 1; };
    v.Ref = s("Ref");
    v.Designation = s("Designation");
    v.Unite1 = s("Unite1");
    v.Marque = s("Marque");
    v.Famille = s("Famille");
    v.Classe = s("Classe");
    v.Ref_OR = s("Ref_OR");
    v.Ref_OX = s("Ref_OX");
    v.Ref_OB = s("Ref_OB");
    v.Code_Barre = s("Code_Barre");
    v.Rayon = s("Rayon");
    v.Observation = s("Observation");
    v.Qte = optMoney(r, row, "Qte");
    v.Qte_Min = optMoney(r, row, "Qte_Min");
    v.Qte_Vente_Max = optMoney(r, row, "Qte_Vente_Max");
    v.Prix_Achat = optMoney(r, row, "Prix_Achat");
    v.Poid = optMoney(r, row, "Poid");
    v.Taxe_tva = optMoney(r, row, "Taxe_tva").value_or(Money());
    for (int k = 0; k < 10; ++k)
        v.Prix[k] =
            optMoney(r, row, QStringLiteral("Prix_%1").arg(k + 1, 2, 10, QLatin1Char('0')).toLatin1());
    v.Prix_Fixe = i("Prix_Fixe");
    v.Bloque = i("Bloque");
    for (int k = 0; k < 4; ++k)
        v.Bloques[k] = r.value(row, QStringLiteral("Bloque_%1").arg(k + 1)).toInt() == 1;
    v.Photos[0] = r.value(row, QStringLiteral("Photo")).toByteArray();
    for (int k = 1; k < 5; ++k)
        v.Photos[k] = r.value(row, QStringLiteral("Photo_%1").arg(k)).toByteArray();
    return v;
}

bool TArticle_Fiche::Ref_Existe(db::Connection& c, const QString& ref) {
    return c.exec(QStringLiteral("SELECT 1 FROM Article WHERE Ref = :Ref1"), {{"Ref1", ref.trimmed()}})
               .rowCount() > 0;
}

void TArticle_Fiche::Inserer(db::Connection& c, const TArticle_Valeurs& v) {
    db::Transaction t(c);
    c.exec(SqlInsert_Article(), parametres(v, false));
    t.commit();
}

void TArticle_Fiche::Modifier(db::Connection& c, const TArticle_Valeurs& v, const QString& refUp,
                              bool qteChangee, const QString& utilisateur) {
    db::Transaction t(c);
    const db::Result avant =
        c.exec(QStringLiteral("SELECT Qte FROM Article WHERE Ref = :Ref2 FOR UPDATE"), {{"Ref2", refUp}});
    if (avant.rowCount() == 0)
        throw db::DbError(QStringLiteral("Cet article n'existe plus : ") + refUp, QStringLiteral("P0002"));
    const Money ancien = Money::fromVariant(avant.value(0, 0));
    db::Params p = parametres(v, true);
    p.append({"Ref2", refUp});
    p.append({"Qte_Chg1", qteChangee ? 1 : 0});
    c.exec(SqlUpdate_Article(), p);
    const Money nouveau = v.Qte.value_or(Money());
    if (qteChangee && nouveau != ancien)
        c.exec(SqlArticle_Modifier_Qte(), {{"Ref1", v.Ref.trimmed()},
                                           {"Ancien_Qte1", QVariant::fromValue(ancien)},
                                           {"Nouveaux_Qte1", QVariant::fromValue(nouveau)},
                                           {"utilisateur1", utilisateur}});
    t.commit();
}

QString TArticle_Fiche::Generer_Code_Barre(db::Connection& c) {
    // A few random codes at once; the first free one wins.
    QStringList essais;
    for (int i = 0; i < 20; ++i)
        essais << QStringLiteral("99") +
                      QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
    const QVariant libre = c.scalar(
        QStringLiteral("SELECT e.c FROM unnest(:e::text[]) WITH ORDINALITY AS e(c, i) WHERE NOT EXISTS "
                       "(SELECT 1 FROM Article a WHERE lower(btrim(a.Code_Barre::text)) = e.c "
                       "AND btrim(a.Code_Barre::text) <> '') ORDER BY e.i LIMIT 1"),
        {{"e", QStringLiteral("{") + essais.join(QLatin1Char(',')) + QLatin1Char('}')}});
    if (!libre.isNull()) return libre.toString();
    // A nearly full range: the next free code after a random one.
    const int depart = QRandomGenerator::global()->bounded(100000, 1000000);
    QString code = Premier_Code_Libre(c, depart);
    if (code.isEmpty()) code = Premier_Code_Libre(c, 100000);
    if (code.isEmpty()) throw db::DbError(QStringLiteral("Aucun code barre libre n'a été trouvé."));
    return code;
}

QString TArticle_Fiche::Premier_Code_Libre(db::Connection& c, int depuis) {
    return c
        .scalar(
            QStringLiteral("SELECT '99' || min(n) FROM generate_series(:d::int, 999999) n WHERE NOT EXISTS "
                           "(SELECT 1 FROM Article a WHERE lower(btrim(a.Code_Barre::text)) = '99' || n "
                           "AND btrim(a.Code_Barre::text) <> '')"),
            {{"d", depuis}})
        .toString();
}

QString TArticle_Fiche::Supprime() {
    return QChar(1) + QStringLiteral("DELETED");
}

QString TArticle_Fiche::Stamp(db::Connection& c, const QString& ref) {
    const db::Result r =
        c.exec(QStringLiteral(
                   "SELECT Designation, Marque, Famille, Classe, Unite1, Ref_OR, Ref_OX, Ref_OB, Code_Barre, "
                   "Rayon, Observation, Taxe_tva, Qte, Qte_Min, Qte_Vente_Max, Prix_Achat, Prix_01, Prix_02, "
                   "Prix_03, Prix_04, Prix_05, Prix_06, Prix_07, Prix_08, Prix_09, Prix_10, Poid, Prix_Fixe, "
                   "Bloque, Bloque_1, Bloque_2, Bloque_3, Bloque_4 FROM Article WHERE Ref = :Ref1"),
               {{"Ref1", ref}});
    if (r.rowCount() == 0) return Supprime();
    QStringList parts;
    for (int i = 0; i < r.columnCount(); ++i) {
        const QVariant v = r.value(0, i);
        if (i >= 11 && i <= 26)
            parts << (v.isNull() ? QString() : Money::fromVariant(v).toPlainString());
        else if (i >= 27)
            parts << QString::number(v.toInt());
        else
            parts << v.toString();
    }
    return parts.join(QLatin1Char('|'));
}

TArticle_Fiche::TPrix_Info TArticle_Fiche::Prix_Info(db::Connection& c, const QString& ref) {
    TPrix_Info p;
    if (ref.trimmed().isEmpty()) return p;
    const db::Result r = c.exec(QStringLiteral("SELECT Prix_Dernier, Prix_CMUP FROM Article WHERE Ref = :r"),
                                {{"r", ref.trimmed()}});
    if (r.rowCount() == 0) return p;
    p.Dernier = optMoney(r, 0, "Prix_Dernier");
    p.CMUP = optMoney(r, 0, "Prix_CMUP");
    return p;
}

QString TArticle_Fiche::Texte_Prix(const std::optional<Money>& v) {
    return v ? report::formatFloat(QStringLiteral("#,##0.00"), v->toDouble()) : QStringLiteral("-");
}

QStringList TArticle_Fiche::Valeurs(db::Connection& c, const QString& colonne) {
    static const QStringList permises{QStringLiteral("Marque"), QStringLiteral("Famille"),
                                      QStringLiteral("Unite1"), QStringLiteral("Classe")};
    if (!permises.contains(colonne)) throw std::invalid_argument("colonne");
    const db::Result r = c.exec(QStringLiteral("SELECT min(%1::text) FROM Article WHERE %1 IS NOT NULL "
                                               "AND btrim(%1::text) <> '' GROUP BY %1 ORDER BY 1")
                                    .arg(colonne));
    QStringList l;
    for (int i = 0; i < r.rowCount(); ++i)
        l << r.value(i, 0).toString();
    return l;
}

QStringList TArticle_Fiche::Designations(db::Connection& c, const QString& texte) {
    QString t = texte.trimmed().toLower();
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('%'), QLatin1String("\\%"));
    t.replace(QLatin1Char('_'), QLatin1String("\\_"));
    const db::Result r = c.exec(
        QStringLiteral("SELECT DISTINCT Designation::text FROM Article WHERE "
                       "lower(Designation::text) COLLATE \"C\" LIKE :p AND btrim(Designation::text) <> '' "
                       "ORDER BY 1 LIMIT 50"),
        {{"p", t + QLatin1Char('%')}});
    QStringList l;
    for (int i = 0; i < r.rowCount(); ++i)
        l << r.value(i, 0).toString();
    return l;
}

} // namespace korvel::catalogue
