#include "printing/U_LecteurXLSX.h"
#include "platform/zip/ZipErrors.h"
#include "platform/zip/ZipReader.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

namespace korvel::printing {

namespace {

class PartiesXLSX {
public:
    PartiesXLSX(const QString& fichier, qint64 max) : m_zip(fichier), m_max(max) {
        if (!m_zip.open(QIODevice::ReadOnly))
            throw ELectureXLSX(QStringLiteral("Classeur illisible : ") + m_zip.errorString());
        try {
            for (const zip::TEntree& e : zip::ZipReadEntries(m_zip))
                m_entrees.insert(e.Nom, e);
        } catch (const std::exception&) {
            throw ELectureXLSX(QStringLiteral("Classeur illisible : ce n'est pas un fichier .xlsx."));
        }
    }
    bool contient(const QString& nom) const { return m_entrees.contains(nom); }
    QByteArray lire(const QString& nom) {
        const auto it = m_entrees.constFind(nom);
        if (it == m_entrees.cend()) return {};
        if (qint64(it->TailleU) > m_max)
            throw ELectureXLSX(
                QStringLiteral("Classeur refusé : la partie %1 est trop volumineuse.").arg(nom));
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        try {
            zip::ZipExtractEntry(m_zip, *it, QString(), &b);
        } catch (const std::exception&) {
            throw ELectureXLSX(QStringLiteral("Classeur illisible : la partie %1 est abîmée.").arg(nom));
        }
        return out;
    }

private:
    QFile m_zip;
    qint64 m_max;
    QHash<QString, zip::TEntree> m_entrees;
};

// The text of an <si> or <is>: its <t>, or its runs' <t> joined; phonetic runs left out.
QString texteRiche(QXmlStreamReader& x, const QString& fin) {
    QString t;
    int phonetique = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == QLatin1String("rPh"))
                ++phonetique;
            else if (x.name() == QLatin1String("t") && phonetique == 0)
                t += x.readElementText();
        } else if (x.isEndElement()) {
            if (x.name() == QLatin1String("rPh"))
                --phonetique;
            else if (x.name() == fin)
                break;
        }
    }
    return t;
}

QStringList chainesPartagees(const QByteArray& xml) {
    QStringList l;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QLatin1String("si")) l << texteRiche(x, QStringLiteral("si"));
    }
    return l;
}

// The first sheet's part: from the workbook and its relations, else sheet1.
QString premiereFeuille(PartiesXLSX& p) {
    QString rid;
    QXmlStreamReader w(p.lire(QStringLiteral("xl/workbook.xml")));
    while (!w.atEnd() && rid.isEmpty()) {
        w.readNext();
        if (w.isStartElement() && w.name() == QLatin1String("sheet"))
            for (const QXmlStreamAttribute& a : w.attributes())
                if (a.name() == QLatin1String("id")) rid = a.value().toString();
    }
    QXmlStreamReader r(p.lire(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!r.atEnd() && !rid.isEmpty()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship") &&
            r.attributes().value(QLatin1String("Id")) == rid) {
            QString cible = r.attributes().value(QLatin1String("Target")).toString();
            cible = cible.startsWith(QLatin1Char('/')) ? cible.mid(1) : QStringLiteral("xl/") + cible;
            if (p.contient(cible)) return cible;
        }
    }
    return QStringLiteral("xl/worksheets/sheet1.xml");
}

void poser(TFeuilleXLSX& f, int ligne, int colonne, const QString& v) {
    if (ligne < 1 || colonne < 1 || colonne > 16384 || ligne > 1048576) return;
    while (f.Lignes.size() < ligne)
        f.Lignes.append(QStringList());
    QStringList& l = f.Lignes[ligne - 1];
    while (l.size() < colonne)
        l.append(QString());
    l[colonne - 1] = v;
    if (!v.isEmpty()) {
        f.NbLignes = std::max(f.NbLignes, ligne);
        f.NbColonnes = std::max(f.NbColonnes, colonne);
    }
}

} // namespace

QString TFeuilleXLSX::Texte(int ligne, int colonne) const {
    if (ligne < 1 || ligne > Lignes.size()) return {};
    return Lignes[ligne - 1].value(colonne - 1);
}

bool xlsx::Adresse(const QString& ref, int& colonne, int& ligne) {
    int i = 0;
    colonne = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        colonne = colonne * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        ++i;
    }
    bool ok = false;
    ligne = ref.mid(i).toInt(&ok);
    return i > 0 && ok && ligne > 0;
}

TFeuilleXLSX Lire_XLSX(const QString& fichier, qint64 partieMax) {
    PartiesXLSX p(fichier, partieMax);
    const QString feuille = premiereFeuille(p);
    if (!p.contient(feuille)) throw ELectureXLSX(QStringLiteral("Classeur sans feuille."));
    const QStringList partagees = chainesPartagees(p.lire(QStringLiteral("xl/sharedStrings.xml")));
    TFeuilleXLSX f;
    QXmlStreamReader x(p.lire(feuille));
    int ligne = 0, colonne = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == QLatin1String("row")) {
            const int r = x.attributes().value(QLatin1String("r")).toInt();
            ligne = r > 0 ? r : ligne + 1;
            colonne = 0;
        } else if (x.name() == QLatin1String("c")) {
            const QString ref = x.attributes().value(QLatin1String("r")).toString();
            const QString type = x.attributes().value(QLatin1String("t")).toString();
            int c = 0, r = 0;
            if (xlsx::Adresse(ref, c, r)) {
                colonne = c;
                ligne = r;
            } else {
                ++colonne;
            }
            QString valeur;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement() && x.name() == QLatin1String("c")) break;
                if (!x.isStartElement()) continue;
                if (x.name() == QLatin1String("v"))
                    valeur = x.readElementText();
                else if (x.name() == QLatin1String("is"))
                    valeur = texteRiche(x, QStringLiteral("is"));
            }
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int i = valeur.toInt(&ok);
                valeur = ok ? partagees.value(i) : QString();
            } else if (type == QLatin1String("b")) {
                valeur = valeur == QLatin1String("1") ? QStringLiteral("VRAI") : QStringLiteral("FAUX");
            }
            poser(f, ligne, colonne, valeur);
        }
    }
    if (x.hasError()) throw ELectureXLSX(QStringLiteral("Classeur illisible : ") + x.errorString());
    return f;
}

} // namespace korvel::printing
