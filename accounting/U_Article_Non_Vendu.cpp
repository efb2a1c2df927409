#include "accounting/U_Article_Non_Vendu.h"
#include "accounting/U_Article_Non_Vendu_Requetes.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Listing_Arivage_Controles.h"
#include "accounting/U_Listing_Saisie.h"
#include "accounting/U_Stat_Base.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "platform/ui/Grid.h"
#include "printing/U_Arrivage_XLSX.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <algorithm>

namespace korvel::accounting {

TF_Article_Non_Vendu::TF_Article_Non_Vendu(QWidget* parent)
    : QWidget(parent), m_lecture(new TLecture_Stat(this)) {
    setObjectName(QStringLiteral("F_Article_Non_Vendu"));
    setWindowTitle(QStringLiteral("Article Non Vendu"));
    Arivage = m_lecture->requete(QStringLiteral("Arivage"));
    Marque = m_lecture->requete(QStringLiteral("Marque"));
    Marque_Photo = m_lecture->requete(QStringLiteral("Marque_Photo"));
    Famille = m_lecture->requete(QStringLiteral("Famille"));
    Classe = m_lecture->requete(QStringLiteral("Classe"));
    Fournisseur = m_lecture->requete(QStringLiteral("Fournisseur"));
    Client = m_lecture->requete(QStringLiteral("Client"));
    B_Arivage = new report::DbReportDataset(QStringLiteral("B_Arivage"), Arivage, this);
    B_Marque_Photo = new report::DbReportDataset(QStringLiteral("B_Marque_Photo"), Marque_Photo, this);
    for (int i = 1; i <= 10; ++i)
        B_Arivage->setAlias(TListing_Arivage::Colonne_Prix(i), QStringLiteral("Prix_%1").arg(i));
    buildEntete();
    buildGrille();
    connecterOptions();
    // The statement stands in its query from the start, as the options are.
    Arivage->setSQL(TArticle_Non_Vendu_Requetes::Requete(Options()).sql);
    connect(m_lecture, &TLecture_Stat::Calcule, this, [this] {
        remplirListes();
        if (std::exchange(m_imprimer, false)) imprimer();
        emit Calcule();
    });
}

TF_Article_Non_Vendu::~TF_Article_Non_Vendu() {
    // The report datasets go first: they read the queries.
    delete B_Arivage;
    delete B_Marque_Photo;
    TLecture_Stat::liberer(this, m_lecture);
}

void TF_Article_Non_Vendu::connecterOptions() {
    connect(Valider, &QPushButton::clicked, this, &TF_Article_Non_Vendu::ValiderClick);
    connect(Imprimer, &QPushButton::clicked, this, &TF_Article_Non_Vendu::ImprimerClick);
    for (QCheckBox* c : {CK_Ref, CK_Ref_OR, CK_Marque, CK_Prix_Vente, CK_Qte_Stock, CK_Photo, CK_Bloque})
        connect(c, &QCheckBox::toggled, this, &TF_Article_Non_Vendu::OptionClick);
    // A filter's chooser shows while it is ticked and takes the focus.
    const QList<QPair<QCheckBox*, QList<QWidget*>>> filtres{{C_Designation, {Designation1}},
                                                            {C_Fournisseur, {Fournisseur1}},
                                                            {C_Client, {Client1, Categorie_Prix}},
                                                            {C_Recherche, {E_Recherche}},
                                                            {C_Marque, {Marque1}},
                                                            {C_Famille, {Famille1}},
                                                            {C_Classe, {Classe1}}};
    for (const auto& [c, choix] : filtres) {
        for (QWidget* w : choix)
            w->setVisible(false);
        connect(c, &QCheckBox::toggled, this, [this, choix = choix](bool on) {
            for (QWidget* w : choix)
                w->setVisible(on);
            if (on) choix.first()->setFocus();
            if (on && choix.first() == Client1) Client1Change();
        });
    }
    connect(Client1, &QComboBox::currentIndexChanged, this, &TF_Article_Non_Vendu::Client1Change);
}

bool TF_Article_Non_Vendu::calcule() const {
    return m_lecture && m_lecture->calcule();
}

void TF_Article_Non_Vendu::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (e->spontaneous() || m_montre) return;
    m_montre = true;
    FormShow();
}

void TF_Article_Non_Vendu::FormShow() {
    if (!data::Data1 || !data::Data1->C1.isOpen()) return;
    D1->setFocus();
    Remplir_Prix_Vente(L_Prix_Vente);
    LOK_Order->setCurrentIndex(LOK_Order->findText(QStringLiteral("Designation")));
    QList<QPair<db::Dataset*, db::QueryPart>> listes;
    for (db::Dataset* d : {Marque, Famille, Classe, Fournisseur, Client})
        listes.append({d, {TListing_Arivage::Sql_Liste(d->objectName()), {}}});
    m_lecture->lancer(listes);
}

void TF_Article_Non_Vendu::remplirListes() {
    const auto remplir = [](QComboBox* c, db::Dataset* d, const char* texte, const char* valeur) {
        if (!d->Active() || c->count() > 0) return;
        const QSignalBlocker b(c);
        for (d->First(); !d->Eof(); d->Next())
            c->addItem(d->FieldByName(QLatin1String(texte))->AsString(),
                       d->FieldByName(QLatin1String(valeur))->Value());
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    };
    remplir(Marque1, Marque, "Marque", "Marque");
    remplir(Famille1, Famille, "Famille", "Famille");
    remplir(Classe1, Classe, "Classe", "Classe");
    remplir(Fournisseur1, Fournisseur, "Code_Nom", "Code");
    remplir(Client1, Client, "Code_Nom", "Code");
}

TOptions_Arivage TF_Article_Non_Vendu::Options() const {
    TOptions_Arivage o = Options_Controles(*this);
    o.C_Marque = C_Marque->isChecked() && Marque1->currentIndex() >= 0;
    if (o.C_Marque) o.Marques = {Marque1->currentText()};
    return o;
}

TListing_Arivage::Colonnes TF_Article_Non_Vendu::ColonnesChoisies() const {
    TListing_Arivage::Colonnes c = Colonnes_Controles(*this);
    c.Qte_D = false;
    return c;
}

void TF_Article_Non_Vendu::OptionClick() {
    L_Prix_Vente->setVisible(CK_Prix_Vente->isChecked());
    if (C_Client->isChecked()) Client1Change();
}

void TF_Article_Non_Vendu::Client1Change() {
    const QString libelle = libellePrixClient(Client, Client1->currentIndex());
    Categorie_Prix->setText(libelle);
    if (CK_Prix_Vente->isChecked() && C_Client->isChecked() && !libelle.isEmpty()) {
        const int i = L_Prix_Vente->findText(libelle);
        if (i >= 0) L_Prix_Vente->setCurrentIndex(i);
    }
}

void TF_Article_Non_Vendu::ValiderClick() {
    if (D1->isBlank() || !D1->date().isValid()) return D1->setFocus();
    m_lecture->setTexteChargement(QStringLiteral("Recherche des articles non vendus"));
    ouvrirArticles();
}

void TF_Article_Non_Vendu::ouvrirArticles() {
    const TOptions_Arivage o = Options();
    // The brand picture of the header: the brand filtered on, else none.
    m_lecture->lancer({{Arivage, TArticle_Non_Vendu_Requetes::Requete(o)},
                       {Marque_Photo,
                        {TListing_Arivage::Sql_Liste(QStringLiteral("Marque_Photo")),
                         {{QStringLiteral("Marque"), o.Marques.value(0)}}}}});
}

void TF_Article_Non_Vendu::ImprimerClick() {
    printing::TData_Imprission* dm = printing::Data_Imprission;
    if (!dm || !data::Data1) throw std::runtime_error("Module d'impression absent");
    const TOptions_Arivage o = Options();
    data::Data1->Mail_F_C = QStringLiteral("C");
    dm->Name_File_Arivage = QStringLiteral(" Nouveaux_Arrivages");
    dm->CATEGORIE1 = TListing_Arivage::Colonne_Prix(o.Niveau_Prix);
    dm->CK_Prix_Vente1 = o.CK_Prix_Vente;
    dm->Famille1 = Famille1->currentText();
    dm->CK_Famille1 = C_Famille->isChecked();
    if (D1->isBlank() || !D1->date().isValid()) return D1->setFocus();
    // The listing prints once its rows are there.
    m_imprimer = true;
    m_lecture->setTexteChargement(QStringLiteral("Chargement...."));
    ouvrirArticles();
}

} // namespace korvel::accounting
