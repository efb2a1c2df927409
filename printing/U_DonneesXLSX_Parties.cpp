// The XML parts of the workbook, built in memory and written once.
#include "platform/core/Money.h"
#include "printing/U_DonneesXLSX.h"
#include <QDateTime>
#include <QFileInfo>
#include <cmath>

namespace korvel::printing::xlsx {

namespace {

const QString Entete = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
const QString NsMain = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString NsRel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString NsPkgRel = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
constexpr int Emu = 9525; // per pixel at 96 dpi

QString num(qint64 v) {
    return QString::number(v);
}

// Excel refuses these in sheet names, and a name must not be empty.
QString nomFeuille(const QString& titre) {
    QString n = titre.left(31);
    if (n.size() == 31 && n.at(30).isHighSurrogate()) n.chop(1);
    for (QChar& c : n)
        if (QStringLiteral(":\\/?*[]").contains(c)) c = QLatin1Char('_');
    if (n.trimmed().isEmpty()) n = QStringLiteral("Feuil1");
    return n;
}

} // namespace

QString Lettres_Colonne(int index) {
    QString s;
    int k = index + 1;
    while (k > 0) {
        s.prepend(QChar(u'A' + (k - 1) % 26));
        k = (k - 1) / 26;
    }
    return s;
}

QString Echapper(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        switch (u) {
        case u'"':
            out += QStringLiteral("&quot;");
            continue;
        case u'&':
            out += QStringLiteral("&amp;");
            continue;
        case u'\'':
            out += QStringLiteral("&apos;");
            continue;
        case u'<':
            out += QStringLiteral("&lt;");
            continue;
        case u'>':
            out += QStringLiteral("&gt;");
            continue;
        case u'\t':
        case u'\n':
        case u'\r':
            out += c;
            continue;
        default:
            break;
        }
        if (u < 32 || u == 0xFFFE || u == 0xFFFF) {
            out += QLatin1Char(' ');
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (c.isSurrogate()) {
            out += QLatin1Char(' '); // a lone half of a pair is no XML character
        } else {
            out += c;
        }
    }
    return out;
}

int Style_Cellule(const TColonneXLSX& colonne, bool numerique) {
    int p = 0;
    switch (colonne.Alignement) {
    case TAlignementXLSX::alGauche:
        p = 0;
        break;
    case TAlignementXLSX::alCentre:
        p = 1;
        break;
    case TAlignementXLSX::alDroite:
        p = 2;
        break;
    case TAlignementXLSX::alDefaut:
        p = numerique ? 2 : 0;
        break;
    }
    if (!numerique) return p + 2;
    switch (colonne.Format) {
    case TFormatXLSX::fnEntier:
        return p + 8;
    case TFormatXLSX::fnDate:
        return p + 11;
    case TFormatXLSX::fnDateHeure:
        return p + 14;
    case TFormatXLSX::fnBooleen:
        return p + 2;
    case TFormatXLSX::fnDecimal:
        break;
    }
    return p + 5;
}

QString Reel(double v) {
    if (!std::isfinite(v)) return {};
    if (v == 0) return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

QString Nombre(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    if (v.metaType() == QMetaType::fromType<Money>()) {
        const qint64 raw = v.value<Money>().raw();
        const quint64 a = raw < 0 ? quint64(-(raw + 1)) + 1 : quint64(raw);
        QString s = QString::number(a / Money::Scale);
        QString frac = QStringLiteral("%1").arg(a % Money::Scale, 4, 10, QLatin1Char('0'));
        while (frac.endsWith(QLatin1Char('0')))
            frac.chop(1);
        if (!frac.isEmpty()) s += QLatin1Char('.') + frac;
        return raw < 0 ? QLatin1Char('-') + s : s;
    }
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        const QString t = v.value<Decimal>().text.trimmed();
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok && std::isfinite(d) ? t : QString(); // the server's NaN and Infinity have no cell value
    }
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate: {
        // Serial day of the 1900 date system as Excel counts it from 1900-03-01 on.
        const QDate d = v.toDate();
        return d.isValid() ? num(QDate(1899, 12, 30).daysTo(d)) : QString();
    }
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        if (!t.isValid()) return {};
        const double jour = double(QDate(1899, 12, 30).daysTo(t.date()));
        return Reel(jour + t.time().msecsSinceStartOfDay() / 86400000.0);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return Reel(v.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
        return num(v.toLongLong());
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return QString::number(v.toULongLong());
    default:
        break;
    }
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    return ok ? Reel(d) : QString();
}

Placement Placer_Image(int w, int h, int largeur, int hauteur) {
    Placement p;
    double e = std::min(double(hauteur - 4) / h, double(largeur - 4) / w);
    if (e > 1) e = 1;
    // Ties go to the even neighbour (the default rounding mode).
    p.w = std::max(1, int(std::nearbyint(w * e)));
    p.h = std::max(1, int(std::nearbyint(h * e)));
    p.x = std::max(0, (largeur - 4 - p.w) / 2 + 2);
    p.y = std::max(0, (hauteur - 4 - p.h) / 2 + 2);
    return p;
}

QString Nom_Image(const TImageExportee& image, int numero) {
    return QStringLiteral("image%1.%2").arg(numero).arg(image.Extension);
}

QByteArray Partie_Types(bool images) {
    QString s = Entete;
    s += QStringLiteral(
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" "
        "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>"
        "<Default Extension=\"png\" ContentType=\"image/png\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>");
    if (images)
        s += QStringLiteral("<Override PartName=\"/xl/drawings/drawing1.xml\" "
                            "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>");
    s += QStringLiteral("</Types>");
    return s.toUtf8();
}

QByteArray Partie_Rels() {
    return (Entete +
            QStringLiteral("<Relationships xmlns=\"%1\">"
                           "<Relationship Id=\"rId1\" Type=\"%2/officeDocument\" Target=\"xl/workbook.xml\"/>"
                           "</Relationships>")
                .arg(NsPkgRel, NsRel))
        .toUtf8();
}

QByteArray Partie_Classeur(const QString& titre) {
    return (Entete + QStringLiteral("<workbook xmlns=\"%1\" xmlns:r=\"%2\"><sheets>"
                                    "<sheet name=\"%3\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>")
                         .arg(NsMain, NsRel, Echapper(nomFeuille(titre))))
        .toUtf8();
}

QByteArray Partie_Classeur_Rels() {
    return (Entete + QStringLiteral(
                         "<Relationships xmlns=\"%1\">"
                         "<Relationship Id=\"rId1\" Type=\"%2/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                         "<Relationship Id=\"rId2\" Type=\"%2/styles\" Target=\"styles.xml\"/>"
                         "</Relationships>")
                         .arg(NsPkgRel, NsRel))
        .toUtf8();
}

QByteArray Partie_Styles() {
    QString s = Entete;
    s += QStringLiteral("<styleSheet xmlns=\"%1\">").arg(NsMain);
    s += QStringLiteral("<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
                        "<numFmt numFmtId=\"165\" formatCode=\"dd/mm/yyyy hh:mm:ss\"/></numFmts>");
    s += QStringLiteral("<fonts count=\"2\">"
                        "<font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
                        "<font><b/><sz val=\"11\"/><color rgb=\"FFFFFFFF\"/><name val=\"Calibri\"/></font>"
                        "</fonts>");
    s += QStringLiteral("<fills count=\"3\">"
                        "<fill><patternFill patternType=\"none\"/></fill>"
                        "<fill><patternFill patternType=\"gray125\"/></fill>"
                        "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF44546A\"/>"
                        "<bgColor indexed=\"64\"/></patternFill></fill>"
                        "</fills>");
    const QString thin = QStringLiteral("style=\"thin\"><color rgb=\"FFB0B0B0\"/>");
    s += QStringLiteral(
             "<borders count=\"2\">"
             "<border><left/><right/><top/><bottom/><diagonal/></border>"
             "<border><left %1</left><right %1</right><top %1</top><bottom %1</bottom><diagonal/></border>"
             "</borders>")
             .arg(thin);
    s += QStringLiteral(
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "</cellStyleXfs>");
    s += QStringLiteral(
        "<cellXfs count=\"17\">"
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"2\" borderId=\"1\" xfId=\"0\" applyFont=\"1\" "
        "applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\">"
        "<alignment horizontal=\"center\" vertical=\"center\" wrapText=\"1\"/></xf>");
    const char* const cotes[] = {"left", "center", "right"};
    for (const char* h : cotes)
        s += QStringLiteral(
                 "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"1\" xfId=\"0\" applyBorder=\"1\" "
                 "applyAlignment=\"1\"><alignment horizontal=\"%1\" vertical=\"center\" wrapText=\"1\"/>"
                 "</xf>")
                 .arg(QLatin1String(h));
    for (int fmt : {4, 3, 164, 165})
        for (const char* h : cotes)
            s += QStringLiteral("<xf numFmtId=\"%1\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                                "applyNumberFormat=\"1\" applyAlignment=\"1\">"
                                "<alignment horizontal=\"%2\" vertical=\"center\"/></xf>")
                     .arg(fmt)
                     .arg(QLatin1String(h));
    s += QStringLiteral(
        "</cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>");
    return s.toUtf8();
}

QByteArray Partie_Feuille(const Contenu& c) {
    const TColonnesXLSX& cols = *c.colonnes;
    QString s;
    s.reserve(4096 + c.nbLignes * cols.size() * 48);
    s += Entete;
    s += QStringLiteral("<worksheet xmlns=\"%1\" xmlns:r=\"%2\">").arg(NsMain, NsRel);
    s += QStringLiteral("<sheetPr><outlinePr summaryBelow=\"1\" summaryRight=\"1\"/></sheetPr>");
    s += QStringLiteral("<cols>");
    for (int i = 0; i < cols.size(); ++i)
        s += QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"/>")
                 .arg(i + 1)
                 .arg(Reel(std::max(1.0, (cols[i].Largeur - 5) / 7.0)));
    s += QStringLiteral("</cols><sheetData>");
    s += QStringLiteral("<row r=\"1\" ht=\"%1\" customHeight=\"1\">").arg(Reel(28 * 0.75));
    for (int i = 0; i < cols.size(); ++i)
        s += QStringLiteral("<c r=\"%1\" s=\"1\" t=\"inlineStr\"><is><t>%2</t></is></c>")
                 .arg(Lettres_Colonne(i) + QLatin1Char('1'), Echapper(cols[i].Titre));
    s += QStringLiteral("</row>");

    QList<QString> lettres;
    QList<int> styles;
    for (int i = 0; i < cols.size(); ++i) {
        lettres.append(Lettres_Colonne(i));
        styles.append(Style_Cellule(cols[i], (*c.numerique)[i]));
    }
    const QString ht = Reel(c.hauteurLigne * 0.75);
    for (int n = 1; n <= c.nbLignes; ++n) {
        const int r = n + 1;
        const QString ref = QString::number(r);
        s += QStringLiteral("<row r=\"%1\" ht=\"%2\" customHeight=\"1\">").arg(ref, ht);
        const QStringList& ligne = (*c.textes)[n - 1];
        for (int i = 0; i < cols.size(); ++i) {
            const QString& t = ligne[i];
            const QString cell = lettres[i] + ref;
            const QString st = QString::number(styles[i]);
            if (t.isEmpty())
                s += QStringLiteral("<c r=\"%1\" s=\"%2\"/>").arg(cell, st);
            else if ((*c.numerique)[i] && cols[i].Format == TFormatXLSX::fnBooleen)
                s += QStringLiteral("<c r=\"%1\" s=\"%2\" t=\"b\"><v>%3</v></c>").arg(cell, st, t);
            else if ((*c.numerique)[i])
                s += QStringLiteral("<c r=\"%1\" s=\"%2\"><v>%3</v></c>").arg(cell, st, t);
            else
                s += QStringLiteral(
                         "<c r=\"%1\" s=\"%2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%3</t></is></c>")
                         .arg(cell, st, Echapper(t));
        }
        s += QStringLiteral("</row>");
    }
    s += QStringLiteral("</sheetData>");
    s += QStringLiteral("<autoFilter ref=\"A1:%1%2\"/>")
             .arg(Lettres_Colonne(int(cols.size()) - 1))
             .arg(c.nbLignes + 1);
    if (c.nbImages > 0) s += QStringLiteral("<drawing r:id=\"rId1\"/>");
    s += QStringLiteral("</worksheet>");
    return s.toUtf8();
}

QByteArray Partie_Feuille_Rels() {
    return (Entete + QStringLiteral(
                         "<Relationships xmlns=\"%1\">"
                         "<Relationship Id=\"rId1\" Type=\"%2/drawing\" Target=\"../drawings/drawing1.xml\"/>"
                         "</Relationships>")
                         .arg(NsPkgRel, NsRel))
        .toUtf8();
}

QByteArray Partie_Dessin(const Contenu& c) {
    QString s = Entete;
    // The pictures refer to their relationships through r:embed, so r is declared here too.
    s += QStringLiteral(
             "<xdr:wsDr xmlns:xdr=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\" "
             "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" xmlns:r=\"%1\">")
             .arg(NsRel);
    for (int j = 1; j <= c.nbImages; ++j) {
        const TImageExportee& im = (*c.images)[j - 1];
        const Placement p =
            Placer_Image(im.Largeur, im.Hauteur, (*c.colonnes)[im.Colonne].Largeur, c.hauteurLigne);
        s += QStringLiteral("<xdr:twoCellAnchor editAs=\"oneCell\">"
                            "<xdr:from><xdr:col>%1</xdr:col><xdr:colOff>%2</xdr:colOff>"
                            "<xdr:row>%3</xdr:row><xdr:rowOff>%4</xdr:rowOff></xdr:from>"
                            "<xdr:to><xdr:col>%1</xdr:col><xdr:colOff>%5</xdr:colOff>"
                            "<xdr:row>%3</xdr:row><xdr:rowOff>%6</xdr:rowOff></xdr:to>")
                 .arg(num(im.Colonne), num(qint64(p.x) * Emu), num(im.Ligne), num(qint64(p.y) * Emu),
                      num(qint64(p.x + p.w) * Emu), num(qint64(p.y + p.h) * Emu));
        s += QStringLiteral("<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"%1\" name=\"Photo %2\"/>"
                            "<xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>"
                            "<xdr:blipFill><a:blip r:embed=\"rId%2\"/><a:stretch><a:fillRect/></a:stretch>"
                            "</xdr:blipFill>"
                            "<xdr:spPr><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr>"
                            "</xdr:pic><xdr:clientData/></xdr:twoCellAnchor>")
                 .arg(j + 1)
                 .arg(j);
    }
    s += QStringLiteral("</xdr:wsDr>");
    return s.toUtf8();
}

QByteArray Partie_Dessin_Rels(const Contenu& c) {
    QString s = Entete;
    s += QStringLiteral("<Relationships xmlns=\"%1\">").arg(NsPkgRel);
    for (int j = 1; j <= c.nbImages; ++j)
        s += QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2/image\" Target=\"../media/%3\"/>")
                 .arg(j)
                 .arg(NsRel, Nom_Image((*c.images)[j - 1], j));
    s += QStringLiteral("</Relationships>");
    return s.toUtf8();
}

} // namespace korvel::printing::xlsx
