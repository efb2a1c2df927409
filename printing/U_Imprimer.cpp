#include "printing/U_Imprimer.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Data_Imprission_Requetes.h"
#include "printing/U_Style_Impression.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <utility>

namespace korvel::printing {

const QStringList& TF_Imprimer::ChoixDefaut() {
    static const QStringList l = {
        QStringLiteral("BL"),         QStringLiteral("BL Sans_Solde"), QStringLiteral("BL Son Ref"),
        QStringLiteral("Déstockage"), QStringLiteral("Facture Route"), QStringLiteral("Bon de Commande"),
        QStringLiteral("Facture")};
    return l;
}

const QStringList& TF_Imprimer::ModesReglement() {
    static const QStringList l = {QStringLiteral("Espece"),
                                  QStringLiteral("Cheque"),
                                  QStringLiteral("Virement"),
                                  QStringLiteral("A Terme"),
                                  QStringLiteral("Versement Bancaire"),
                                  QStringLiteral("Espece_")};
    return l;
}

const QList<QPair<QString, QString>>& TF_Imprimer::Ordres() {
    static const QList<QPair<QString, QString>> l = {
        {QStringLiteral("Insertion"), QStringLiteral("Order by A.Date_CR")},
        {QStringLiteral("Designation"), QStringLiteral("Order by B.Designation,B.Rayon")},
        {QStringLiteral("Rayon"), QStringLiteral("Order by B.Rayon,B.Designation")},
        {QStringLiteral("Ref"), QStringLiteral("Order by A.Ref")}};
    return l;
}

TDocumentImprime TF_Imprimer::DocumentDe(db::Dataset* operation) {
    TDocumentImprime d;
    if (!operation || !operation->Active() || operation->IsEmpty()) return d;
    auto text = [operation](const char* f) {
        db::Field* x = operation->FindField(QString::fromLatin1(f));
        return x ? x->AsString() : QString();
    };
    d.F_C = text("F_C");
    d.Op = text("Op");
    if (db::Field* f = operation->FindField(QStringLiteral("Num"))) d.Num = f->AsInteger();
    if (db::Field* f = operation->FindField(QStringLiteral("Date_Op"))) d.Date_Op = f->AsDate();
    d.Num_Fact = text("Num_Fact");
    d.Mode_Reglement = text("Mode_Reglement");
    if (db::Field* f = operation->FindField(QStringLiteral("Code"))) d.Code = f->AsInteger();
    d.ouvert = true;
    return d;
}

db::Connection* TF_Imprimer::connexion() const {
    if (Connexion) return Connexion;
    return data::Data1 ? &data::Data1->C1 : nullptr;
}

void TF_Imprimer::Ajouter_Facture_Speciale(bool modeLots) {
    if (modeLots) ss->addItem(QStringLiteral("Facture Spéciale"));
}

void TF_Imprimer::Ajouter_Facture_Speciale() {
    Ajouter_Facture_Speciale(data::Parametres().Mode_Lots());
}

QDate TF_Imprimer::dateFacture() const {
    return Date_Facture->date() == Date_Facture->minimumDate() ? QDate() : Date_Facture->date();
}

void TF_Imprimer::setDateFacture(const QDate& d) {
    Date_Facture->setDate(d.isValid() ? d : Date_Facture->minimumDate());
}

bool TF_Imprimer::ReadInvoiceNumber(int& AYear, int& ANumber) const {
    return printing::ReadInvoiceNumber(Num_Facture->text(), dateFacture(), AYear, ANumber);
}

QString TF_Imprimer::Cle_Document() const {
    return QStringLiteral("Doc:") + ss->currentItem();
}

void TF_Imprimer::Afficher_Style_Document() {
    int s = -1;
    {
        const QSignalBlocker block(Style_Impression);
        if (!(Document.ouvert && Document.Code > 0 && Lire_Style_Partenaire(Document.F_C, Document.Code, s)))
            s = Style_Document_Ou_Defaut(Cle_Document());
        Style_Impression->setCurrentIndex(s);
    }
    styleState().Style_Choisi = -1;
}

void TF_Imprimer::Style_ImpressionChange(int index) {
    if (index < 0) return;
    Enregistrer_Style(Cle_Document(), index);
    if (Document.ouvert && Document.Code > 0)
        Enregistrer_Style_Partenaire(Document.F_C, Document.Code, index);
    styleState().Style_Choisi = index;
}

void TF_Imprimer::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Imprimer::FormShow() {
    // Opened by the print module: the document it prepared, its lines and their query.
    if (!Document.ouvert && Data_Imprission && Data_Imprission->Operation_->Active()) {
        Document = DocumentDe(Data_Imprission->Operation_);
        if (!Lignes) {
            Lignes = Data_Imprission->Operation_Lig_;
            Q = requetes::Operation_Lig();
        }
    }
    Afficher_Style_Document();
    Format_Direct->setCurrentIndex(data::Data1 && data::Data1->Format_A5 ? 1 : 0);
    Format_Direct->setVisible(Imprimer_Direct->isChecked());
    m_facture = false;
    lireChamps();
    // Last: the lines are read again in the chosen order without waiting for them.
    LOK_Order->setCurrentIndex(1);
    appliquerOrdre();
}

void TF_Imprimer::lireChamps() {
    db::Connection* c = connexion();
    if (!c || !Document.ouvert) return;
    bool lecture = false;
    const TChampsFacture f = ChampsFacture(Document, lecture);
    m_facture = f.facture;
    if (!lecture) {
        if (f.facture) montrerChamps(f);
        return;
    }
    if (!m_champs) {
        m_champs = new db::Dataset(this, c);
        m_champs->setObjectName(QStringLiteral("Champs_Facture"));
        m_champs->setSQL(SqlChampsFacture());
        connect(m_champs, &db::Dataset::opened, this, &TF_Imprimer::champsLus);
        connect(m_champs, &db::Dataset::openFailed, this, &TF_Imprimer::champsRefuses);
    }
    for (db::Param& p : m_champs->Params())
        p.setValue(ParamChampsFacture(Document, p.Name));
    // Nothing is typed over the fields until they are there.
    PP->setEnabled(false);
    m_champs->Close();
    m_champs->OpenAsync();
}

bool TF_Imprimer::champsEnLecture() const {
    return m_champs && m_champs->isExecuting();
}

void TF_Imprimer::champsLus() {
    bool lecture = false;
    TChampsFacture f = ChampsFacture(Document, lecture);
    const auto v = [this](const char* name) { return m_champs->FieldValues(QString::fromLatin1(name)); };
    ChampsFactureLus(f, Document, v("Annee"), v("Num_Fact_Route"), v("Date_F"), v("Mode_Reglement"),
                     v("Suivant").toInt());
    montrerChamps(f);
    if (!std::exchange(m_validerApresLecture, false)) return;
    ValiderClick();
}

void TF_Imprimer::champsRefuses(const db::DbError& e) {
    // An invoice whose number could not be read is not printed.
    m_validerApresLecture = false;
    ui::ShowError(e.message(), this);
    done(QDialog::Rejected);
}

void TF_Imprimer::montrerChamps(const TChampsFacture& f) {
    setDateFacture(f.Date_Facture);
    Num_Facture->setText(f.Num_Facture);
    mode_reglement1->setCurrentIndex(mode_reglement1->findText(f.mode_reglement));
    PP->setEnabled(f.ppEnabled);
    m_numValide = f.Num_Facture;
}

void TF_Imprimer::appliquerOrdre() {
    if (!Lignes || Q.isEmpty()) return;
    const int i = LOK_Order->currentIndex();
    if (i < 0) return;
    QString sql = Q;
    sql.replace(
        QRegularExpression(QStringLiteral("Order by A\\.Date_CR"), QRegularExpression::CaseInsensitiveOption),
        Ordres().at(i).second);
    connect(Lignes, &db::Dataset::opened, this, &TF_Imprimer::lignesLues, Qt::UniqueConnection);
    connect(Lignes, &db::Dataset::openFailed, this, &TF_Imprimer::lignesRefusees, Qt::UniqueConnection);
    Lignes->CancelOpen();
    Lignes->Close();
    Lignes->setSQL(sql);
    Lignes->OpenAsync();
}

void TF_Imprimer::lignesLues() {
    if (!std::exchange(m_validerApresLecture, false)) return;
    ValiderClick();
}

void TF_Imprimer::LOK_OrderChange() {
    appliquerOrdre();
}

void TF_Imprimer::ssChange() {
    try {
        Afficher_Style_Document();
        const int i = ss->ItemIndex();
        PP->setVisible(i == 4 || ss->currentItem() == QStringLiteral("Facture Spéciale") ||
                       ss->item(0) == QLatin1String("Facture"));
    } catch (...) {
        // The invoice fields stay reachable whatever failed.
        PP->setVisible(true);
        throw;
    }
}

void TF_Imprimer::ssClick(int index) {
    if (ss->item(index) == QStringLiteral("Déstockage")) {
        LOK_Order->setCurrentIndex(2);
        appliquerOrdre();
    }
}

db::Dataset* TF_Imprimer::lecture(db::Dataset*& d, const char* nom, const QString& sql,
                                  void (TF_Imprimer::*lu)()) {
    if (!d) {
        d = new db::Dataset(this, connexion());
        d->setObjectName(QString::fromLatin1(nom));
        d->setSQL(sql);
        connect(d, &db::Dataset::opened, this, lu);
        connect(d, &db::Dataset::openFailed, this, &TF_Imprimer::numeroRefuse);
    }
    d->Close();
    d->setConnection(connexion());
    return d;
}

void TF_Imprimer::Date_FactureValidate() {
    const QDate d = dateFacture();
    db::Connection* c = connexion();
    if (!d.isValid() || !c || !PP->isEnabled() ||
        Document.F_C.compare(QLatin1String("C"), Qt::CaseInsensitive))
        return;
    if (Document.Op.compare(QLatin1String("F"), Qt::CaseInsensitive)) return;
    // The number comes without holding the dialog; what is typed over it meanwhile stays.
    db::Dataset* p =
        lecture(m_propose, "Numero_Propose", SqlProposedInvoiceNumber(), &TF_Imprimer::numeroPropose);
    p->ParamByName(QStringLiteral("a")).setValue(d.year());
    m_numAvantProposition = Num_Facture->text();
    mode_reglement1->setFocus();
    p->OpenAsync();
}

void TF_Imprimer::numeroPropose() {
    if (!isVisible()) return;
    if (Num_Facture->text() == m_numAvantProposition) {
        Num_Facture->setText(FormatInvoiceNumber(m_propose->ParamByName(QStringLiteral("a")).Value.toInt(),
                                                 m_propose->FieldValues(QStringLiteral("Suivant")).toInt()));
        m_numValide = Num_Facture->text();
    }
    if (std::exchange(m_validerApresLecture, false)) ValiderClick();
}

bool TF_Imprimer::numeroEnLecture() const {
    return (m_propose && m_propose->isExecuting()) || (m_verif && m_verif->isExecuting());
}

bool TF_Imprimer::Num_FactureValidate() {
    // The refusal box takes the focus away: that is no second validation.
    if (m_checking) return false;
    if (!m_facture || !PP->isEnabled() || Document.Op.compare(QLatin1String("F"), Qt::CaseInsensitive))
        return true;
    const QString t = Num_Facture->text().trimmed();
    if (t.isEmpty()) return true;
    Num_Facture->setText(t);
    int year = 0, number = 0;
    if (!ReadInvoiceNumber(year, number)) {
        refuserNumero(kMsgNumInvalide);
        return false;
    }
    if (!connexion()) {
        m_numValide = t;
        return true;
    }
    // Checked on the server under the number lock, which another workstation may hold:
    // the answer comes through numeroVerifie().
    db::Dataset* v = lecture(m_verif, "Numero_Libre", SqlInvoiceNumberFree(), &TF_Imprimer::numeroVerifie);
    const QVariantList valeurs = {Document.F_C, Document.Num, year, number};
    const char* noms[] = {"f", "n", "a", "nf"};
    for (int i = 0; i < 4; ++i)
        v->ParamByName(QString::fromLatin1(noms[i])).setValue(valeurs[i]);
    m_numVerifie = t;
    try {
        v->OpenAsync();
    } catch (const db::DbError& e) {
        numeroRefuse(e);
    }
    return false;
}

void TF_Imprimer::numeroVerifie() {
    const bool valider = std::exchange(m_validerApresVerif, false);
    if (!isVisible()) return;
    if (Num_Facture->text().trimmed() != m_numVerifie) {
        // Typed over while it was checked: the answer is not about the number shown.
        if (valider) ValiderClick();
        return;
    }
    if (!m_verif->FieldValues(QStringLiteral("Libre")).toBool()) return refuserNumero(kMsgNumExiste);
    m_numValide = m_numVerifie;
    if (!valider) return;
    if (lecturesEnCours()) {
        m_validerApresLecture = true;
        return;
    }
    done(QDialog::Accepted);
}

void TF_Imprimer::numeroRefuse(const db::DbError& e) {
    // A number that could not be checked, or proposed, is not taken.
    m_validerApresVerif = false;
    m_validerApresLecture = false;
    if (isVisible()) refuserNumero(e.message());
}

void TF_Imprimer::refuserNumero(const QString& refus) {
    m_checking = true;
    ui::ShowError(refus, this);
    m_checking = false;
    Num_Facture->setFocus();
    Num_Facture->selectAll();
}

void TF_Imprimer::Imprimer_DirectChange() {
    Format_Direct->setVisible(Imprimer_Direct->isChecked());
}

void TF_Imprimer::Format_DirectChange() {
    if (data::Data1) data::Data1->Format_A5 = Format_Direct->currentIndex() == 1;
}

void TF_Imprimer::lignesRefusees(const db::DbError& e) {
    m_validerApresLecture = false;
    ui::ShowError(e.message(), this);
}

bool TF_Imprimer::lecturesEnCours() const {
    return (Lignes && Lignes->isExecuting()) || champsEnLecture() || (m_propose && m_propose->isExecuting());
}

void TF_Imprimer::ValiderClick() {
    // What is printed is read from the lines and the invoice fields: the choice waits for them.
    if (lecturesEnCours()) {
        m_validerApresLecture = true;
        return;
    }
    if (m_verif && m_verif->isExecuting()) {
        // The number's check under way decides.
        m_validerApresVerif = true;
        return;
    }
    if (PP->isHidden() || Num_FactureValidate()) return done(QDialog::Accepted);
    if (m_verif && m_verif->isExecuting()) m_validerApresVerif = true;
}

void TF_Imprimer::FermerClick() {
    done(QDialog::Rejected);
}

void TF_Imprimer::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        FermerClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace korvel::printing
