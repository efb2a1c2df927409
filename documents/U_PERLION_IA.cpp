#include "documents/U_PERLION_IA.h"
#include "platform/net/Http.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace korvel::documents {

namespace {

QByteArray asciiJson(const QJsonObject& o) {
    const QString t = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
    QByteArray out;
    out.reserve(t.size());
    for (const QChar c : t) {
        if (c.unicode() > 127 || c.unicode() < 32)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toLatin1();
        else
            out += char(c.unicode());
    }
    return out;
}

const char* const kInstruction =
    R"(You are extracting structured line-item data from a supplier invoice ("facture" / "bon de livraison"). Read the actual document content and return ONLY the JSON described below - no commentary, no markdown fences.

## Output schema
Return a JSON object: {"lines": [{"ref": "<article reference>", "designation": "<description>", "marque": "<brand, or empty>", "qte": <number>, "prix_achat": <number>, "ref_or": "<manufacturer/OEM ref, or empty>", "status": "<MERGED, CONFLICT, or empty>"}], "warnings": ["<any issue you worked around>"]}

## Column recognition
Headers are inconsistent, often French, sometimes English, sometimes typo'd or OCR-garbled. Recognize regardless of exact spelling/accents: ref = Ref, Reference, Code, Code Article, N Ref, Art, Part Number... ; designation = Designation, Libelle, Description, Nom... ; marque = Marque, Brand, Fabricant... ; qte = Qte, Quantite, Qty, Nombre... ; prix_achat = Prix, Prix Achat, PU, Prix Unitaire, P.U HT, Tarif... ; ref_or = Ref OR, Reference Origine, OE, OEM...

## Rows to EXCLUDE - never include these as line items
- The header row, and every REPEATED header row (multi-page invoices often reprint headers on every page - skip every occurrence).
- Running footers repeated on every page: invoice number + page fraction (e.g. "2026/00053 3/5"), "Page X/Y", date/time stamps.
- Totals/summary lines: Total, Sous-total, Montant Total, TVA, Net a payer, Timbre, TTC.
- Closing legal boilerplate: "Arrete(e) la presente facture a la somme de...", amount-in-words lines.

## Never drop a row just because ref is blank
A missing/unreadable ref (smudged scan, OCR gap) does NOT make a row noise. If a row has a real designation and/or a qte/prix_achat value, it IS a line item - include it with ref set to an empty string ("ref": ""), never drop it. Only exclude a row as noise when it carries NO line-item data at all: e.g. a stray banner line (a "Bon de Livraison: BL26/..." heading) that has no designation, no qte and no prix_achat - just incidental text with nothing to extract.

## Deduplication (ref is the identity key)
Group rows by ref, but skip this entirely for rows with an empty ref (each blank-ref row stays on its own - never merge or conflict-group rows just because they are both blank). If two+ rows share the SAME non-empty ref AND the same designation AND marque AND prix_achat: merge into one line, summing qte, and set status="MERGED". If two+ rows share the SAME non-empty ref but differ in designation/marque/prix_achat: they are different products that collided on the same reference - do NOT merge; keep both as separate lines, append "_" to every ref after the first (ref, ref_, ref__...), and set status="CONFLICT" on all of them. Every other line gets status="".

## Numbers
French formatting is common (comma decimal separator, space thousands separator, e.g. "1 250,75" = 1250.75). Normalize qte/prix_achat to plain numbers.

## Ambiguity
If you cannot confidently identify the ref or designation column at all, say so in "warnings" and still return your best-effort extraction for everything you ARE confident about.)";

const char* const kInstructionLots =
    R"(## Lot number and VAT rate of each line
Each object in "lines" also has "n_lot": "<lot / batch number, or empty>" and "taxe_tva": <VAT rate of the line in percent, e.g. 19 or 9; null when the document has none>. n_lot = Lot, N Lot, Num Lot, Numero de lot, Batch... ; taxe_tva = TVA, Taux TVA, VAT... taxe_tva is the rate, never the VAT amount: ignore "Montant TVA" and "Total TVA".
This overrides the deduplication rules: the identity key is ref + n_lot. The same ref on two different n_lot is two genuine lines: keep both, do NOT change the ref, status="".)";

} // namespace

QString ModeleIAParDefaut() {
    return QStringLiteral("gemini-3.1-flash-lite");
}

QString MimeDuFichier(const QString& chemin) {
    const QString e = QFileInfo(chemin).suffix().toLower();
    if (e == QLatin1String("pdf")) return QStringLiteral("application/pdf");
    if (e == QLatin1String("xlsx"))
        return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    if (e == QLatin1String("xlsm")) return QStringLiteral("application/vnd.ms-excel.sheet.macroEnabled.12");
    if (e == QLatin1String("xls")) return QStringLiteral("application/vnd.ms-excel");
    if (e == QLatin1String("jpeg") || e == QLatin1String("jpg")) return QStringLiteral("image/jpeg");
    if (e == QLatin1String("png")) return QStringLiteral("image/png");
    if (e == QLatin1String("bmp")) return QStringLiteral("image/bmp");
    return QStringLiteral("application/octet-stream");
}

QString InstructionIA(bool lots) {
    QString t = QString::fromUtf8(kInstruction);
    if (lots) t += QStringLiteral("\n\n") + QString::fromUtf8(kInstructionLots);
    return t;
}

QByteArray CorpsRequeteIA(const QByteArray& fichier, const QString& mime, bool lots) {
    QJsonObject texte{{QStringLiteral("text"), InstructionIA(lots)}};
    QJsonObject donnees{{QStringLiteral("mime_type"), mime},
                        {QStringLiteral("data"), QString::fromLatin1(fichier.toBase64())}};
    QJsonObject contenu{
        {QStringLiteral("parts"), QJsonArray{texte, QJsonObject{{QStringLiteral("inline_data"), donnees}}}}};
    QJsonObject corps{
        {QStringLiteral("contents"), QJsonArray{contenu}},
        {QStringLiteral("generationConfig"),
         QJsonObject{{QStringLiteral("response_mime_type"), QStringLiteral("application/json")}}}};
    return asciiJson(corps);
}

QString AdresseIA(const TServiceIA& s) {
    QString e = s.endpoint;
    while (e.endsWith(QLatin1Char('/')))
        e.chop(1);
    return e + QStringLiteral("/v1beta/models/") +
           (s.modele.trimmed().isEmpty() ? ModeleIAParDefaut() : s.modele.trimmed()) +
           QStringLiteral(":generateContent");
}

TEnvoiIA EnvoyerRequete(const QString& fichier, const TServiceIA& s, bool lots,
                        const std::atomic<bool>* cancel) {
    TEnvoiIA r;
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly)) {
        r.erreur = QStringLiteral("Lecture du fichier impossible : ") + f.errorString();
        return r;
    }
    if (f.size() > s.tailleMax) {
        r.erreur = QStringLiteral("Fichier trop volumineux pour l'analyse AI (%1 Mo, au plus %2 Mo).")
                       .arg(double(f.size()) / 1048576.0, 0, 'f', 1)
                       .arg(double(s.tailleMax) / 1048576.0, 0, 'f', 1);
        return r;
    }
    const QByteArray contenu = f.readAll();
    net::HttpRequest q;
    q.url = AdresseIA(s);
    q.method = "POST";
    q.headers = {{"Content-Type", "application/json"},
                 {"Accept", "application/json"},
                 {"x-goog-api-key", s.cle.toUtf8()}};
    q.body = CorpsRequeteIA(contenu, MimeDuFichier(fichier), lots);
    q.connectTimeoutMs = s.connectTimeoutMs;
    q.readTimeoutMs = s.readTimeoutMs;
    q.caFile = s.caFile;
    try {
        r.reponse = net::perform(q, cancel).body;
        r.ok = true;
    } catch (const net::HttpError& e) {
        QString m = e.message();
        if (!s.cle.isEmpty()) m.replace(s.cle, QStringLiteral("***"));
        if (e.status() > 0) {
            r.erreur = QStringLiteral("Erreur HTTP %1 : %2").arg(e.status()).arg(m);
        } else if (m.startsWith(QStringLiteral("Délai dépassé"))) {
            r.retry = true;
            r.erreur = m.contains(QLatin1String("too slow"), Qt::CaseInsensitive) ||
                               m.contains(QLatin1String("transferred"), Qt::CaseInsensitive)
                           ? QStringLiteral(
                                 "Delai d'attente depasse (le fichier est peut-etre volumineux ou complexe).")
                           : QStringLiteral("Delai de connexion depasse (verifiez la connexion internet).");
        } else {
            r.erreur = QStringLiteral("Erreur reseau : ") + m;
        }
    }
    return r;
}

TEnvoiIA AnalyserParIA(const QString& fichier, const TServiceIA& s, bool lots,
                       const std::atomic<bool>* cancel) {
    TEnvoiIA r = EnvoyerRequete(fichier, s, lots, cancel);
    r.essais = 1;
    if (!r.ok && r.retry && !(cancel && cancel->load())) {
        r = EnvoyerRequete(fichier, s, lots, cancel);
        r.essais = 2;
    }
    return r;
}

QString TexteReponseIA(const QByteArray& reponse, QString& erreur) {
    const QJsonDocument d = QJsonDocument::fromJson(reponse);
    if (!d.isObject()) {
        erreur = QStringLiteral("Réponse AI invalide (pas du JSON).");
        return {};
    }
    const QJsonObject c = d.object().value(QLatin1String("candidates")).toArray().at(0).toObject();
    QString texte;
    for (const QJsonValue& p :
         c.value(QLatin1String("content")).toObject().value(QLatin1String("parts")).toArray()) {
        const QString t = p.toObject().value(QLatin1String("text")).toString();
        if (!t.trimmed().isEmpty()) {
            texte = t;
            break;
        }
    }
    // A service that stopped before the end gives part of the lines: none are loaded.
    const QString fin = c.value(QLatin1String("finishReason")).toString();
    if (!fin.isEmpty() && fin != QLatin1String("STOP")) {
        erreur = QStringLiteral("Réponse AI incomplète : le service s'est arrêté avant la fin (%1). "
                                "Aucune ligne n'a été chargée ; réessayez avec un fichier plus court.")
                     .arg(fin);
        return {};
    }
    if (texte.trimmed().isEmpty()) erreur = QStringLiteral("AI n'a renvoyé aucun résultat exploitable.");
    return texte;
}

} // namespace korvel::documents
