// The invoices rebuilt in code as the print module runs them: its document datasets,
// its working report, the open print options dialog and the data module's print path.
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Facture_Route.h"
#include "printing/U_Imprimer.h"
#include <stdexcept>

namespace korvel::printing {

namespace {

QVariant valeur(const db::Dataset* ds, const char* name) {
    const db::Field* f = ds->FindField(QString::fromLatin1(name));
    return f ? f->Value() : QVariant();
}

TImpressionFacture impression(TData_Imprission& m) {
    if (!data::Data1) throw std::runtime_error("Impression sans connexion");
    TImpressionFacture p;
    p.c = &data::Data1->C1;
    p.R = m.R_;
    p.dialog = qobject_cast<TF_Imprimer*>(TData_Imprission::Dialogue_Imprimer());
    p.document = [&m] { return FactureDesDatasets(m.Operation_, m.Operation_Lig_); };
    p.imprimer = [](report::Report& r, bool direct, const QString& model) {
        data::Data1->Imprimer_model_ALL(r, direct, model);
    };
    p.demanderPdf = [&m](const QString& name) { m.Demander_PDF(name); };
    p.numerotation = [&m](const QDate& date, const QString& mode) {
        m.Date_Facture_Route = date;
        m.Date_Facture_Mode_reg = mode;
    };
    p.charger = [&m](const QString& name) { m.Imprission_save_Store(QStringLiteral("Store"), name); };
    return p;
}

} // namespace

TFactureDocument FactureDesDatasets(db::Dataset* operation, db::Dataset* lignes) {
    if (!operation || !operation->Active() || operation->IsEmpty())
        throw std::runtime_error("Aucun document préparé pour l'impression");
    TFactureDocument d;
    d.F_C = valeur(operation, "F_C").toString();
    d.Op = valeur(operation, "Op").toString();
    d.Num = valeur(operation, "Num").toInt();
    d.Date_Op = valeur(operation, "Date_Op").toDateTime().date();
    d.Num_Fact = valeur(operation, "Num_Fact").toString();
    d.Mode_Reglement = valeur(operation, "Mode_Reglement").toString();
    d.Remise = Money::fromVariant(valeur(operation, "Remise"));
    d.Nom = valeur(operation, "Nom").toString();
    if (!lignes || !lignes->Active()) return d;
    const bool four = d.fournisseur();
    const int keep = lignes->RecNo();
    for (lignes->First(); !lignes->Eof(); lignes->Next()) {
        TLigneFacture l;
        l.Ref = valeur(lignes, "Ref").toString();
        l.Designation = valeur(lignes, "Designation").toString();
        l.Prix = Money::fromVariant(valeur(lignes, four ? "Prix_Achat" : "Prix_Vente"));
        l.Qte = Money::fromVariant(valeur(lignes, "Qte"));
        l.Total = Money::fromVariant(valeur(lignes, four ? "Total_Achat" : "Total_Vente"));
        l.Taxe_tva = Money::fromVariant(valeur(lignes, "Taxe_tva"));
        d.lignes << l;
    }
    if (keep > 0) lignes->setRecNo(keep);
    return d;
}

void InstallerFacturesEnCode() {
    TData_Imprission::FacturesEnCode& f = TData_Imprission::facturesEnCode();
    f.fact_route = [](TData_Imprission& m) {
        TImpressionFacture p = impression(m);
        Imprimer_fact_route_proc(p);
    };
    f.speciale = [](TData_Imprission& m) {
        TImpressionFacture p = impression(m);
        Imprimer_facture_speciale_proc(p);
    };
    f.facture = [](TData_Imprission& m, bool Direct) {
        TImpressionFacture p = impression(m);
        Imprimer_facture_proc(p, Direct);
    };
}

} // namespace korvel::printing
