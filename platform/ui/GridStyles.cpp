#include "platform/ui/GridStyles.h"

#include <QHash>
#include <QStringList>

namespace korvel::ui {

namespace {

GridStyle make(const char* name, QColor bg, QColor text, int pixels, bool bold = true) {
    GridStyle s;
    s.name = QString::fromLatin1(name);
    s.background = bg;
    s.text = text;
    s.font = QFont(QStringLiteral("Arial"));
    s.font.setPixelSize(pixels);
    s.font.setBold(bold);
    s.hasFont = true;
    return s;
}

struct Table {
    QStringList order;
    QHash<QString, GridStyle> styles;
    void add(const GridStyle& s) {
        order << s.name;
        styles.insert(s.name, s);
    }
};

const Table& table() {
    static const Table t = [] {
        const QColor none, white(Qt::white);
        Table t;
        t.add(make("Style_Relation", white, QColor(Qt::red), 16));
        t.add(make("Style_Bloque", white, none, 15));
        t.add(make("Style_Etat_Non_Valider", QColor(0xFF, 0xBF, 0xBF), none, 15));
        t.add(make("Style_Etat_Valider", QColor(0xCC, 0xFF, 0xCC), none, 16));
        t.add(make("Style_Etat_Verifier", QColor(0xC4, 0xFF, 0xFF), none, 16));
        t.add(make("Style_Livre", QColor(0xFF, 0xFF, 0x80), none, 19));
        t.add(make("Style_Quantite_Zero", white, QColor(Qt::red), 15));
        t.add(make("Style_Quantite_Zero_0", white, QColor(Qt::red), 15));
        t.add(make("Style_Quantite_Inf", QColor(0xFF, 0xE1, 0xE1), QColor(Qt::black), 16));
        t.add(make("Style_Prix_Fixe", white, QColor(0x00, 0x80, 0x00), 16));
        t.add(make("Style_Depassement_Prix", QColor(0xFF, 0xF3, 0xC4), QColor(Qt::blue), 25));
        t.add(make("Style_Default", white, none, 19));
        t.add(make("BACK_GROUND", QColor(0xF7, 0xF7, 0xF7), none, 13, false));
        t.add(make("Head_Blue", QColor(0xB3, 0xD6, 0xF0), none, 16));
        t.add(make("Row_Blue", QColor(0xEC, 0xEF, 0xFF), none, 13, false));
        t.add(make("Footer_Blue", QColor(0xC0, 0xC0, 0xC0), none, 19));
        t.add(make("FindPanel_Blue", QColor(0xEA, 0xEE, 0xF3), none, 13, false));
        return t;
    }();
    return t;
}

} // namespace

const GridStyle* sharedGridStyle(const QString& name) {
    auto it = table().styles.constFind(name);
    return it == table().styles.cend() ? nullptr : &it.value();
}

QStringList sharedGridStyleNames() {
    return table().order;
}

} // namespace korvel::ui
