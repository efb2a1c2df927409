#include "shell/U_PRINCIPAL_Droits.h"
#include "data/U_Data1.h"

namespace korvel::shell {

namespace {

struct Champ {
    const char* tache;
    bool data::TData1::*flag;
    int data::TData1::*value;
};

const QList<Champ>& champs() {
    using D = data::TData1;
    static const QList<Champ> c = {
        {"B_Cloture_Inventaire", nullptr, &D::B_Cloture_Inventaire},
        {"B_Supprimer_Inventaire", nullptr, &D::B_Supprimer_Inventaire},
        {"Affiche_Benefice", &D::Affiche_Benefice, nullptr},
        {"Imprimer_Designer", &D::Imprimer_Designer, nullptr},
        {"Imprimer_Restor", &D::Imprimer_Restor, nullptr},
        {"Modifier_Operation_hore_limite", nullptr, &D::Modifier_Operation_hore_limite},
        {"Ajouter_Modifier_Article", nullptr, &D::Ajouter_Modifier_Article1},
        {"Ajouter_Modifier_Client_Fournisseur", nullptr, &D::Ajouter_Modifier_Client_Fournisseur1},
        {"Modifier_Date_Operation", &D::Modifier_Date_Operation, nullptr},
        {"Modifier_Prix_Achat", &D::Modifier_Prix_Achat, nullptr},
        {"Modifier_Prix_Fixe", &D::Modifier_Prix_Fixe, nullptr},
        {"Modifier_Les_Prix", &D::Modifier_Les_Prix, nullptr},
        {"Modifier_Bloque", &D::Modifier_Bloque, nullptr},
        {"Afficher_Totaux", &D::Afficher_Totaux, nullptr},
        {"Modifier_Qte", &D::Modifier_Qte, nullptr},
        {"Afficher_Prix_Achat", &D::Afficher_Prix_Achat, nullptr},
        {"Vente_Supp_Qte_Max", &D::Vente_Supp_Qte_Max, nullptr},
        {"Export_XLS", &D::Export_XLS, nullptr},
        {"Responsable_Cons", &D::Responsable_Cons, nullptr},
        {"Regroupement_Tous", &D::Regroupement_Tous, nullptr},
        {"Dernire_Entree", &D::Dernire_Entree, nullptr},
        {"Columns_Quick", &D::Columns_Quick, nullptr},
        {"Coche_Livre_Operation", &D::Coche_Livre_Operation, nullptr},
        {"Decoche_Livre_Operation", &D::Decoche_Livre_Operation, nullptr},
        {"Modifier_Operation", &D::Modifier_Operation, nullptr},
        {"Facture_Manquant", &D::Facture_Manquant, nullptr},
        {"Modifier_Solde_Initial", &D::Modifier_Solde_Initial, nullptr},
    };
    return c;
}

} // namespace

const QStringList& DroitsData1() {
    static const QStringList l = [] {
        QStringList out;
        for (const Champ& c : champs())
            out << QString::fromLatin1(c.tache);
        return out;
    }();
    return l;
}

bool AppliquerDroitData1(data::TData1& d, const QString& tache, int valide) {
    for (const Champ& c : champs()) {
        if (tache != QLatin1String(c.tache)) continue;
        if (c.flag) d.*c.flag = valide == 1;
        if (c.value) d.*c.value = valide;
        return true;
    }
    return false;
}

QString FiltreFamilles(const QStringList& familles) {
    QString f;
    for (const QString& fam : familles) {
        if (fam.trimmed().isEmpty()) continue;
        const QString quoted = QLatin1Char('\'') +
                               QString(fam).replace(QLatin1Char('\''), QStringLiteral("''")) +
                               QLatin1Char('\'');
        f += (f.isEmpty() ? QStringLiteral("Famille=") : QStringLiteral(" OR Famille=")) + quoted;
    }
    return f;
}

DocumentOnglet DocumentDeLOnglet(const QString& caption) {
    static const struct {
        const char* prefix;
        const char* fc;
        const char* op;
    } kinds[] = {{"Achat Facture N° ", "F", "F"},        {"Avoir Fournisseur N° ", "F", "A"},
                 {"Commande Fournisseur N° ", "F", "C"}, {"Vente Facture N° ", "C", "F"},
                 {"Avoir Client N° ", "C", "A"},         {"Commande Client N° ", "C", "C"},
                 {"Proforma Client N° ", "C", "P"}};
    DocumentOnglet d;
    for (const auto& k : kinds) {
        const QString prefix = QString::fromUtf8(k.prefix);
        if (!caption.startsWith(prefix)) continue;
        d.estDocument = true;
        d.F_C = QString::fromLatin1(k.fc);
        d.Op = QString::fromLatin1(k.op);
        d.Num = caption.mid(prefix.size()).trimmed().toInt(&d.numeroValide);
        return d;
    }
    return d;
}

} // namespace korvel::shell
