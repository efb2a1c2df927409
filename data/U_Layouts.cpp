#include "data/U_Layouts.h"
#include <QStringDecoder>
#include <QStringEncoder>

namespace korvel::data {

namespace {

bool estCaractereDeNom(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

const QString kImpression = QStringLiteral("Impression");

} // namespace

QString Remplacer_Nom(const QString& text, const QString& from, const QString& to) {
    if (from.isEmpty()) return text;
    QString r;
    r.reserve(text.size());
    int pos = 0;
    while (true) {
        const int i = text.indexOf(from, pos, Qt::CaseInsensitive);
        if (i < 0) break;
        const int fin = i + int(from.size());
        const bool debutOk = i == 0 || !estCaractereDeNom(text[i - 1]);
        const bool finOk = fin >= text.size() || !estCaractereDeNom(text[fin]);
        r += QStringView(text).mid(pos, i - pos);
        if (debutOk && finOk) {
            r += to;
            pos = fin;
        } else {
            r += text[i];
            pos = i + 1;
        }
    }
    r += QStringView(text).mid(pos);
    return r;
}

QString Texte_Du_Fichier(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString t = utf8(bytes);
    if (!utf8.hasError() && t.toUtf8() == bytes) return t;
    QStringDecoder ansi("windows-1252");
    if (ansi.isValid()) return ansi(bytes);
    return QString::fromLatin1(bytes);
}

QString Texte_Du_Champ(const QString& field) {
    if (field.isEmpty()) return field;
    const QChar first = field.front();
    if (first == QChar(0xFEFF)) return field.mid(1);
    if (first.unicode() <= 0xFF) return field;
    // Older rows: the file's bytes read as UTF-16 code units. Every unit carries two
    // bytes; a file of odd length ends with a zero byte of padding.
    QByteArray bytes;
    bytes.reserve(field.size() * 2);
    for (QChar c : field) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    return Texte_Du_Fichier(bytes);
}

void Del_sav(db::Connection& c1, const QString& forme, const QString& nameGrid) {
    c1.exec(QStringLiteral("DELETE FROM Sauvgarde_Grid WHERE Forme = :Forme AND Name_Grid = :Name_Grid"),
            {{QStringLiteral("Forme"), forme}, {QStringLiteral("Name_Grid"), nameGrid}});
}

namespace {

void ecrire(db::Connection& c1, const QString& forme, const QString& nameGrid, const QString& text) {
    // Both texts take the layout at each save, so that "Restaurer Grid" gives the last one.
    c1.exec(
        QStringLiteral("INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration, Configuration_Dorigine) "
                       "VALUES (:Forme, :Name_Grid, :Configuration, :Configuration) "
                       "ON CONFLICT (Forme, Name_Grid) DO UPDATE SET "
                       "Configuration = EXCLUDED.Configuration, "
                       "Configuration_Dorigine = EXCLUDED.Configuration_Dorigine"),
        {{QStringLiteral("Forme"), forme},
         {QStringLiteral("Name_Grid"), nameGrid},
         {QStringLiteral("Configuration"), text}});
}

std::optional<QString> lire(db::Connection& c1, const QString& forme, const QString& nameGrid,
                            bool original) {
    const QString col = original ? QStringLiteral("Configuration_Dorigine") : QStringLiteral("Configuration");
    const db::Result r = c1.exec(QStringLiteral("SELECT %1 FROM Sauvgarde_Grid WHERE Forme = :Forme AND "
                                                "Name_Grid = :Name_Grid")
                                     .arg(col),
                                 {{QStringLiteral("Forme"), forme}, {QStringLiteral("Name_Grid"), nameGrid}});
    if (r.rowCount() == 0) return std::nullopt;
    return Texte_Du_Champ(r.value(0, 0).toString());
}

} // namespace

void Grid_Save(db::Connection& c1, const QString& tab1, const QString& forme, const QString& nameGrid,
               const QString& layoutText) {
    ecrire(c1, forme, nameGrid, Remplacer_Nom(layoutText, tab1, forme));
}

std::optional<QString> Grid_Load(db::Connection& c1, const QString& tab1, const QString& forme,
                                 const QString& nameGrid, bool original) {
    std::optional<QString> t = lire(c1, forme, nameGrid, original);
    if (t) *t = Remplacer_Nom(*t, forme, tab1);
    return t;
}

void Grid_save_Store(db::Connection& c1, const QString& Etat, const QString& Tab1, const QString& Forme,
                     const QString& Original, IGridLayout& grd) {
    if (Etat == QLatin1String("Save")) {
        Grid_Save(c1, Tab1, Forme, grd.layoutName(), grd.saveLayout());
        return;
    }
    const std::optional<QString> t =
        Grid_Load(c1, Tab1, Forme, grd.layoutName(), Original == QLatin1String("Original"));
    if (t) grd.restoreLayout(*t);
}

void TSauvgardeGridStore::saveLayout(const QString& forme, const QString& nameGrid, const QString& text) {
    ecrire(m_c1, forme, nameGrid, text);
}

std::optional<QString> TSauvgardeGridStore::loadLayout(const QString& forme, const QString& nameGrid,
                                                       bool original) {
    return lire(m_c1, forme, nameGrid, original);
}

void Imprission_Save(db::Connection& c1, const QString& Name1, const QString& templateText) {
    ecrire(c1, kImpression, Name1, templateText);
}

std::optional<QString> Imprission_Load(db::Connection& c1, const QString& Name1, bool original) {
    return lire(c1, kImpression, Name1, original);
}

std::optional<QString>
Imprission_Load_Or_Seed(db::Connection& c1, const QString& Name1, bool original,
                        const std::function<std::optional<QString>(const QString&)>& builtin) {
    if (std::optional<QString> t = Imprission_Load(c1, Name1, original)) return t;
    const std::optional<QString> seed = builtin ? builtin(Name1) : std::nullopt;
    if (!seed) return std::nullopt;
    Del_sav(c1, kImpression, Name1);
    Imprission_Save(c1, Name1, *seed);
    return Imprission_Load(c1, Name1, original);
}

void Garder_Modele(db::Connection& c1, const QString& ANom) {
    c1.exec(QStringLiteral(
                "UPDATE Sauvgarde_Grid SET Name_Grid = :a WHERE Forme = 'Impression' AND Name_Grid = :n "
                "AND NOT EXISTS (SELECT 1 FROM Sauvgarde_Grid WHERE Forme = 'Impression' AND "
                "Name_Grid = :a)"),
            {{QStringLiteral("a"), ANom + QStringLiteral("_ANCIEN")}, {QStringLiteral("n"), ANom}});
}

bool Layout_Exists(db::Connection& c1, const QString& AName) {
    return c1.exec(QStringLiteral("select 1 from Sauvgarde_Grid where Forme = 'Impression' and Name_Grid = "
                                  ":Name_Grid"),
                   {{QStringLiteral("Name_Grid"), AName}})
               .rowCount() > 0;
}

} // namespace korvel::data
