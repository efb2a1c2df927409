#include "documents/DocumentSession_Verification.h"
#include "platform/core/Abort.h"
#include "platform/db/DbError.h"

namespace korvel::documents {

namespace {

bool memeValeur(const QVariant& a, const QVariant& b) {
    if (a.isNull() != b.isNull()) return false;
    if (a.isNull()) return true;
    if (a.metaType() == QMetaType::fromType<Money>() || b.metaType() == QMetaType::fromType<Money>())
        return Money::fromVariant(a) == Money::fromVariant(b);
    return a == b;
}

} // namespace

TVerificationLignes::TVerificationLignes(TDocumentSession& session) : m_session(session) {
    m_contexte.mode = session.Mode();
    m_contexte.lotMode = session.ModeLots();
}

void TVerificationLignes::ChargerPrixQuantite() {
    m_paliers.clear();
    const TOpMode m = m_session.Mode();
    if (m != omCF && m != omCC && m != omCP) return;
    const db::Result r = m_session.Operation()->connection()->exec(QStringLiteral(
        "SELECT Ref, Qte_Min, Qte_Max, Prix_Vente FROM Article_Prix_Qte ORDER BY Ref, Qte_Min DESC"));
    for (int i = 0; i < r.rowCount(); ++i) {
        Palier p;
        p.min = Money::fromVariant(r.value(i, 1));
        if (!r.value(i, 2).isNull()) p.max = Money::fromVariant(r.value(i, 2));
        if (!r.value(i, 3).isNull()) p.prix = Money::fromVariant(r.value(i, 3));
        m_paliers.insert(r.value(i, 0).toString().toLower(), p);
    }
}

std::optional<Money> TVerificationLignes::prixPalier(const QString& ref, Money qte) const {
    const auto range = m_paliers.equal_range(ref.toLower());
    std::optional<Palier> meilleur;
    for (auto it = range.first; it != range.second; ++it)
        if (it->min <= qte && (!it->max || qte <= *it->max) && (!meilleur || it->min > meilleur->min))
            meilleur = *it;
    if (!meilleur || !meilleur->prix) return std::nullopt;
    return meilleur->prix;
}

void TVerificationLignes::AvantEcriture(db::Dataset& lignes, db::Dataset&, TSourceLigne source) {
    DocLine ligne = TDocumentSession::LigneDe(lignes);
    const QVariantHash avant = ligne.toFields();
    CellContext ctx = m_contexte;
    ctx.mode = m_session.Mode();
    ctx.lotMode = m_session.ModeLots();
    ctx.autoFill = ctx.autoFill || source == TSourceLigne::Automatique;
    const QString ref = ligne.Ref;
    ctx.breakPrice = [this, ref](Money qte) { return prixPalier(ref, qte); };
    const PostCheck r = Operation_LigBeforePost(ligne, ctx);
    if (!r.ok) {
        if (r.message.isEmpty()) Abort();
        throw ERefusLigne(r.message);
    }
    // Only what the rules changed is written back into the row being posted.
    const QVariantHash apres = ligne.toFields();
    for (auto it = apres.cbegin(); it != apres.cend(); ++it) {
        if (memeValeur(it.value(), avant.value(it.key()))) continue;
        if (db::Field* f = lignes.FindField(it.key())) f->setValue(it.value());
    }
}

void TVerificationLignes::AvantSuppression(db::Dataset& lignes, db::Dataset&) {
    if (!CanDeleteLine(m_session.Mode(), TDocumentSession::LigneDe(lignes))) Abort();
}

} // namespace korvel::documents
