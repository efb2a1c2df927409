// The partner list's panels: the banner with its buttons, the grid and its menu.
#include "partners/U_Fournisseur_Client.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/ScreenKit.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace korvel::partners {

void TF_Fournisseur_Client::buildHaut(QVBoxLayout* lay) {
    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("P_Haut"));
    auto* h = new QHBoxLayout(band);
    h->setContentsMargins(8, 6, 8, 6);
    Banniere = new QLabel(QStringLiteral("Les Clients  "), band);
    Banniere->setObjectName(QStringLiteral("Banniere"));
    QFont f = Banniere->font();
    f.setBold(true);
    if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() * 13 / 10);
    else
        f.setPointSizeF(f.pointSizeF() * 1.3);
    Banniere->setFont(f);
    h->addWidget(Banniere);
    h->addStretch(1);
    auto bouton = [band, h](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, band);
        b->setObjectName(name);
        b->setAutoDefault(false);
        h->addWidget(b);
        return b;
    };
    Ajouter = bouton(QStringLiteral("Ajouter"), QStringLiteral("Ajouter"));
    Modifier = bouton(QStringLiteral("Modifier"), QStringLiteral("Modifier"));
    Supprimer = bouton(QStringLiteral("Supprimer"), QStringLiteral("Supprimer"));
    Liaison = bouton(QStringLiteral("Liaison"), QStringLiteral("Client<-->Fournisseur"));
    Imprimer_Credit = bouton(QStringLiteral("Imprimer_Credit"), QStringLiteral("Imprimer Crédit"));
    SMS_Credit = bouton(QStringLiteral("SMS_Credit"), QStringLiteral("SMS Crédit"));
    Fetes = bouton(QStringLiteral("Fetes"), QStringLiteral(" Fêtes  "));
    Photo = bouton(QStringLiteral("Photo"), QStringLiteral("Photo"));
    Excel = bouton(QStringLiteral("Excel"), QStringLiteral("Excel"));
    lay->addWidget(band);
}

void TF_Fournisseur_Client::buildGrille(QVBoxLayout* lay) {
    G_Four_Cli = new ui::Grid(this, QStringLiteral("G_Four_Cli"));
    struct Col {
        const char* field;
        const char* caption;
        bool shown;
    };
    const Col cols[] = {{"Code", "Code", true},
                        {"Bloque", "Bloque", true},
                        {"Favori", "Favori", false},
                        {"Nom", "Nom", true},
                        {"Dernier_Visite", "Dernière visite", false},
                        {"Nom_Registre", "Nom Registre", false},
                        {"Activite", "Activite", false},
                        {"Adresse", "Adresse", true},
                        {"Ville", "Ville", false},
                        {"Tel", "Tel", true},
                        {"Mobile", "Mobile 1", false},
                        {"NIF", "Mobile 2", false},
                        {"Fax", "Fax", false},
                        {"N_Compte", "N° Compte", false},
                        {"N_RC", "N° RC", false},
                        {"Code_Fiscal", "Code Fiscal", false},
                        {"N_Article", "N° Article", false},
                        {"NIS", "NIS", false},
                        {"E_mail", "E-mail", true},
                        {"Bloque_Email", "Bloque_Email", false},
                        {"Categorie_Prix", "Catégorie", true},
                        {"Solde_Max", "Solde Max", true},
                        {"OBSERVATION", "Observation", false},
                        {"Solde_Initial", "Solde Initial", true},
                        {"Relation", "Relation", false},
                        {"Code_Relation", "Relation1", false},
                        {"Famille", "Famille", false},
                        {"Credit_Resultat", "Crédit", true},
                        {"Jour_Consultation", "Jour Consultation", false}};
    for (const Col& c : cols) {
        const QString field = QString::fromLatin1(c.field);
        ui::GridColumn* col =
            G_Four_Cli->addColumn(QStringLiteral("G_Four_Cli") + field, field, QString::fromUtf8(c.caption));
        col->setReadOnly(true);
        col->setVisible(c.shown);
    }
    colonne(QStringLiteral("Code"))->setSummary(ui::SummaryKind::Count);
    colonne(QStringLiteral("Credit_Resultat"))->setSummary(ui::SummaryKind::Sum);
    for (const char* f : {"Solde_Max", "Solde_Initial", "Credit_Resultat"}) {
        colonne(QString::fromLatin1(f))->setCurrencyProperties({});
        colonne(QString::fromLatin1(f))->setWidth(110);
    }
    colonne(QStringLiteral("Code"))->setWidth(60);
    colonne(QStringLiteral("Bloque"))->setWidth(55);
    colonne(QStringLiteral("Nom"))->setWidth(200);
    colonne(QStringLiteral("Adresse"))->setWidth(180);
    colonne(QStringLiteral("Tel"))->setWidth(100);
    colonne(QStringLiteral("E_mail"))->setWidth(120);
    G_Four_Cli->setRowSelect(true);
    G_Four_Cli->setFindPanelVisible(true);
    G_Four_Cli->view()->installEventFilter(this);

    auto action = [this](const QString& name, const QString& text, const QKeySequence& keys = {}) {
        return ui::gridAction(G_Four_Cli, name, text, keys);
    };
    Modifier1 = action(QStringLiteral("Modifier1"), QStringLiteral("Modifier"));
    Photo1 = action(QStringLiteral("Photo1"), QStringLiteral("Photo"), QKeySequence(Qt::CTRL | Qt::Key_P));
    Historique1 = action(QStringLiteral("Historique1"), QStringLiteral("Historique"),
                         QKeySequence(Qt::CTRL | Qt::Key_H));
    Rafraichir1 = action(QStringLiteral("Rafraichir1"), QStringLiteral("Rafraîchir"));
    lay->addWidget(G_Four_Cli, 1);
}

} // namespace korvel::partners
