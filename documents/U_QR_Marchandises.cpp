#include "documents/U_QR_Marchandises.h"

#include "platform/db/Connection.h"
#include "platform/db/Result.h"
#include <QRegularExpression>
#include <QStringDecoder>
#include <zlib.h>

namespace korvel::documents {

namespace {

const QString kMessageEndommage =
    QStringLiteral("Code QR endommagé : reprenez la photo des codes de cette facture.");

QString qrTexteChamp(const QVariant& v) {
    return v.isNull() ? QString() : QrCleanField(v.toString());
}

} // namespace

QString QrCleanField(const QString& Text) {
    QString s = Text;
    for (QChar& ch : s)
        if (ch == QLatin1Char('\t') || ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))
            ch = QLatin1Char(' ');
    return s;
}

QString QrCurrToText(Money Value) {
    return Value.toPlainString();
}

Money QrTextToCurr(const QString& Text) {
    static const QRegularExpression invariant(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    const QString t = Text.trimmed();
    if (!invariant.match(t).hasMatch()) return {};
    return Money::tryParse(t).value_or(Money{});
}

QString QrPackPayload(const QString& Text) {
    const QByteArray utf8 = Text.toUtf8();
    uLongf size = compressBound(uLong(utf8.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(utf8.constData()), uLong(utf8.size()), 9) != Z_OK)
        throw std::runtime_error("compression impossible");
    out.truncate(qsizetype(size));
    return QString::fromLatin1(out.toBase64());
}

QString QrUnpackPayload(const QString& Payload) {
    const auto decoded =
        QByteArray::fromBase64Encoding(Payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) throw EQrRefus(kMessageEndommage);
    const QByteArray& in = decoded.decoded;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) throw EQrRefus(kMessageEndommage);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    QByteArray out;
    char buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, qsizetype(sizeof buf - z.avail_out));
        if (out.size() > kQrTailleMax) {
            inflateEnd(&z);
            throw EQrRefus(QStringLiteral("Code QR refusé : la facture qu'il annonce dépasse %1 Mo.")
                               .arg(kQrTailleMax / (1024 * 1024)));
        }
        if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    const bool fini = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!fini) throw EQrRefus(kMessageEndommage);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(out);
    if (utf8.hasError()) throw EQrRefus(kMessageEndommage);
    return text;
}

QString QrHash(const QString& Payload) {
    quint32 h = 0;
    for (const QChar ch : Payload)
        h = ((h << 5) | (h >> 27)) ^ quint32(ch.unicode());
    return QStringLiteral("%1").arg(h, 8, 16, QLatin1Char('0')).toUpper();
}

QStringList QrChunkTexts(const QString& Payload) {
    QStringList out;
    if (Payload.isEmpty()) return out;
    const qsizetype count = (Payload.size() + kQrTailleChunk - 1) / kQrTailleChunk;
    const QString id = QrHash(Payload);
    for (qsizetype i = 0; i < count; ++i)
        out << QStringLiteral("%1%2/%3:%4:%5")
                   .arg(kQrPrefixe)
                   .arg(i + 1)
                   .arg(count)
                   .arg(id, Payload.mid(i * kQrTailleChunk, kQrTailleChunk));
    return out;
}

QString QrDocumentText(db::Connection& c, const QString& F_C, const QString& Op, int Num) {
    const db::Params key{{"F", F_C}, {"O", Op}, {"N", Num}};
    const db::Result h =
        c.exec(QStringLiteral("SELECT o.Num_Fact, to_char(o.Date_Op, 'YYYY-MM-DD'), "
                              "(SELECT s.societe FROM F_Societe_Parametres() s) "
                              "FROM Operation AS o WHERE o.F_C = :F AND o.Op = :O AND o.Num = :N"),
               key);
    if (h.rowCount() == 0) return {};
    const db::Result l = c.exec(
        QStringLiteral(
            "SELECT l.Ref, a.Designation, l.Qte, l.Prix_Vente, l.N_Lot, to_char(l.Peremp, 'YYYY-MM-DD'), "
            "l.Taxe_tva, a.Code_Barre, a.Marque, a.Unite1 FROM Operation_Lig AS l "
            "LEFT JOIN Article AS a ON a.Ref = l.Ref "
            "WHERE l.F_C = :F AND l.Op = :O AND l.Num = :N AND l.Qte > 0 ORDER BY l.Ref"),
        key);
    if (l.rowCount() == 0) return {};
    QStringList records;
    records << QStringList{QStringLiteral("H"), qrTexteChamp(h.value(0, 0)), h.value(0, 1).toString(),
                           qrTexteChamp(h.value(0, 2))}
                   .join(QLatin1Char('\t'));
    for (int r = 0; r < l.rowCount(); ++r) {
        const auto nombre = [&](int col) { return QrCurrToText(Money::fromVariant(l.value(r, col))); };
        records << QStringList{QStringLiteral("L"),
                               qrTexteChamp(l.value(r, 0)),
                               qrTexteChamp(l.value(r, 1)),
                               nombre(2),
                               nombre(3),
                               qrTexteChamp(l.value(r, 4)),
                               l.value(r, 5).toString(),
                               nombre(6),
                               qrTexteChamp(l.value(r, 7)),
                               qrTexteChamp(l.value(r, 8)),
                               qrTexteChamp(l.value(r, 9))}
                       .join(QLatin1Char('\t'));
    }
    return records.join(QLatin1Char('\n'));
}

QStringList QrBuildTexts(db::Connection& c, const QString& F_C, const QString& Op, int Num) {
    const QString text = QrDocumentText(c, F_C, Op, Num);
    if (text.isEmpty()) return {};
    return QrChunkTexts(QrPackPayload(text));
}

bool QrCollectParts(TQrParts& Parts, const QString& Text) {
    static const QRegularExpression code(
        QStringLiteral("KVQ1:(\\d+)/(\\d+):([0-9A-F]{8}):([A-Za-z0-9+/=]+)"));
    for (auto it = code.globalMatch(Text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!Parts.isEmpty() && Parts.value(QStringLiteral("id")) != m.captured(3)) Parts.clear();
        Parts[QStringLiteral("id")] = m.captured(3);
        Parts[QStringLiteral("total")] = m.captured(2);
        Parts[QStringLiteral("p") + QString::number(m.captured(1).toInt())] = m.captured(4);
    }
    return QrPartsComplete(Parts);
}

bool QrPartsComplete(const TQrParts& Parts) {
    const int total = Parts.value(QStringLiteral("total")).toInt();
    if (total <= 0) return false;
    for (int i = 1; i <= total; ++i)
        if (Parts.value(QStringLiteral("p") + QString::number(i)).isEmpty()) return false;
    return true;
}

int QrPartsPresent(const TQrParts& Parts) {
    const int total = Parts.value(QStringLiteral("total")).toInt();
    int n = 0;
    for (int i = 1; i <= total; ++i)
        if (!Parts.value(QStringLiteral("p") + QString::number(i)).isEmpty()) ++n;
    return n;
}

QString QrJoinParts(const TQrParts& Parts) {
    if (!QrPartsComplete(Parts))
        throw EQrRefus(QStringLiteral("Codes QR incomplets : ajoutez la photo des autres."));
    const int total = Parts.value(QStringLiteral("total")).toInt();
    QString payload;
    for (int i = 1; i <= total; ++i) {
        const QString chunk = Parts.value(QStringLiteral("p") + QString::number(i));
        // Every chunk but the last is full: a shorter one was cut or made up.
        if (i < total && chunk.size() != kQrTailleChunk) throw EQrRefus(kMessageEndommage);
        payload += chunk;
    }
    if (payload.size() > kQrTailleMax || QrHash(payload) != Parts.value(QStringLiteral("id")))
        throw EQrRefus(QStringLiteral("Les codes QR lus ne forment pas la facture qu'ils annoncent : "
                                      "code endommagé ou modifié, rien n'a été saisi."));
    return payload;
}

TQrDocument QrLireDocument(const QString& text) {
    TQrDocument doc;
    for (const QString& record : text.split(QLatin1Char('\n'))) {
        const QStringList f = record.split(QLatin1Char('\t'));
        if (f.size() >= 4 && f[0] == QLatin1String("H")) {
            doc.aEntete = true;
            doc.Num_Fact = f[1];
        } else if (f.size() >= 11 && f[0] == QLatin1String("L")) {
            TQrLigneRecue l;
            l.Ref = f[1];
            l.Designation = f[2];
            l.Qte = QrTextToCurr(f[3]);
            l.Prix = QrTextToCurr(f[4]);
            l.N_Lot = f[5];
            l.Peremp = f[6];
            l.Taxe_tva = QrTextToCurr(f[7]);
            l.Code_Barre = f[8];
            l.Marque = f[9];
            l.Unite1 = f[10];
            doc.lignes.push_back(l);
        }
    }
    return doc;
}

} // namespace korvel::documents
