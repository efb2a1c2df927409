#include "partners/U_Fidelite_Cartes.h"
#include "data/U_Data1.h"
#include "partners/U_Fidelite.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Translate.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace korvel::partners {

namespace {

db::Connection& connexion(db::Connection* c) {
    if (c) return *c;
    if (!data::Data1) throw db::DbError(QStringLiteral("Pas de connexion."));
    return data::Data1->C1;
}

QString utilisateur() {
    return data::Data1 ? data::Data1->currentUser() : QString();
}

// A text the window writes itself, in the screen's language.
QString texte(const char* section, const char* key, const QString& fr) {
    if (ui::CurrentLanguage() == QLatin1String("FR")) return fr;
    return ui::LanguageIni().value(QLatin1String(section), QLatin1String(key), fr);
}

void colonne(ui::Grid* g, const QString& field, const QString& caption, int width, bool argent = false) {
    ui::GridColumn* col = g->addColumn(g->objectName() + field, field, caption);
    col->setReadOnly(true);
    if (width > 0)
        col->setWidth(width);
    else
        col->setVisible(false);
    if (argent) col->setCurrencyProperties({2, QStringLiteral("#,##0.00")});
}

// A number typed with the program's decimal separator.
bool lireNombre(const QString& text, double min, double* out) {
    QString t = text.trimmed();
    t.replace(report::numberSeparators().decimal, QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !(v >= min)) {
        ui::ShowError(QStringLiteral("Valeur non valable : ") + text);
        return false;
    }
    *out = v;
    return true;
}

} // namespace

// --- The printed card ---

bool BuildLoyaltyCard(db::Connection& c, int code, report::Report& r) {
    const db::Result q =
        c.exec(QStringLiteral("SELECT C.Num_Carte, F.Nom, S.societe, S.tel1 FROM Fidelite_Carte C "
                              "LEFT JOIN Fournisseur_Client F ON F.F_C = 'C' AND F.Code = C.Code "
                              "CROSS JOIN F_Societe_Parametres() S WHERE C.Code = :c"),
               {{"c", code}});
    if (q.rowCount() == 0) return false;
    r.clear();
    auto page = std::make_unique<report::Page>(QStringLiteral("Page1"));
    page->orientation = report::Orientation::Landscape;
    page->paperWidth = 86;
    page->paperHeight = 54;
    page->paperSize = 256;
    page->leftMargin = page->topMargin = page->rightMargin = page->bottomMargin = 3;
    report::Page* p = r.addPage(std::move(page));
    auto band = std::make_unique<report::Band>(report::BandKind::ReportTitle, QStringLiteral("ReportTitle1"));
    band->Height = 47 * report::kUnitsPerMm;
    report::Band* b = p->addBand(std::move(band));
    const double w = 80 * report::kUnitsPerMm;
    const auto texte = [&](const char* name, const QString& t, double size, bool bold, double top, double h) {
        report::View* v = r.createView(b, report::ViewKind::Memo, QLatin1String(name));
        v->Text = t;
        v->Left = 0;
        v->Top = top * report::kUnitsPerMm;
        v->Width = w;
        v->Height = h * report::kUnitsPerMm;
        v->font.name = QStringLiteral("Arial");
        v->font.size = size;
        v->font.bold = bold;
        v->hAlign = report::HAlign::Center;
        v->vAlign = report::VAlign::Center;
    };
    texte("Societe", q.value(0, 2).toString(), 13, true, 0, 8);
    texte("Titre", QStringLiteral("CARTE DE FIDÉLITÉ"), 9, false, 8, 5);
    texte("Nom", q.value(0, 1).toString(), 11, true, 14, 7);
    texte("Tel", q.value(0, 3).toString(), 8, false, 40, 5);
    report::View* code128 = r.createView(b, report::ViewKind::Barcode, QStringLiteral("Code_Barre"));
    code128->Text = q.value(0, 0).toString();
    code128->Left = 17 * report::kUnitsPerMm;
    code128->Top = 23 * report::kUnitsPerMm;
    code128->Width = w - 2 * code128->Left;
    code128->Height = 15 * report::kUnitsPerMm;
    code128->showText = true;
    code128->zoom = 1.4;
    return true;
}

void PrintLoyaltyCard(int code) {
    report::Report r;
    if (!BuildLoyaltyCard(connexion(nullptr), code, r)) return;
    if (!r.prepare()) return;
    if (data::Data1 && data::Data1->Sortie_PDF)
        data::Data1->Rapport_PDF(r);
    else
        report::ShowReportPreview(r);
}

// --- The cards window ---

TF_Fidelite::TF_Fidelite(QWidget* parent, db::Connection* c) : QDialog(parent), m_c(connexion(c)) {
    setObjectName(QStringLiteral("F_Fidelite"));
    setWindowTitle(QStringLiteral("Cartes de fidélité"));
    resize(1180, 620);
    QFont f(QStringLiteral("Arial"), 10);
    f.setBold(true);
    setFont(f);

    auto* lay = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    B_Nouvelle = ui::button(this, QStringLiteral("B_Nouvelle"), QStringLiteral("Nouvelle carte (F1)"));
    haut->addWidget(B_Nouvelle);
    B_Imprimer = ui::button(this, QStringLiteral("B_Imprimer"), QStringLiteral("Imprimer la carte"));
    haut->addWidget(B_Imprimer);
    B_Mouvements = ui::button(this, QStringLiteral("B_Mouvements"), QStringLiteral("Mouvements"));
    haut->addWidget(B_Mouvements);
    B_Activer = ui::button(this, QStringLiteral("B_Activer"), QStringLiteral("Activer / Désactiver"));
    haut->addWidget(B_Activer);
    B_Reglages = ui::button(this, QStringLiteral("B_Reglages"), QStringLiteral("Réglages"));
    haut->addWidget(B_Reglages);
    auto* lRecherche = new QLabel(QStringLiteral("Recherche (nom, carte, mobile) :"), this);
    lRecherche->setObjectName(QStringLiteral("L_Recherche"));
    haut->addWidget(lRecherche);
    E_Recherche = new QLineEdit(this);
    E_Recherche->setObjectName(QStringLiteral("E_Recherche"));
    haut->addWidget(E_Recherche, 1);
    lay->addLayout(haut);

    Q = new db::Dataset(this, &m_c);
    Q->setObjectName(QStringLiteral("Q"));
    Q->setSQL(
        QStringLiteral("SELECT Code, Num_Carte, Nom, Mobile, CAST(Date_Debut AS date) AS Date_Debut, Paye, "
                       "Gagnes, Utilises, "
                       "Expires, Solde, Valeur, CASE WHEN Active = 1 THEN 'Oui' ELSE 'Non' END AS Active "
                       "FROM F_Fidelite_Soldes(NULL) WHERE Nom LIKE :a OR Num_Carte LIKE :b OR Mobile LIKE "
                       ":c ORDER BY Nom"));
    V = new ui::Grid(this, QStringLiteral("V"));
    colonne(V, QStringLiteral("Code"), QStringLiteral("Code"), 0);
    colonne(V, QStringLiteral("Num_Carte"), QStringLiteral("N° carte"), 110);
    colonne(V, QStringLiteral("Nom"), QStringLiteral("Client"), 250);
    colonne(V, QStringLiteral("Mobile"), QStringLiteral("Mobile"), 110);
    colonne(V, QStringLiteral("Date_Debut"), QStringLiteral("Depuis"), 95);
    colonne(V, QStringLiteral("Paye"), QStringLiteral("Payé (DA)"), 110, true);
    colonne(V, QStringLiteral("Gagnes"), QStringLiteral("Gagnés"), 75);
    colonne(V, QStringLiteral("Utilises"), QStringLiteral("Utilisés"), 75);
    colonne(V, QStringLiteral("Expires"), QStringLiteral("Périmés"), 75);
    colonne(V, QStringLiteral("Solde"), QStringLiteral("Solde"), 80);
    colonne(V, QStringLiteral("Valeur"), QStringLiteral("Valeur (DA)"), 105, true);
    colonne(V, QStringLiteral("Active"), QStringLiteral("Active"), 60);
    V->setRowSelect(true);
    V->setDataset(Q);
    lay->addWidget(V, 1);

    connect(E_Recherche, &QLineEdit::textChanged, this, [this] { Actualiser(codeCourant()); });
    connect(B_Nouvelle, &QPushButton::clicked, this, &TF_Fidelite::B_NouvelleClick);
    connect(B_Imprimer, &QPushButton::clicked, this, &TF_Fidelite::B_ImprimerClick);
    connect(B_Mouvements, &QPushButton::clicked, this, &TF_Fidelite::Voir_Mouvements);
    connect(B_Activer, &QPushButton::clicked, this, &TF_Fidelite::B_ActiverClick);
    connect(B_Reglages, &QPushButton::clicked, this, &TF_Fidelite::B_ReglagesClick);
    connect(Q, &db::Dataset::opened, this, [this] {
        if (m_cible > 0) Q->Locate(QStringLiteral("Code"), {m_cible});
    });
    connect(Q, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    Actualiser();
}

int TF_Fidelite::codeCourant() const {
    if (!Q->Active() || Q->IsEmpty()) return 0;
    return Q->FieldByName(QStringLiteral("Code"))->AsInteger();
}

void TF_Fidelite::Actualiser(int code) {
    m_cible = code > 0 ? code : codeCourant();
    const QString motif = LoyaltySearchPattern(E_Recherche->text());
    for (const char* p : {"a", "b", "c"})
        Q->ParamByName(QLatin1String(p)).setValue(motif);
    Q->OpenAsync();
}

void TF_Fidelite::Voir_Mouvements() {
    const int code = codeCourant();
    if (code <= 0) return;
    QDialog d(this);
    d.setObjectName(QStringLiteral("F_Fidelite_Mouvements"));
    const QString nom = Q->FieldByName(QStringLiteral("Nom"))->AsString();
    d.resize(720, 520);
    auto* lay = new QVBoxLayout(&d);
    auto* ds = new db::Dataset(&d, &m_c);
    ds->setObjectName(QStringLiteral("Q_Mouvements"));
    ds->setSQL(QStringLiteral(
        "SELECT CAST(X.Dt AS date) AS Jour, X.Piece, X.Montant, X.Points FROM ("
        "SELECT Date_Op AS Dt, CASE Op WHEN 'F' THEN 'Vente ' WHEN 'V' THEN 'Versement ' ELSE 'Avoir ' END "
        "|| "
        "coalesce(nullif(Num_Fact, ''), CAST(Num AS text)) AS Piece, Montant, "
        "CAST(round(Points, 2) AS numeric(18,2)) AS Points FROM V_Fidelite_Mouvement WHERE Code = :c "
        "UNION ALL SELECT Date_CR, 'Points utilisés (vente n° ' || Num || ')', -Montant, "
        "CAST(-Points AS numeric(18,2)) FROM Fidelite_Utilisation WHERE Code = :d) AS X ORDER BY X.Dt DESC"));
    ds->ParamByName(QStringLiteral("c")).setValue(code);
    ds->ParamByName(QStringLiteral("d")).setValue(code);
    auto* g = new ui::Grid(&d, QStringLiteral("V_Mouvements"));
    colonne(g, QStringLiteral("Jour"), QStringLiteral("Date"), 150);
    colonne(g, QStringLiteral("Piece"), QStringLiteral("Pièce"), 300);
    colonne(g, QStringLiteral("Montant"), QStringLiteral("Montant (DA)"), 140, true);
    colonne(g, QStringLiteral("Points"), QStringLiteral("Points"), 100);
    g->setDataset(ds);
    lay->addWidget(g);
    ui::FinishForm(&d);
    // The caption names the card holder after translation.
    d.setWindowTitle(texte("TF_Fidelite_Mouvements", "Caption", QStringLiteral("Mouvements")) +
                     QStringLiteral(" : ") + nom);
    ds->OpenAsync();
    d.exec();
}

void TF_Fidelite::B_NouvelleClick() {
    TChoix_Client d(this, m_c);
    ui::FinishForm(&d);
    if (d.exec() != QDialog::Accepted) return;
    E_Recherche->blockSignals(true);
    E_Recherche->clear();
    E_Recherche->blockSignals(false);
    Actualiser(d.Code);
}

void TF_Fidelite::B_ImprimerClick() {
    if (const int code = codeCourant()) PrintLoyaltyCard(code);
}

void TF_Fidelite::B_ActiverClick() {
    const int code = codeCourant();
    if (code <= 0) return;
    m_c.exec(QStringLiteral("UPDATE Fidelite_Carte SET Active = 1 - Active WHERE Code = :c"), {{"c", code}});
    Actualiser(code);
}

void TF_Fidelite::B_ReglagesClick() {
    TFidelite_Reglages d(this, m_c);
    ui::FinishForm(&d);
    d.exec();
    Actualiser(codeCourant());
}

void TF_Fidelite::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        B_Nouvelle->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// --- New card ---

TChoix_Client::TChoix_Client(QWidget* parent, db::Connection& c) : QDialog(parent), m_c(c) {
    setObjectName(QStringLiteral("Choix_Client"));
    setProperty("TranslationSection", QStringLiteral("TF_Choix_Client"));
    setWindowTitle(QStringLiteral("Nouvelle carte"));
    resize(720, 480);
    auto* lay = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    haut->addWidget(ui::label(this, QStringLiteral("L_Nom"), QStringLiteral("Client (nom ou mobile) :")));
    E_Nom = new QLineEdit(this);
    E_Nom->setObjectName(QStringLiteral("E_Nom"));
    haut->addWidget(E_Nom, 1);
    lay->addLayout(haut);

    Q = new db::Dataset(this, &m_c);
    Q->setObjectName(QStringLiteral("Q"));
    Q->setSQL(QStringLiteral("SELECT F.Code, F.Nom, F.Mobile, C.Num_Carte FROM Fournisseur_Client F "
                             "LEFT JOIN Fidelite_Carte C ON C.Code = F.Code WHERE F.F_C = 'C' AND F.Code > 0 "
                             "AND (F.Nom LIKE :a OR F.Mobile LIKE :b) ORDER BY F.Nom LIMIT 200"));
    V = new ui::Grid(this, QStringLiteral("V"));
    colonne(V, QStringLiteral("Code"), QStringLiteral("Code"), 60);
    colonne(V, QStringLiteral("Nom"), QStringLiteral("Client"), 340);
    colonne(V, QStringLiteral("Mobile"), QStringLiteral("Mobile"), 140);
    colonne(V, QStringLiteral("Num_Carte"), QStringLiteral("Carte actuelle"), 130);
    V->setRowSelect(true);
    V->setDataset(Q);
    lay->addWidget(V, 1);

    auto* bas = new QHBoxLayout;
    bas->addWidget(
        ui::label(this, QStringLiteral("L_Carte"), QStringLiteral("N° de carte (vide = automatique) :")));
    E_Carte = new QLineEdit(this);
    E_Carte->setObjectName(QStringLiteral("E_Carte"));
    bas->addWidget(E_Carte, 1);
    B_Creer = ui::button(this, QStringLiteral("B_Creer"), QStringLiteral("Créer la carte (F12)"));
    bas->addWidget(B_Creer);
    B_Fermer = ui::button(this, QStringLiteral("B_Fermer"), QStringLiteral("Fermer"));
    bas->addWidget(B_Fermer);
    lay->addLayout(bas);

    connect(E_Nom, &QLineEdit::textChanged, this, &TChoix_Client::Chercher);
    connect(B_Creer, &QPushButton::clicked, this, &TChoix_Client::B_CreerClick);
    connect(B_Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(Q, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
    Chercher();
}

void TChoix_Client::Chercher() {
    const QString motif = LoyaltySearchPattern(E_Nom->text());
    Q->ParamByName(QStringLiteral("a")).setValue(motif);
    Q->ParamByName(QStringLiteral("b")).setValue(motif);
    Q->OpenAsync();
}

void TChoix_Client::B_CreerClick() {
    if (!Q->Active() || Q->IsEmpty() || Q->isExecuting()) return;
    const int code = Q->FieldByName(QStringLiteral("Code"))->AsInteger();
    if (!Q->FieldByName(QStringLiteral("Num_Carte"))->Value().isNull() &&
        !ui::Confirm(
            QStringLiteral("Ce client a déjà une carte. Remplacer son numéro ? Ses points sont gardés."),
            QStringLiteral("Confirmation"), this))
        return;
    if (!AssignLoyaltyCard(m_c, code, E_Carte->text(), utilisateur(), nullptr, this)) return;
    Code = code;
    accept();
}

void TChoix_Client::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F12) {
        B_Creer->click();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
    QDialog::keyPressEvent(e);
}

// --- Settings ---

TFidelite_Reglages::TFidelite_Reglages(QWidget* parent, db::Connection& c) : QDialog(parent), m_c(c) {
    setObjectName(QStringLiteral("Fidelite_Reglages"));
    setProperty("TranslationSection", QStringLiteral("TF_Fidelite_Reglages"));
    setWindowTitle(QStringLiteral("Réglages de la fidélité"));
    resize(430, 262);
    const db::Result r = m_c.exec(
        QStringLiteral("SELECT P.Actif, P.Valeur_Point, P.Points_Min, P.Validite_Mois, "
                       "(SELECT Montant FROM Fidelite_Taux ORDER BY Date_Debut DESC LIMIT 1) AS Taux "
                       "FROM Fidelite_Parametres P"));
    auto* form = new QFormLayout(this);
    E_Actif = new QCheckBox(QStringLiteral("Fidélité active"), this);
    E_Actif->setObjectName(QStringLiteral("E_Actif"));
    form->addRow(E_Actif);
    const auto champ = [&](QLineEdit*& e, const char* name, const char* label, const QString& text) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        form->addRow(ui::label(this, QLatin1String(label), text), e);
    };
    champ(E_Taux, "E_Taux", "L_Taux", QStringLiteral("1 point pour combien de DA payés :"));
    champ(E_Valeur, "E_Valeur", "L_Valeur", QStringLiteral("Valeur d'un point en remise (DA) :"));
    champ(E_Min, "E_Min", "L_Min", QStringLiteral("Minimum de points pour utiliser :"));
    champ(E_Validite, "E_Validite", "L_Validite",
          QStringLiteral("Validité des points en mois (0 = illimitée) :"));
    const QChar dec = report::numberSeparators().decimal;
    const auto nombre = [dec](const QVariant& v) {
        return QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), dec);
    };
    if (r.rowCount() > 0) {
        E_Actif->setChecked(r.value(0, 0).toInt() == 1);
        m_taux = r.value(0, 4).toDouble();
        E_Taux->setText(nombre(r.value(0, 4)));
        E_Valeur->setText(nombre(r.value(0, 1)));
        E_Min->setText(r.value(0, 2).toString());
        E_Validite->setText(r.value(0, 3).toString());
    }
    auto* bas = new QHBoxLayout;
    B_Enregistrer = ui::button(this, QStringLiteral("B_Enregistrer"), QStringLiteral("Enregistrer"));
    bas->addWidget(B_Enregistrer);
    B_Enregistrer->setDefault(true);
    B_Annuler = ui::button(this, QStringLiteral("B_Annuler"), QStringLiteral("Annuler"));
    bas->addWidget(B_Annuler);
    form->addRow(bas);
    connect(B_Enregistrer, &QPushButton::clicked, this, &TFidelite_Reglages::B_EnregistrerClick);
    connect(B_Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TFidelite_Reglages::B_EnregistrerClick() {
    double taux = 0, valeur = 0, min = 0, validite = 0;
    if (!lireNombre(E_Taux->text(), 0.01, &taux) || !lireNombre(E_Valeur->text(), 0.0001, &valeur) ||
        !lireNombre(E_Min->text(), 1, &min) || !lireNombre(E_Validite->text(), 0, &validite))
        return;
    db::Transaction t(m_c);
    m_c.exec(QStringLiteral(
                 "UPDATE Fidelite_Parametres SET Actif = :a, Valeur_Point = :v::numeric, Points_Min = :m, "
                 "Validite_Mois = :d"),
             {{"a", E_Actif->isChecked() ? 1 : 0},
              {"v", QString::number(valeur, 'f', 4)},
              {"m", int(std::nearbyint(min))},
              {"d", int(std::nearbyint(validite))}});
    if (std::abs(taux - m_taux) > 0.00001)
        m_c.exec(QStringLiteral(
                     "INSERT INTO Fidelite_Taux (Date_Debut, Montant) VALUES (localtimestamp, :m::numeric)"),
                 {{"m", QString::number(taux, 'f', 4)}});
    t.commit();
    accept();
}

} // namespace korvel::partners
