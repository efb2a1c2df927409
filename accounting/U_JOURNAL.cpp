#include "accounting/U_JOURNAL.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Etats_Requetes.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"

#include <QLabel>

namespace korvel::accounting {

using S = ui::SummaryKind;

TJournalMode TF_JOURNAL::s_pending = TJournalMode::jmFacturesAchats;

void TF_JOURNAL::PrepareMode(TJournalMode AMode) {
    s_pending = AMode;
}

void TF_JOURNAL::Ouvrir(TJournalMode AMode) {
    PrepareMode(AMode);
    if (data::Data1)
        data::Data1->Afficher(QStringLiteral("TF_JOURNAL"), data::TAffichMode::amModal, nullptr, QString());
}

TF_JOURNAL::TF_JOURNAL(QWidget* parent) : TF_Etat_Base(parent), FMode(s_pending) {
    setObjectName(QStringLiteral("F_JOURNAL"));
    const TJournalDef& d = JournalDef(FMode);
    // Each mode has its own texts, saved and translated apart.
    setProperty("TranslationSection", d.section);
    setWindowTitle(d.titre);
    L_Titre->setText(d.titre);
    L_Titre2->setText(d.titre + QStringLiteral(" NON VALIDE"));
    definirRequetes(QStringLiteral("JOURNAL"), requetes::Journal(), QStringLiteral("JOURNAL_NON_VALIDE"),
                    requetes::Journal());
    const bool retour = d.Op == QLatin1String("A");
    const QByteArray nom =
        d.F_C == QLatin1String("F") ? QByteArray("Fournisseur") : QByteArray("Nom du Client");
    // A return shows its own number under "N° Fact".
    const QList<TColonneEtat> c = {
        {"Num", "N°", 'i'},
        {retour ? "Num" : "Num_Fact", "N° Fact", 't', S::Count, "Num_Fact"},
        {"Date_Op", "Date", 'd'},
        {"Code", "Code", 'i'},
        {"Nom_du_Client", nom.constData(), 't'},
        {"Mode_Reglement", "Mode Règlement", 't'},
        {"Observation", "Observation", 't'},
        {"Adresse", "Adresse", 't'},
        {"Activite", "Activite", 't'},
        {"N_RC", "N° RC", 't'},
        {"Code_Fiscal", "N.I.F", 't'},
        {"Montant_HT", "Montant HT", 'm', S::Sum},
        {"Montant_Remise", "Montant Remise", 'm', S::Sum},
        {"Montant_TVA", "Montant TVA", 'm', S::Sum},
        {"Timbre", "Timbre", 'm', S::Sum},
        {"Montant_TTC", "Montant TTC", 'm', S::Sum},
    };
    definirColonnes(G1, QStringLiteral("G_JOURNAL"), c);
    definirColonnes(G2, QStringLiteral("G_JOURNAL_NON_VALIDE"), c);
    G1->setFindPanelVisible(true);
    G2->setFindPanelVisible(true);
    m_modele = d.rapport;
    m_datasetRapport = d.dataset;
    m_anneeD2 = true;
    m_alias = {{QStringLiteral("Nom_du_Client"), QStringLiteral("Nom")}};
}

QString TF_JOURNAL::ModeF_C() const {
    return JournalDef(FMode).F_C;
}

QString TF_JOURNAL::ModeOp() const {
    return JournalDef(FMode).Op;
}

QString TF_JOURNAL::TranslationSection() const {
    return JournalDef(FMode).section;
}

void TF_JOURNAL::parametres(db::Dataset* ds, bool haut) {
    TF_Etat_Base::parametres(ds, haut);
    ds->ParamByName(QStringLiteral("F_C")).setValue(ModeF_C());
    ds->ParamByName(QStringLiteral("Op")).setValue(ModeOp());
    ds->ParamByName(QStringLiteral("Valide")).setValue(haut ? 1 : 0);
}

QString TF_JOURNAL::NomExcelHaut() const {
    return Nom_Excel_Journal(FMode, NomBase(), D1->text(), D2->text(), false);
}

QString TF_JOURNAL::NomExcelBas() const {
    return Nom_Excel_Journal(FMode, NomBase(), D1->text(), D2->text(), true);
}

void TF_JOURNAL::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Operation"), Qt::CaseInsensitive) != 0) return;
    data::TDATA_EV::RefreshDataSet(Haut);
    data::TDATA_EV::RefreshDataSet(Bas);
}

} // namespace korvel::accounting
