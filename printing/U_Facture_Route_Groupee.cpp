#include "printing/U_Facture_Route_Groupee.h"
#include "data/U_Data1.h"
#include "data/U_MainWindowLink.h"
#include "data/U_Nombres.h"
#include "partners/U_Recherche_Fournisseur_Client.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/report/ReportData.h"
#include "platform/ui/FinishForm.h"
#include "printing/U_Data_Imprission.h"
#include <QHash>
#include <stdexcept>

namespace korvel::printing {

using namespace korvel::report;

namespace {

const Money kCent = Money::fromInt(100);
const QString kStringDS = QStringLiteral("StringDS");
const QString kLignes = QStringLiteral("B_Operation_Lig");

void setText(Report& R, const QString& name, const QString& text, bool exigee) {
    View* v = R.findView(name);
    if (!v && exigee)
        throw std::runtime_error(QStringLiteral("Objet absent du modèle : %1").arg(name).toStdString());
    if (v) v->Text = text;
}

// Every partner of the side, whether or not it has a counterpart.
QString sqlPartenaires() {
    return QStringLiteral("SELECT F.*, (F.Code::text || '  ' || coalesce(F.Nom::text, '')) AS Code_Nom "
                          "FROM Fournisseur_Client F WHERE F.F_C = :F_C2 ORDER BY F.Nom");
}

} // namespace

TFactureTotaux Calculer_Facture_Route_Groupee(TFactureContexte& ctx, const data::TFacture_Route_Groupee& f,
                                              Money taux) {
    ctx.viderListes();
    ctx.fournisseur = false;
    ctx.parTaux = false;
    ctx.speciale = false;
    ctx.K = kCent;
    ctx.taux = taux;
    TFactureTotaux t;
    int n = 0;
    for (const data::TLigne_Route_Groupee& l : f.lignes) {
        ctx.s1 << QString::number(++n);
        ctx.s2 << l.Ref;
        ctx.s3 << l.Designation;
        ctx.s4 << FormatMontant(l.Prix_Vente, kFormatLigne);
        ctx.s5 << l.Qte.toPlainString();
        ctx.s6 << FormatMontant(l.Montant, kFormatLigne);
        ctx.s7 << taux.toPlainString() + QLatin1Char('%');
        t.HT += l.Montant;
    }
    t.Remise = f.Remise;
    t.TVA = (taux * (t.HT - t.Remise)) / kCent;
    t.TVA_nom = QStringLiteral("TVA ") + taux.toPlainString() + QLatin1Char('%');
    t.T = t.HT - t.Remise + t.TVA;
    t.Timbre = data::Timbre(t.T, f.Mode_Reglement, f.Date_Facture);
    t.Total = t.T + t.Timbre;
    CompleterListes(ctx, int(f.lignes.size()));
    return t;
}

void Adapter_Modele_Groupe(Report& R) {
    // The template's cells by name, and the row variable each one prints.
    static const QHash<QString, QString> cellules = {
        {QStringLiteral("NUM"), QStringLiteral("[num]")},
        {QStringLiteral("REF"), QStringLiteral("[Ref]")},
        {QStringLiteral("DESINATION"), QStringLiteral("[Desination]")},
        {QStringLiteral("QTE"), QStringLiteral("[QTE]")},
        {QStringLiteral("PRIX_VENTE"), QStringLiteral("[Prix_Vente]")},
        {QStringLiteral("TAXE_TVA"), QStringLiteral("[Taxe_Tva]")},
        {QStringLiteral("MONTANT"), QStringLiteral("[Montant]")}};
    Band* lignes = nullptr;
    for (Band* b : R.allBands())
        if (b->datasetName.compare(kLignes, Qt::CaseInsensitive) == 0) {
            lignes = b;
            break;
        }
    // A template already designed on the row lists prints as it is.
    if (!lignes) return;
    lignes->datasetName = kStringDS;
    for (const auto& up : lignes->views()) {
        View* v = up.get();
        if (v->kind != ViewKind::Memo) continue;
        const auto it = cellules.constFind(v->Name.toUpper());
        if (it != cellules.cend())
            v->Text = it.value();
        else if (v->Text.contains(kLignes, Qt::CaseInsensitive))
            v->Text.clear(); // the prepared document's lines are not this invoice's
    }
    for (Band* b : R.allBands())
        if (b != lignes && b->datasetName.compare(kStringDS, Qt::CaseInsensitive) == 0) b->Visible = false;
}

void TData_Imprission::Imprimer_Facture_Route_Groupee(const data::TFacture_Route_Groupee& f, QWidget* owner) {
    db::Connection& c = data::Data1->C1;
    Charger(kModeleFactureRoute);
    Report& R = *R_;
    Adapter_Modele_Groupe(R);
    setText(R, QStringLiteral("Num_Facture"), QStringLiteral("FACTURE N° : ") + f.Num_Facture, true);
    setText(R, QStringLiteral("Date_Facture"), f.Date_Affichee, true);
    setText(R, QStringLiteral("B__Etat_Fichier_LigMode_reg"),
            QStringLiteral(" Mode Règlement : ") + f.Mode_Reglement, true);
    setText(R, QStringLiteral("B_OperationNum_Fact"), f.Num_Facture, true);

    FirstPage = true;
    const QVariant taux = c.scalar(QStringLiteral("SELECT Taxe_Tva FROM F_Societe_Parametres()"));
    TFactureContexte& ctx = factureContexte();
    ctx.c = &c;
    const TFactureTotaux t =
        Calculer_Facture_Route_Groupee(ctx, f, taux.isNull() ? Money() : Money::fromVariant(taux));
    for (auto [liste, source] : {std::pair{&s1, &ctx.s1}, std::pair{&s2, &ctx.s2}, std::pair{&s3, &ctx.s3},
                                 std::pair{&s4, &ctx.s4}, std::pair{&s5, &ctx.s5}, std::pair{&s6, &ctx.s6}})
        *liste = *source;
    setText(R, QStringLiteral("HT"), FormatMontant(t.HT, kFormatTotal), true);
    setText(R, QStringLiteral("Remise"), FormatMontant(t.Remise, kFormatTotal), false);
    setText(R, QStringLiteral("TVA_xx"), FormatMontant(t.TVA, kFormatTotal), false);
    setText(R, QStringLiteral("Timbre"), FormatMontant(t.Timbre, kFormatTotal), true);
    setText(R, QStringLiteral("TTC"), FormatMontant(t.Total, kFormatTotal), true);
    setText(R, QStringLiteral("TVA_nom"), t.TVA_nom, false);
    setText(R, QStringLiteral("Somme"), data::AmountToFrenchWords(t.Total, QStringLiteral(" Dinars")), true);

    cas = f.lignes.size() <= 25 ? 1 : 0;
    auto* rows = qobject_cast<UserDataset*>(R.findDataset(kStringDS));
    if (!rows) {
        if (ReportDataset* autre = R.findDataset(kStringDS)) R.removeDataset(autre);
        R.addDataset(StringDS);
        rows = StringDS;
    }
    rows->setRangeEndCount(int(ctx.s1.size()));
    R.onGetValue = [&R](const QString& name, QVariant& v) { return RGetValue(R, name, v); };

    // The template is loaded: the loading window gives way to the partner chooser.
    if (data::IMainWindowLink* link = data::mainWindowLink()) link->HideSplash();
    partners::TF_Recherche_Fournisseur_Client choix(owner);
    choix.F_C = f.F_C;
    choix.Fournisseur_Client->setSQL(sqlPartenaires());
    ui::FinishForm(&choix);
    if (choix.exec() != QDialog::Accepted) return;
    // The partner band reads the chosen partner for this print only.
    B_Fournisseur_Client->setDataset(choix.Fournisseur_Client);
    struct Retour {
        TData_Imprission& m;
        ~Retour() { m.B_Fournisseur_Client->setDataset(m.Fournisseur_Client_); }
    } retour{*this};
    const QString nom = choix.Fournisseur_Client->FieldByName(QStringLiteral("Nom"))->AsString();
    Demander_PDF(
        (QStringLiteral("Facture_Route ") + f.Num_Facture.trimmed() + QLatin1Char('_') + nom).trimmed());
    data::Data1->Imprission_Name = kModeleFactureRoute;
    Imprimer_ALL(false, QStringLiteral("Normal_1"));
}

} // namespace korvel::printing
