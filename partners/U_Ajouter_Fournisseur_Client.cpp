#include "partners/U_Ajouter_Fournisseur_Client.h"
#include "catalogue/U_Capture_Image.h"
#include "catalogue/U_Photo_Box.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "partners/U_Styles_Partenaire.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translate.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel::partners {

namespace {

db::Connection* c1() {
    return data::Data1 ? &data::Data1->C1 : nullptr;
}

int prixUtilises() {
    const data::TParametres_Societe par = data::Parametres();
    return par.Lu() ? par.Nombre_Prix() : 2;
}

QString libellePrix(int i) {
    return data::Parametres().Libelle_Prix(i);
}

bool soldeTTC() {
    return data::Parametres().SOLDE_TTC();
}

Money lireMontant(const QLineEdit* e) {
    QString t = e->text().trimmed();
    t.remove(QLatin1Char(' '));
    return Money::tryParse(t).value_or(Money());
}

QString texteMontant(const Money& m) {
    return m.round(2) == m ? m.toString(2) : m.toPlainString();
}

void majuscules(QLineEdit* e) {
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
        const QString u = t.toUpper();
        if (u == t) return;
        const int pos = e->cursorPosition();
        e->setText(u);
        e->setCursorPosition(pos);
    });
}

void remplirListe(QComboBox* box, const QStringList& items) {
    const QString t = box->currentText();
    const QSignalBlocker b(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(t);
}

// The values as one text, to tell whether the user changed any.
QString empreinte(const TPartenaire_Valeurs& v, int style) {
    QStringList p{v.Nom,         v.Nom_Registre, v.Activite,
                  v.Adresse,     v.Ville,        v.Tel,
                  v.Mobile,      v.NIF,          v.Fax,
                  v.Code_Fiscal, v.N_RC,         v.N_Article,
                  v.NIN,         v.Inspection,   v.N_Compte,
                  v.NIS,         v.E_mail,       v.Observation,
                  v.Famille,     v.Categorie,    v.Jour_Consultation};
    p << v.Solde_Max.toPlainString() << v.Solde_Initial.toPlainString() << QString::number(v.Bloque)
      << QString::number(v.Bloque_Email) << QString::number(v.Favori) << QString::number(qHash(v.Photo))
      << QString::number(style);
    return p.join(QChar(0x1f));
}

} // namespace

TF_Ajouter_Fournisseur_Client::TF_Ajouter_Fournisseur_Client(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Ajouter_Fournisseur_Client"));
    setWindowTitle(QStringLiteral("Ajouter Fournisseur Client"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    buildTitre(lay);
    buildCorps(lay);
    buildBas(lay);
    resize(900, 600);

    // Remplir_Noms_Styles, on the user's default style.
    if (lienStyles().noms) Style_Impression1->addItems(lienStyles().noms());
    if (lienStyles().parDefaut) Style_Impression1->setCurrentIndex(lienStyles().parDefaut());

    for (QLineEdit* e :
         {Nom_1, Nom_Registre1, Activite1, Adresse1, Tel1, Mobile1, NIF1, Fax1, Code_Fiscal1, N_RC1,
          N_Article1, NIN1, Inspection1, N_Compte1, NIS1, Ville1->lineEdit(), Famille1->lineEdit()})
        majuscules(e);
    for (QLineEdit* e : {Solde_Max1, Solde_Initial1})
        connect(e, &QLineEdit::editingFinished, e, [e] {
            if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0.00"));
        });
    connect(Nom_1, &QLineEdit::editingFinished, this, &TF_Ajouter_Fournisseur_Client::Nom_1Exit);
    connect(Valider, &QPushButton::clicked, this, &TF_Ajouter_Fournisseur_Client::ValiderClick);
    connect(Ajouter, &QPushButton::clicked, this, &TF_Ajouter_Fournisseur_Client::AjouterClick);
    connect(Fermer, &QPushButton::clicked, this, &TF_Ajouter_Fournisseur_Client::FermerClick);
    connect(B_Capture, &QPushButton::clicked, this, &TF_Ajouter_Fournisseur_Client::B_CaptureClick);
    connect(B_Recharger, &QPushButton::clicked, this, &TF_Ajouter_Fournisseur_Client::B_RechargerClick);

    const QList<QWidget*> ordre{Nom_1,
                                Nom_Registre1,
                                Activite1,
                                Adresse1,
                                Ville1,
                                Tel1,
                                Mobile1,
                                NIF1,
                                Fax1,
                                E_mail1,
                                Famille1,
                                Code_Fiscal1,
                                N_RC1,
                                N_Article1,
                                NIN1,
                                Inspection1,
                                N_Compte1,
                                NIS1,
                                Categorie1,
                                Solde_Max1,
                                Solde_Initial1,
                                Jour_Consultation1,
                                Style_Impression1,
                                Bloque1,
                                Bloque_Email1,
                                Favori1,
                                Observation1,
                                Valider,
                                Fermer};
    for (int i = 0; i + 1 < ordre.size(); ++i)
        setTabOrder(ordre[i], ordre[i + 1]);
    for (QWidget* w : ordre)
        w->installEventFilter(this);
    Code1->installEventFilter(this);
    for (QComboBox* c : {Ville1, Famille1})
        c->lineEdit()->installEventFilter(this);
}

TF_Ajouter_Fournisseur_Client::~TF_Ajouter_Fournisseur_Client() {
    // The boxes lose their focus while they go: nothing of this dialog may answer.
    for (QObject* o : findChildren<QObject*>()) {
        o->disconnect(this);
        o->removeEventFilter(this);
    }
}

bool TF_Ajouter_Fournisseur_Client::EnterPassesThrough() const {
    return focusWidget() == Observation1;
}

void TF_Ajouter_Fournisseur_Client::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TF_Ajouter_Fournisseur_Client::FormShow() {
    if (soldeTTC()) L_Solde_Initial->setText(QStringLiteral("Solde Initial TTC"));
    // The price levels in use, keyed "Prix_nn".
    const QString cle = Categorie1->currentData().toString();
    {
        const QSignalBlocker b(Categorie1);
        Categorie1->clear();
        const QStringList cles = TPartenaire_Fiche::Categories(prixUtilises());
        for (int i = 0; i < cles.size(); ++i)
            Categorie1->addItem(libellePrix(i + 1), cles[i]);
        Categorie1->setCurrentIndex(std::max(0, Categorie1->findData(cle)));
    }
    ouvrirVilles();
    if (m_shows++ > 0) return;
    const bool client = F_C.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0;
    F_C = client ? QStringLiteral("C") : QStringLiteral("F");
    const QString section = QStringLiteral("TF_Ajouter_Fournisseur_Client");
    Banniere->setText(
        client ? ui::Texte(section, QStringLiteral("Banniere_Client"), QStringLiteral("Client  "))
               : ui::Texte(section, QStringLiteral("Banniere_Fournisseur"), QStringLiteral("Fournisseur  ")));
    // The credit limit and the price level are a client's only.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Bloque1, Favori1, Categorie1, L_Categorie, Solde_Max1, L_Solde_Max})
        w->setVisible(client);
    setWindowTitle(client ? ui::Texte(section, QStringLiteral("Caption_Client"),
                                      QStringLiteral("Ajouter Modifier Client  "))
                          : ui::Texte(section, QStringLiteral("Caption_Fournisseur"),
                                      QStringLiteral("Ajouter Modifier Fournisseur  ")));
    Nom_1->setFocus();
    if (Insert1) {
        vider();
    } else {
        Solde_Initial1->setEnabled(data::Data1 && data::Data1->Modifier_Solde_Initial);
        Code_Up = Code;
        Charger_Edits();
    }
}

void TF_Ajouter_Fournisseur_Client::ouvrirVilles() {
    if (db::Connection* c = c1(); c && c->isOpen()) remplirListe(Ville1, TPartenaire_Fiche::Villes(*c));
}

void TF_Ajouter_Fournisseur_Client::ouvrirFamilles() {
    if (db::Connection* c = c1(); c && c->isOpen())
        remplirListe(Famille1, TPartenaire_Fiche::Familles(*c, F_C));
}

void TF_Ajouter_Fournisseur_Client::appliquer(const TPartenaire_Valeurs& v) {
    const QSignalBlocker b(Nom_1);
    Nom_1->setText(v.Nom);
    Nom_Registre1->setText(v.Nom_Registre);
    Activite1->setText(v.Activite);
    Adresse1->setText(v.Adresse);
    Ville1->setEditText(v.Ville);
    Tel1->setText(v.Tel);
    Mobile1->setText(v.Mobile);
    NIF1->setText(v.NIF);
    Fax1->setText(v.Fax);
    Code_Fiscal1->setText(v.Code_Fiscal);
    N_RC1->setText(v.N_RC);
    N_Article1->setText(v.N_Article);
    NIN1->setText(v.NIN);
    Inspection1->setText(v.Inspection);
    N_Compte1->setText(v.N_Compte);
    NIS1->setText(v.NIS);
    E_mail1->setText(v.E_mail);
    Observation1->setPlainText(v.Observation);
    Famille1->setEditText(v.Famille);
    const int cat = Categorie1->findData(v.Categorie, Qt::UserRole, Qt::MatchFixedString);
    Categorie1->setCurrentIndex(cat >= 0 ? cat : 0);
    Solde_Max1->setText(texteMontant(v.Solde_Max));
    Solde_Initial1->setText(texteMontant(v.Solde_Initial));
    const int jour = Jour_Consultation1->findText(
        v.Jour_Consultation.trimmed().isEmpty() ? QStringLiteral(" ") : v.Jour_Consultation);
    Jour_Consultation1->setCurrentIndex(std::max(0, jour));
    Bloque1->setChecked(v.Bloque);
    Bloque_Email1->setChecked(v.Bloque_Email);
    Favori1->setChecked(v.Favori);
    Photo1->setBytes(v.Photo);
}

TPartenaire_Valeurs TF_Ajouter_Fournisseur_Client::Valeurs() const {
    TPartenaire_Valeurs v;
    v.Nom = Nom_1->text();
    v.Nom_Registre = Nom_Registre1->text();
    v.Activite = Activite1->text();
    v.Adresse = Adresse1->text();
    v.Ville = Ville1->currentText();
    v.Tel = Tel1->text();
    v.Mobile = Mobile1->text();
    v.NIF = NIF1->text();
    v.Fax = Fax1->text();
    v.Code_Fiscal = Code_Fiscal1->text();
    v.N_RC = N_RC1->text();
    v.N_Article = N_Article1->text();
    v.NIN = NIN1->text();
    v.Inspection = Inspection1->text();
    v.N_Compte = N_Compte1->text();
    v.NIS = NIS1->text();
    v.E_mail = E_mail1->text();
    v.Observation = Observation1->toPlainText();
    v.Famille = Famille1->currentText();
    v.Categorie =
        Categorie1->currentIndex() >= 0 ? Categorie1->currentData().toString() : QStringLiteral("Prix_01");
    v.Jour_Consultation = Jour_Consultation1->currentText();
    v.Solde_Max = lireMontant(Solde_Max1);
    v.Solde_Initial = lireMontant(Solde_Initial1);
    v.Bloque = Bloque1->isChecked();
    v.Bloque_Email = Bloque_Email1->isChecked();
    v.Favori = Favori1->isChecked();
    v.Photo = Photo1->bytes();
    return TPartenaire_Fiche::Nettoyer(v);
}

bool TF_Ajouter_Fournisseur_Client::Modifie() const {
    return empreinte(Valeurs(), Style_Impression1->currentIndex()) != m_charge;
}

void TF_Ajouter_Fournisseur_Client::vider() {
    Insert1 = true;
    Code_Up = 0;
    TPartenaire_Valeurs v;
    appliquer(v);
    Code1->clear();
    Solde_Initial1->setEnabled(true);
    if (lienStyles().parDefaut) Style_Impression1->setCurrentIndex(lienStyles().parDefaut());
    FOldStamp.clear();
    m_nomValide.clear();
    m_charge = empreinte(Valeurs(), Style_Impression1->currentIndex());
    P_Change_Ailleurs->hide();
    Nom_1->setFocus();
}

void TF_Ajouter_Fournisseur_Client::Charger_Edits() {
    db::Connection* c = c1();
    if (!c) return;
    const db::Result r = c->exec(TPartenaire_Fiche::SqlRow(), {{"F_C1", F_C}, {"Code1", Code_Up}});
    if (r.rowCount() == 0) {
        // The partner is gone.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    appliquer(TPartenaire_Fiche::Lire(r));
    Code1->setText(QString::number(Code_Up));
    if (lienStyles().duPartenaire)
        Style_Impression1->setCurrentIndex(lienStyles().duPartenaire(F_C, Code_Up));
    Save_Stamp();
    m_nomValide = Nom_1->text().trimmed();
    m_charge = empreinte(Valeurs(), Style_Impression1->currentIndex());
    P_Change_Ailleurs->hide();
}

QString TF_Ajouter_Fournisseur_Client::Fetch_Stamp(const QString& side, int code) {
    db::Connection* c = c1();
    if (!c || !c->isOpen()) return {};
    return TPartenaire_Fiche::Stamp(*c, side, code);
}

void TF_Ajouter_Fournisseur_Client::Save_Stamp() {
    FOldStamp = Fetch_Stamp(F_C, Code_Up);
}

void TF_Ajouter_Fournisseur_Client::Nom_1Exit() {
    if (!Insert1) return;
    const QString nom = Nom_1->text().trimmed();
    if (nom.isEmpty() || nom == m_nomValide) return;
    m_nomValide = nom;
    Nom_Registre1->setText(nom);
    db::Connection* c = c1();
    if (!c || !c->isOpen() || !TPartenaire_Fiche::Nom_Existe(*c, F_C, nom)) return;
    // Only a warning: a namesake may still be saved.
    Nom_1->setFocus();
    Nom_1->selectAll();
    ui::ShowMessage(QStringLiteral("Exist"), this);
}

bool TF_Ajouter_Fournisseur_Client::enregistrer() {
    db::Connection* c = c1();
    if (!c) return false;
    if (Nom_1->text().trimmed().isEmpty()) {
        Nom_1->setFocus();
        return false;
    }
    const TPartenaire_Valeurs v = Valeurs();
    int code = Code_Up;
    try {
        if (Insert1)
            code = TPartenaire_Fiche::Inserer(*c, F_C, v);
        else
            TPartenaire_Fiche::Modifier(*c, F_C, Code_Up, v);
    } catch (const db::DbError& e) {
        // Nothing is written; what was typed stays for another try.
        ui::ShowError(e.message(), this);
        Nom_1->setFocus();
        return false;
    }
    // The name saved is checked no more when the dialog closes.
    m_nomValide = Nom_1->text().trimmed();
    if (Style_Impression1->currentIndex() >= 0 && lienStyles().enregistrer)
        lienStyles().enregistrer(F_C, code, Style_Impression1->currentIndex());
    return true;
}

void TF_Ajouter_Fournisseur_Client::ValiderClick() {
    if (enregistrer()) accept();
}

void TF_Ajouter_Fournisseur_Client::AjouterClick() {
    if (enregistrer()) vider();
}

void TF_Ajouter_Fournisseur_Client::FermerClick() {
    reject();
}

void TF_Ajouter_Fournisseur_Client::RefreshFor(const QString& ATable) {
    if (Insert1 || Code_Up == 0 ||
        ATable.compare(QLatin1String("Fournisseur_Client"), Qt::CaseInsensitive) != 0)
        return;
    const QString s = Fetch_Stamp(F_C, Code_Up);
    if (s.isEmpty() || s == FOldStamp) return;
    if (s == TPartenaire_Fiche::Supprime()) {
        reject();
        return;
    }
    // What the user is typing is never replaced: the dialog says so and offers to reload.
    if (Modifie()) {
        P_Change_Ailleurs->show();
        return;
    }
    Charger_Edits();
}

void TF_Ajouter_Fournisseur_Client::B_RechargerClick() {
    Charger_Edits();
}

void TF_Ajouter_Fournisseur_Client::B_CaptureClick() {
    QWidget* principal = parentWidget() ? parentWidget()->window() : nullptr;
    const QImage b = catalogue::TF_Capture_Image::Capturer({principal, this});
    // Stored compressed, never as a raw bitmap.
    if (!b.isNull()) Photo1->setImage(b, "JPEG");
}

bool TF_Ajouter_Fournisseur_Client::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        if (o == Ville1 || o == Ville1->lineEdit()) ouvrirVilles();
        if (o == Famille1 || o == Famille1->lineEdit()) ouvrirFamilles();
    }
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* ke = static_cast<QKeyEvent*>(e);
    // While a drop-down list is open, its keys are its own.
    auto* cb = qobject_cast<QComboBox*>(o);
    if (!cb && o->parent()) cb = qobject_cast<QComboBox*>(o->parent());
    if (cb && cb->view()->isVisible()) return QDialog::eventFilter(o, e);
    switch (ke->key()) {
    case Qt::Key_F12:
        ValiderClick();
        return true;
    case Qt::Key_Up:
        if (o == Observation1 || cb) break;
        focusNextPrevChild(false);
        return true;
    case Qt::Key_Down:
        if (o == Observation1 || cb) break;
        focusNextPrevChild(true);
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace korvel::partners
