#include "accounting/U_Etats_Periode.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Etats_Requetes.h"
#include "accounting/U_Stat_Base.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "documents/CommandesArticle.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportModel.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Translate.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace korvel::accounting {

using S = ui::SummaryKind;

namespace {

// The documents not validated, as the stock and the balance list them.
const QList<TColonneEtat>& colonnesNonValides() {
    static const QList<TColonneEtat> c = {
        {"F_C", "F/C", 't'},
        {"Op", "Op", 't'},
        {"Num", "N°", 'i'},
        {"Num_Fact", "N° Fact", 't', S::Count},
        {"Date_Op", "Date", 'd'},
        {"Code", "Code", 'i'},
        {"Nom_du_Client", "Nom du Client", 't'},
        {"Mode_Reglement", "Mode Règlement", 't'},
        {"Montant_HT", "Montant HT", 'm', S::Sum},
        {"Montant_Remise", "Montant Remise", 'm', S::Sum},
        {"Montant_TVA", "Montant TVA", 'm', S::Sum},
        {"Timbre", "Timbre", 'm', S::Sum},
        {"Montant_TTC", "Montant TTC", 'm', S::Sum},
        {"Observation", "Observation", 't'},
    };
    return c;
}

void valide(db::Dataset* ds, int v) {
    if (ds->hasParam(QStringLiteral("Valide"))) ds->ParamByName(QStringLiteral("Valide")).setValue(v);
}

} // namespace

// --- clients (104) ---

TF_COMPTABILITE_104::TF_COMPTABILITE_104(QWidget* parent) : TF_Etat_Base(parent) {
    setObjectName(QStringLiteral("F_COMPTABILITE_104"));
    setWindowTitle(QStringLiteral("ÉTAT DÉTAILLÉ DES CLIENTS (104)"));
    L_Titre->setText(QStringLiteral("ÉTAT DÉTAILLÉ DES CLIENTS (104)"));
    L_Titre2->setText(QStringLiteral("ÉTAT DÉTAILLÉ DES CLIENTS (104) NON VALIDE"));
    definirRequetes(QStringLiteral("Etat_104"), requetes::Etat_104(), QStringLiteral("Etat_104_NON_VALIDE"),
                    requetes::Etat_104());
    QList<TColonneEtat> c = {
        {"Code", "Code", 'i', S::Count},
        {"Nom_de_Client", "Nom de Client", 't'},
        {"Adresse", "Adresse", 't'},
        {"Activite", "Activite", 't'},
        {"N_RC", "N° RC", 't'},
        {"Code_Fiscal", "N.I.F", 't'},
        {"N_Article", "N° Article", 't'},
        {"NIN", "NIN", 't'},
        {"Inspection", "Inspection", 't'},
        {"Mode_Reglement", "Mode Règlement", 't'},
        {"Montant_HT", "Montant HT", 'm', S::Sum},
        {"Montant_Remise", "Montant Remise", 'm', S::Sum},
        {"Montant_TVA", "Montant TVA", 'm', S::Sum},
        {"Timbre", "Montant Timbre", 'm', S::Sum},
        {"Montant_TTC", "Montant TTC", 'm', S::Sum},
    };
    definirColonnes(G1, QStringLiteral("G_104"), c);
    c.removeIf([](const TColonneEtat& x) {
        return qstrcmp(x.field, "Inspection") == 0 || qstrcmp(x.field, "Montant_TTC") == 0;
    });
    definirColonnes(G2, QStringLiteral("G_104_NON_VALIDE"), c);
    m_modele = QStringLiteral("R_Etat_104");
    m_datasetRapport = QStringLiteral("B_Etat_104");
}

void TF_COMPTABILITE_104::parametres(db::Dataset* ds, bool haut) {
    TF_Etat_Base::parametres(ds, haut);
    valide(ds, haut ? 1 : 0);
}

QString TF_COMPTABILITE_104::NomExcelHaut() const {
    return Nom_Excel_Periode(QStringLiteral("ETAT_104_"), NomBase(), D1->text(), D2->text());
}

QString TF_COMPTABILITE_104::NomExcelBas() const {
    return Nom_Excel_Periode(QStringLiteral("ETAT_104_NON_VALIDE_"), NomBase(), D1->text(), D2->text());
}

void TF_COMPTABILITE_104::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && !embedded()) return FermerClick();
    TF_Etat_Base::keyPressEvent(e);
}

// --- sales ---

TF_Etat_vente::TF_Etat_vente(QWidget* parent) : TF_Etat_Base(parent) {
    setObjectName(QStringLiteral("F_Etat_vente"));
    setWindowTitle(QStringLiteral("ÉTAT DE VENTES"));
    L_Titre->setText(QStringLiteral("ÉTAT DE VENTES"));
    L_Titre2->setText(QStringLiteral("ÉTAT DE VENTES NON VALIDE"));
    definirRequetes(QStringLiteral("Etat_vente"), requetes::Etat_vente(),
                    QStringLiteral("Etat_vente_NON_VALDE"), requetes::Etat_vente());
    const QList<TColonneEtat> c = {
        {"Code", "Code", 'i', S::Count},
        {"Nom_Registre", "Nom Registre", 't'},
        {"Nom", "Nom", 't'},
        {"Adresse", "Adresse", 't'},
        {"Ville", "Ville", 't'},
        {"Tel", "Tel", 't'},
        {"Mobile", "Mobile", 't'},
        {"N_RC", "N° RC", 't'},
        {"Code_Fiscal", "N.I.F", 't'},
        {"N_Article", "N° Article", 't'},
        {"NIS", "NIS", 't'},
        {"NIF", "NIF", 't'},
        {"NIN", "NIN", 't'},
        {"Inspection", "Inspection", 't'},
        {"Activite", "Activite", 't'},
        {"Categorie", "Categorie", 't'},
        {"Qte_Vente", "Qte Vente", 'q', S::Sum},
        {"Total_Vente", "Total Vente", 'm', S::Sum},
        {"Num_Fact", "N° Fact", 't'},
    };
    definirColonnes(G1, QStringLiteral("G_Etat_vente"), c);
    definirColonnes(G2, QStringLiteral("G_Etat_vente_NON_VALDE"), c);
    m_modele = QStringLiteral("R_Etat_vente");
    m_datasetRapport = QStringLiteral("B_Etat_vente");
    m_anneeD2 = true;
}

void TF_Etat_vente::parametres(db::Dataset* ds, bool haut) {
    TF_Etat_Base::parametres(ds, haut);
    valide(ds, haut ? 1 : 0);
}

QString TF_Etat_vente::NomExcelHaut() const {
    return Nom_Excel_Periode(QStringLiteral("ETAT_VENTE_"), NomBase(), D1->text(), D2->text());
}

QString TF_Etat_vente::NomExcelBas() const {
    return Nom_Excel_Periode(QStringLiteral("ETAT_VENTE_NON_VALIDE_"), NomBase(), D1->text(), D2->text());
}

// --- stock and balance ---

TF_Etat_Articles_Base::TF_Etat_Articles_Base(QWidget* parent) : TF_Etat_Base(parent) {
    L_Titre2->setText(QStringLiteral("FACTURE/AVOIR NON VALIDE"));
    auto action = [this](const QString& name, const QString& text, const QKeySequence& k) {
        return ui::gridAction(G1, name, text, k);
    };
    std::tie(Commander, Historique_Article, Derniere_Entree) = documents::CommandesArticle(action);
    connect(Commander, &QAction::triggered, this, &TF_Etat_Articles_Base::CommanderClick);
    connect(Historique_Article, &QAction::triggered, this, &TF_Etat_Articles_Base::Historique_ArticleClick);
    connect(Derniere_Entree, &QAction::triggered, this, &TF_Etat_Articles_Base::Derniere_EntreeClick);
}

void TF_Etat_Articles_Base::menuArticles(const QString& champRef) {
    m_champRef = champRef;
}

QString TF_Etat_Articles_Base::refCourante() const {
    if (!Haut->Active() || Haut->IsEmpty()) return {};
    const db::Field* f = Haut->FindField(m_champRef);
    return f ? f->AsString().trimmed() : QString();
}

QString TF_Etat_Articles_Base::NomExcelBas() const {
    return Nom_Excel_Non_Valide(NomBase(), D2->text());
}

void TF_Etat_Articles_Base::CommanderClick() {
    const QString ref = refCourante();
    if (!ref.isEmpty() && data::Data1) data::Data1->Commander_Qte(ref, QString(), true);
}

void TF_Etat_Articles_Base::Historique_ArticleClick() {
    const QString ref = refCourante();
    if (!ref.isEmpty() && data::Data1) data::Data1->Article_Operation(ref, false);
}

void TF_Etat_Articles_Base::Derniere_EntreeClick() {
    Afficher_Derniere_Entree(this, refCourante());
}

TF_COMPTABILITE_Articles::TF_COMPTABILITE_Articles(QWidget* parent) : TF_Etat_Articles_Base(parent) {
    setObjectName(QStringLiteral("F_COMPTABILITE_Articles"));
    setWindowTitle(QStringLiteral("COMPTABILITÉ ÉTAT STOCKS"));
    L_Titre->setText(QStringLiteral("ÉTAT STOCKS "));
    definirRequetes(QStringLiteral("ETAT_STOCKS"), requetes::ETAT_STOCKS(),
                    QStringLiteral("FACTURE_AVOIR_NON_VALIDE"), requetes::FACTURE_AVOIR_NON_VALIDE(false));
    definirColonnes(G1, QStringLiteral("G_ETAT_STOCKS"),
                    {
                        {"Ref", "Ref", 't', S::Count},
                        {"Designation", "Designation", 't'},
                        {"Marque", "Marque", 't'},
                        {"Famille", "Famille", 't'},
                        {"Date_Achat", "Date Achat", 't'},
                        {"Qte_Stock_Ini", "Qte Stock Ini", 'q', S::Sum},
                        {"Qte_Achat", "Qte Achat", 'q', S::Sum},
                        {"Qte_Achat_Avoir", "Qte Achat Avoir", 'q', S::Sum},
                        {"Qte_Vente", "Qte Vente", 'q', S::Sum},
                        {"Qte_Vente_Avoir", "Qte Vente Avoir", 'q', S::Sum},
                        {"Qte_Strock", "Qte Stock", 'q', S::Sum},
                        {"Total_Achat", "Total Achat", 'm', S::Sum},
                        {"Total_Achat_Avoir", "Total Achat Avoir", 'm', S::Sum},
                        {"Total_Vente", "Total Vente", 'm', S::Sum},
                        {"Total_Vente_Avoir", "Total Vente Avoir", 'm', S::Sum},
                    });
    definirColonnes(G2, QStringLiteral("G_FACTURE_AVOIR_NON_VALIDE"), colonnesNonValides());
    menuArticles(QStringLiteral("Ref"));
    m_modele = QStringLiteral("R_ETAT_STOCKS");
    m_datasetRapport = QStringLiteral("B_ETAT_STOCKS");
}

QString TF_COMPTABILITE_Articles::NomExcelHaut() const {
    return Nom_Excel_Periode(QStringLiteral("ETAT_STOCKS_"), NomBase(), D1->text(), D2->text());
}

TF_BALANCE_DES_STOCKS::TF_BALANCE_DES_STOCKS(QWidget* parent) : TF_Etat_Articles_Base(parent) {
    setObjectName(QStringLiteral("F_BALANCE_DES_STOCKS"));
    setWindowTitle(QStringLiteral("BALANCE DES STOCKS PAR ARTICLE"));
    L_Titre->setText(QStringLiteral("BALANCE DES STOCKS PAR ARTICLE"));
    GLOBAL = new QCheckBox(QStringLiteral(" GLOBAL    "), B_Imprime->parentWidget());
    GLOBAL->setObjectName(QStringLiteral("GLOBAL"));
    auto* h = qobject_cast<QHBoxLayout*>(B_Imprime->parentWidget()->layout());
    h->insertWidget(h->indexOf(B_Imprime), GLOBAL);
    definirRequetes(QStringLiteral("BALANCE_STOCKS"), requetes::BALANCE_STOCKS(),
                    QStringLiteral("FACTURE_AVOIR_NON_VALIDE"), requetes::FACTURE_AVOIR_NON_VALIDE(true));
    definirColonnes(G1, QStringLiteral("G_BALANCE_STOCKS"),
                    {
                        {"Référence", "Référence", 't', S::Count},
                        {"Intitulé", "Intitulé", 't'},
                        {"UNITE", "UNITE", 't'},
                        {"PRIX_SORTIES", "PRIX SORTIES", 'm'},
                        {"QTE_STOCK_PRECEDENTE", "QTE STOCK PRÉCÉDENTE", 'q', S::Sum},
                        {"VALEUR_STOCK_PRECEDENTE", "VALEUR STOCK PRÉCÉDENTE", 'm', S::Sum},
                        {"QTE_ENTREE", "QTE ENTRÉE", 'q', S::Sum},
                        {"VALEUR_ENTREE", "VALEUR ENTRÉE", 'm', S::Sum},
                        {"QTE_SORTIE", "QTE SORTIE", 'q', S::Sum},
                        {"VALEUR_SORTIE", "VALEUR SORTIE", 'm', S::Sum},
                        {"QTE_STOCK", "QTE STOCK", 'q', S::Sum},
                        {"VALEUR_STOCK", "VALEUR STOCK", 'm', S::Sum},
                    });
    definirColonnes(G2, QStringLiteral("G_FACTURE_AVOIR_NON_VALIDE"), colonnesNonValides());
    menuArticles(QStringLiteral("Référence"));
    m_modele = QStringLiteral("R_BALANCE_STOCKS");
    m_datasetRapport = QStringLiteral("B_BALANCE_STOCKS");
    m_alias = {{QStringLiteral("Référence"), QStringLiteral("Ref")},
               {QStringLiteral("Intitulé"), QStringLiteral("Designation")}};
}

QString TF_BALANCE_DES_STOCKS::Titre() {
    const QString methode = data::Parametres().Methode_Prix_Achat();
    const QString section = QStringLiteral("TF_BALANCE_DES_STOCKS");
    const QString libelle = data::Libelle_Valorisation(methode);
    const QString cle =
        data::Mode_Lots(methode) ? QStringLiteral("Valorisation_Lots") : QStringLiteral("Valorisation_CMUP");
    return ui::Texte(section, QStringLiteral("L_Titre_Valorisation"),
                     QStringLiteral("BALANCE DES STOCKS PAR ARTICLE  -  Valorisation : ")) +
           ui::Texte(section, cle, libelle);
}

void TF_BALANCE_DES_STOCKS::FormShow() {
    L_Titre->setText(Titre());
    TF_Etat_Base::FormShow();
}

QString TF_BALANCE_DES_STOCKS::NomExcelHaut() const {
    return Nom_Excel_Periode(QStringLiteral("BALANCE_STOCKS_"), NomBase(), D1->text(), D2->text());
}

void TF_BALANCE_DES_STOCKS::avantImpression(report::Report& R) {
    // Only the totals print.
    if (!GLOBAL->isChecked()) return;
    for (const char* n : {"MasterData1", "DetailData1", "ColumnFooter1"}) {
        const QString name = QString::fromLatin1(n);
        if (report::Band* b = R.findBand(name))
            b->Visible = false;
        else if (report::View* v = R.findView(name))
            v->Visible = false;
    }
}

} // namespace korvel::accounting
