#include "partners/U_Boite_Envoi.h"
#include "data/U_Boite_Envoi.h"
#include "data/U_Data1.h"
#include "data/U_Passerelle_SMS.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translate.h"
#include <QCheckBox>
#include <QPushButton>
#include <QShowEvent>

namespace korvel::partners {

QString TF_Boite_Envoi::Requete(bool echecsSeulement) {
    return QStringLiteral(
               "SELECT id AS \"Id\", cree AS \"Cree\", canal AS \"Canal\", destinataire AS \"Destinataire\", "
               "modele AS \"Modele\", langue AS \"Langue\", texte AS \"Texte\", codage AS \"Codage\", "
               "parties AS "
               "\"Parties\", etat AS \"Etat\", CASE etat WHEN 'queued' THEN :En_File WHEN 'sending' THEN "
               ":En_Cours WHEN 'sent' THEN :Envoye ELSE :Echec END AS \"Etat_Texte\", reponse AS "
               "\"Reponse\", "
               "tentatives AS \"Tentatives\", envoye AS \"Envoye\", utilisateur AS \"Utilisateur\" FROM "
               "boite_envoi") +
           (echecsSeulement ? QStringLiteral(" WHERE etat = 'failed'") : QString()) +
           QStringLiteral(" ORDER BY id DESC LIMIT 5000");
}

TF_Boite_Envoi::TF_Boite_Envoi(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Boite_Envoi"));
    Boite_Envoi = new db::Dataset(this, &data::Data1->C1);
    Boite_Envoi->setObjectName(QStringLiteral("Boite_Envoi"));
    construire();
    preparer();
    G_Boite_Envoi->setDataset(Boite_Envoi);
    connect(B_Renvoyer, &QPushButton::clicked, this, &TF_Boite_Envoi::B_RenvoyerClick);
    connect(B_Actualiser, &QPushButton::clicked, this, &TF_Boite_Envoi::B_ActualiserClick);
    connect(B_Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(CK_Echecs, &QCheckBox::toggled, this, &TF_Boite_Envoi::B_ActualiserClick);
}

void TF_Boite_Envoi::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TF_Boite_Envoi::FormShow() {
    B_ActualiserClick();
}

void TF_Boite_Envoi::B_ActualiserClick() {
    preparer();
    Boite_Envoi->OpenAsync();
}

void TF_Boite_Envoi::preparer() {
    Boite_Envoi->setSQL(Requete(CK_Echecs->isChecked()));
    // The states read in the language the screen is shown in.
    static const char* const etats[][2] = {
        {"En_File", "En file"}, {"En_Cours", "En cours"}, {"Envoye", "Envoyé"}, {"Echec", "Échec"}};
    for (const auto& [cle, francais] : etats)
        Boite_Envoi->ParamByName(QLatin1String(cle))
            .setValue(ui::Texte(QStringLiteral("TF_Boite_Envoi"),
                                QStringLiteral("Etat_") + QLatin1String(cle), QString::fromUtf8(francais)));
}

void TF_Boite_Envoi::B_RenvoyerClick() {
    if (!Boite_Envoi->Active()) return;
    const int id = Boite_Envoi->FieldByName(QStringLiteral("Id"))->index();
    const int etat = Boite_Envoi->FieldByName(QStringLiteral("Etat"))->index();
    QList<int> rows = G_Boite_Envoi->selectedRows();
    if (rows.size() <= 1) {
        rows.clear();
        for (int r = 0; r < Boite_Envoi->RecordCount(); ++r)
            rows << r;
    }
    QList<qint64> ids;
    for (int r : rows)
        if (Boite_Envoi->valueAt(r, etat).toString() == QLatin1String("failed"))
            ids << Boite_Envoi->valueAt(r, id).toLongLong();
    if (ids.isEmpty())
        return ui::ShowMessage(ui::Texte(QStringLiteral("TF_Boite_Envoi"), QStringLiteral("Aucun_Echec"),
                                         QStringLiteral("Aucun envoi en échec.")),
                               this);
    const int n = data::Renvoyer(data::Data1->C1, ids);
    if (data::TPasserelle_SMS* p = data::passerelleSms()) p->reveiller();
    ui::ShowMessage(ui::Texte(QStringLiteral("TF_Boite_Envoi"), QStringLiteral("Remis_File"),
                              QStringLiteral("%1 envoi(s) remis dans la file."))
                        .arg(n),
                    this);
    B_ActualiserClick();
}

} // namespace korvel::partners
