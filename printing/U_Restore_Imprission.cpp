#include "printing/U_Restore_Imprission.h"
#include "platform/ui/ScreenKit.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::printing {

const QStringList& TF_Restore_Imprission::Modeles() {
    static const QStringList l =
        QStringLiteral(
            "R_Client_F R_Client_F_NS R_Client_C R_Client_A R_Client_F_Son_Ref R_Client_Stockage "
            "R_Client_Ticket "
            "R_Facture_Route R_Ticket_Command R_Bon_Versement R_Fournisseur_Stockage R_Fournisseur_F "
            "R_Fournisseur_A R_Fournisseur_C R_Fournisseur_F_Son_Ref R_Fournisseur_Stockage R_Credit "
            "R_Listing_Arivage R_Listing_Arivage_Prix_Qte R_Etat_Periodique R_Historique_D R_Historique_I "
            "R_Ticket_Colis R_BARRE_CODE_Roul R_BARRE_CODE_Roul_G R_Ticket_S R_Ticket_N "
            "R_Client_Bon_Commande "
            "R_Etat_104 R_Etat_vente R_JOURNAL_ACHATS R_JOURNAL_AVOIR_ACHATS R_JOURNAL_VENTES "
            "R_JOURNAL_AVOIR_VENTES R_ETAT_STOCKS R_BALANCE_STOCKS")
            .split(QLatin1Char(' '));
    return l;
}

TF_Restore_Imprission::TF_Restore_Imprission(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Restore_Imprission"));
    setWindowTitle(QStringLiteral("Restaurer les impressions"));
    CH = new QListWidget(this);
    CH->setObjectName(QStringLiteral("CH"));
    // Two columns.
    CH->setFlow(QListView::TopToBottom);
    CH->setWrapping(true);
    CH->setResizeMode(QListView::Adjust);
    CH->setMinimumSize(520, 380);
    for (const QString& n : Modeles()) {
        auto* it = new QListWidgetItem(n, CH);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    C_Select_All = new QCheckBox(QStringLiteral("Sélectionner Tous"), this);
    C_Select_All->setObjectName(QStringLiteral("C_Select_All"));
    Valider = ui::dialogButton(this, QStringLiteral("Valider"), QStringLiteral("OK"));
    Fermer = ui::dialogButton(this, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(CH, 1);
    lay->addWidget(C_Select_All);
    lay->addLayout(ui::buttonRow({Valider, Fermer}));
    connect(C_Select_All, &QCheckBox::clicked, this, &TF_Restore_Imprission::C_Select_AllClick);
    connect(Valider, &QPushButton::clicked, this, &TF_Restore_Imprission::ValiderClick);
    connect(Fermer, &QPushButton::clicked, this, &TF_Restore_Imprission::FermerClick);
}

void TF_Restore_Imprission::C_Select_AllClick() {
    const Qt::CheckState s = C_Select_All->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < CH->count(); ++i)
        CH->item(i)->setCheckState(s);
}

QStringList TF_Restore_Imprission::Coches() const {
    QStringList r;
    for (int i = 0; i < CH->count(); ++i)
        if (CH->item(i)->checkState() == Qt::Checked) r << CH->item(i)->text();
    return r;
}

} // namespace korvel::printing
