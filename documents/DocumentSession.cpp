#include "documents/DocumentSession.h"
#include "documents/Totals.h"
#include "documents/U_Operation_Requetes.h"
#include "platform/core/Abort.h"
#include "platform/db/DbError.h"

namespace korvel::documents {

namespace {

const QString kCleLigne = QStringLiteral("F_C;Op;Num;Num_Achat_Vente;Ref;N_Lot;Peremp;Prix_Achat;Taxe_tva");

void donner(db::Dataset& d, const QVariantMap& valeurs) {
    for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it)
        d.FieldByName(it.key())->setValue(it.value());
}

} // namespace

TDocumentSession::TDocumentSession(db::Connection& c1, TOpMode mode, bool modeLots, QObject* parent)
    : QObject(parent), m_c1(c1), m_mode(mode), m_modeLots(modeLots) {
    m_operation = creer(QStringLiteral("Operation"));
    m_operation->setKeyFields(QStringLiteral("F_C;Op;Num"));
    // Two workstations taking a payment on one document: the later post is refused
    // rather than written over the other.
    m_operation->setCheckedFields(QStringLiteral("Versement;Remise"), ErreurModifieAilleurs());
    m_operationLig = creer(QStringLiteral("Operation_Lig"));
    m_operationLig->setKeyFields(kCleLigne);
    m_operationModification = creer(QStringLiteral("Operation_Modification"));
    m_operationModification->setKeyFields(QStringLiteral("F_C;Op;Num;date_modification"));
    m_fournisseurClient = creer(QStringLiteral("Fournisseur_Client"));
    m_fournisseurClient->setKeyFields(QStringLiteral("F_C;Code"));

    m_modeReglement = new db::Dataset(this);
    m_modeReglement->setObjectName(QStringLiteral("mode_reglement"));
    m_modeReglement->addField(QStringLiteral("mode_reglement"), QMetaType::fromType<QString>());

    // The one check of every line write: typed, picked, scanned, pasted or automatic.
    m_operationLig->BeforePost = [this](db::Dataset& d) {
        const TSourceLigne source = m_source;
        m_source = TSourceLigne::Saisie;
        try {
            if (!m_verification)
                throw db::DbError(QStringLiteral("Operation_Lig : aucune vérification des lignes en place"));
            m_verification->AvantEcriture(d, *m_operation, source);
        } catch (...) {
            d.Cancel();
            throw;
        }
    };
    m_operationLig->BeforeDelete = [this](db::Dataset& d) {
        if (!m_verification)
            throw db::DbError(QStringLiteral("Operation_Lig : aucune vérification des lignes en place"));
        m_verification->AvantSuppression(d, *m_operation);
    };
}

TDocumentSession::~TDocumentSession() = default;

db::Dataset* TDocumentSession::creer(const QString& nom) {
    auto* d = new db::Dataset(this, &m_c1);
    d->setObjectName(nom);
    d->setSQL(Requetes::Requete(m_mode, nom, m_modeLots).SQL);
    return d;
}

QString TDocumentSession::F_C() const {
    return F_COf(m_mode);
}

QString TDocumentSession::Op() const {
    return OpOf(m_mode);
}

db::Dataset* TDocumentSession::Requete(const QString& nom) {
    const QString cle = nom.toLower();
    if (cle == QLatin1String("operation")) return m_operation;
    if (cle == QLatin1String("operation_lig")) return m_operationLig;
    if (cle == QLatin1String("operation_modification")) return m_operationModification;
    if (cle == QLatin1String("fournisseur_client")) return m_fournisseurClient;
    if (cle == QLatin1String("mode_reglement")) return m_modeReglement;
    if (db::Dataset* d = m_autres.value(cle)) return d;
    const TRequeteEditeur r = Requetes::Requete(m_mode, nom, m_modeLots);
    if (r.Nom.isEmpty()) throw db::DbError(QStringLiteral("F_Operation : requête inconnue ") + nom);
    db::Dataset* d = creer(r.Nom);
    m_autres.insert(cle, d);
    return d;
}

db::Dataset* TDocumentSession::OuvrirRequete(const QString& nom) {
    db::Dataset* d = Requete(nom);
    const TLienRequete lien = Requetes::Requete(m_mode, d->objectName(), m_modeLots).Lien;
    if (!lien.Detachee && !lien.Maitre.isEmpty()) {
        db::Dataset* maitre = Requete(lien.Maitre);
        for (const QString& champ : lien.ChampsMaitre.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            if (!d->hasParam(champ)) continue;
            db::Field* f = maitre->Active() && !maitre->IsEmpty() ? maitre->FindField(champ) : nullptr;
            d->ParamByName(champ).setValue(f ? f->Value() : QVariant());
        }
    }
    d->Close();
    d->Open();
    return d;
}

void TDocumentSession::preparer(int num) {
    Fermer();
    m_num = num;
    m_operation->ParamByName(QStringLiteral("F_C1")).setValue(F_C());
    m_operation->ParamByName(QStringLiteral("Op1")).setValue(Op());
    m_operation->ParamByName(QStringLiteral("Num1")).setValue(num);
    // The header's details take its key; it is known before the header arrives.
    for (db::Dataset* d : {m_operationLig, m_operationModification}) {
        d->ParamByName(QStringLiteral("F_C")).setValue(F_C());
        d->ParamByName(QStringLiteral("Op")).setValue(Op());
        d->ParamByName(QStringLiteral("Num")).setValue(num);
    }
    setRapide(m_rapide);
    m_fournisseurClient->ParamByName(QStringLiteral("F_C1")).setValue(F_C());
    m_modeReglement->CreateDataSet();
    for (const QString& m : Requetes::ModesReglement()) {
        m_modeReglement->Append();
        m_modeReglement->FieldByName(QStringLiteral("mode_reglement"))->setValue(m);
        m_modeReglement->Post();
    }
    m_modeReglement->First();
}

void TDocumentSession::Ouvrir(int num) {
    preparer(num);
    for (db::Dataset* d : {m_operation, m_operationLig, m_operationModification, m_fournisseurClient})
        d->Open();
}

void TDocumentSession::OuvrirAsync(int num) {
    preparer(num);
    m_aOuvrir = {m_operation, m_operationLig, m_operationModification, m_fournisseurClient};
    for (db::Dataset* d : m_aOuvrir) {
        disconnect(d, &db::Dataset::opened, this, nullptr);
        disconnect(d, &db::Dataset::openFailed, this, nullptr);
        connect(d, &db::Dataset::opened, this, [this, d] {
            m_aOuvrir.removeOne(d);
            if (m_aOuvrir.isEmpty()) emit ouvert();
        });
        connect(d, &db::Dataset::openFailed, this, [this](const db::DbError& e) {
            for (db::Dataset* x : m_aOuvrir)
                x->CancelOpen();
            m_aOuvrir.clear();
            emit echec(e);
        });
    }
    // They queue on the connection and go one after the other.
    for (db::Dataset* d : QList<db::Dataset*>(m_aOuvrir))
        d->OpenAsync();
}

void TDocumentSession::Fermer() {
    for (db::Dataset* d : QList<db::Dataset*>(m_aOuvrir))
        d->CancelOpen();
    m_aOuvrir.clear();
    for (db::Dataset* d : {m_operationLig, m_operationModification, m_fournisseurClient, m_operation})
        d->Close();
    for (db::Dataset* d : m_autres)
        d->Close();
}

bool TDocumentSession::EstOuvert() const {
    return m_operation->Active() && m_operationLig->Active();
}

void TDocumentSession::poster(TSourceLigne source) {
    m_source = source;
    m_operationLig->Post(); // the check cancels a refused line before it reaches the server
    m_source = TSourceLigne::Saisie;
}

void TDocumentSession::AjouterLigne(const QVariantMap& valeurs, TSourceLigne source) {
    if (!m_operation->Active() || m_operation->IsEmpty())
        throw db::DbError(QStringLiteral("Operation_Lig : aucun document ouvert"));
    m_operationLig->CheckBrowseMode();
    m_operationLig->Append();
    try {
        m_operationLig->FieldByName(QStringLiteral("F_C"))->setValue(F_C());
        m_operationLig->FieldByName(QStringLiteral("Op"))->setValue(Op());
        m_operationLig->FieldByName(QStringLiteral("Num"))->setValue(m_num);
        m_operationLig->FieldByName(QStringLiteral("Stocker"))->setValue(0);
        donner(*m_operationLig, valeurs);
    } catch (...) {
        m_operationLig->Cancel();
        throw;
    }
    poster(source);
}

void TDocumentSession::ModifierLigne(const QVariantMap& valeurs, TSourceLigne source) {
    if (m_operationLig->IsEmpty()) throw db::DbError(QStringLiteral("Operation_Lig : aucune ligne"));
    m_operationLig->Edit();
    try {
        donner(*m_operationLig, valeurs);
    } catch (...) {
        m_operationLig->Cancel();
        throw;
    }
    poster(source);
}

void TDocumentSession::PosterLigne(TSourceLigne source) {
    if (m_operationLig->isEditing()) poster(source);
}

void TDocumentSession::SupprimerLigne() {
    m_operationLig->Delete();
}

int TDocumentSession::SupprimerLignesSansQuantite() {
    // The line check's rule in the statement: a stocked line is never deleted, and
    // meeting one ends the action with nothing deleted.
    const db::Result r = m_c1.exec(
        QStringLiteral("WITH g AS (SELECT EXISTS (SELECT 1 FROM Operation_Lig WHERE F_C = :f AND Op = :o AND "
                       "Num = :n AND coalesce(Qte, 0) <= 0 AND Stocker = 1) AS stockee), "
                       "d AS (DELETE FROM Operation_Lig l WHERE l.F_C = :f AND l.Op = :o AND l.Num = :n AND "
                       "coalesce(l.Qte, 0) <= 0 AND NOT (SELECT stockee FROM g) RETURNING 1) "
                       "SELECT (SELECT stockee FROM g), (SELECT count(*) FROM d)::int"),
        {{QStringLiteral("f"), F_C()}, {QStringLiteral("o"), Op()}, {QStringLiteral("n"), m_num}});
    if (r.value(0, 0).toBool()) Abort();
    const int n = r.value(0, 1).toInt();
    if (n > 0) RelireLignes();
    return n;
}

DocLine TDocumentSession::LigneDe(const db::Dataset& l) {
    QVariantHash h;
    for (int i = 0; i < l.FieldCount(); ++i)
        h.insert(l.Fields(i)->FieldName(), l.Fields(i)->Value());
    return DocLine::fromFields(h);
}

std::vector<DocLine> TDocumentSession::Lignes() const {
    std::vector<DocLine> out;
    const db::Dataset& l = *m_operationLig;
    out.reserve(size_t(l.RecordCount()));
    // The columns found once for every row: the lines are read again at each scan.
    QHash<QString, int> colonnes;
    for (int i = 0; i < l.FieldCount(); ++i)
        colonnes.insert(l.Fields(i)->FieldName().toLower(), i);
    for (int r = 0; r < l.RecordCount(); ++r)
        out.push_back(DocLine::fromLookup([&](const QString& name) {
            const int i = colonnes.value(name, -1);
            return i < 0 ? QVariant() : l.valueAt(r, i);
        }));
    return out;
}

HeldLine TDocumentSession::LigneTenue() const {
    if (!m_operationLig->Active() || m_operationLig->IsEmpty()) return {};
    return CapturerLigneEditee(LigneDe(*m_operationLig));
}

bool TDocumentSession::LocaliserLigne(const HeldLine& ligne) {
    if (!m_operationLig->Active() || ligne.isEmpty()) return false;
    const int i = AlignerLigneSurGrille(Lignes(), ligne, m_operationLig->RecNo() - 1);
    if (i < 0) return false;
    m_operationLig->setRecNo(i + 1);
    return true;
}

void TDocumentSession::ModifierLigne(const HeldLine& ligne, const QVariantMap& valeurs, TSourceLigne source) {
    m_operationLig->CheckBrowseMode();
    if (!LocaliserLigne(ligne))
        throw db::DbError(QStringLiteral("Operation_Lig : la ligne n'existe plus (%1)").arg(ligne.names));
    ModifierLigne(valeurs, source);
}

void TDocumentSession::RelireLignes() {
    const HeldLine tenue = LigneTenue();
    m_operationLig->Refresh();
    LocaliserLigne(tenue);
}

void TDocumentSession::setRapide(bool on) {
    m_rapide = on;
    if (m_operationLig->hasParam(QStringLiteral("Rapide1")))
        m_operationLig->ParamByName(QStringLiteral("Rapide1"))
            .setValue(on ? QStringLiteral("1") : QStringLiteral("0"));
}

TDocumentSession::EtatArticle TDocumentSession::Etat(const QString& ref) const {
    const db::Result r = m_c1.exec(
        QStringLiteral("SELECT (SELECT coalesce(sum(P.Qte), 0) FROM Operation_Lig P WHERE P.Ref = :r AND "
                       "P.F_C = :f AND ((P.Op = 'F' AND coalesce(P.Stocker, 0) = 0) OR (P.Op = 'C' AND "
                       "P.Stocker = 1))), EXISTS (SELECT 1 FROM Operation_Lig P WHERE P.Ref = :r AND "
                       "P.F_C = 'F' AND P.Op = 'C')"),
        {{"r", ref}, {"f", F_C()}});
    EtatArticle e;
    e.promis = Money::fromVariant(r.value(0, 0));
    e.commande = r.value(0, 1).toBool();
    return e;
}

void TDocumentSession::LireQuantitesOrigine(DocLine& l) const {
    const QString origine =
        F_C() == QLatin1String("C") ? QStringLiteral("Qte_Vente") : QStringLiteral("Qte_Achat");
    const db::Result r = m_c1.exec(
        QStringLiteral(
            "SELECT X.%1, X.Qte_Retour FROM (%2) X WHERE X.Num_Achat_Vente = :nav AND X.Ref = :ref "
            "AND coalesce(X.N_Lot, '') = :lot AND X.Peremp IS NOT DISTINCT FROM :pe LIMIT 1")
            .arg(origine, m_operationLig->SQL()),
        {{QStringLiteral("F_C"), F_C()},
         {QStringLiteral("Op"), Op()},
         {QStringLiteral("Num"), m_num},
         {QStringLiteral("nav"), l.Num_Achat_Vente},
         {QStringLiteral("ref"), l.Ref},
         {QStringLiteral("lot"), l.N_Lot.value_or(QString())},
         {QStringLiteral("pe"), l.Peremp ? QVariant(*l.Peremp) : QVariant(QMetaType::fromType<QDate>())}});
    if (r.rowCount() < 1) return;
    const OptMoney tenu =
        r.value(0, 0).isNull() ? OptMoney(Money()) : OptMoney(Money::fromVariant(r.value(0, 0)));
    (origine == QLatin1String("Qte_Vente") ? l.Qte_Vente : l.Qte_Achat) = tenu;
    l.Qte_Retour = r.value(0, 1).isNull() ? Money() : Money::fromVariant(r.value(0, 1));
}

void TDocumentSession::RelireEntete() {
    m_operation->Refresh();
}

} // namespace korvel::documents
