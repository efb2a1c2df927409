#include "documents/DocKind.h"

namespace korvel::documents {

const std::array<QString, OpModeCount> OpModeCodes = {
    QStringLiteral("CF"), QStringLiteral("CA"), QStringLiteral("CC"), QStringLiteral("CP"),
    QStringLiteral("FF"), QStringLiteral("FA"), QStringLiteral("FC")};

const std::array<QString, OpModeCount> OpModeFormNames = {
    QStringLiteral("F_Client_F"),     QStringLiteral("F_Client_A"),      QStringLiteral("F_Client_C"),
    QStringLiteral("F_Client_P"),     QStringLiteral("F_Fournisseur_F"), QStringLiteral("F_Fournisseur_A"),
    QStringLiteral("F_Fournisseur_C")};

const std::array<QString, OpModeCount> OpModeTabCaptions = {
    QStringLiteral("Vente Facture N° "),       QStringLiteral("Avoir Client N° "),
    QStringLiteral("Commande Client N° "),     QStringLiteral("Proforma Client N° "),
    QStringLiteral("Achat Facture N° "),       QStringLiteral("Avoir Fournisseur N° "),
    QStringLiteral("Commande Fournisseur N° ")};

const std::array<QString, OpModeCount> OpModeTitles = {
    QStringLiteral("Facture Client"),      QStringLiteral("Avoir Client"),
    QStringLiteral("Commande Client"),     QStringLiteral("Proforma Client"),
    QStringLiteral("Facture Fournisseur"), QStringLiteral("Avoir Fournisseur"),
    QStringLiteral("Commande Fournisseur")};

EOpModeInconnu::EOpModeInconnu(const QString& code)
    : std::runtime_error((QStringLiteral("F_Operation: mode inconnu ") + code).toStdString()),
      m_message(QStringLiteral("F_Operation: mode inconnu ") + code) {}

TOpMode ModeOf(const QString& AF_C, const QString& AOp) {
    const QString code = AF_C + AOp;
    for (TOpMode m : AllOpModes)
        if (OpModeCodes[m].compare(code, Qt::CaseInsensitive) == 0) return m;
    throw EOpModeInconnu(code);
}

QString TabCaption(TOpMode mode, int ANum) {
    return OpModeTabCaptions[mode] + QString::number(ANum);
}

QString TabCaption(const QString& AF_C, const QString& AOp, int ANum) {
    return TabCaption(ModeOf(AF_C, AOp), ANum);
}

TOpMode ModeFromCaption(const QString& caption) {
    for (TOpMode m : AllOpModes)
        if (caption.startsWith(OpModeTabCaptions[m].trimmed(), Qt::CaseInsensitive)) return m;
    return omCF;
}

int NumFromCaption(TOpMode mode, const QString& caption) {
    const QString prefix = OpModeTabCaptions[mode];
    QString rest = caption.startsWith(prefix, Qt::CaseInsensitive) ? caption.mid(prefix.size())
                   : caption.startsWith(prefix.trimmed(), Qt::CaseInsensitive)
                       ? caption.mid(prefix.trimmed().size())
                       : QString();
    bool ok = false;
    const int n = rest.left(50).trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString TranslationSection(TOpMode mode) {
    return QStringLiteral("T") + OpModeFormNames[mode];
}

QString F_COf(TOpMode mode) {
    return OpModeCodes[mode].left(1);
}

QString OpOf(TOpMode mode) {
    return OpModeCodes[mode].mid(1, 1);
}

bool IsClientKind(TOpMode m) {
    return m == omCF || m == omCA || m == omCC || m == omCP;
}
bool IsSupplierKind(TOpMode m) {
    return !IsClientKind(m);
}
bool IsReturnKind(TOpMode m) {
    return m == omCA || m == omFA;
}
bool IsMergeKind(TOpMode m) {
    return m == omCF || m == omCC;
}
bool IsPurchaseEntryKind(TOpMode m) {
    return m == omFF || m == omFC;
}
bool HasLotGrid(TOpMode m) {
    return !IsReturnKind(m);
}
bool HasPaymentPanel(TOpMode m) {
    return m == omCF || m == omCA || m == omFF || m == omFA;
}
bool HasBalances(TOpMode m) {
    return HasPaymentPanel(m);
}

} // namespace korvel::documents
