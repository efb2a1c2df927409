#include "catalogue/U_DlgLot.h"
#include "data/U_DATA_EV.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Grilles.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FinishForm.h"
#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvel::catalogue {

namespace {

constexpr int Haut = 16;
constexpr int Pas = 38;

QString deux(Money m) {
    return m.toString(2);
}

Money lire(const QLineEdit* e) {
    return Money::tryParse(e->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.'))).value_or(Money());
}

QLineEdit* ligne(QWidget* dlg, int& y, const QString& libelle, Qt::Alignment align, const QString& nom,
                 const QString& nomLibelle = {}) {
    auto* l = new QLabel(libelle, dlg);
    l->setObjectName(nomLibelle);
    l->setGeometry(16, y + 3, 290, 22);
    auto* e = new QLineEdit(dlg);
    e->setObjectName(nom);
    e->setGeometry(310, y, 230, 28);
    e->setAlignment(align);
    y += Pas;
    return e;
}

} // namespace

TDlgLot::TDlgLot(QWidget* parent) : QDialog(parent) {}

TDlgLot* TDlgLot::CreerDlg(QWidget* AOwner, const QString& ALot, const QDate& APeremp, Money ATVA,
                           Money APrix, Money AQte, bool APrixVisible, const db::Dataset* ALots) {
    auto* d = new TDlgLot(AOwner);
    d->setObjectName(QStringLiteral("F_DlgLot"));
    d->setWindowTitle(QStringLiteral("Modifier le lot"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(15);
    f.setBold(true);
    d->setFont(f);
    int y = Haut;
    d->E_Lot = ligne(d, y, QStringLiteral("N° Lot"), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("E_Lot"), QStringLiteral("L_Lot"));
    d->E_Lot->setPlaceholderText(QStringLiteral("Sans numéro"));
    d->E_Lot->setToolTip(QStringLiteral("Sans numéro"));
    d->E_Lot->setText(ALot.trimmed() == QLatin1String("_") ? QString() : ALot.trimmed());

    auto* lp = new QLabel(QStringLiteral("Péremption"), d);
    lp->setObjectName(QStringLiteral("L_Peremp"));
    lp->setGeometry(16, y + 3, 290, 22);
    d->E_Peremp = new QDateEdit(d);
    d->E_Peremp->setObjectName(QStringLiteral("E_Peremp"));
    d->E_Peremp->setGeometry(310, y, 230, 28);
    d->E_Peremp->setAlignment(Qt::AlignCenter);
    d->E_Peremp->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->E_Peremp->setCalendarPopup(true);
    // The lowest date stands for "no expiry" and shows the empty text.
    d->E_Peremp->setMinimumDate(QDate(1900, 1, 1));
    d->E_Peremp->setSpecialValueText(QStringLiteral("Sans péremption"));
    d->E_Peremp->setDate(APeremp.isValid() && APeremp < sansPeremption() ? APeremp : QDate(1900, 1, 1));
    y += Pas;

    d->E_TVA = ligne(d, y, QStringLiteral("TVA %"), Qt::AlignCenter, QStringLiteral("E_TVA"),
                     QStringLiteral("L_TVA"));
    d->E_TVA->setText(deux(ATVA));
    // The cost stays in the dialog when it is hidden, so that OK keeps it.
    const int yPrix = y;
    d->E_Prix = ligne(d, y, QStringLiteral("Prix d'achat"), Qt::AlignRight | Qt::AlignVCenter,
                      QStringLiteral("E_Prix"), QStringLiteral("L_Prix"));
    d->E_Prix->setText(deux(APrix));
    if (!APrixVisible) {
        if (auto* l = d->findChild<QLabel*>(QStringLiteral("L_Prix"))) l->hide();
        d->E_Prix->hide();
        d->E_Prix->setEnabled(false);
        y = yPrix;
    }
    d->E_Qte = ligne(d, y, QStringLiteral("Quantité"), Qt::AlignCenter, QStringLiteral("E_Qte"),
                     QStringLiteral("L_Qte"));
    d->E_Qte->setText(deux(AQte));

    const data::TParametres_Societe par = data::Parametres();
    if (par.PRIX_VENTE_PAR_LOT() && ALots) {
        const int utilises = par.Nombre_Prix();
        for (int i = 1; i <= utilises; ++i) {
            const QString champ = QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0'));
            const db::Field* fld = ALots->FindField(champ);
            if (!fld) continue;
            QLineEdit* e = ligne(d, y,
                                 QStringLiteral("Prix de vente ") + par.Libelle_Prix(i) +
                                     QStringLiteral(" (0 = prix article)"),
                                 Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("E_Vente_%1").arg(i));
            d->m_ventesLues[i - 1] = fld->AsMoney();
            e->setText(deux(d->m_ventesLues[i - 1]));
            d->E_Vente[i - 1] = e;
        }
    }

    d->B_Valider = new QPushButton(QStringLiteral("Valider"), d);
    d->B_Valider->setObjectName(QStringLiteral("B_Valider"));
    d->B_Valider->setGeometry(310, y, 110, 34);
    d->B_Valider->setDefault(true);
    d->B_Annuler = new QPushButton(QStringLiteral("Annuler"), d);
    d->B_Annuler->setObjectName(QStringLiteral("B_Annuler"));
    d->B_Annuler->setGeometry(430, y, 110, 34);
    connect(d->B_Valider, &QPushButton::clicked, d, &QDialog::accept);
    connect(d->B_Annuler, &QPushButton::clicked, d, &QDialog::reject);
    d->setFixedSize(560, y + 56);
    if (QWidget* w = AOwner ? AOwner->window() : nullptr)
        d->move(w->geometry().center() - d->rect().center());
    return d;
}

void TDlgLot::keyPressEvent(QKeyEvent* e) {
    // Enter goes to the next box; on a button it presses it.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
        !qobject_cast<QPushButton*>(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

QString TDlgLot::Lot() const {
    const QString t = E_Lot->text().trimmed();
    return t.isEmpty() ? QStringLiteral("_") : t;
}

QDate TDlgLot::Peremption() const {
    const QDate d = E_Peremp->date();
    return d <= E_Peremp->minimumDate() ? sansPeremption() : d;
}

Money TDlgLot::TVA() const {
    return lire(E_TVA);
}
Money TDlgLot::Prix() const {
    return lire(E_Prix);
}
Money TDlgLot::Qte() const {
    return lire(E_Qte);
}

std::optional<Money> TDlgLot::Vente(int i) const {
    const QLineEdit* e = E_Vente[i - 1];
    return TLot_Prix::Valeur_Prix_Lot(e != nullptr, e && e->text().trimmed().isEmpty(), e ? lire(e) : Money(),
                                      m_ventesLues[i - 1]);
}

bool TDlgLot::Ventes_Changees() const {
    for (int i = 0; i < 10; ++i)
        if (E_Vente[i] && (E_Vente[i]->text().trimmed().isEmpty() || lire(E_Vente[i]) != m_ventesLues[i]))
            return true;
    return false;
}

std::array<std::optional<Money>, 10> TDlgLot::Ventes() const {
    std::array<std::optional<Money>, 10> v;
    for (int i = 1; i <= 10; ++i)
        v[i - 1] = Vente(i);
    return v;
}

bool ModifierLot(QWidget* owner, db::Dataset* lots, db::Dataset* article) {
    data::TData1& d1 = *data::Data1;
    if (!d1.Modifier_Qte || !lots || !lots->Active() || lots->IsEmpty()) return false;
    const TCle_Lot ancienne{lots->FieldByName(QStringLiteral("N_Lot"))->AsString(),
                            lots->FieldByName(QStringLiteral("Peremp"))->AsDate(),
                            lots->FieldByName(QStringLiteral("Prix_Achat"))->AsMoney(),
                            lots->FieldByName(QStringLiteral("Taxe_tva"))->AsMoney()};
    const QString ref = lots->FieldByName(QStringLiteral("Ref"))->AsString();
    std::unique_ptr<TDlgLot> dlg(
        TDlgLot::CreerDlg(owner, ancienne.N_Lot, ancienne.Peremp, ancienne.Taxe_tva, ancienne.Prix_Achat,
                          lots->FieldByName(QStringLiteral("Qte"))->AsMoney(), d1.Afficher_Prix_Achat, lots));
    ui::FinishForm(dlg.get());
    if (dlg->exec() != QDialog::Accepted) return false;
    const TCle_Lot nouvelle{dlg->Lot(), dlg->Peremption(), dlg->Prix(), dlg->TVA()};
    std::array<std::optional<Money>, 10> prix;
    prix.fill(TLot_Prix::Garder);
    // Prices are written only when one changed and the lot keeps some stock.
    if (dlg->Ventes_Changees() && !dlg->Qte().isZero()) prix = dlg->Ventes();
    TLot_Prix::Enregistrer(d1.C1, ref, ancienne, nouvelle, dlg->Qte(), prix, d1.Modifier_Les_Prix,
                           d1.Modifier_Prix_Achat, d1.currentUser());
    data::TDATA_EV::RefreshDataSet(lots);
    data::TDATA_EV::RefreshDataSet(article);
    return true;
}

} // namespace korvel::catalogue
