#include "documents/U_PERLION_Regles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace korvel::documents {

namespace {

double nombreCsv(const QString& s) {
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

double deuxDecimalesPair(double v) {
    const double x = v * 100.0;
    const double f = std::floor(x);
    const double d = x - f;
    double r;
    if (std::fabs(d - 0.5) < 1e-9)
        r = std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
    else
        r = std::round(x);
    return r / 100.0;
}

QString texteJson(const QJsonObject& o, const char* nom) {
    const QJsonValue v = o.value(QLatin1String(nom));
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    return {};
}

double nombreJson(const QJsonObject& o, const char* nom) {
    const QJsonValue v = o.value(QLatin1String(nom));
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) return nombreCsv(v.toString());
    return 0.0;
}

QStringList textes(const QJsonValue& v) {
    QStringList l;
    for (const QJsonValue& e : v.toArray())
        l << (e.isString() ? e.toString() : QString::number(e.toDouble(), 'g', 15));
    return l;
}

const QString kAccents = QStringLiteral("ÀÁÂÃÄÅàáâãäåÈÉÊËèéêëÌÍÎÏìíîïÒÓÔÕÖòóôõöÙÚÛÜùúûüÇçÑñÝýŸÿŒœ");
const QString kSansAccent = QStringLiteral("AAAAAAaaaaaaEEEEeeeeIIIIiiiiOOOOOoooooUUUUuuuuCcNnYyYyOEoe");

QString refAuHasard() {
    return QStringLiteral("REF%1").arg(QRandomGenerator::global()->bounded(999999), 6, 10, QLatin1Char('0'));
}

TFactureLigne ligneIA(const QJsonObject& l, bool lots) {
    TFactureLigne x;
    x.Ref = texteJson(l, "ref");
    x.Designation = texteJson(l, "designation");
    x.Marque = texteJson(l, "marque");
    x.Ref_OR = texteJson(l, "ref_or");
    x.Status = texteJson(l, "status");
    x.Qte = nombreJson(l, "qte");
    x.PrixAchat = nombreJson(l, "prix_achat");
    if (lots) {
        x.N_Lot = texteJson(l, "n_lot").trimmed().left(50);
        x.Taxe_Tva = NormaliserTva(nombreJson(l, "taxe_tva"));
    }
    return x;
}

QStringList avertissementsIA(const TAnalyseIA& a, bool lots, const QString& modele, int apprises) {
    QStringList w{QStringLiteral("Analyse via AI (") + modele + QStringLiteral(").")};
    if (apprises > 0)
        w << QStringLiteral("%1 reference(s) manquante(s) completee(s) automatiquement depuis l'historique.")
                 .arg(apprises);
    if (lots) {
        const bool unLot = std::any_of(a.lignes.cbegin(), a.lignes.cend(),
                                       [](const TFactureLigne& x) { return !x.N_Lot.isEmpty(); });
        const bool toutZero = std::all_of(a.lignes.cbegin(), a.lignes.cend(),
                                          [](const TFactureLigne& x) { return x.Taxe_Tva == 0.0; });
        if (!unLot) w << QStringLiteral("Colonne LOT non trouvee : les lignes entreront sans numero de lot.");
        if (toutZero) w << QStringLiteral("Colonne TVA non trouvee : verifiez la TVA de chaque ligne.");
    }
    return w;
}

} // namespace

double NormaliserTva(double taux) {
    if (!std::isfinite(taux)) return 0.0;
    if (taux > 0.0 && taux < 1.0) taux *= 100.0;
    if (taux < 0.0 || taux > 100.0) return 0.0;
    return deuxDecimalesPair(taux);
}

int ComparerVersions(const QString& a, const QString& b) {
    const QStringList pa = a.split(QLatin1Char('.')), pb = b.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        const int x = i < pa.size() ? pa[i].trimmed().toInt() : 0;
        const int y = i < pb.size() ? pb[i].trimmed().toInt() : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

QStringList ChampsCsv(const QString& ligne) {
    QStringList champs;
    QString cur;
    bool guillemets = false;
    for (int i = 0; i < ligne.size(); ++i) {
        const QChar c = ligne[i];
        if (guillemets) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < ligne.size() && ligne[i + 1] == QLatin1Char('"')) {
                    cur += c;
                    ++i;
                } else {
                    guillemets = false;
                }
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            guillemets = true;
        } else if (c == QLatin1Char(';')) {
            champs << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    champs << cur;
    return champs;
}

QList<TFactureLigne> LireLignesCsv(const QByteArray& texte, bool lots) {
    QString t = QString::fromUtf8(texte);
    if (t.startsWith(QChar(0xFEFF))) t.remove(0, 1);
    const QStringList lignes = t.split(QLatin1Char('\n'));
    QList<TFactureLigne> out;
    for (int i = 1; i < lignes.size(); ++i) {
        QString l = lignes[i];
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
        if (l.trimmed().isEmpty()) continue;
        const QStringList f = ChampsCsv(l);
        if (f.size() < 7) continue;
        TFactureLigne x;
        x.Ref = f[1];
        x.Designation = f[2];
        x.Marque = f[3];
        x.Qte = nombreCsv(f[4]);
        x.PrixAchat = nombreCsv(f[5]);
        x.Ref_OR = f[6];
        if (f.size() > 7) x.Status = f[7];
        if (lots && f.size() >= 10) {
            x.N_Lot = f[8].trimmed().left(50);
            x.Taxe_Tva = NormaliserTva(nombreCsv(f[9]));
        }
        out << x;
    }
    return out;
}

QStringList ArgumentsOutil(const QString& fichier, const QString& base, const QString& overrides, bool lots) {
    QStringList a{fichier, base};
    if (!overrides.isEmpty() || lots) a << overrides;
    if (lots) a << QStringLiteral("--lots");
    return a;
}

const QStringList& ChampsOutil() {
    static const QStringList c{QStringLiteral("ref"),        QStringLiteral("designation"),
                               QStringLiteral("marque"),     QStringLiteral("qte"),
                               QStringLiteral("prix_achat"), QStringLiteral("ref_or")};
    return c;
}

TResultatOutil LireResultatOutil(const QByteArray& texte) {
    TResultatOutil r;
    QJsonParseError e{};
    const QJsonDocument d = QJsonDocument::fromJson(texte, &e);
    if (e.error != QJsonParseError::NoError || !d.isObject()) return r;
    const QJsonObject o = d.object();
    r.objet = true;
    r.ok = o.value(QLatin1String("ok")).toBool(false);
    r.error = o.contains(QLatin1String("error")) ? o.value(QLatin1String("error")).toString()
                                                 : QStringLiteral("Erreur inconnue.");
    if (r.error.isEmpty()) r.error = QStringLiteral("Erreur inconnue.");
    r.need_mapping = o.value(QLatin1String("need_mapping")).toBool(false);
    r.missing_fields = textes(o.value(QLatin1String("missing_fields")));
    r.header_row = textes(o.value(QLatin1String("header_row")));
    r.warnings = textes(o.value(QLatin1String("warnings")));
    const QJsonValue m = o.value(QLatin1String("mapping"));
    r.aMapping = m.isObject() && o.value(QLatin1String("header_row")).isArray();
    const QJsonObject mo = m.toObject();
    for (auto it = mo.begin(); it != mo.end(); ++it)
        r.mapping.insert(it.key().toLower(), it.value().toInt(-1));
    return r;
}

QByteArray EcrireOverrides(const QMap<QString, int>& choix) {
    QJsonObject o;
    for (auto it = choix.cbegin(); it != choix.cend(); ++it)
        o.insert(it.key(), it.value());
    const QString t = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    QByteArray out;
    for (const QChar c : t) {
        if (c.unicode() > 127)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toLatin1();
        else
            out += char(c.unicode());
    }
    return out;
}

QString CleApprise(const QString& texte) {
    QString s;
    bool blanc = false;
    for (QChar c : texte) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 32);
        const int i = kAccents.indexOf(c);
        if (i >= 0) c = kSansAccent[i];
        const bool garde = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (garde) {
            if (blanc) s += QLatin1Char(' ');
            s += c;
            blanc = false;
        } else if (!s.isEmpty()) {
            blanc = true;
        }
    }
    return s.trimmed();
}

void TRefsApprises::Charger(const QString& fichier) {
    m_refs.clear();
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QJsonDocument d = QJsonDocument::fromJson(f.readAll());
    const QJsonObject o = d.object().value(QLatin1String("_learned_refs")).toObject();
    for (auto it = o.begin(); it != o.end(); ++it)
        if (it.value().isString()) m_refs.insert(it.key(), it.value().toString());
}

void TRefsApprises::Retenir(const QString& cle, const QString& ref) {
    m_refs.insert(cle, ref);
    m_nouvelles.insert(cle, ref);
}

bool TRefsApprises::Enregistrer(const QString& fichier, QString* erreur) const {
    if (m_nouvelles.isEmpty()) return true;
    QJsonObject racine;
    if (QFile::exists(fichier)) {
        QFile f(fichier);
        QJsonParseError e{};
        QJsonDocument d;
        if (f.open(QIODevice::ReadOnly)) d = QJsonDocument::fromJson(f.readAll(), &e);
        f.close();
        if (e.error != QJsonParseError::NoError || !d.isObject()) {
            QFile::remove(fichier + QStringLiteral(".bak"));
            QFile::copy(fichier, fichier + QStringLiteral(".bak"));
        } else {
            racine = d.object();
        }
    }
    if (!racine.value(QLatin1String("_learned_headers")).isObject())
        racine.insert(QStringLiteral("_learned_headers"), QJsonObject());
    QJsonObject refs = racine.value(QLatin1String("_learned_refs")).toObject();
    for (auto it = m_nouvelles.cbegin(); it != m_nouvelles.cend(); ++it)
        refs.insert(it.key(), it.value());
    racine.insert(QStringLiteral("_learned_refs"), refs);
    QDir().mkpath(QFileInfo(fichier).absolutePath());
    QSaveFile s(fichier);
    if (!s.open(QIODevice::WriteOnly)) {
        if (erreur) *erreur = s.errorString();
        return false;
    }
    s.write(QJsonDocument(racine).toJson(QJsonDocument::Indented));
    if (!s.commit()) {
        if (erreur) *erreur = s.errorString();
        return false;
    }
    return true;
}

bool LireLignesIA(const QString& texte, bool lots, const QString& modele, TRefsApprises& refs,
                  const RefsExistantes& existantes, TAnalyseIA& out, QString& erreur) {
    QString t = texte.trimmed();
    if (t.startsWith(QLatin1String("```json"))) t.remove(0, 7);
    if (t.startsWith(QLatin1String("```"))) t.remove(0, 3);
    if (t.endsWith(QLatin1String("```"))) t.chop(3);
    t = t.trimmed();
    QJsonParseError e{};
    const QJsonDocument d = QJsonDocument::fromJson(t.toUtf8(), &e);
    if (e.error != QJsonParseError::NoError || !d.isObject()) {
        erreur = QStringLiteral("Reponse AI invalide (pas un objet JSON).");
        return false;
    }
    const QJsonObject o = d.object();
    out = {};
    int apprises = 0;
    QList<int> inventees; // lines whose reference was made up here
    QList<int> faites;
    for (const QJsonValue& v : o.value(QLatin1String("lines")).toArray()) {
        if (!v.isObject()) continue;
        TFactureLigne x = ligneIA(v.toObject(), lots);
        if (x.Ref.trimmed().isEmpty()) {
            const QString cle = CleApprise(x.Designation) + QLatin1Char('|') + CleApprise(x.Marque);
            const QString connue = refs.Ref(cle);
            if (!connue.isEmpty()) {
                x.Ref = connue;
                ++apprises;
            } else {
                x.Ref = refAuHasard();
                inventees << int(out.lignes.size());
                faites << int(out.lignes.size());
            }
        }
        out.lignes << x;
    }
    // A made-up reference never names an existing article nor another line of the answer.
    for (int tour = 0; tour < 20 && !inventees.isEmpty(); ++tour) {
        QSet<QString> prises;
        QStringList candidates;
        for (int i = 0; i < out.lignes.size(); ++i)
            if (!inventees.contains(i)) prises.insert(out.lignes[i].Ref.toUpper());
        for (int i : inventees)
            candidates << out.lignes[i].Ref;
        const QSet<QString> deja = existantes ? existantes(candidates) : QSet<QString>();
        QList<int> encore;
        for (int i : inventees) {
            const QString r = out.lignes[i].Ref.toUpper();
            if (deja.contains(r) || prises.contains(r)) {
                out.lignes[i].Ref = refAuHasard();
                encore << i;
            } else {
                prises.insert(r);
            }
        }
        inventees = encore;
    }
    // The pair remembered is the last line's, so the next analysis gives that article the same reference.
    for (int i : std::as_const(faites)) {
        const TFactureLigne& x = out.lignes[i];
        if (x.Designation.trimmed().isEmpty() && x.Marque.trimmed().isEmpty()) continue;
        refs.Retenir(CleApprise(x.Designation) + QLatin1Char('|') + CleApprise(x.Marque), x.Ref);
    }
    out.avertissements = avertissementsIA(out, lots, modele, apprises);
    out.avertissements << textes(o.value(QLatin1String("warnings")));
    return true;
}

} // namespace korvel::documents
