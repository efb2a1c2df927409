#pragma once
// Invoices passed from one shop to another as QR codes: the seller's document becomes
// one compact text, cut into chunks, one chunk per code; the buyer's reading gathers
// the chunks of one document and, once all are there, puts its lines into the open
// purchase invoice, creating the articles the buyer does not know yet.
#include "platform/core/Money.h"
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

class QImage;

namespace korvel::db {
class Connection;
}

namespace korvel::documents {

class TF_Operation;

// A code or a set of codes refused before anything is written, with the user's message.
class EQrRefus : public std::runtime_error {
public:
    explicit EQrRefus(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

inline constexpr int kQrTailleChunk = 700;
inline const QString kQrPrefixe = QStringLiteral("KVQ1:");
// What one document's text may inflate to: far above any real invoice, far below what
// a crafted code could make the reader hold.
inline constexpr qsizetype kQrTailleMax = 4 * 1024 * 1024;

// The chunks of one document being gathered: "id", "total", "p1", "p2", ...
using TQrParts = QMap<QString, QString>;

QString QrCleanField(const QString& Text);
QString QrCurrToText(Money Value);
Money QrTextToCurr(const QString& Text);
QString QrPackPayload(const QString& Text);
// Throws EQrRefus for a payload that is not Base64, not one zlib stream, inflates past
// kQrTailleMax or is not UTF-8.
QString QrUnpackPayload(const QString& Payload);
// The document id of a payload: eight upper-case hexadecimal digits.
QString QrHash(const QString& Payload);
// The QR texts of a payload, in chunk order.
QStringList QrChunkTexts(const QString& Payload);
// The document text of a sale: header and line records.
QString QrDocumentText(db::Connection& c, const QString& F_C, const QString& Op, int Num);
QStringList QrBuildTexts(db::Connection& c, const QString& F_C, const QString& Op, int Num);

// All codes of a picture whose text begins with the prefix, sorted, without duplicates.
QStringList QrDecodeImage(const QImage& Graphic);
// The codes found at one of those scales (1: the picture as it is).
QStringList QrDecodeImageAt(const QImage& Graphic, double scale);
// A photo file read and decoded; false when the file gives no picture.
bool QrDecodeFile(const QString& path, QStringList& texts);

bool QrCollectParts(TQrParts& Parts, const QString& Text);
bool QrPartsComplete(const TQrParts& Parts);
int QrPartsPresent(const TQrParts& Parts);
// The joined payload of a complete document whose id matches its chunks; EQrRefus otherwise.
QString QrJoinParts(const TQrParts& Parts);

// One received line, as the seller wrote it.
struct TQrLigneRecue {
    QString Ref, Designation, N_Lot, Peremp, Code_Barre, Marque, Unite1;
    Money Qte, Prix, Taxe_tva;
};
struct TQrDocument {
    bool aEntete = false;
    QString Num_Fact;
    std::vector<TQrLigneRecue> lignes;
};
// Records split at LF and fields at TAB; a record of another shape is skipped.
TQrDocument QrLireDocument(const QString& text);

// Writes a received document into purchase invoice (F_C, Op, Num) in one transaction:
// the new articles, the invoice number when it has none and the lines. Returns the
// number of line records applied. `statements`, when given, counts what ran.
int QrAppliquerAchat(db::Connection& c, const QString& F_C, const QString& Op, int Num,
                     const TQrDocument& doc, bool modeLots, int* statements = nullptr);

// The purchase invoice open in Form takes the complete document of Parts.
int QrApplyToPurchase(TF_Operation* Form, const TQrParts& Parts);

} // namespace korvel::documents
