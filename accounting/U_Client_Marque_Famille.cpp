#include "accounting/U_Client_Marque_Famille.h"
#include "accounting/U_Client_Marque_Famille_Requetes.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Rapport_Liste.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "printing/U_T_EXEL.h"

#include <QComboBox>
#include <QPushButton>

namespace korvel::accounting {

TF_Client_Marque_Famille::TF_Client_Marque_Famille(QWidget* parent) : TF_Stat_Base(parent) {
    setObjectName(QStringLiteral("F_Client_Marque_Famille"));
    setWindowTitle(QStringLiteral("Client Marque"));
    Clients = requete(QStringLiteral("Clients"));
    Marques = requete(QStringLiteral("Marques"));
    Q = requete(QStringLiteral("Q"));
    buildEntete();
    buildGrille();
    connect(OK, &QPushButton::clicked, this, &TF_Client_Marque_Famille::OKClick);
    connect(B_Imprime, &QPushButton::clicked, this, &TF_Client_Marque_Famille::B_ImprimeClick);
    connect(B_Excel, &QPushButton::clicked, this, &TF_Client_Marque_Famille::B_ExcelClick);
    connect(this, &TF_Stat_Base::Calcule, this, &TF_Client_Marque_Famille::remplirListes);
}

void TF_Client_Marque_Famille::FormShow() {
    const QDate jour =
        data::Data1 && data::Data1->C1.isOpen() ? data::Data1->GetDateServer_MSSQL() : QDate::currentDate();
    D1->setDate(QDate(jour.year(), 1, 1));
    D2->setDate(jour);
    lancer({{Clients, {TClient_Marque_Famille_Requetes::Sql_Clients(), {}}},
            {Marques, {TClient_Marque_Famille_Requetes::Sql_Marques(), {}}}});
}

void TF_Client_Marque_Famille::remplirListes() {
    if (Nom1->count() == 0 && Clients->Active()) {
        const QSignalBlocker b(Nom1);
        for (Clients->First(); !Clients->Eof(); Clients->Next())
            Nom1->addItem(Clients->FieldByName(QStringLiteral("Code_Nom"))->AsString(),
                          Clients->FieldByName(QStringLiteral("Code"))->AsInteger());
        Nom1->setCurrentIndex(-1);
        Nom1->setEditText(QString());
    }
    if (Marque1->count() == 0 && Marques->Active()) {
        const QSignalBlocker b(Marque1);
        for (Marques->First(); !Marques->Eof(); Marques->Next())
            Marque1->addItem(Marques->FieldByName(QStringLiteral("Marque"))->AsString());
        Marque1->setCurrentIndex(-1);
    }
}

std::optional<int> TF_Client_Marque_Famille::CodeClient() const {
    const QString t = Nom1->currentText().trimmed();
    if (t.isEmpty()) return std::nullopt;
    const int i = Nom1->findText(t);
    if (i < 0) return std::nullopt;
    return Nom1->itemData(i).toInt();
}

void TF_Client_Marque_Famille::OKClick() {
    const std::optional<int> code = CodeClient();
    if (!code) {
        ui::ShowMessage(QStringLiteral("Choisissez le client."), this);
        return Nom1->setFocus();
    }
    if (Marque1->currentText().trimmed().isEmpty()) {
        ui::ShowMessage(QStringLiteral("Choisissez la marque."), this);
        return Marque1->setFocus();
    }
    if (!D1->date().isValid()) return D1->setFocus();
    if (!D2->date().isValid()) return D2->setFocus();
    // The lists head the print: they stand on the chosen client and brand.
    Clients->Locate(QStringLiteral("Code"), {*code});
    Marques->Locate(QStringLiteral("Marque"), {Marque1->currentText()});
    lancer({{Q, TClient_Marque_Famille_Requetes::Lignes(*code, Marque1->currentText(), D1->date(),
                                                        D2->date())}});
}

report::Report* TF_Client_Marque_Famille::Construire_Rapport(QObject* owner) const {
    TRapportListe def;
    def.nom = QStringLiteral("R_Client_Marque");
    def.nomDataset = QStringLiteral("B_Q");
    const QString nom = Clients->Active() && !Clients->IsEmpty()
                            ? Clients->FieldByName(QStringLiteral("Nom"))->AsString()
                            : QString();
    def.titre = {QStringLiteral("Client : ") + nom, QStringLiteral("Marque : ") + Marque1->currentText()};
    def.colonnes = {{QStringLiteral("Designation"), QStringLiteral("Designation"), 6},
                    {QStringLiteral("Date Op"), QStringLiteral("Date_Op"), 2},
                    {QStringLiteral("Qte"), QStringLiteral("Qte"), 1.5, true},
                    {QStringLiteral("Prix"), QStringLiteral("Prix_Vente"), 2, true},
                    {QStringLiteral("Total"), QStringLiteral("Total"), 2, true}};
    def.libelleTotal = QStringLiteral("G TOTAL");
    def.champTotal = QStringLiteral("Total");
    def.format = QStringLiteral("### ### ### ### ###.00  ");
    def.marges = 5;
    return Construire_Rapport_Liste(def, Q, owner);
}

void TF_Client_Marque_Famille::B_ImprimeClick() {
    if (!Q->Active() || !data::Data1) return;
    G_Q->setDataset(nullptr);
    struct Rendre {
        TF_Client_Marque_Famille* f;
        ~Rendre() { f->G_Q->setDataset(f->Q); }
    } rendre{this};
    std::unique_ptr<report::Report> R(Construire_Rapport(nullptr));
    data::Data1->Imprimer_model_ALL(*R, false, QStringLiteral("Normal_1"));
}

void TF_Client_Marque_Famille::B_ExcelClick() {
    if (!Q->Active() || !Clients->Active() || Clients->IsEmpty()) return;
    printing::TF_T_EXEL f(this);
    f.sam_ExportGridToXLSX(Clients->FieldByName(QStringLiteral("Nom"))->AsString(), G_Q);
}

} // namespace korvel::accounting
