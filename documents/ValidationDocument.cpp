#include "documents/ValidationDocument.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Document_Serveur.h"
#include "documents/DocumentSession.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Retry.h"

namespace korvel::documents {

namespace {

const QString CRLF = QStringLiteral("\r\n");

// A lot line costs what its lot cost, when exactly one lot has its identity; a line
// whose new key another line of the document already holds keeps its price.
const QString kRealigner = QStringLiteral(
    "UPDATE Operation_Lig l SET Prix_Achat = k.Prix_Achat FROM Article_Lot k "
    "WHERE l.F_C = :f AND l.Op = :o AND l.Num = :n AND btrim(l.N_Lot) <> '' "
    "AND k.Ref = l.Ref AND k.N_Lot = l.N_Lot AND k.Peremp = l.Peremp AND k.Taxe_tva = l.Taxe_tva "
    "AND k.Prix_Achat IS DISTINCT FROM l.Prix_Achat "
    "AND (SELECT count(*) FROM Article_Lot k2 WHERE k2.Ref = l.Ref AND k2.N_Lot = l.N_Lot "
    "AND k2.Peremp = l.Peremp AND k2.Taxe_tva = l.Taxe_tva) = 1 "
    "AND NOT EXISTS (SELECT 1 FROM Operation_Lig x WHERE x.F_C = l.F_C AND x.Op = l.Op AND x.Num = l.Num "
    "AND x.Num_Achat_Vente = l.Num_Achat_Vente AND x.Ref = l.Ref AND x.N_Lot = l.N_Lot "
    "AND x.Peremp = l.Peremp AND x.Taxe_tva = l.Taxe_tva AND x.Prix_Achat <> l.Prix_Achat)");

} // namespace

const QString& TValidationDocument::AucuneLigne() {
    static const QString t = QStringLiteral("Validation impossible : le bon ne contient aucune ligne.");
    return t;
}
const QString& TValidationDocument::NomVide() {
    static const QString t =
        QStringLiteral("Validation impossible : choisissez le nom (client / fournisseur).");
    return t;
}
const QString& TValidationDocument::DateVide() {
    static const QString t = QStringLiteral("Validation impossible : la date est vide.");
    return t;
}
const QString& TValidationDocument::BonLivre() {
    static const QString t = QStringLiteral("Bon Livré");
    return t;
}
const QString& TValidationDocument::HorsDelai() {
    static const QString t =
        QStringLiteral("Vous n'êtes pas autorisé de Modifier cette Facture contacter L'administrateur");
    return t;
}
const QString& TValidationDocument::Refus() {
    static const QString t = QStringLiteral("Refusé : stock ou quantité insuffisante. Rien n'a changé.");
    return t;
}

TValidationDocument::TValidationDocument(TDocumentSession& session, IValidationDialogue& dialogue,
                                         TDroitsValidation droits)
    : m_s(session), m_ui(dialogue), m_droits(std::move(droits)), m_mode(session.Mode()), m_fc(session.F_C()),
      m_op(session.Op()), m_num(session.Num()) {}

db::Connection& TValidationDocument::conn() const {
    return *m_s.Operation()->connection();
}

QString TValidationDocument::TexteErreur(const QString& brut) {
    const int i = brut.lastIndexOf(QLatin1Char(']'));
    return (i >= 0 ? brut.mid(i + 1) : brut).trimmed();
}

int TValidationDocument::valide() const {
    db::Dataset* o = m_s.Operation();
    return o->Active() && !o->IsEmpty() ? o->FieldByName(QStringLiteral("Valide"))->AsInteger() : 0;
}

int TValidationDocument::lireValide() const {
    return conn()
        .scalar(QStringLiteral("SELECT Valide FROM Operation WHERE F_C = :f AND Op = :o AND Num = :n"),
                {{"f", m_fc}, {"o", m_op}, {"n", m_num}})
        .toInt();
}

bool TValidationDocument::aucuneLigne() const {
    return m_s.Operation_Lig()->RecordCount() == 0;
}

bool TValidationDocument::ligneQteZero(bool nonStockeeSeulement) const {
    for (const DocLine& l : m_s.Lignes())
        if (l.Qte && *l.Qte == Money() && (!nonStockeeSeulement || l.Stocker == 0)) return true;
    return false;
}

bool TValidationDocument::CanModifyValidated() {
    if (valide() == 0) return true;
    if (!m_droits.Modifier_Operation) return false;
    if (m_s.Operation()->FieldByName(QStringLiteral("Livre"))->AsInteger() == 1) {
        m_ui.Message(BonLivre());
        return false;
    }
    return true;
}

bool TValidationDocument::CheckModificationDelay() {
    if (m_droits.Modifier_Operation_hore_limite || valide() == 0) return true;
    // The server's date against the document's, and the company's limit, in one read.
    const db::Result r = conn().exec(
        QStringLiteral("SELECT current_date - o.Date_Op::date, (SELECT s.nombre_jour_modifier FROM "
                       "F_Societe_Parametres() s) FROM Operation o WHERE o.F_C = :f AND o.Op = :o AND "
                       "o.Num = :n"),
        {{"f", m_fc}, {"o", m_op}, {"n", m_num}});
    if (r.rowCount() == 0 || r.value(0, 0).isNull() || r.value(0, 1).isNull()) return true;
    if (r.value(0, 0).toInt() > r.value(0, 1).toInt()) {
        m_ui.Message(HorsDelai());
        return false;
    }
    return true;
}

bool TValidationDocument::CheckHeaderComplete() {
    db::Dataset* o = m_s.Operation();
    db::Field* nom = o->FindField(QStringLiteral("Nom"));
    if (!nom || nom->AsString().trimmed().isEmpty()) {
        m_ui.Message(NomVide());
        m_ui.Focaliser(VFocus::Partenaire, {});
        return false;
    }
    if (o->FieldByName(QStringLiteral("Date_Op"))->IsNull()) {
        m_ui.Message(DateVide());
        m_ui.Focaliser(VFocus::Date, {});
        return false;
    }
    return true;
}

// Zero or negative quantities before validating: false when the command stops.
bool TValidationDocument::zeroQuantities() {
    m_ui.PosterEditions();
    auto premiere = [this] {
        return conn()
            .scalar(
                QStringLiteral("SELECT Ref FROM Operation_Lig WHERE F_C = :f AND Op = :o AND Num = :n AND "
                               "(Qte IS NULL OR Qte <= 0) ORDER BY Num_Achat_Vente, Ref LIMIT 1"),
                {{"f", m_fc}, {"o", m_op}, {"n", m_num}})
            .toString();
    };
    QString r = premiere();
    if (r.isEmpty()) return true;
    const bool negative =
        conn()
            .scalar(
                QStringLiteral("SELECT COUNT(*) FROM Operation_Lig WHERE F_C = :f AND Op = :o AND Num = :n "
                               "AND Qte < 0"),
                {{"f", m_fc}, {"o", m_op}, {"n", m_num}})
            .toInt() > 0;
    if (!negative &&
        m_ui.Question(QStringLiteral("Des lignes ont une quantité nulle (ex. ") + r + QStringLiteral(").") +
                      CRLF + QStringLiteral("Les supprimer et valider ?"))) {
        conn().exec(QStringLiteral("DELETE FROM Operation_Lig WHERE F_C = :f AND Op = :o AND Num = :n AND "
                                   "(Qte IS NULL OR Qte = 0)"),
                    {{"f", m_fc}, {"o", m_op}, {"n", m_num}});
        m_s.RelireLignes();
        r = premiere();
    }
    if (r.isEmpty()) return true;
    m_ui.Message(QStringLiteral("Validation refusée : quantité nulle ou négative sur l'article ") + r);
    m_ui.Focaliser(VFocus::Lignes, r);
    return false;
}

void TValidationDocument::normaliserEntete() {
    db::Dataset* o = m_s.Operation();
    db::Field* versement = o->FieldByName(QStringLiteral("Versement"));
    db::Field* remise = o->FieldByName(QStringLiteral("Remise"));
    if (!versement->IsNull() && !remise->IsNull()) return;
    if (!o->isEditing()) o->Edit();
    if (versement->IsNull()) versement->setValue(QVariant::fromValue(Money()));
    if (remise->IsNull()) remise->setValue(QVariant::fromValue(Money()));
    o->Post();
}

void TValidationDocument::syncPrixVente() {
    // Tested first, so that a document already aligned moves no change stamp.
    const db::Result r = conn().exec(
        QStringLiteral("UPDATE Operation_Lig SET Prix_Vente = Prix_01 WHERE F_C = 'F' AND Op = :o AND "
                       "Num = :n AND Prix_Vente IS DISTINCT FROM Prix_01 RETURNING 1"),
        {{"o", m_op}, {"n", m_num}});
    if (r.rowCount() > 0) m_s.RelireLignes();
}

bool TValidationDocument::valider(int v, const QString& methode, const QVariant& observation) {
    // The realignment, the validation and its history row go together or not at all, so
    // that no document is validated without a record of who did it; a turn given up for
    // another workstation's validation starts over.
    bool historique = false;
    db::runTransaction(conn(), [&] {
        historique = false;
        if (m_mode == omCF && v == 0) conn().exec(kRealigner, {{"f", m_fc}, {"o", m_op}, {"n", m_num}});
        // The history row goes with the validation, in the same statement: no round trip
        // more while the document's articles are held.
        const data::DocumentValide d =
            data::ValiderDocument(conn(), m_fc, m_op, m_num, methode, v,
                                  {v == 1 ? QStringLiteral("Modifier") : QStringLiteral("Validation"),
                                   m_droits.utilisateur, observation});
        historique = d.Valide != v;
    });
    return historique;
}

QVariant TValidationDocument::observationRetour(int v) {
    // Asked before the transaction, which holds no lock while the user types.
    QString observation;
    if (v == 1 &&
        conn().scalar(QStringLiteral("SELECT coalesce(Activer_Style, 0) FROM F_Societe_Parametres()"))
                .toInt() == 1 &&
        m_ui.Observation(observation))
        return observation;
    return {};
}

// The checks of the document's kind; false stops the validation, nothing written.
bool TValidationDocument::controlesParGenre() {
    auto qteZero = [this](bool nonStockee) {
        if (!ligneQteZero(nonStockee)) return false;
        m_ui.Focaliser(VFocus::Lignes, {});
        return true;
    };
    switch (m_mode) {
    case omCF:
        if (!CheckModificationDelay()) return false;
        m_ui.FermerPhotoClient();
        if (aucuneLigne()) {
            m_ui.Message(AucuneLigne());
            return false;
        }
        m_ui.PosterEditions();
        if (valide() == 0 && !m_ui.FideliteAccordee(m_num)) return false;
        if (!CheckHeaderComplete() || qteZero(true)) return false;
        if (valide() == 1 && !CanModifyValidated()) return false;
        break;
    case omFF:
    case omFA:
    case omCA:
        if (m_mode != omCA) m_ui.PosterEditions();
        if (!CanModifyValidated() || !CheckModificationDelay()) return false;
        if (m_mode != omCA) syncPrixVente();
        if (!CheckHeaderComplete() || qteZero(false)) return false;
        m_s.PosterLigne(TSourceLigne::Saisie);
        if (aucuneLigne()) return false;
        break;
    case omFC:
        m_ui.PosterEditions();
        syncPrixVente();
        if (!CheckHeaderComplete() || qteZero(false)) return false;
        m_s.PosterLigne(TSourceLigne::Saisie);
        break;
    case omCC:
    case omCP:
        if (m_mode == omCP && aucuneLigne()) return false;
        m_ui.PosterEditions();
        if (!CheckHeaderComplete() || qteZero(true)) return false;
        break;
    }
    return true;
}

// What moved and what did not: the outcome, and the message of a refusal or a partial one.
void TValidationDocument::conclure(TResultatValidation& res, int v, int apres, bool erreur) {
    const bool factureOuAvoir = m_op == QLatin1String("F") || m_op == QLatin1String("A");
    if (!erreur) res.issue = apres == v && factureOuAvoir ? IssueValidation::Refusee : IssueValidation::Faite;
    if (m_mode == omCF && v == 0) {
        if (!erreur &&
            conn().scalar(QStringLiteral("SELECT count(*) FROM Operation_Lig WHERE F_C = :f AND Op = :o "
                                         "AND Num = :n AND Stocker = 0"),
                          {{"f", m_fc}, {"o", m_op}, {"n", m_num}})
                    .toInt() > 0) {
            if (apres != v) res.issue = IssueValidation::Partielle;
            m_ui.LignesNonValidees(m_fc, m_op, m_num);
        }
    } else if (!erreur && factureOuAvoir) {
        if (apres == v) {
            m_ui.Message(Refus());
        } else {
            QString s;
            const db::Result r = conn().exec(
                QStringLiteral("SELECT DISTINCT Ref FROM Operation_Lig WHERE F_C = :f AND Op = :o AND "
                               "Num = :n AND Stocker = :s ORDER BY Ref LIMIT 30"),
                {{"f", m_fc}, {"o", m_op}, {"n", m_num}, {"s", v}});
            for (int i = 0; i < r.rowCount(); ++i)
                s += CRLF + r.value(i, 0).toString();
            res.refs = s;
            if (!s.isEmpty()) {
                res.issue = IssueValidation::Partielle;
                if (v == 1)
                    m_ui.Message(QStringLiteral("ATTENTION : dévalidation partielle.") + CRLF +
                                 QStringLiteral(
                                     "Ces articles restent en stock validé (avoir ou stock insuffisant) :") +
                                 CRLF + s);
                else
                    m_ui.Message(
                        QStringLiteral("ATTENTION : validation partielle.") + CRLF +
                        QStringLiteral("Le stock n'a PAS bougé pour (stock ou quantité insuffisante) :") +
                        CRLF + s);
            }
        }
    }
}

TResultatValidation TValidationDocument::ValiderClick() {
    TResultatValidation res;
    db::Dataset* o = m_s.Operation();
    if (!o->Active() || o->IsEmpty()) return res;
    res.avant = res.apres = valide();

    // 1. Zero quantities, only when validating.
    if (valide() == 0 && !zeroQuantities()) return res;

    // 2. Checks by kind; rights and the day limit before anything is written.
    if (!controlesParGenre()) return res;

    // 3. The header with its payment and discount known.
    const int v = valide();
    normaliserEntete();

    // 4. A return is valued at the last purchase price unless the lots give it; the
    // company's setting stays as it is for every other workstation.
    QString methode;
    if (IsReturnKind(m_mode)) {
        const QString societe =
            conn().scalar(QStringLiteral("SELECT Methode_Prix_Achat FROM F_Societe_Parametres()")).toString();
        if (!data::Mode_Lots(societe)) methode = QStringLiteral("Dernier Prix");
    }

    // 5-7. One transaction with its history row.
    const QVariant observation = observationRetour(v);
    bool erreur = false;
    try {
        res.historique = valider(v, methode, observation);
    } catch (const db::DbError& e) {
        erreur = true;
        res.issue = IssueValidation::Erreur;
        m_ui.Erreur(TexteErreur(e.message()));
    }
    const int apres = lireValide();
    res.apres = apres;

    // 8. The screen follows.
    m_s.RelireEntete();
    m_s.RelireLignes();
    VFocus focus = VFocus::Aucun;
    if (v == 1) {
        if (m_mode == omCF || m_mode == omCC || m_mode == omCP) focus = VFocus::Recherche;
    } else {
        focus = (m_mode == omCC || m_mode == omCP || m_mode == omFC) ? VFocus::Remise : VFocus::Versement;
    }
    m_ui.Apres(v == 1, focus);

    // 9-10. What moved, and what did not.
    conclure(res, v, apres, erreur);

    // 12. The payment panel's figures.
    if (m_mode == omCF || m_mode == omCA || m_mode == omFF || m_mode == omFA) m_ui.Recalculer();
    return res;
}

} // namespace korvel::documents
