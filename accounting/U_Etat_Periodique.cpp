#include "accounting/U_Etat_Periodique.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Etat_Periodique_Requetes.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "documents/U_Caisse_Rapport.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/ui/Splash.h"
#include "printing/U_Data_Imprission.h"

#include <QApplication>
#include <QListWidget>
#include <QShowEvent>
#include <stdexcept>

namespace korvel::accounting {

QPointer<TF_Etat_Periodique> F_Etat_Periodique;

namespace {

using R = TEtat_Periodique_Requetes;

bool connecte() {
    return data::Data1 && data::Data1->C1.isOpen();
}

} // namespace

TF_Etat_Periodique::TF_Etat_Periodique(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Etat_Periodique"));
    setWindowTitle(QStringLiteral("État Périodique"));
    buildDatasets();
    buildPanel();
    CocherTout(true);
}

TF_Etat_Periodique::~TF_Etat_Periodique() = default;

TF_Etat_Periodique* TF_Etat_Periodique::Instance() {
    if (!F_Etat_Periodique) {
        F_Etat_Periodique = new TF_Etat_Periodique(nullptr);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, F_Etat_Periodique.data(),
                         &QObject::deleteLater);
        ui::FinishForm(F_Etat_Periodique);
    }
    return F_Etat_Periodique;
}

void TF_Etat_Periodique::Ouvrir() {
    Instance()->exec();
}

QList<db::Dataset*> TF_Etat_Periodique::Sections() const {
    return {FF, FA, FV, CF, CA, CV, Encaissement, Decaissement};
}

void TF_Etat_Periodique::CocherTout(bool on) {
    for (int i = 0; i < CH->count(); ++i)
        CH->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TF_Etat_Periodique::buildDatasets() {
    db::Connection* c = data::Data1 ? &data::Data1->C1 : nullptr;
    auto make = [this, c](const QString& nom, const QString& sql) {
        auto* d = new db::Dataset(this, c);
        d->setObjectName(nom);
        d->setSQL(sql);
        return d;
    };
    FF = make(QStringLiteral("FF"), R::SqlDocuments(QStringLiteral("F"), QStringLiteral("F")));
    FA = make(QStringLiteral("FA"), R::SqlDocuments(QStringLiteral("F"), QStringLiteral("A")));
    FV = make(QStringLiteral("FV"), R::SqlDocuments(QStringLiteral("F"), QStringLiteral("V")));
    CF = make(QStringLiteral("CF"), R::SqlDocuments(QStringLiteral("C"), QStringLiteral("F")));
    CA = make(QStringLiteral("CA"), R::SqlDocuments(QStringLiteral("C"), QStringLiteral("A")));
    CV = make(QStringLiteral("CV"), R::SqlDocuments(QStringLiteral("C"), QStringLiteral("V")));
    Encaissement = make(QStringLiteral("Encaissement"), R::SqlCaisse(QStringLiteral("Encaissement")));
    Decaissement = make(QStringLiteral("Decaissement"), R::SqlCaisse(QStringLiteral("Decaissement")));
    Q_Achat = make(QStringLiteral("Q_Achat"), R::SqlAchat());
    Q_Vente = make(QStringLiteral("Q_Vente"), R::SqlVente());
    Q_all = make(QStringLiteral("Q_all"), R::SqlTout());
    const QList<db::Dataset*> publies{FF,           FA,           FV,      CF,      CA,   CV,
                                      Encaissement, Decaissement, Q_Achat, Q_Vente, Q_all};
    for (db::Dataset* d : publies)
        m_sources << new report::DbReportDataset(QStringLiteral("B_") + d->objectName(), d, this);
    // Once a document list's fields are known it gets each document's account, so that
    // the print shows where its payment went, and opens again with it.
    for (db::Dataset* d : {FF, FA, FV, CF, CA, CV})
        connect(d, &db::Dataset::opened, this, [this, d] {
            if (d->SQL().contains(QStringLiteral("F_Caisse("), Qt::CaseInsensitive)) return;
            d->Close();
            documents::AddCashAccountColumn(this, d);
            if (d->SQL().contains(QStringLiteral("F_Caisse("), Qt::CaseInsensitive)) d->OpenAsync();
        });
}

void TF_Etat_Periodique::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TF_Etat_Periodique::FormShow() {
    if (!connecte()) return;
    const data::TParametres_Societe par = data::Parametres();
    const bool ttc = par.SOLDE_TTC();
    const QString operationTTC =
        ttc ? data::Appliquer_TTC_Lot(data::Data1->C1, par.Methode_Prix_Achat()) : QString();
    const QDateTime vide = R::Debut(QDate(2000, 1, 1));
    for (db::Dataset* d : {FF, FA, FV, CF, CA, CV}) {
        if (ttc && d->SQL().contains(QStringLiteral("Operation as B1"), Qt::CaseInsensitive))
            d->setSQL(R::AvecTTC(d->SQL(), operationTTC));
        // The list opens empty, without waiting, to learn its fields (see buildDatasets).
        if (!d->SQL().contains(QStringLiteral("F_Caisse("), Qt::CaseInsensitive)) {
            parametrer(d, vide, vide);
            d->OpenAsync();
        }
    }
    D1->setDate(QDate::currentDate());
    D2->setDate(QDate::currentDate());
}

void TF_Etat_Periodique::parametrer(db::Dataset* ds, const QDateTime& d1, const QDateTime& d2) {
    // A list still opening from the show gives way: its rows would replace these.
    ds->CancelOpen();
    ds->Close();
    ds->ParamByName(QStringLiteral("D1")).Value = d1;
    ds->ParamByName(QStringLiteral("D2")).Value = d2;
}

void TF_Etat_Periodique::ouvrir(db::Dataset* ds, const QDateTime& d1, const QDateTime& d2) {
    parametrer(ds, d1, d2);
    ds->Open();
    // Printed before the show's list came: the account column is added now.
    if (QList<db::Dataset*>{FF, FA, FV, CF, CA, CV}.contains(ds) &&
        !ds->SQL().contains(QStringLiteral("F_Caisse("), Qt::CaseInsensitive))
        documents::AddCashAccountColumn(this, ds);
}

void TF_Etat_Periodique::ValiderClick() {
    if (D1->isBlank() || !D1->date().isValid()) return D1->setFocus();
    if (D2->isBlank() || !D2->date().isValid()) return D2->setFocus();
    if (!connecte()) throw std::runtime_error("Pas de connexion à la base");
    const QDateTime debut = R::Debut(D1->date()), fin = R::Fin(D2->date());
    ouvrir(Q_Vente, debut, fin);
    ouvrir(Q_Achat, debut, fin);
    // An item not ticked prints its section empty.
    const QDateTime vide = R::Debut(QDate(2000, 1, 1));
    const QList<db::Dataset*> sections = Sections();
    for (int i = 0; i < sections.size(); ++i) {
        const bool coche = CH->item(i)->checkState() == Qt::Checked;
        ouvrir(sections[i], coche ? debut : vide, coche ? fin : vide);
    }
    ouvrir(Q_all, debut, fin);
    imprimer();
}

void TF_Etat_Periodique::imprimer() {
    printing::TData_Imprission* dm = printing::Data_Imprission;
    if (!dm) throw std::runtime_error("Module d'impression absent");
    report::Report& Rapport = *dm->R_;
    // The statement's datasets are in the report only while it prints.
    struct Rendre {
        report::Report& R;
        const QList<report::DbReportDataset*>& sources;
        ~Rendre() {
            for (report::DbReportDataset* s : sources)
                R.removeDataset(s);
            ui::HideSplash();
        }
    } rendre{Rapport, m_sources};
    auto attacher = [&Rapport, this] {
        for (report::DbReportDataset* s : m_sources) {
            report::ReportDataset* ancien = Rapport.findDataset(s->userName());
            if (ancien == s) continue;
            if (ancien) Rapport.removeDataset(ancien);
            Rapport.addDataset(s);
        }
    };
    // Attached before the template loads, so that its field references are checked too.
    attacher();
    dm->Imprission_save_Store(QStringLiteral("Store"), QStringLiteral("R_Etat_Periodique"));
    attacher();
    if (report::View* v = Rapport.findView(QStringLiteral("D11"))) v->Text = D1->text();
    if (report::View* v = Rapport.findView(QStringLiteral("D22"))) v->Text = D2->text();
    if (Rapport.pageCount() > 0) {
        report::Page* p = Rapport.page(0);
        p->paperSize = 9;
        const bool paysage = p->orientation == report::Orientation::Landscape;
        p->paperWidth = paysage ? 297 : 210;
        p->paperHeight = paysage ? 210 : 297;
    }
    for (const auto& [memo, texte] :
         {std::pair{"Memo105", "Achats : compte"}, std::pair{"Memo109", "Ventes : compte"},
          std::pair{"Memo115", "Total : compte"}})
        if (report::View* v = Rapport.findView(QString::fromLatin1(memo))) v->Text = QString::fromUtf8(texte);
    data::Data1->Imprimer_model_ALL(Rapport, false, QStringLiteral("Normal_1"));
}

} // namespace korvel::accounting
