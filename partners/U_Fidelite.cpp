#include "partners/U_Fidelite.h"
#include "data/U_Data1.h"
#include "data/U_Nombres.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/report/DisplayFormat.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/report/ReportModel.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translate.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>

namespace korvel::partners {

namespace {

const QString kDepasse =
    QStringLiteral("La remise de fidélité dépasse le montant de la vente : annulez-la puis refaites-la.");

// A server error's text as the user sees it: what follows the last "]".
QString texteErreur(const QString& m) {
    const int i = m.lastIndexOf(QLatin1Char(']'));
    const QString rest = i < 0 ? m : m.mid(i + 1).trimmed();
    return rest.isEmpty() ? m : rest;
}

// The window's live texts, in the screen's language.
QString texteVente(const char* key, const QString& fr) {
    if (ui::CurrentLanguage() == QLatin1String("FR")) return fr;
    return ui::LanguageIni().value(QStringLiteral("TF_Fidelite_Vente"), QLatin1String(key), fr);
}

db::Connection& c1() {
    if (!data::Data1) throw db::DbError(QStringLiteral("Pas de connexion."));
    return data::Data1->C1;
}

QString utilisateur() {
    return data::Data1 ? data::Data1->currentUser() : QString();
}

} // namespace

bool UserHasTask(db::Connection& c, const QString& user, const QString& task) {
    return c.scalar(
                QStringLiteral("SELECT COUNT(*) FROM utilisateur_tache WHERE utilisateur = :u AND tache = :t "
                               "AND valide = 1"),
                {{"u", user}, {"t", task}})
               .toInt() > 0;
}
bool UserHasTask(const QString& task) {
    return UserHasTask(c1(), utilisateur(), task);
}

bool HasActiveLoyaltyCard(db::Connection& c, int code) {
    if (code <= 0) return false;
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM Fidelite_Carte WHERE Code = :c AND Active = 1"),
                    {{"c", code}})
               .toInt() > 0;
}
bool HasActiveLoyaltyCard(int code) {
    return HasActiveLoyaltyCard(c1(), code);
}

bool CheckLoyaltyDiscount(db::Connection& c, int num, bool payInFull, QWidget* parent) {
    const bool depasse =
        c.scalar(
             QStringLiteral("SELECT COUNT(*) FROM Operation O JOIN Fidelite_Utilisation U ON U.Num = O.Num "
                            "WHERE O.F_C = 'C' AND O.Op = 'F' AND O.Num = :n AND coalesce(O.Valide, 0) = 0 "
                            "AND U.Montant > coalesce(O.Total_Vente, 0)"),
             {{"n", num}})
            .toInt() > 0;
    if (depasse) {
        ui::ShowError(kDepasse, parent);
        return false;
    }
    if (payInFull)
        c.exec(QStringLiteral(
                   "UPDATE Operation O SET Versement = coalesce(O.Total_Vente, 0) - coalesce(O.Remise, 0) "
                   "WHERE O.F_C = 'C' AND O.Op = 'F' AND O.Num = :n AND coalesce(O.Valide, 0) = 0 "
                   "AND EXISTS (SELECT 1 FROM Fidelite_Carte K WHERE K.Code = O.Code)"),
               {{"n", num}});
    return true;
}
bool CheckLoyaltyDiscount(int num, bool payInFull) {
    return CheckLoyaltyDiscount(c1(), num, payInFull);
}

QString LoyaltySearchPattern(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    t.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    t.replace(QLatin1Char(' '), QLatin1Char('%'));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

QString LoyaltyAmount(double v) {
    return report::formatFloat(
        data::NbDecimales() == 4 ? QStringLiteral("#,##0.0000") : QStringLiteral("#,##0.00"), v);
}

bool AssignLoyaltyCard(db::Connection& c, int code, const QString& typed, const QString& user, QString* given,
                       QWidget* parent) {
    QString num = typed.trimmed();
    if (num.isEmpty()) num = c.scalar(QStringLiteral("SELECT F_Fidelite_Nouveau_Num()")).toString();
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM Fidelite_Carte WHERE Num_Carte = :n"), {{"n", num}})
            .toInt() > 0) {
        ui::ShowError(QStringLiteral("Ce numéro de carte est déjà utilisé."), parent);
        return false;
    }
    // A replaced number keeps the card's start, so its points stay.
    c.exec(QStringLiteral("INSERT INTO Fidelite_Carte (Code, Num_Carte, Date_Debut, utilisateur) "
                          "VALUES (:c, :n, CAST(localtimestamp AS date), :u) "
                          "ON CONFLICT (Code) DO UPDATE SET Num_Carte = EXCLUDED.Num_Carte, Active = 1"),
           {{"c", code}, {"n", num}, {"u", user}});
    if (given) *given = num;
    return true;
}

QString LoyaltyTicketText(db::Connection& c, int code, int num, const QString& op) {
    const db::Result r =
        c.exec(QStringLiteral(
                   "SELECT S.Num_Carte, S.Solde, S.Valeur, U.Points, U.Montant FROM Fidelite_Parametres P "
                   "CROSS JOIN LATERAL F_Fidelite_Soldes(:c) S "
                   "LEFT JOIN Fidelite_Utilisation U ON U.Num = :n AND U.Code = S.Code AND :op = 'F' "
                   "WHERE P.Actif = 1 AND S.Active = 1"),
               {{"c", code}, {"n", num}, {"op", op.toUpper()}});
    if (r.rowCount() == 0) return {};
    QString t =
        QStringLiteral("Carte %1 : %2 points (%3 DA)")
            .arg(r.value(0, 0).toString(), r.value(0, 1).toString(), LoyaltyAmount(r.value(0, 2).toDouble()));
    if (!r.value(0, 3).isNull())
        t += QStringLiteral("\nRemise fidélité : %1 DA (%2 points)")
                 .arg(LoyaltyAmount(r.value(0, 4).toDouble()), r.value(0, 3).toString());
    return t;
}

void LoyaltyTicketBalance(report::Report& r, db::Connection& c) {
    // The print module names its document query "B_Operation".
    report::ReportDataset* doc = r.findDataset(QStringLiteral("B_Operation"));
    if (!doc) doc = r.findDataset(QStringLiteral("Operation"));
    if (!doc || !doc->isOpen() || doc->recordCount() == 0) return;
    const QStringList champs = doc->fieldNames();
    const auto champ = [&](const QString& n) {
        for (const QString& f : champs)
            if (f.compare(n, Qt::CaseInsensitive) == 0) return f;
        return QString();
    };
    if (champ(QStringLiteral("Code")).isEmpty()) return;
    if (doc->value(champ(QStringLiteral("F_C"))).toString().toUpper() != QLatin1String("C")) return;
    if (r.pageCount() == 0) return;
    // A block with its text is this ticket's, printed once already; an empty one is
    // the template's place holder, which would keep the ticket without its block.
    const report::ObjectRef deja = r.findObject(QStringLiteral("Fidelite_Solde"));
    if (deja && (!deja.view || !deja.view->Text.trimmed().isEmpty())) return;
    const QString texte = LoyaltyTicketText(c, doc->value(champ(QStringLiteral("Code"))).toInt(),
                                            doc->value(champ(QStringLiteral("Num"))).toInt(),
                                            doc->value(champ(QStringLiteral("Op"))).toString());
    if (texte.isEmpty()) return;
    if (deja.view) deja.band->removeView(deja.view->Name);

    report::Page* page = r.page(0);
    report::Band* bande = nullptr;
    for (const auto& b : page->bands())
        if (b->kind == report::BandKind::ReportSummary) bande = b.get();
    if (!bande) {
        bande = page->addBand(std::make_unique<report::Band>(report::BandKind::ReportSummary,
                                                             r.uniqueName(QStringLiteral("ReportSummary"))));
        bande->Height = 0;
    }
    double largeur = 0;
    for (const auto& v : bande->views())
        largeur = std::max(largeur, v->right());
    if (largeur <= 0) largeur = page->bandWidth();
    report::View* m = r.createView(bande, report::ViewKind::Memo, QStringLiteral("Fidelite_Solde"));
    m->Left = 0;
    m->Top = bande->Height + 2;
    m->Width = largeur;
    m->Height = 34;
    m->Text = texte;
    m->hAlign = report::HAlign::Center;
    m->vAlign = report::VAlign::Center;
    m->font.name = QStringLiteral("Arial");
    m->font.size = 8;
    m->font.bold = true;
    m->frame.top = true;
    bande->Height += 38;
}

void LoyaltyTicketBalance(report::Report& r) {
    LoyaltyTicketBalance(r, c1());
}

// --- The sale-side window ---

TF_Fidelite_Vente::TF_Fidelite_Vente(QWidget* owner, db::Connection& c, int num, bool comptoir,
                                     const QString& user)
    : QDialog(owner), FNum(num), FComptoir(comptoir), m_c(c), m_user(user) {
    setObjectName(QStringLiteral("F_Fidelite_Vente"));
    setWindowTitle(QStringLiteral("Carte de fidélité"));
    resize(600, 300);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto* lay = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    auto* lCarte = new QLabel(QStringLiteral("Carte (scanner puis Entrée) :"), this);
    lCarte->setObjectName(QStringLiteral("L_Carte"));
    haut->addWidget(lCarte);
    E_Carte = new QLineEdit(this);
    E_Carte->setObjectName(QStringLiteral("E_Carte"));
    haut->addWidget(E_Carte, 1);
    lay->addLayout(haut);

    L_Client = new QLabel(this);
    L_Client->setObjectName(QStringLiteral("L_Client"));
    L_Solde = new QLabel(this);
    L_Solde->setObjectName(QStringLiteral("L_Solde"));
    QFont grand = L_Solde->font();
    grand.setPointSize(16);
    grand.setBold(true);
    L_Solde->setFont(grand);
    L_Solde->setStyleSheet(QStringLiteral("color: #00008b;"));
    L_Vente = new QLabel(this);
    L_Vente->setObjectName(QStringLiteral("L_Vente"));
    lay->addWidget(L_Client);
    lay->addWidget(L_Solde);
    lay->addWidget(L_Vente);

    auto* pts = new QHBoxLayout;
    auto* lPoints = new QLabel(QStringLiteral("Points à utiliser :"), this);
    lPoints->setObjectName(QStringLiteral("L_Points"));
    pts->addWidget(lPoints);
    E_Points = new QLineEdit(this);
    E_Points->setObjectName(QStringLiteral("E_Points"));
    pts->addWidget(E_Points, 1);
    lay->addLayout(pts);

    auto* bas = new QHBoxLayout;
    const auto bouton = [&](QPushButton*& b, const char* name, const QString& text) {
        b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        bas->addWidget(b);
    };
    bouton(B_Utiliser, "B_Utiliser", QStringLiteral("Utiliser (F12)"));
    bouton(B_Annuler, "B_Annuler", QStringLiteral("Annuler la remise"));
    bouton(B_Retirer, "B_Retirer", QStringLiteral("Retirer la carte"));
    bouton(B_Fermer, "B_Fermer", QStringLiteral("Fermer (Échap)"));
    lay->addLayout(bas);
    B_Retirer->setVisible(FComptoir);

    connect(B_Utiliser, &QPushButton::clicked, this, &TF_Fidelite_Vente::B_UtiliserClick);
    connect(B_Annuler, &QPushButton::clicked, this, &TF_Fidelite_Vente::B_AnnulerClick);
    connect(B_Retirer, &QPushButton::clicked, this, &TF_Fidelite_Vente::B_RetirerClick);
    connect(B_Fermer, &QPushButton::clicked, this, &QDialog::reject);
    E_Carte->installEventFilter(this);

    FDroit = UserHasTask(m_c, m_user, QStringLiteral("Fidelite_Utiliser"));
    Afficher_Etat();
    E_Carte->setFocus();
}

TF_Fidelite_Vente* TF_Fidelite_Vente::Creer(QWidget* owner, int num, bool comptoir) {
    return new TF_Fidelite_Vente(owner, c1(), num, comptoir, utilisateur());
}

bool TF_Fidelite_Vente::executer(const std::function<void()>& action) {
    try {
        action();
    } catch (const db::DbError& e) {
        // Any other failure (a lost connection) goes on to the error boundary.
        if (e.isConnectionLost()) throw;
        ui::ShowError(texteErreur(e.message()), this);
        return false;
    }
    return true;
}

void TF_Fidelite_Vente::Afficher_Etat() {
    const db::Result r = m_c.exec(
        QStringLiteral(
            "SELECT coalesce(O.Total_Vente, 0) AS Total, coalesce(O.Remise, 0) AS Remise, S.Num_Carte, "
            "S.Nom, S.Solde, S.Valeur, S.Active, U.Points, U.Montant, P.Valeur_Point, P.Points_Min, "
            "P.Actif FROM Operation O CROSS JOIN Fidelite_Parametres P "
            "LEFT JOIN LATERAL F_Fidelite_Soldes(coalesce(O.Code, 0)) S ON true "
            "LEFT JOIN Fidelite_Utilisation U ON U.Num = O.Num "
            "WHERE O.F_C = 'C' AND O.Op = 'F' AND O.Num = :n"),
        {{"n", FNum}});
    const bool existe = r.rowCount() > 0;
    const auto v = [&](const char* n) { return existe ? r.value(0, QLatin1String(n)) : QVariant(); };
    const bool carte = !v("Num_Carte").isNull();
    const bool usage = !v("Points").isNull();
    const double total = v("Total").toDouble(), remise = v("Remise").toDouble();
    const double valeurPoint = v("Valeur_Point").toDouble();
    int propose = 0;
    if (carte) {
        L_Client->setText(
            v("Nom").toString() +
            texteVente("Msg_Carte", QStringLiteral("   (carte %1)")).arg(v("Num_Carte").toString()));
        L_Solde->setText(texteVente("Msg_Solde", QStringLiteral("Solde : %1 points = %2 DA"))
                             .arg(v("Solde").toInt())
                             .arg(LoyaltyAmount(v("Valeur").toDouble())));
        if (valeurPoint > 0) {
            const int possible = int(std::floor((total - remise) / valeurPoint + 0.000001));
            propose = std::min(v("Solde").toInt(), possible);
        }
        if (propose < v("Points_Min").toInt()) propose = 0;
    } else {
        L_Client->setText(texteVente("Msg_Aucune_Carte", QStringLiteral("Aucune carte sur cette vente.")));
        L_Solde->clear();
    }
    if (existe) {
        QString t = texteVente("Msg_Vente", QStringLiteral("Vente : %1 DA   Remise : %2 DA"))
                        .arg(LoyaltyAmount(total), LoyaltyAmount(remise));
        if (usage)
            t +=
                QLatin1Char('\n') + texteVente("Msg_Fidelite", QStringLiteral("Fidélité : %1 points = %2 DA"))
                                        .arg(v("Points").toString(), LoyaltyAmount(v("Montant").toDouble()));
        L_Vente->setText(t);
    } else {
        L_Vente->clear();
    }
    E_Points->setText(propose > 0 ? QString::number(propose) : QString());
    const bool utilisable =
        FDroit && carte && !usage && propose > 0 && v("Actif").toInt() == 1 && v("Active").toInt() == 1;
    B_Utiliser->setEnabled(utilisable);
    E_Points->setEnabled(utilisable);
    B_Annuler->setEnabled(FDroit && usage);
    B_Retirer->setEnabled(carte);
}

void TF_Fidelite_Vente::Affecter(const QString& carte) {
    const bool ok = executer([&] {
        m_c.exec(QStringLiteral("SELECT * FROM P_Fidelite_Affecter(:n, :c)"), {{"n", FNum}, {"c", carte}});
    });
    if (!ok) return;
    FChange = true;
    Afficher_Etat();
}

void TF_Fidelite_Vente::Depenser(int points) {
    const bool ok = executer([&] {
        m_c.exec(QStringLiteral("SELECT P_Fidelite_Utiliser(:n, :p, :u)"),
                 {{"n", FNum}, {"p", points}, {"u", m_user}});
    });
    if (!ok) return;
    FChange = true;
    Afficher_Etat();
}

void TF_Fidelite_Vente::B_UtiliserClick() {
    bool ok = false;
    const int points = E_Points->text().trimmed().toInt(&ok);
    if (!ok) {
        ui::ShowError(QStringLiteral("Nombre de points non valable."), this);
        return;
    }
    Depenser(points);
}

void TF_Fidelite_Vente::B_AnnulerClick() {
    if (!executer([&] { m_c.exec(QStringLiteral("SELECT P_Fidelite_Annuler(:n)"), {{"n", FNum}}); })) return;
    FChange = true;
    Afficher_Etat();
}

void TF_Fidelite_Vente::B_RetirerClick() {
    // Back to the counter client, the payment kept: the documents' trigger gives
    // back the points used.
    const bool ok = executer([&] {
        m_c.exec(QStringLiteral("UPDATE Operation SET Code = -2 WHERE F_C = 'C' AND Op = 'F' "
                                "AND Num = :n AND coalesce(Valide, 0) = 0"),
                 {{"n", FNum}});
    });
    if (!ok) return;
    FChange = true;
    Afficher_Etat();
}

void TF_Fidelite_Vente::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) Afficher_Etat();
}

void TF_Fidelite_Vente::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F12) {
        if (B_Utiliser->isEnabled()) B_Utiliser->click();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return; // no default button
    QDialog::keyPressEvent(e);
}

bool TF_Fidelite_Vente::eventFilter(QObject* o, QEvent* e) {
    if (o == E_Carte && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            const QString t = E_Carte->text().trimmed();
            if (!t.isEmpty()) {
                E_Carte->clear();
                Affecter(t);
            }
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

bool ShowLoyaltySale(int num, bool comptoir) {
    std::unique_ptr<TF_Fidelite_Vente> f(
        TF_Fidelite_Vente::Creer(QApplication::activeWindow(), num, comptoir));
    ui::FinishForm(f.get());
    f->exec();
    return f->FChange;
}

} // namespace korvel::partners
