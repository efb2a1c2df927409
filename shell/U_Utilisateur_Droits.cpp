#include "shell/U_Utilisateur_Droits.h"
#include "data/U_Data1.h"
#include "platform/db/Arrays.h"
#include "platform/db/Transaction.h"
#include <QSet>

namespace korvel::shell {

const QStringList& TUtilisateur_Droits::tachesAjoutees() {
    static const QStringList t = {
        "B_N_Production",   "B_Consulter_Production",  "B_Formule_Production", "B_Stocks",         "B_Peremp",
        "B_Import_Tolvane", "B_Client_Marque_Famille", "B_Fidelite",           "Fidelite_Utiliser"};
    return t;
}

QStringList TUtilisateur_Droits::toutesLesTaches() {
    return data::TData1::tacheNames() + tachesAjoutees();
}

bool TUtilisateur_Droits::tacheImportante(const QString& tache) {
    static const QSet<QString> t = {"Afficher_Prix_Achat",
                                    "Ajouter_Modifier_Article",
                                    "Ajouter_Modifier_Client_Fournisseur",
                                    "B_Articles",
                                    "B_Clients",
                                    "B_Consulter_Par_Date",
                                    "B_Credit",
                                    "B_Fournisseurs",
                                    "B_Interface",
                                    "B_Inventaire",
                                    "B_Les_Comptes",
                                    "B_N_Client_A",
                                    "B_N_Client_C",
                                    "B_N_Client_F",
                                    "B_N_Client_V",
                                    "B_N_Fournisseur_A",
                                    "B_N_Fournisseur_C",
                                    "B_N_Fournisseur_F",
                                    "B_N_Fournisseur_V",
                                    "B_Parametres",
                                    "B_Reglage_Rayon",
                                    "Modifier_Les_Prix",
                                    "Modifier_Operation",
                                    "Modifier_Prix_Achat",
                                    "Modifier_Qte",
                                    "Modifier_Solde_Initial"};
    return t.contains(tache);
}

bool TUtilisateur_Droits::estAdmin(const QString& user) {
    return user.trimmed().compare(QLatin1String("admin"), Qt::CaseInsensitive) == 0;
}

QString TUtilisateur_Droits::texteMdp(const QVariant& stored) {
    return stored.isNull() || stored.toString().isEmpty() ? QString() : ARessaisir;
}

int TUtilisateur_Droits::Ajouter_Taches(db::Connection& c, const QString& user) {
    // One statement: the tasks the user lacks, each once.
    return c
        .exec(
            QStringLiteral("INSERT INTO utilisateur_tache (utilisateur, tache, valide) SELECT :u, t, 0 FROM "
                           "unnest(:t::text[]) WITH ORDINALITY AS x(t, i) ORDER BY i ON CONFLICT "
                           "(utilisateur, tache) DO NOTHING"),
            {{QStringLiteral("u"), user}, {QStringLiteral("t"), db::textArray(toutesLesTaches())}})
        .affectedRows();
}

void TUtilisateur_Droits::Update_Tache(db::Connection& c, const QString& utilisateur1,
                                       const QString& utilisateur2) {
    db::Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM utilisateur_tache WHERE utilisateur = :utilisateur1"),
           {{QStringLiteral("utilisateur1"), utilisateur1}});
    c.exec(QStringLiteral("INSERT INTO utilisateur_tache (utilisateur, tache, button_ar, valide) "
                          "SELECT :utilisateur1, tache, button_ar, valide FROM utilisateur_tache "
                          "WHERE utilisateur = :utilisateur2"),
           {{QStringLiteral("utilisateur1"), utilisateur1}, {QStringLiteral("utilisateur2"), utilisateur2}});
    t.commit();
}

void TUtilisateur_Droits::Supprimer(db::Connection& c, const QString& user) {
    if (estAdmin(user)) return;
    db::Transaction t(c);
    const db::Params p = {{QStringLiteral("u"), user}};
    c.exec(QStringLiteral("DELETE FROM utilisateur_tache WHERE utilisateur = :u"), p);
    c.exec(QStringLiteral("DELETE FROM utilisateur_famille WHERE utilisateur = :u"), p);
    c.exec(QStringLiteral("DELETE FROM utilisateur WHERE utilisateur = :u"), p);
    t.commit();
}

QString TUtilisateur_Droits::Hacher(db::Connection& c, const QString& mdp) {
    return c.scalar(QStringLiteral("SELECT F_Mdp_Stocker(:m)"), {{QStringLiteral("m"), mdp}}).toString();
}

} // namespace korvel::shell
