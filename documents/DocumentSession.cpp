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
    : QObject(parent), FC1(c1), FOpMode(mode), FModeLots(modeLots) {
    FOperation = creer(QStringLiteral("Operation"));
    FOperation->setKeyFields(QStringLiteral("F_C;Op;Num"));
    // Two workstations taking a payment on one document: the later post is refused
    // rather than written over the other.
    FOperation->setCheckedFields(QStringLiteral("Versement;Remise"), ErreurModifieAilleurs());
    FOperation_Lig = creer(QStringLiteral("Operation_Lig"));
    FOperation_Lig->setKeyFields(kCleLigne);
    FOperation_Modification = creer(QStringLiteral("Operation_Modification"));
    FOperation_Modification->setKeyFields(QStringLiteral("F_C;Op;Num;date_modification"));
    FFournisseur_Client = creer(QStringLiteral("Fournisseur_Client"));
    FFournisseur_Client->setKeyFields(QStringLiteral("F_C;Code"));

    FMode_Reglement = new db::Dataset(this);
    FMode_Reglement->setObjectName(QStringLiteral("mode_reglement"));
    FMode_Reglement->addField(QStringLiteral("mode_reglement"), QMetaType::fromType<QString>());

    // The one check of every line write: typed, picked, scanned, pasted or automatic.
    FOperation_Lig->BeforePost = [this](db::Dataset& d) {
        const TSourceLigne source = FSource;
        FSource = TSourceLigne::Saisie;
        try {
            if (!FVerification)
                throw db::DbError(QStringLiteral("Operation_Lig : aucune vérification des lignes en place"));
            FVerification->AvantEcriture(d, *FOperation, source);
        } catch (...) {
            d.Cancel();
            throw;
        }
    };
    FOperation_Lig->BeforeDelete = [this](db::Dataset& d) {
        if (!FVerification)
            throw db::DbError(QStringLiteral("Operation_Lig : aucune vérification des lignes en place"));
        FVerification->AvantSuppression(d, *FOperation);
    };
}

TDocumentSession::~TDocumentSession() = default;

db::Dataset* TDocumentSession::creer(const QString& nom) {
    auto* d = new db::Dataset(this, &FC1);
    d->setObjectName(nom);
    d->setSQL(Requetes::Requete(FOpMode, nom, FModeLots).SQL);
    return d;
}

QString TDocumentSession::F_C() const {
    return F_COf(FOpMode);
}

QString TDocumentSession::Op() const {
    return OpOf(FOpMode);
}

db::Dataset* TDocumentSession::Requete(const QString& nom) {
    const QString cle = nom.toLower();
    if (cle == QLatin1String("operation")) return FOperation;
    if (cle == QLatin1String("operation_lig")) return FOperation_Lig;
    if (cle == QLatin1String("operation_modification")) return FOperation_Modification;
    if (cle == QLatin1String("fournisseur_client")) return FFournisseur_Client;
    if (cle == QLatin1String("mode_reglement")) return FMode_Reglement;
    if (db::Dataset* d = FAutres.value(cle)) return d;
    const TRequeteEditeur r = Requetes::Requete(FOpMode, nom, FModeLots);
    if (r.Nom.isEmpty()) throw db::DbError(QStringLiteral("F_Operation : requête inconnue ") + nom);
    db::Dataset* d = creer(r.Nom);
    FAutres.insert(cle, d);
    return d;
}

db::Dataset* TDocumentSession::OuvrirRequete(const QString& nom) {
    db::Dataset* d = Requete(nom);
    const TLienRequete lien = Requetes::Requete(FOpMode, d->objectName(), FModeLots).Lien;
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
    FNum = num;
    FOperation->ParamByName(QStringLiteral("F_C1")).setValue(F_C());
    FOperation->ParamByName(QStringLiteral("Op1")).setValue(Op());
    FOperation->ParamByName(QStringLiteral("Num1")).setValue(num);
    // The header's details take its key; it is known before the header arrives.
    for (db::Dataset* d : {FOperation_Lig, FOperation_Modification}) {
        d->ParamByName(QStringLiteral("F_C")).setValue(F_C());
        d->ParamByName(QStringLiteral("Op")).setValue(Op());
        d->ParamByName(QStringLiteral("Num")).setValue(num);
    }
    setRapide(FRapide);
    FFournisseur_Client->ParamByName(QStringLiteral("F_C1")).setValue(F_C());
    FMode_Reglement->CreateDataSet();
    for (const QString& m : Requetes::ModesReglement()) {
        FMode_Reglement->Append();
        FMode_Reglement->FieldByName(QStringLiteral("mode_reglement"))->setValue(m);
        FMode_Reglement->Post();
    }
    FMode_Reglement->First();
}

void TDocumentSession::Ouvrir(int num) {
    preparer(num);
    for (db::Dataset* d : {FOperation, FOperation_Lig, FOperation_Modification, FFournisseur_Client})
        d->Open();
}

void TDocumentSession::OuvrirAsync(int num) {
    preparer(num);
    FAOuvrir = {FOperation, FOperation_Lig, FOperation_Modification, FFournisseur_Client};
    for (db::Dataset* d : FAOuvrir) {
        disconnect(d, &db::Dataset::opened, this, nullptr);
        disconnect(d, &db::Dataset::openFailed, this, nullptr);
        connect(d, &db::Dataset::opened, this, [this, d] {
            FAOuvrir.removeOne(d);
            if (FAOuvrir.isEmpty()) emit ouvert();
        });
        connect(d, &db::Dataset::openFailed, this, [this](const db::DbError& e) {
            for (db::Dataset* x : FAOuvrir)
                x->CancelOpen();
            FAOuvrir.clear();
            emit echec(e);
        });
    }
    // They queue on the connection and go one after the other.
    for (db::Dataset* d : QList<db::Dataset*>(FAOuvrir))
        d->OpenAsync();
}

void TDocumentSession::Fermer() {
    for (db::Dataset* d : QList<db::Dataset*>(FAOuvrir))
        d->CancelOpen();
    FAOuvrir.clear();
    for (db::Dataset* d : {FOperation_Lig, FOperation_Modification, FFournisseur_Client, FOperation})
        d->Close();
    for (db::Dataset* d : FAutres)
        d->Close();
}

bool TDocumentSession::EstOuvert() const {
    return FOperation->Active() && FOperation_Lig->Active();
}

void TDocumentSession::poster(TSourceLigne source) {
    FSource = source;
    FOperation_Lig->Post(); // the check cancels a refused line before it reaches the server
    FSource = TSourceLigne::Saisie;
}

void TDocumentSession::AjouterLigne(const QVariantMap& valeurs, TSourceLigne source) {
    if (!FOperation->Active() || FOperation->IsEmpty())
        throw db::DbError(QStringLiteral("Operation_Lig : aucun document ouvert"));
    FOperation_Lig->CheckBrowseMode();
    FOperation_Lig->Append();
    try {
        FOperation_Lig->FieldByName(QStringLiteral("F_C"))->setValue(F_C());
        FOperation_Lig->FieldByName(QStringLiteral("Op"))->setValue(Op());
        FOperation_Lig->FieldByName(QStringLiteral("Num"))->setValue(FNum);
        FOperation_Lig->FieldByName(QStringLiteral("Stocker"))->setValue(0);
        donner(*FOperation_Lig, valeurs);
    } catch (...) {
        FOperation_Lig->Cancel();
        throw;
    }
    poster(source);
}

void TDocumentSession::ModifierLigne(const QVariantMap& valeurs, TSourceLigne source) {
    if (FOperation_Lig->IsEmpty()) throw db::DbError(QStringLiteral("Operation_Lig : aucune ligne"));
    FOperation_Lig->Edit();
    try {
        donner(*FOperation_Lig, valeurs);
    } catch (...) {
        FOperation_Lig->Cancel();
        throw;
    }
    poster(source);
}

void TDocumentSession::PosterLigne(TSourceLigne source) {
    if (FOperation_Lig->isEditing()) poster(source);
}

void TDocumentSession::SupprimerLigne() {
    FOperation_Lig->Delete();
}

int TDocumentSession::SupprimerLignesSansQuantite() {
    // The line check's rule in the statement: a stocked line is never deleted, and
    // meeting one ends the action with nothing deleted.
    const db::Result r = FC1.exec(
        QStringLiteral("WITH g AS (SELECT EXISTS (SELECT 1 FROM Operation_Lig WHERE F_C = :f AND Op = :o AND "
                       "Num = :n AND coalesce(Qte, 0) <= 0 AND Stocker = 1) AS stockee), "
                       "d AS (DELETE FROM Operation_Lig l WHERE l.F_C = :f AND l.Op = :o AND l.Num = :n AND "
                       "coalesce(l.Qte, 0) <= 0 AND NOT (SELECT stockee FROM g) RETURNING 1) "
                       "SELECT (SELECT stockee FROM g), (SELECT count(*) FROM d)::int"),
        {{QStringLiteral("f"), F_C()}, {QStringLiteral("o"), Op()}, {QStringLiteral("n"), FNum}});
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
    const db::Dataset& l = *FOperation_Lig;
    out.reserve(size_t(l.RecordCount()));
    for (int r = 0; r < l.RecordCount(); ++r) {
        QVariantHash h;
        for (int i = 0; i < l.FieldCount(); ++i)
            h.insert(l.Fields(i)->FieldName(), l.valueAt(r, i));
        out.push_back(DocLine::fromFields(h));
    }
    return out;
}

HeldLine TDocumentSession::LigneTenue() const {
    if (!FOperation_Lig->Active() || FOperation_Lig->IsEmpty()) return {};
    return CapturerLigneEditee(LigneDe(*FOperation_Lig));
}

bool TDocumentSession::LocaliserLigne(const HeldLine& ligne) {
    if (!FOperation_Lig->Active() || ligne.isEmpty()) return false;
    const int i = AlignerLigneSurGrille(Lignes(), ligne, FOperation_Lig->RecNo() - 1);
    if (i < 0) return false;
    FOperation_Lig->setRecNo(i + 1);
    return true;
}

void TDocumentSession::ModifierLigne(const HeldLine& ligne, const QVariantMap& valeurs, TSourceLigne source) {
    FOperation_Lig->CheckBrowseMode();
    if (!LocaliserLigne(ligne))
        throw db::DbError(QStringLiteral("Operation_Lig : la ligne n'existe plus (%1)").arg(ligne.names));
    ModifierLigne(valeurs, source);
}

void TDocumentSession::RelireLignes() {
    const HeldLine tenue = LigneTenue();
    FOperation_Lig->Refresh();
    LocaliserLigne(tenue);
}

void TDocumentSession::setRapide(bool on) {
    FRapide = on;
    if (FOperation_Lig->hasParam(QStringLiteral("Rapide1")))
        FOperation_Lig->ParamByName(QStringLiteral("Rapide1"))
            .setValue(on ? QStringLiteral("1") : QStringLiteral("0"));
}

TDocumentSession::EtatArticle TDocumentSession::Etat(const QString& ref) const {
    const db::Result r = FC1.exec(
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

void TDocumentSession::RelireEntete() {
    FOperation->Refresh();
}

} // namespace korvel::documents
