#include "printing/U_Style_Impression.h"
#include "data/U_Data1.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "printing/U_Style_Impression_Styler.h"
#include <QDebug>
#include <algorithm>
#include <cmath>
#include <vector>

namespace korvel::printing {

using namespace korvel::report;

namespace {

QColor rgb(const char* hex) {
    return QColor(QString::fromLatin1(hex));
}
const QColor kNone;

std::vector<TDefStyle> buildTable() {
    using H = THautMode;
    using C = TClientMode;
    using E = TEnteteMode;
    using N = TNetMode;
    auto s = [](const char* caption, const char* police, const char* couleur, const char* teinte,
                const char* traits, double ep, H h, C c, E e, N n, bool arrondi, bool verticales,
                const char* zebre, bool maj, int cadre, bool pied, bool italique) {
        TDefStyle d;
        d.Caption = QString::fromUtf8(caption);
        d.Police = QString::fromUtf8(police);
        d.Couleur = rgb(couleur);
        d.Teinte = teinte ? rgb(teinte) : kNone;
        d.Traits = rgb(traits);
        d.Epaisseur = ep;
        d.Haut = h;
        d.Client = c;
        d.Entete = e;
        d.Net = n;
        d.Arrondi = arrondi;
        d.Verticales = verticales;
        d.Zebre = zebre ? rgb(zebre) : kNone;
        d.Majuscules = maj;
        d.CadrePage = cadre;
        d.PiedPlein = pied;
        d.Italique = italique;
        return d;
    };
    return {
        s("Classique (le modèle tel quel)", "", "#000000", nullptr, "#000000", 1.0, H::hmAucun, C::cmCadre,
          E::emSouligne, N::nmGras, true, true, nullptr, false, 0, false, false),
        s("Bandeau (en-tête bleu nuit pleine largeur, total en pastille)", "Arial", "#1E3A70", "#E6F0FA",
          "#BBCDE0", 0.5, H::hmBandeau, C::cmCarte, E::emPlein, N::nmPastille, false, false, "#F0F6FC", true,
          0, true, false),
        s("Minimal (sans aucun fond, filets fins, noir et gris)", "Segoe UI", "#202020", nullptr, "#D0D0D0",
          0.5, H::hmFilets, C::cmFilet, E::emSouligne, N::nmFilets, false, false, nullptr, true, 0, false,
          false),
        s("Accent (barre bleu canard, client sur fond gris)", "Arial", "#007A80", "#F4F4F4", "#B4B4B4", 0.5,
          H::hmAccent, C::cmAccent, E::emPlein, N::nmGras, false, true, nullptr, true, 0, false, false),
        s("Économique (encre minimale, photocopie)", "Arial", "#000000", nullptr, "#808080", 0.5, H::hmAucun,
          C::cmCadre, E::emSouligne, N::nmGras, false, false, nullptr, false, 0, false, false),
        s("Prestige (bordeaux, à empattements, double cadre)", "Georgia", "#7A1F2B", nullptr, "#E0C2C9", 0.5,
          H::hmFilets, C::cmCadre, E::emSouligne, N::nmFilets, true, false, "#FAF5EE", false, 2, false, true),
        s("Cartes (blocs arrondis vert tendre)", "Arial", "#2E7A50", "#ECF6EE", "#C3DCC8", 0.5, H::hmCarte,
          C::cmCarte, E::emPlein, N::nmPastille, true, false, nullptr, false, 0, false, false),
        s("Soleil (orange chaud, pied de page orange)", "Segoe UI", "#D66E1E", "#FFF6EE", "#F5D2B4", 0.5,
          H::hmAccent, C::cmCarte, E::emPlein, N::nmPastille, true, false, "#FFFAF5", true, 0, true, false),
        s("Tableur (toutes les cases tracées)", "Arial", "#404040", nullptr, "#A0A0A0", 0.5, H::hmAucun,
          C::cmCadre, E::emClair, N::nmGras, false, true, "#F5F5F5", false, 1, false, false),
        s("Contraste (noir intégral, traits épais)", "Arial", "#000000", nullptr, "#000000", 1.5,
          H::hmBandeau, C::cmCadre, E::emPlein, N::nmPastille, false, true, nullptr, true, 0, true, false),
        s("Pastel (cartes lilas, violet)", "Segoe UI", "#46326E", "#F7F2FA", "#DCD2E6", 0.5, H::hmCarte,
          C::cmCarte, E::emSouligne, N::nmPastille, true, false, "#FAF7FC", false, 0, false, false),
    };
}

StyleSource& source() {
    static StyleSource s;
    return s;
}

db::Connection* connection() {
    if (source().connection) return source().connection();
    return data::Data1 ? &data::Data1->C1 : nullptr;
}

QString userName() {
    if (source().user) return source().user();
    return data::Data1 ? data::Data1->currentUser() : QString();
}

// A stored value counts only as one of "0" to "10".
bool parseStyle(const QVariant& v, int& style) {
    if (v.isNull()) return false;
    const QString t = v.toString();
    for (int i = 0; i < kNombreStyles; ++i)
        if (t == QString::number(i)) {
            style = i;
            return true;
        }
    return false;
}

void upsert(const QString& nameGrid, int style) {
    db::Connection* c = connection();
    if (!c) return;
    const QString n = QString::number(style);
    c->exec(
        QStringLiteral("INSERT INTO Sauvgarde_Grid (Forme, Name_Grid, Configuration, Configuration_Dorigine, "
                       "Date_CR) VALUES (:f, :n, :c, :c, localtimestamp) "
                       "ON CONFLICT (forme, name_grid) DO UPDATE SET Configuration = EXCLUDED.Configuration"),
        {{QStringLiteral("f"), kFormeStyle}, {QStringLiteral("n"), nameGrid}, {QStringLiteral("c"), n}});
}

} // namespace

const TDefStyle& DefStyle(int style) {
    static const std::vector<TDefStyle> table = buildTable();
    return table[std::clamp(style, 0, kNombreStyles - 1)];
}

void setStyleSource(StyleSource s) {
    source() = std::move(s);
}

void resetStyleSource() {
    source() = StyleSource{};
}

StyleState::Kept* StyleState::find(const Report* r) {
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const Kept& k) { return k.report.isNull(); }),
               kept.end());
    for (Kept& k : kept)
        if (k.report.data() == r) return &k;
    return nullptr;
}

StyleState& styleState() {
    static StyleState s;
    return s;
}

QString Cle_Utilisateur(const QString& key) {
    const QString u = userName().trimmed();
    return u.isEmpty() ? key : key + QLatin1Char('@') + u;
}

bool Lire_Style(const QString& key, int& style) {
    db::Connection* c = connection();
    if (!c || !c->isOpen()) return false;
    static const QString sql = QStringLiteral(
        "SELECT Configuration FROM Sauvgarde_Grid WHERE Forme = :f AND Name_Grid = :n LIMIT 1");
    QStringList keys{Cle_Utilisateur(key)};
    if (keys.first() != key) keys << key;
    // A stored choice that cannot be read counts as none: the print goes on.
    try {
        for (const QString& k : keys)
            if (parseStyle(c->scalar(sql, {{QStringLiteral("f"), kFormeStyle}, {QStringLiteral("n"), k}}),
                           style))
                return true;
    } catch (const db::DbError& e) {
        qWarning().noquote() << "Style_Impression:" << e.message();
    }
    return false;
}

void Enregistrer_Style(const QString& key, int style) {
    if (key.trimmed().isEmpty()) return;
    upsert(Cle_Utilisateur(key), style);
}

int Style_Par_Defaut() {
    int s = 0;
    return Lire_Style(kCleDefaut, s) ? s : int(siModerne);
}

void Enregistrer_Style_Par_Defaut(int style) {
    Enregistrer_Style(kCleDefaut, style);
}

int Style_Document_Ou_Defaut(const QString& key) {
    int s = 0;
    if (!key.trimmed().isEmpty() && Lire_Style(key, s)) return s;
    return Style_Par_Defaut();
}

QString Cle_Partenaire(const QString& side, int code) {
    const QString s = side.trimmed();
    if (s.isEmpty() || code <= 0) return {};
    return QStringLiteral("FC:") + s.toUpper() + QLatin1Char(':') + QString::number(code);
}

bool Lire_Style_Partenaire(const QString& side, int code, int& style) {
    const QString k = Cle_Partenaire(side, code);
    return !k.isEmpty() && Lire_Style(k, style);
}

int Style_Partenaire_Ou_Defaut(const QString& side, int code) {
    int s = 0;
    return Lire_Style_Partenaire(side, code, s) ? s : Style_Par_Defaut();
}

void Enregistrer_Style_Partenaire(const QString& side, int code, int style) {
    const QString k = Cle_Partenaire(side, code);
    if (k.isEmpty()) return;
    Enregistrer_Style(k, style);
    // The partner's style is both the user's and everyone's.
    upsert(k, style);
}

int ResolveDocumentStyle(const QString& templateName) {
    StyleState& st = styleState();
    st.Modele_Courant = templateName;
    if (st.Style_Choisi >= 0 && st.Style_Choisi < kNombreStyles) {
        const int r = st.Style_Choisi;
        st.Style_Choisi = -1;
        // Saving the choice never stops the print.
        try {
            Enregistrer_Style(templateName, r);
        } catch (const db::DbError& e) {
            qWarning().noquote() << "Style_Impression:" << e.message();
        }
        return r;
    }
    int s = 0;
    if (Lire_Style_Partenaire(st.Partenaire_F_C, st.Partenaire_Code, s)) return s;
    return Style_Document_Ou_Defaut(templateName);
}

void ApplyStyleToReport(Report& report, int style) {
    StyleState& st = styleState();
    StyleState::Kept* k = st.find(&report);
    // A report loaded again since its last styling holds another document's values: the
    // copy is taken anew, so that a style chosen in the preview shows this document.
    if (!st.Rechargement_Style && k &&
        (k->templateName != st.Modele_Courant || k->styled != report.toXml())) {
        st.kept.removeIf([&](const StyleState::Kept& x) { return x.report == &report; });
        k = nullptr;
    }
    if (!k) {
        st.kept.append(StyleState::Kept{&report, report.toXml(), {}, -1, {}});
        k = &st.kept.last();
    }
    k->templateName = st.Modele_Courant;
    k->applied = style;
    if (!st.Modele_Courant.isEmpty()) report.templateName = st.Modele_Courant;
    if (style > 0 && style < kNombreStyles) {
        const TDefStyle& s = DefStyle(style);
        for (int i = 0; i < report.pageCount(); ++i) {
            styler::Styler styler(report, *report.page(i), s);
            styler.run();
        }
    }
    // Styling may have dropped entries of closed reports: looked up again.
    if (StyleState::Kept* fin = st.find(&report)) fin->styled = report.toXml();
}

QString ModeleVierge(const Report& report) {
    StyleState::Kept* k = styleState().find(&report);
    return k ? k->xml : QString();
}

int StyleApplique(const Report& report) {
    StyleState::Kept* k = styleState().find(&report);
    return k ? k->applied : -1;
}

void Remplir_Noms_Styles(QStringList& list) {
    list.clear();
    for (int i = 0; i < kNombreStyles; ++i)
        list << (i == siModerne ? DefStyle(i).Caption + QStringLiteral("  - conseillé")
                                : DefStyle(i).Caption);
}

QColor Teinte_Claire(const QColor& c) {
    // 255 - round(0.18 x (255 - c)), a half going to the even value.
    auto ch = [](int v) {
        const int n = 18 * (255 - v);
        int q = n / 100;
        const int rem = n % 100;
        if (rem > 50 || (rem == 50 && (q % 2) == 1)) ++q;
        return 255 - q;
    };
    return QColor(ch(c.red()), ch(c.green()), ch(c.blue()));
}

} // namespace korvel::printing
