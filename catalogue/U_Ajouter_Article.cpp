#include "catalogue/U_Ajouter_Article.h"
#include "catalogue/U_Ajouter_Article_Fiche.h"
#include "catalogue/U_Capture_Image.h"
#include "catalogue/U_Charger_Autre_Photos.h"
#include "catalogue/U_Justif_Stock.h"
#include "catalogue/U_Photo_Box.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/core/Abort.h"
#include "platform/db/Transaction.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberInput.h"
#include "platform/ui/Translate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel::catalogue {

namespace {

constexpr int Largeur = 857;
constexpr int Hauteur = 708;

db::Connection* c1() {
    return data::Data1 ? &data::Data1->C1 : nullptr;
}

bool modeLots() {
    return data::Parametres().Mode_Lots();
}

QString methode() {
    return data::Parametres().Methode_Prix_Achat();
}

int prixUtilises() {
    const data::TParametres_Societe par = data::Parametres();
    return par.Lu() ? par.Nombre_Prix() : 2;
}

// Two decimals shown; a value with more keeps them, so that saving never rounds it.
QString texteNombre(const std::optional<Money>& v) {
    if (!v) return {};
    return v->round(2) == *v ? v->toString(2) : v->toPlainString();
}

std::optional<Money> lireNombre(const QLineEdit* e) {
    QString t = e->text().trimmed();
    if (t.isEmpty()) return std::nullopt;
    return Money::tryParse(t.remove(QLatin1Char(' ')));
}

// Numbers as they are typed, each named by its French caption when refused (the price
// levels by the company's, at each showing).
void nombresTapes(TF_Ajouter_Article* f) {
    const std::pair<QLineEdit*, const char*> libelles[] = {{f->cxDBTextEdit1, "Qte Initial"},
                                                           {f->Qte1, "Qte"},
                                                           {f->Qte_Min1, "Qte Min"},
                                                           {f->Qte_Vente_Max1, "Qte Vente Max"},
                                                           {f->Prix_Achat1, "Prix Achat"},
                                                           {f->Taxe_Tva1, "TVA"},
                                                           {f->Poid1, "Poids"}};
    for (const auto& [e, libelle] : libelles) {
        // A stock left below zero by older data may be raised from there.
        ui::setNumberInput(e, true, e == f->Qte1);
        e->setProperty(TF_Ajouter_Article::LibelleNombre, QString::fromUtf8(libelle));
    }
    for (int i = 1; i <= 10; ++i)
        ui::setNumberInput(f->Prix_Edit(i));
}

} // namespace

TF_Ajouter_Article::TF_Ajouter_Article(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Ajouter_Article"));
    setWindowTitle(QStringLiteral("Ajouter / Modifier Article"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    buildTitre(lay);
    buildCorps(lay);
    buildBas(lay);

    FDesigTimer = new QTimer(this);
    FDesigTimer->setSingleShot(true);
    FDesigTimer->setInterval(250);
    connect(FDesigTimer, &QTimer::timeout, this, &TF_Ajouter_Article::chargerDesignations);
    // The initial quantity is asked again once the keystrokes pause.
    m_qteIni = new QTimer(this);
    m_qteIni->setSingleShot(true);
    m_qteIni->setInterval(DelaiQteIniMs);
    connect(m_qteIni, &QTimer::timeout, this, &TF_Ajouter_Article::ouvrirQteIni);

    Creer_Prix_Plus();
    nombresTapes(this);
    m_lignesPlus = Lignes_Prix_Plus(prixUtilises());
    setFixedSize(Largeur, Hauteur + m_lignesPlus * Hauteur_Ligne_Prix());

    // Upper case references and designation.
    for (QLineEdit* e : {Ref1, Designation1->lineEdit()})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const QString u = t.toUpper();
            if (u != t) {
                const int pos = e->cursorPosition();
                e->setText(u);
                e->setCursorPosition(pos);
            }
        });
    connect(Ref1, &QLineEdit::textChanged, this, &TF_Ajouter_Article::Ref1PropertiesChange);
    connect(Qte1, &QLineEdit::textChanged, this, &TF_Ajouter_Article::Ref1PropertiesChange);
    connect(Ref1, &QLineEdit::editingFinished, this, &TF_Ajouter_Article::Ref1PropertiesValidate);
    connect(Valider, &QPushButton::clicked, this, &TF_Ajouter_Article::ValiderClick);
    connect(Fermer, &QPushButton::clicked, this, &TF_Ajouter_Article::FermerClick);
    connect(Ajoutter, &QPushButton::clicked, this, &TF_Ajouter_Article::AjoutterClick);
    connect(cxButton1, &QPushButton::clicked, this, &TF_Ajouter_Article::cxButton1Click);
    connect(B_Capture, &QPushButton::clicked, this, &TF_Ajouter_Article::B_CaptureClick);
    connect(B_Autre_Photos, &QPushButton::clicked, this, &TF_Ajouter_Article::B_Autre_PhotosClick);
    connect(B_Recharger, &QPushButton::clicked, this, &TF_Ajouter_Article::B_RechargerClick);
    for (QCheckBox* b : {Bloque_11, Bloque_22, Bloque_33, Bloque_44})
        connect(b, &QCheckBox::toggled, this, [this] {
            Bloque1->setChecked(Bloque_11->isChecked() || Bloque_22->isChecked() || Bloque_33->isChecked() ||
                                Bloque_44->isChecked());
        });

    // Leaving Poids goes to Valider.
    QList<QWidget*> ordre{Ref1,      Designation1, Unite11,   Marque1,        Famille1,
                          Classe1,   Ref_OR1,      Ref_OX1,   Ref_OB1,        Code_Barre1,
                          cxButton1, Qte1,         Qte_Min1,  Qte_Vente_Max1, Prix_Achat1,
                          Taxe_Tva1, Prix_Fixe1,   Prix_11,   Bloque_11,      Prix_22,
                          Bloque_22, Prix_33,      Bloque_33, Prix_44,        Bloque_44};
    for (QLineEdit* e : FPrixPlus)
        ordre << e;
    ordre << Observation1 << Rayon1 << Poid1 << Valider << Fermer;
    for (int i = 0; i + 1 < ordre.size(); ++i)
        setTabOrder(ordre[i], ordre[i + 1]);
    for (QWidget* w : ordre)
        w->installEventFilter(this);
    for (QComboBox* c : {Designation1, Unite11, Marque1, Famille1, Classe1})
        c->lineEdit()->installEventFilter(this);
}

TF_Ajouter_Article::~TF_Ajouter_Article() {
    // The edits lose their focus while they go: nothing of this form may answer.
    for (QObject* o : findChildren<QObject*>()) {
        o->disconnect(this);
        o->removeEventFilter(this);
    }
}

int TF_Ajouter_Article::Hauteur_Ligne_Prix() {
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchY() : 96.0;
    return std::max(48, int(42 * dpi / 96.0));
}

int TF_Ajouter_Article::Lignes_Prix_Plus(int prixUtilises) {
    if (prixUtilises < 5) return 0;
    return prixUtilises <= 8 ? 1 : 2;
}

QLineEdit* TF_Ajouter_Article::Prix_Edit(int i) const {
    switch (i) {
    case 1:
        return Prix_11;
    case 2:
        return Prix_22;
    case 3:
        return Prix_33;
    case 4:
        return Prix_44;
    default:
        return i >= 5 && i <= 10 ? FPrixPlus[i - 5] : nullptr;
    }
}

bool TF_Ajouter_Article::EnterPassesThrough() const {
    return focusWidget() == Observation1;
}

void TF_Ajouter_Article::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TF_Ajouter_Article::FormShow() {
    const int utilises = prixUtilises();
    for (int i = 1; i <= 10; ++i) {
        const bool visible = utilises >= i;
        const QString libelle = data::Parametres().Libelle_Prix(i);
        Prix_Edit(i)->setProperty(LibelleNombre, libelle);
        if (i <= 4) {
            L_Prix[i - 1]->setText(libelle);
            L_Prix[i - 1]->setVisible(visible);
            Prix_Edit(i)->setVisible(visible);
            QCheckBox* b[4] = {Bloque_11, Bloque_22, Bloque_33, Bloque_44};
            b[i - 1]->setVisible(visible);
        } else {
            FLibPlus[i - 5]->setText(libelle);
            FPrixPlus[i - 5]->parentWidget()->setVisible(visible);
        }
    }
    ouvrirListes();
    if (m_shows++ == 0) {
        Ref1->setFocus();
        if (Insert1) {
            vider(Ref_add, Designation_add, Marque_add, Ref_OR_add);
        } else {
            Ref_Up = Ref_Charger;
            Charger_Edits();
        }
    }
    const bool voirPrixAchat = data::Data1 && data::Data1->Afficher_Prix_Achat;
    Prix_Achat1->setVisible(voirPrixAchat);
    L_Prix_Achat->setVisible(voirPrixAchat);
    const bool lots = modeLots();
    L_TVA->setVisible(lots);
    Taxe_Tva1->setVisible(lots);
    Afficher_Prix_Info(Insert1 ? QString() : Ref_Up);
}

void TF_Ajouter_Article::ouvrirListes() {
    db::Connection* c = c1();
    if (!c || !c->isOpen()) return;
    const std::pair<QComboBox*, const char*> listes[] = {
        {Marque1, "Marque"}, {Famille1, "Famille"}, {Unite11, "Unite1"}, {Classe1, "Classe"}};
    for (const auto& [box, col] : listes) {
        const QString t = box->currentText();
        box->blockSignals(true);
        box->clear();
        box->addItems(TArticle_Fiche::Valeurs(*c, QString::fromLatin1(col)));
        box->setCurrentIndex(-1);
        box->setEditText(t);
        box->blockSignals(false);
    }
}

void TF_Ajouter_Article::chargerDesignations() {
    FDesigTimer->stop();
    db::Connection* c = c1();
    if (!c || !c->isOpen()) return;
    const QString t = Designation1->currentText();
    const QStringList l = TArticle_Fiche::Designations(*c, t);
    FDesigLastSearch = t;
    Designation1->blockSignals(true);
    Designation1->clear();
    Designation1->addItems(l);
    Designation1->setCurrentIndex(-1);
    Designation1->setEditText(t);
    Designation1->blockSignals(false);
    if (Designation1->hasFocus() && !t.trimmed().isEmpty() && !l.isEmpty()) Designation1->showPopup();
}

void TF_Ajouter_Article::DesignationKeyUp(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Escape:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
        return;
    default:
        break;
    }
    if (Designation1->currentText() != FDesigLastSearch) {
        FDesigTimer->start();
        Designation1->hidePopup();
    }
}

void TF_Ajouter_Article::appliquerValeurs(const TArticle_Valeurs& v) {
    const QSignalBlocker b1(Ref1), b2(Qte1);
    Ref1->setText(v.Ref);
    Designation1->setEditText(v.Designation);
    Unite11->setEditText(v.Unite1);
    Marque1->setEditText(v.Marque);
    Famille1->setEditText(v.Famille);
    Classe1->setEditText(v.Classe);
    Ref_OR1->setText(v.Ref_OR);
    Ref_OX1->setText(v.Ref_OX);
    Ref_OB1->setText(v.Ref_OB);
    Code_Barre1->setText(v.Code_Barre);
    Rayon1->setText(v.Rayon);
    Observation1->setPlainText(v.Observation);
    Qte1->setText(texteNombre(v.Qte));
    Qte_Min1->setText(texteNombre(v.Qte_Min));
    Qte_Vente_Max1->setText(texteNombre(v.Qte_Vente_Max));
    Prix_Achat1->setText(texteNombre(v.Prix_Achat));
    Poid1->setText(texteNombre(v.Poid));
    Taxe_Tva1->setText(texteNombre(v.Taxe_tva));
    for (int i = 1; i <= 10; ++i)
        Prix_Edit(i)->setText(texteNombre(v.Prix[i - 1]));
    Prix_Fixe1->setChecked(v.Prix_Fixe);
    Bloque_11->setChecked(v.Bloques[0]);
    Bloque_22->setChecked(v.Bloques[1]);
    Bloque_33->setChecked(v.Bloques[2]);
    Bloque_44->setChecked(v.Bloques[3]);
    Bloque1->setChecked(v.Bloque);
    Photo1->setBytes(v.Photos[0]);
    for (int i = 0; i < 4; ++i)
        Photos[i]->setBytes(v.Photos[i + 1]);
}

TArticle_Valeurs TF_Ajouter_Article::Valeurs() const {
    TArticle_Valeurs v;
    v.Ref = Ref1->text();
    v.Designation = Designation1->currentText();
    v.Unite1 = Unite11->currentText();
    v.Marque = Marque1->currentText();
    v.Famille = Famille1->currentText();
    v.Classe = Classe1->currentText();
    v.Ref_OR = Ref_OR1->text();
    v.Ref_OX = Ref_OX1->text();
    v.Ref_OB = Ref_OB1->text();
    v.Code_Barre = Code_Barre1->text();
    v.Rayon = Rayon1->text();
    v.Observation = Observation1->toPlainText();
    v.Qte = lireNombre(Qte1);
    v.Qte_Min = lireNombre(Qte_Min1);
    v.Qte_Vente_Max = lireNombre(Qte_Vente_Max1);
    v.Prix_Achat = lireNombre(Prix_Achat1);
    v.Poid = lireNombre(Poid1);
    v.Taxe_tva = lireNombre(Taxe_Tva1).value_or(Money());
    for (int i = 1; i <= 10; ++i)
        v.Prix[i - 1] = lireNombre(Prix_Edit(i));
    v.Prix_Fixe = Prix_Fixe1->isChecked();
    v.Bloques = {Bloque_11->isChecked(), Bloque_22->isChecked(), Bloque_33->isChecked(),
                 Bloque_44->isChecked()};
    v.Bloque = Bloque1->isChecked();
    v.Photos[0] = Photo1->bytes();
    for (int i = 0; i < 4; ++i)
        v.Photos[i + 1] = Photos[i]->bytes();
    return v;
}

namespace {
// The values as one text, to tell whether the user changed any.
QString empreinte(const TArticle_Valeurs& v) {
    QStringList p{v.Ref,    v.Designation, v.Unite1, v.Marque,     v.Famille, v.Classe,
                  v.Ref_OR, v.Ref_OX,      v.Ref_OB, v.Code_Barre, v.Rayon,   v.Observation};
    for (const auto& m : {v.Qte, v.Qte_Min, v.Qte_Vente_Max, v.Prix_Achat, v.Poid})
        p << (m ? m->toPlainString() : QStringLiteral("null"));
    for (const auto& m : v.Prix)
        p << (m ? m->toPlainString() : QStringLiteral("null"));
    p << v.Taxe_tva.toPlainString() << QString::number(v.Prix_Fixe) << QString::number(v.Bloque);
    for (bool b : v.Bloques)
        p << QString::number(b);
    for (const QByteArray& b : v.Photos)
        p << QString::number(qHash(b));
    return p.join(QChar(0x1f));
}
} // namespace

bool TF_Ajouter_Article::Modifie() const {
    return empreinte(Valeurs()) != m_charge;
}

void TF_Ajouter_Article::vider(const QString& Ref_add1, const QString& Designation_add1,
                               const QString& Marque_add1, const QString& Ref_OR_add1) {
    Insert1 = true;
    Qte1->setEnabled(true);
    Justifier_Stock(QString());
    TArticle_Valeurs v;
    v.Ref = Ref_add1;
    v.Designation = Designation_add1;
    v.Marque = Marque_add1;
    v.Ref_OR = Ref_OR_add1;
    v.Qte = Money();
    v.Qte_Min = Money();
    v.Qte_Min = data::Parametres().Default_Stock_Min();
    v.Prix_Achat = Money();
    for (auto& p : v.Prix)
        p = Money();
    v.Qte_Vente_Max = Money::fromInt(10000);
    v.Poid = Money();
    appliquerValeurs(v);
    Ref_Up.clear();
    Ref_0.clear();
    Quantite_Chargee = Money();
    FOldStamp.clear();
    m_charge = empreinte(Valeurs());
    P_Change_Ailleurs->hide();
    // A new article takes any price, whatever the user's rights.
    Prix_Achat1->setEnabled(true);
    Prix_Fixe1->setEnabled(true);
    for (int i = 1; i <= 10; ++i)
        Prix_Edit(i)->setEnabled(true);
    for (QCheckBox* b : {Bloque_11, Bloque_22, Bloque_33, Bloque_44})
        b->setEnabled(true);
    ouvrirQteIni();
    if (!Designation_add1.isEmpty()) chargerDesignations();
    Ref1->setFocus();
}

void TF_Ajouter_Article::Charger_Edits() {
    db::Connection* c = c1();
    if (!c) return;
    const db::Result r = c->exec(TArticle_Fiche::SqlArticle_Rech_Ref(), {{"Ref1", Ref_Up}});
    if (r.rowCount() == 0) {
        // The article is gone.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    const TArticle_Valeurs v = TArticle_Fiche::Lire(r);
    Ref_Up = Ref_0 = v.Ref;
    appliquerValeurs(v);
    Quantite_Chargee = v.Qte.value_or(Money());
    Afficher_Prix_Info(v.Ref);
    Justifier_Stock(v.Ref);
    droits();
    Save_Stamp();
    m_charge = empreinte(Valeurs());
    P_Change_Ailleurs->hide();
    ouvrirQteIni();
}

void TF_Ajouter_Article::droits() {
    const data::TData1* d = data::Data1;
    Prix_Achat1->setEnabled(d && d->Modifier_Prix_Achat);
    Prix_Fixe1->setEnabled(d && d->Modifier_Prix_Fixe);
    for (int i = 1; i <= 10; ++i)
        Prix_Edit(i)->setEnabled(d && d->Modifier_Les_Prix);
    for (QCheckBox* b : {Bloque_11, Bloque_22, Bloque_33, Bloque_44})
        b->setEnabled(d && d->Modifier_Bloque);
    // In lot mode the quantity of an existing article changes through its lots.
    Qte1->setEnabled(d && d->Modifier_Qte && !modeLots());
}

void TF_Ajouter_Article::Afficher_Prix_Info(const QString& ARef) {
    TArticle_Fiche::TPrix_Info p;
    if (db::Connection* c = c1(); c && c->isOpen()) p = TArticle_Fiche::Prix_Info(*c, ARef);
    const QString section = QStringLiteral("TF_Ajouter_Article");
    FPrixInfo[0]->setText(
        ui::Texte(section, QStringLiteral("Msg_Prix_Dernier"), QStringLiteral("Dernier prix :")) +
        QLatin1Char(' ') + TArticle_Fiche::Texte_Prix(p.Dernier));
    FPrixInfo[1]->setText(
        ui::Texte(section, QStringLiteral("Msg_Prix_CMUP"), QStringLiteral("Prix moyen :")) +
        QLatin1Char(' ') + TArticle_Fiche::Texte_Prix(p.CMUP));
    const QString utilise = data::Prix_Info_Utilise(methode());
    const QString colonnes[2] = {QStringLiteral("Prix_Dernier"), QStringLiteral("Prix_CMUP")};
    const bool voir = data::Data1 && data::Data1->Afficher_Prix_Achat;
    for (int i = 0; i < 2; ++i) {
        QPalette pal = FPrixInfo[i]->palette();
        const bool jaune = colonnes[i].compare(utilise, Qt::CaseInsensitive) == 0;
        pal.setColor(QPalette::Window, jaune ? QColor(Qt::yellow) : QColor(Qt::transparent));
        FPrixInfo[i]->setPalette(pal);
        FPrixInfo[i]->setAutoFillBackground(jaune);
        FPrixInfo[i]->setProperty("jaune", jaune);
        FPrixInfo[i]->setVisible(voir);
    }
}

void TF_Ajouter_Article::Justifier_Stock(const QString& ARef) {
    FJustif.clear();
    if (L_Justif_Stock) {
        L_Justif_Stock->clear();
        L_Justif_Stock->setToolTip(QString());
    }
    db::Connection* c = c1();
    if (ARef.trimmed().isEmpty() || !c || !c->isOpen()) return;
    if (!L_Justif_Stock) {
        QWidget* room = findChild<QWidget*>(QStringLiteral("P_Justif"));
        L_Justif_Stock = new QLabel(room);
        L_Justif_Stock->setObjectName(QStringLiteral("L_Justif_Stock"));
        L_Justif_Stock->setWordWrap(true);
        L_Justif_Stock->setAlignment(Qt::AlignLeading | Qt::AlignTop);
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(11 * logicalDpiY() / 96);
        L_Justif_Stock->setFont(f);
        QPalette pal = L_Justif_Stock->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
        L_Justif_Stock->setPalette(pal);
        auto* v = new QVBoxLayout(room);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(L_Justif_Stock);
        L_Justif_Stock->show();
        L_Justif_Stock->raise();
    }
    const TJustification j = TJustif_Stock::Calculer(*c, ARef);
    FJustif = j.texte();
    L_Justif_Stock->setText(FJustif);
    L_Justif_Stock->setToolTip(j.hint());
}

void TF_Ajouter_Article::Afficher_Changement_Qte() {
    if (!L_Justif_Stock) return;
    if (!FJustif.isEmpty() && !Insert1 && Qte1->isEnabled())
        L_Justif_Stock->setText(TJustif_Stock::Changement_Qte(FJustif, Quantite_Chargee, Qte1->text()));
    else
        L_Justif_Stock->setText(FJustif);
}

void TF_Ajouter_Article::ouvrirQteIni() {
    m_qteIni->stop();
    db::Connection* c = c1();
    if (!c || !c->isOpen()) return;
    const std::optional<Money> q = TJustif_Stock::Qte_Ini(*c, Ref1->text());
    cxDBTextEdit1->setText(q ? q->toString(2) : QString());
}

void TF_Ajouter_Article::Ref1PropertiesChange() {
    m_qteIni->start();
    Afficher_Changement_Qte();
}

void TF_Ajouter_Article::Ref1PropertiesValidate() {
    if (!Insert1) return;
    db::Connection* c = c1();
    const QString t = Ref1->text().trimmed();
    if (!c || !c->isOpen() || t.isEmpty()) return;
    const db::Result r = c->exec(TArticle_Fiche::SqlRef_exist(), {{"Ref1", t}});
    if (r.rowCount() == 0) return;
    // A copy of an existing article: its description and photos, nothing else.
    const TArticle_Valeurs e = TArticle_Fiche::Lire(r);
    const QSignalBlocker b(Ref1);
    Ref1->setText(e.Ref);
    Designation1->setEditText(e.Designation);
    Marque1->setEditText(e.Marque);
    Famille1->setEditText(e.Famille);
    Classe1->setEditText(e.Classe);
    Ref_OR1->setText(e.Ref_OR);
    Ref_OX1->setText(e.Ref_OX);
    Unite11->setEditText(e.Unite1);
    Photo1->setBytes(e.Photos[0]);
    for (int i = 0; i < 4; ++i)
        Photos[i]->setBytes(e.Photos[i + 1]);
    Ref1->setFocus();
}

void TF_Ajouter_Article::cxButton1Click() {
    Prix_Achat1->setFocus();
    db::Connection* c = c1();
    if (!c) return;
    Code_Barre1->setText(TArticle_Fiche::Generer_Code_Barre(*c));
}

bool TF_Ajouter_Article::enregistrer(bool verifierDoublon) {
    db::Connection* c = c1();
    if (!c) return false;
    if (Ref1->text().trimmed().isEmpty()) {
        Ref1->setFocus();
        return false;
    }
    if (verifierDoublon) {
        const bool autre = Insert1 || Ref1->text().trimmed().compare(Ref_0, Qt::CaseInsensitive) != 0;
        if (autre && TArticle_Fiche::Ref_Existe(*c, Ref1->text())) {
            ui::ShowMessage(QStringLiteral("Ref Existe"), this);
            return false;
        }
    }
    // A number no amount can hold is never saved as empty.
    for (QLineEdit* e : nombres())
        if (!e->text().trimmed().isEmpty() && !lireNombre(e)) {
            refuserNombre(e, ui::numberTooLarge(e->property(LibelleNombre).toString(), e->text().trimmed()));
            return false;
        }
    const TArticle_Valeurs v = Valeurs();
    try {
        if (Insert1) {
            TArticle_Fiche::Inserer(*c, v);
        } else {
            const bool qteChangee = v.Qte.value_or(Money()) != Quantite_Chargee;
            TArticle_Fiche::Modifier(*c, v, Ref_Up, qteChangee, data::Data1->currentUser());
        }
    } catch (const db::DbError& e) {
        // Nothing of the article or of its history is written; what was typed stays.
        ui::ShowError(e.message(), this);
        Ref1->setFocus();
        return false;
    }
    return true;
}

QList<QLineEdit*> TF_Ajouter_Article::nombres() const {
    QList<QLineEdit*> l{Qte1, Qte_Min1, Qte_Vente_Max1, Prix_Achat1, Taxe_Tva1};
    for (int i = 1; i <= 10; ++i)
        l << Prix_Edit(i);
    l << Poid1;
    return l;
}

void TF_Ajouter_Article::refuserNombre(QLineEdit* e, const db::DbError& refus) {
    ui::ShowError(refus.message(), this);
    if (e->isVisible() && e->isEnabled()) {
        e->setFocus();
        e->selectAll();
    } else {
        Ref1->setFocus();
    }
}

void TF_Ajouter_Article::ValiderClick() {
    if (enregistrer(true)) accept();
}

void TF_Ajouter_Article::AjoutterClick() {
    if (!enregistrer(true)) return;
    vider(QString(), QString(), QString(), QString());
}

void TF_Ajouter_Article::FermerClick() {
    reject();
}

QString TF_Ajouter_Article::Fetch_Stamp(const QString& ARef) {
    db::Connection* c = c1();
    if (!c || !c->isOpen()) return {};
    return TArticle_Fiche::Stamp(*c, ARef);
}

void TF_Ajouter_Article::Save_Stamp() {
    FOldStamp = Fetch_Stamp(Ref_Up);
}

void TF_Ajouter_Article::RefreshFor(const QString& ATable) {
    if (Insert1 || ATable.compare(QLatin1String("Article"), Qt::CaseInsensitive) != 0 || Ref_Up.isEmpty())
        return;
    const QString s = Fetch_Stamp(Ref_Up);
    if (s == TArticle_Fiche::Supprime()) {
        reject();
        return;
    }
    if (s == FOldStamp) return;
    // What the user is typing is never replaced: the form says so and offers to reload.
    if (Modifie()) {
        P_Change_Ailleurs->show();
        return;
    }
    Charger_Edits();
}

void TF_Ajouter_Article::B_RechargerClick() {
    Charger_Edits();
}

QImage TF_Ajouter_Article::capturer() {
    QWidget* principal = parentWidget() ? parentWidget()->window() : nullptr;
    return TF_Capture_Image::Capturer({principal, this});
}

void TF_Ajouter_Article::B_CaptureClick() {
    const QImage b = capturer();
    if (!b.isNull()) Photo1->setImage(b, "JPEG");
}

void TF_Ajouter_Article::B_Autre_PhotosClick() {
    TF_Charger_Autre_Photos f(this);
    ui::FinishForm(&f);
    for (int i = 0; i < 4; ++i)
        f.Photos[i]->setBytes(Photos[i]->bytes());
    if (f.exec() != QDialog::Accepted) return;
    for (int i = 0; i < 4; ++i)
        Photos[i]->setBytes(f.Photos[i]->bytes());
}

bool TF_Ajouter_Article::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyRelease && o == Designation1->lineEdit())
        DesignationKeyUp(static_cast<QKeyEvent*>(e));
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
        if (o == Observation1) break;
        focusNextPrevChild(false);
        return true;
    case Qt::Key_Down:
        if (o == Observation1) break;
        focusNextPrevChild(true);
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(o, e);
}

} // namespace korvel::catalogue
