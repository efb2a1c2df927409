#include "data/U_Recherche.h"
#include "data/U_SmartSearch.h"
#include "platform/db/DbError.h"
#include <QRegularExpression>
#include <QWidget>

namespace korvel::data {

namespace {

void verifierAlias(const QString& alias) {
    static const QRegularExpression ok(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!ok.match(alias).hasMatch()) throw db::DbError(QStringLiteral("Alias de table invalide : ") + alias);
}

QString concatener(const QString& table, const QStringList& cols) {
    QStringList parts;
    for (const QString& c : cols)
        parts << QStringLiteral("coalesce(%1.%2::text, '')").arg(table, c);
    return QLatin1Char('(') + parts.join(QStringLiteral(" || ' ' || ")) + QLatin1Char(')');
}

const QStringList kTous = {QStringLiteral("Designation"), QStringLiteral("Ref"),
                           QStringLiteral("Marque"),      QStringLiteral("Famille"),
                           QStringLiteral("Ref_OR"),      QStringLiteral("Ref_OX"),
                           QStringLiteral("Ref_OB"),      QStringLiteral("Code_Barre")};
const QStringList kDesRef = {QStringLiteral("Designation"), QStringLiteral("Ref")};

// Accented Latin letters and Arabic letter forms, each to its plain letter; the
// characters past the end of the second list (tatweel and vowel marks) are dropped.
const QString kPliDe = QString::fromUtf8("àáâãäåāçèéêëēìíîïīñòóôõöōùúûüūýÿأإآٱةىؤئ"
                                         "\u0640\u064B\u064C\u064D\u064E\u064F\u0650\u0651\u0652\u0670");
const QString kPliVers = QString::fromUtf8("aaaaaaaceeeeeiiiiinoooooouuuuuyyاااايهيوي");

// The condition of the words: the first anchored unless the text began with a separator.
ConditionRecherche conditionMots(const QString& recherche1, const QString& expression, const QString& op,
                                 const std::function<QString(const QString&)>& motif) {
    ConditionRecherche c;
    bool ancre = false;
    const QVector<TSearchTerm> mots = SplitTerms(recherche1, &ancre);
    QStringList parts;
    for (int i = 0; i < mots.size(); ++i) {
        const QString p = QStringLiteral("rs") + QString::number(i + 1);
        const bool debut = i == 0 && ancre;
        parts << QStringLiteral("( ") + expression + op + motif(QLatin1Char(':') + p) + QStringLiteral(" )");
        const QString w = EscapeLike(mots[i].Word);
        c.params.append({p, (debut ? QString() : QStringLiteral("%")) + w + QLatin1Char('%')});
    }
    c.sql = parts.join(QStringLiteral(" AND "));
    return c;
}

} // namespace

bool Est_Sep_Recherche(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('*');
}

QString Texte_Article(const QString& table) {
    verifierAlias(table);
    return concatener(table, kTous);
}

QString Plier(const QString& expression) {
    return QStringLiteral("translate(lower(%1), '%2', '%3')").arg(expression, kPliDe, kPliVers);
}

QString Texte_Article_Plie(const QString& table, bool aTous) {
    verifierAlias(table);
    return Plier(concatener(table, aTous ? kTous : kDesRef));
}

ConditionRecherche REch_S(const QString& recherche1, const QString& table1) {
    // ILIKE: the concatenation is plain text, and the search ignores case as the columns do.
    return conditionMots(recherche1, Texte_Article(table1), QStringLiteral(" ILIKE "),
                         [](const QString& p) { return p; });
}

ConditionRecherche REch_SERVER(const QString& recherche1, const QString& Q_Rech, const QString& A,
                               bool Stock_Null, qint64 TOP_Ligne, const QString& Filter_Article_user) {
    const bool tous = A == QLatin1String("T");
    ConditionRecherche cond =
        conditionMots(recherche1, Texte_Article_Plie(QStringLiteral("A"), tous), QStringLiteral(" LIKE "),
                      [](const QString& p) { return Plier(p + QStringLiteral("::text")); });
    QString sql = Q_Rech;
    sql.replace(QStringLiteral(":TOP_Ligne"), QString::number(TOP_Ligne), Qt::CaseInsensitive);
    if (!cond.isEmpty()) sql += QStringLiteral(" Where ") + cond.sql;
    if (!Stock_Null)
        sql += cond.isEmpty() ? QStringLiteral(" where A.Qte>0 ") : QStringLiteral(" AND ( A.Qte>0 ) ");
    const bool aCondition = !cond.isEmpty() || !Stock_Null;
    if (!Filter_Article_user.isEmpty())
        sql += (aCondition ? QStringLiteral(" and (") : QStringLiteral(" where (")) + Filter_Article_user +
               QLatin1Char(')');
    return {sql, cond.params};
}

QStringList REch_SERVER_IndexDDL() {
    auto sansAlias = [](QString e) { return e.replace(QStringLiteral("A."), QString()); };
    return {
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_article_plie_des_ref_trgm ON article USING gin ((%1) "
                       "gin_trgm_ops)")
            .arg(sansAlias(Texte_Article_Plie(QStringLiteral("A"), false))),
        QStringLiteral("CREATE INDEX IF NOT EXISTS ix_article_plie_tous_trgm ON article USING gin ((%1) "
                       "gin_trgm_ops)")
            .arg(sansAlias(Texte_Article_Plie(QStringLiteral("A"), true)))};
}

bool TRechRefOR::Relire_Rech_Ref_OR(db::Connection& c1) {
    FRechRefOR = true;
    try {
        const QVariant v = c1.scalar(QStringLiteral("SELECT OCR FROM F_Societe_Parametres()"));
        FRechRefOR = v.toString().trimmed().toInt() == 1;
    } catch (const std::exception&) {
        FRechRefOR = true;
    }
    return FRechRefOR;
}

QString TRechRefOR::Colonnes_Exclues_Recherche() const {
    return FRechRefOR ? QString() : QStringLiteral("Ref_OR,Ref_OB,Ref_OX,Code_Barre");
}

void TRechRefOR::Appliquer(const QList<QObject*>& forms) const {
    for (QObject* f : forms) {
        if (!f) continue;
        if (auto* g2 = f->findChild<QWidget*>(QStringLiteral("G2"))) g2->setVisible(FRechRefOR);
    }
}

} // namespace korvel::data
