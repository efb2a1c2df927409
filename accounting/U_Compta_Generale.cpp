#include "accounting/U_Compta_Generale.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Compta_Generale_Etats.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/core/Abort.h"
#include "platform/db/Dataset.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Splash.h"
#include "platform/ui/Translate.h"
#include "printing/U_T_EXEL.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>

namespace korvel::accounting {

QString ComptaReportErrors;

namespace {

bool modeLots() {
    return data::Parametres().Mode_Lots();
}

// The title of a printed statement: the company, its identifiers and the period.
TEnTeteCompta enTete(QChar code, const QString& d1, const QString& d2) {
    const data::TParametres_Societe par = data::Parametres();
    TEnTeteCompta e;
    e.societe = par.Societe().trimmed();
    QStringList l2;
    for (const QString& c : {par.Activite(), par.Adresse(), par.Tel1()})
        if (const QString v = c.trimmed(); !v.isEmpty()) l2 << v;
    e.ligne2 = l2.join(QStringLiteral("  "));
    QStringList ids;
    for (const auto& [label, valeur] :
         {std::pair{"NIF : ", par.NIF()}, std::pair{"RC : ", par.n_rc()}, std::pair{"NIS : ", par.nis()},
          std::pair{"Art : ", par.article_a_imposition()}}) {
        const QString v = valeur.trimmed();
        if (!v.isEmpty()) ids << QString::fromUtf8(label) + v;
    }
    e.identifiants = ids.join(QStringLiteral("   "));
    if (!QStringLiteral("ADKP").contains(code)) {
        e.periode = QStringLiteral("Période du ") + d1 + QStringLiteral(" au ") + d2;
        if (code == QLatin1Char('L') || code == QLatin1Char('R'))
            e.periode += QStringLiteral("     -     ") +
                         data::Libelle_Valorisation(par.Methode_Prix_Achat().trimmed());
    }
    return e;
}

} // namespace

TF_Compta_Generale::TF_Compta_Generale(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Compta_Generale"));
    setWindowTitle(QStringLiteral("Comptabilité générale"));
    Q = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    Q->setObjectName(QStringLiteral("Q"));
    Q->OnNewRecord = [this](db::Dataset& ds) { preparerLigne(ds); };
    buildHaut();
    buildGrille();

    // "TVA par taux" only where lots were ever priced.
    bool change = false;
    if (Q->connection() && Q->connection()->isOpen())
        change = Q->connection()
                     ->scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM methode_changement)"))
                     .toBool();
    m_codes = accounting::ComptaStatementCodes(modeLots(), change);
    const ui::IniText& ini = ui::LanguageIni();
    for (const QChar c : m_codes) {
        int pos = 0;
        for (; pos < EtatsCompta().size(); ++pos)
            if (EtatsCompta()[pos].code == c) break;
        const QString fr = CaptionEtat(c);
        const QString ar =
            ini.value(QStringLiteral("TF_Compta_Generale"), QStringLiteral("E%1").arg(pos), fr);
        C_Etat->addItem(ui::CurrentLanguage() == QLatin1String("AR") ? ar : fr);
    }
    C_Etat->setCurrentIndex(2);

    connect(Valider, &QPushButton::clicked, this, &TF_Compta_Generale::ValiderClick);
    connect(Imprimer, &QPushButton::clicked, this, &TF_Compta_Generale::ImprimerClick);
    connect(B_Export_XLS, &QPushButton::clicked, this, &TF_Compta_Generale::B_Export_XLSClick);
    connect(Fermer, &QPushButton::clicked, this, &TF_Compta_Generale::FermerClick);
    connect(C_Etat, &QComboBox::currentIndexChanged, this, &TF_Compta_Generale::C_EtatChange);
    connect(Q, &db::Dataset::opened, this, [this] {
        if (!m_enCours) return;
        m_enCours = false;
        m_calcule = true;
        ui::HideSplash();
        BuildStatementColumns();
        emit Calcule();
    });
    connect(Q, &db::Dataset::openFailed, this, [this](const db::DbError& e) {
        m_enCours = false;
        ui::HideSplash();
        ui::ShowError(e.message(), this);
    });
}

TF_Compta_Generale::~TF_Compta_Generale() {
    if (m_enCours) ui::HideSplash();
}

QChar TF_Compta_Generale::CodeCourant() const {
    const int i = C_Etat->currentIndex();
    return i >= 0 && i < m_codes.size() ? m_codes[i] : QChar();
}

void TF_Compta_Generale::Icones_Seules() {
    Imprimer->setText(QString());
    B_Export_XLS->setText(QString());
}

void TF_Compta_Generale::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (e->spontaneous() || m_shown) return;
    m_shown = true;
    if (!m_embedded) FormShow();
}

void TF_Compta_Generale::FormShow() {
    const QDate today = QDate::currentDate();
    if (D1->isBlank()) D1->setDate(QDate(today.year(), 1, 1));
    if (D2->isBlank()) D2->setDate(today);
    ValiderClick();
}

void TF_Compta_Generale::closeEvent(QCloseEvent* e) {
    if (m_embedded) return e->ignore();
    QWidget::closeEvent(e);
}

void TF_Compta_Generale::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && !m_embedded) return FermerClick();
    QWidget::keyPressEvent(e);
}

bool TF_Compta_Generale::eventFilter(QObject* o, QEvent* e) {
    // Ctrl+Delete deletes the current row of the tables that take rows.
    if (o == G1->view() && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Delete && ke->modifiers() == Qt::ControlModifier &&
            LignesAjoutees(m_codeOuvert) && Q->Active() && !Q->IsEmpty()) {
            if (ui::Confirm(QStringLiteral("Confirmez la Suppression ?"), QStringLiteral("Confirmation"),
                            this))
                Q->Delete();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void TF_Compta_Generale::C_EtatChange() {
    if (!D1->isBlank() && !D2->isBlank() && isVisible()) ValiderClick();
}

void TF_Compta_Generale::attendre() {
    if (!m_enCours) return;
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [this, &loop] {
        if (!m_enCours) loop.quit();
    });
    poll.start(20);
    loop.exec();
}

void TF_Compta_Generale::ValiderClick() {
    if (D1->isBlank() || !D1->date().isValid()) return D1->setFocus();
    if (D2->isBlank() || !D2->date().isValid()) return D2->setFocus();
    const QChar code = CodeCourant();
    if (code.isNull() || !Q->connection()) return;
    attendre();
    Q->CheckBrowseMode();
    Q->Close();
    if (code == QLatin1Char('P'))
        // A category gets its account once: "Frais..." to 628, any other to 471.
        Q->connection()->exec(QStringLiteral(
            "INSERT INTO compta_categorie (categorie, compte) "
            "SELECT c.categorie, CASE WHEN c.categorie ILIKE 'Frais%' THEN '628' ELSE '471' END FROM "
            "categorie c "
            "WHERE NOT EXISTS (SELECT 1 FROM compta_categorie k WHERE k.categorie = c.categorie) "
            "ON CONFLICT DO NOTHING"));
    Q->setSQL(SqlEtat(code));
    Q->setUpdateTable(QString());
    Q->setKeyFields(QString());
    Q->setReadOnlyFields(QString());
    Q->BeforePost = nullptr;
    Q->BeforeEdit = nullptr;
    switch (code.unicode()) {
    case 'A':
        Q->setUpdateTable(QStringLiteral("compta_plan"));
        Q->setKeyFields(QStringLiteral("Compte"));
        break;
    case 'D':
        Q->setUpdateTable(QStringLiteral("compta_g50_saisie"));
        Q->setKeyFields(QStringLiteral("Mois;Rubrique"));
        break;
    case 'O':
        Q->setUpdateTable(QStringLiteral("compta_od"));
        Q->setKeyFields(QStringLiteral("Id"));
        Q->setReadOnlyFields(QStringLiteral("Id"));
        break;
    case 'P':
        Q->setUpdateTable(QStringLiteral("compta_categorie"));
        Q->setKeyFields(QStringLiteral("Categorie"));
        break;
    case 'K':
        // The closing date goes through the server's own procedure, never a plain update.
        Q->setUpdateTable(QStringLiteral("compta_cloture"));
        Q->setKeyFields(QStringLiteral("Id"));
        Q->setReadOnlyFields(QStringLiteral("Date_Cloture"));
        Q->BeforeEdit = [this](db::Dataset& ds) { avantEditionCloture(ds); };
        Q->BeforePost = [this](db::Dataset& ds) { avantEcritureCloture(ds); };
        break;
    default:
        break;
    }
    if (Q->hasParam(QStringLiteral("E"))) Q->ParamByName(QStringLiteral("E")).setValue(QString(code));
    if (code == QLatin1Char('O')) {
        Q->ParamByName(QStringLiteral("D1")).setValue(QDateTime(D1->date(), QTime(0, 0)));
        Q->ParamByName(QStringLiteral("D2")).setValue(QDateTime(D2->date().addDays(1), QTime(0, 0)));
    } else if (Q->hasParam(QStringLiteral("D1"))) {
        Q->ParamByName(QStringLiteral("D1")).setValue(QDateTime(D1->date(), QTime(0, 0)));
        Q->ParamByName(QStringLiteral("D2")).setValue(QDateTime(D2->date(), QTime(0, 0)));
    }
    m_codeOuvert = code;
    m_calcule = false;
    m_enCours = true;
    ui::ShowSplash(QStringLiteral("Calcul en cours..."));
    Q->OpenAsync();
}

void TF_Compta_Generale::preparerLigne(db::Dataset& ds) {
    if (m_codeOuvert == QLatin1Char('D')) {
        ds.FieldByName(QStringLiteral("Mois"))->setValue(D2->date().toString(QStringLiteral("yyyy-MM")));
        ds.FieldByName(QStringLiteral("Montant"))->setValue(0);
    } else if (m_codeOuvert == QLatin1Char('O')) {
        ds.FieldByName(QStringLiteral("Date_Piece"))->setValue(QDateTime(D2->date(), QTime(0, 0)));
        ds.FieldByName(QStringLiteral("Piece"))->setValue(QStringLiteral("OD"));
        ds.FieldByName(QStringLiteral("Debit"))->setValue(0);
        ds.FieldByName(QStringLiteral("Credit"))->setValue(0);
    }
}

bool TF_Compta_Generale::droitComptabilite() const {
    if (!data::Data1 || !Q->connection()) return false;
    return Q->connection()
        ->scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM utilisateur_tache WHERE utilisateur = :u "
                                "AND tache = 'B_Comptabilite' AND valide = 1)"),
                 {{QStringLiteral("u"), data::Data1->currentUser()}})
        .toBool();
}

void TF_Compta_Generale::avantEditionCloture(db::Dataset&) {
    if (droitComptabilite()) return;
    ui::ShowError(
        QStringLiteral("Seul un utilisateur ayant le droit Comptabilite peut modifier la date de cloture."),
        this);
    throw EAbort();
}

void TF_Compta_Generale::avantEcritureCloture(db::Dataset& ds) {
    const QVariant d = ds.FieldByName(QStringLiteral("Date_Cloture"))->Value();
    const QString texte = d.isNull()
                              ? QStringLiteral("Supprimer la date de clôture de l'exercice ?")
                              : QStringLiteral("Clôturer l'exercice au ") +
                                    d.toDate().toString(QStringLiteral("dd/MM/yyyy")) +
                                    QStringLiteral(" ? Les opérations jusqu'à ce jour ne pourront plus être "
                                                   "modifiées.");
    if (!ui::Confirm(texte, QStringLiteral("Clôture de l'exercice"), this)) {
        ds.Cancel();
        throw EAbort();
    }
    QVariant jour = d;
    if (!d.isNull()) jour = QDateTime(d.toDate(), QTime(0, 0));
    ds.connection()->exec(QStringLiteral("SELECT P_Compta_Cloture_Fixer(:u, :d)"),
                          {{QStringLiteral("u"), data::Data1 ? data::Data1->currentUser() : QString()},
                           {QStringLiteral("d"), jour}});
}

int TF_Compta_Generale::ExporterPDF(const QString& Fic) {
    attendre();
    ComptaReportErrors.clear();
    if (!Q->Active()) return 0;
    Q->CheckBrowseMode();
    report::Report R;
    report::DbReportDataset source(QStringLiteral("Q"), Q);
    R.addDataset(&source);
    const TEnTeteCompta e = enTete(m_codeOuvert, D1->text(), D2->text());
    G1->setDataset(nullptr);
    struct Rendre {
        TF_Compta_Generale* f;
        ~Rendre() {
            f->G1->setDataset(f->Q);
            f->Q->First();
        }
    } rendre{this};
    BuildStatementReport(R, m_codeOuvert, Q, e);
    const bool ok = R.prepare();
    QStringList erreurs;
    for (const report::ReportError& er : R.errors)
        erreurs << er.text;
    if (!ok || !erreurs.isEmpty()) {
        ComptaReportErrors =
            erreurs.isEmpty() ? QStringLiteral("Préparation impossible") : erreurs.join('\n');
        return 0;
    }
    QString err;
    if (!report::exportPdf(R, Fic, &err)) {
        ComptaReportErrors = err;
        return 0;
    }
    return R.preparedPageCount();
}

void TF_Compta_Generale::ImprimerClick() {
    attendre();
    if (!Q->Active() || !data::Data1) return;
    Q->CheckBrowseMode();
    // The report is built on the statement as it stands, then previewed or written as a PDF.
    report::Report R;
    report::DbReportDataset source(QStringLiteral("Q"), Q);
    R.addDataset(&source);
    const TEnTeteCompta e = enTete(m_codeOuvert, D1->text(), D2->text());
    G1->setDataset(nullptr);
    struct Rendre {
        TF_Compta_Generale* f;
        ~Rendre() {
            f->G1->setDataset(f->Q);
            f->Q->First();
            ui::HideSplash();
        }
    } rendre{this};
    ui::ShowSplash(QStringLiteral("Preparation"));
    BuildStatementReport(R, m_codeOuvert, Q, e);
    data::Data1->Imprission_Name = CaptionEtat(m_codeOuvert);
    data::Data1->Imprimer_model_ALL(R, false, QStringLiteral("Normal_1"));
}

void TF_Compta_Generale::B_Export_XLSClick() {
    attendre();
    if (!Q->Active()) return;
    Q->CheckBrowseMode();
    QString nom = QStringLiteral("COMPTA_") + QString(m_codeOuvert) + QLatin1Char('_') + D1->text() +
                  QLatin1Char('_') + D2->text();
    nom.replace(QLatin1Char('/'), QLatin1Char('-'));
    printing::TF_T_EXEL x(this);
    x.sam_ExportGridToXLSX(nom, G1);
}

void TF_Compta_Generale::FermerClick() {
    close();
}

} // namespace korvel::accounting
