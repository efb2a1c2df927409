#include "shell/U_Guide_Sujets.h"
#include "shell/U_Guide_Textes.h"

#include <QFile>
#include <iterator>
#include <tuple>

namespace korvel::shell {

namespace {

QString versCrLf(const char* text) {
    QString s = QString::fromUtf8(text);
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return s;
}

QString sansEspaceDeNoms(const QString& cls) {
    const int i = cls.lastIndexOf(QStringLiteral("::"));
    return i >= 0 ? cls.mid(i + 2) : cls;
}

QString premierFragment(const QString& texte, const char* const (*table)[2], int n) {
    for (int i = 0; i < n; ++i)
        if (texte.contains(QString::fromLatin1(table[i][0]), Qt::CaseInsensitive))
            return QString::fromLatin1(table[i][1]);
    return {};
}

} // namespace

const QList<SujetGuide>& SujetsGuide() {
    static const QList<SujetGuide> sujets = [] {
        QList<SujetGuide> l;
        for (const TexteGuide& t : TextesGuide())
            l.append({QString::fromLatin1(t.cle), QString::fromUtf8(t.titreFr), QString::fromUtf8(t.titreAr),
                      versCrLf(t.fr), versCrLf(t.ar),
                      QString::fromLatin1(t.images).split(QLatin1Char(','), Qt::SkipEmptyParts)});
        for (SujetGuide& s : l)
            for (QString& i : s.Images)
                i = i.trimmed();
        return l;
    }();
    return sujets;
}

int IndexSujetGuide(const QString& cle) {
    const QList<SujetGuide>& l = SujetsGuide();
    for (int i = 0; i < l.size(); ++i)
        if (l[i].Cle.compare(cle, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString RessourceImageGuide(const QString& image) {
    return QStringLiteral(":/guide/GUIDE_") + image.toUpper() + QStringLiteral(".jpg");
}

QString SujetGuidePour(const QString& classeActive, const QString& ongletActif) {
    static const char* const fenetres[][2] = {
        {"FicheLireQR", "LIRE QR"},
        {"FicheMouvements", "CAISSE REGLEMENT"},
        {"TF_Parametres", "PARAMETRES"},
        {"TF_Societe", "SOCIETE"},
        {"TF_Utilisateur", "UTILISATEURS"},
        {"Ajouter_Modifier_Article_Production", "FORMULE"},
        {"Ajouter_Modifier_Article", "FICHE ARTICLE"},
        {"Fournisseur_Client", "CLIENTS"},
        {"Versement", "VERSEMENT"},
        {"Encaissement", "CAISSE"},
        {"peremp", "STOCK"},
        {"Fidelite", "FIDELITE"},
    };
    static const char* const onglets[][2] = {
        {"COMPTOIR", "COMPTOIR"},
        {"Avoir", "AVOIR"},
        {"Commande", "COMMANDE"},
        {"Proforma", "COMMANDE"},
        {"Achat", "ACHAT"},
        {"Vente", "VENTE"},
        {"production", "PRODUCTION"},
        {"Inventaire", "INVENTAIRE"},
        {"Historique", "HISTORIQUE"},
        {"Recherche", "RECHERCHE"},
        {"Rupture", "RUPTURE"},
        {"Retard", "CREDIT"},
        {"Stock", "STOCK"},
        {"Article", "ARTICLES"},
        {"Fournisseur", "FOURNISSEURS"},
        {"Client", "CLIENTS"},
        {"Comptabilit", "COMPTABILITE"},
        {"Etat", "ETATS"},
        {"Stat", "ETATS"},
    };
    // The other windows and tabs the ribbon opens, after the lists above, so that every
    // screen finds the page nearest to it.
    static const char* const autresFenetres[][2] = {
        {"ch_pass", "UTILISATEURS"},
        {"Message_SMS", "CLIENTS"},
        {"Send_Messagerie", "CLIENTS"},
        {"Articles_Vendu", "ETATS"},
        {"Listing_Arivage", "ACHAT"},
        {"Article_Production", "FORMULE"},
        {"Client_Marque_Famille", "ETATS"},
        {"TF_Comptes", "CAISSE"},
        {"Benefice", "CREDIT"},
        {"Benifice", "CREDIT"},
        {"TF_Credit", "CREDIT"},
        {"Actinner", "COMPTABILITE"},
        {"Actionner", "COMPTABILITE"},
        {"Stat_", "ETATS"},
        {"Satat_", "ETATS"},
        {"TOP_TAUX", "ETATS"},
        {"Changer_Article_Global", "ARTICLES"},
        {"Sites_Recherche", "ARTICLES"},
        {"Marque", "ARTICLES"},
        {"COMPAROSON", "ARCHIVE"},
        {"Transfert_BASE", "ARCHIVE"},
        {"Raccourcis", "RACCOURCIS"},
        {"A_propos", "NOUVEAUTES"},
        {"Telecharger_Mise_a_Jour", "NOUVEAUTES"},
        {"Historique", "HISTORIQUE"},
    };
    static const char* const autresOnglets[][2] = {
        {"Rayon", "ARTICLES"}, {"CONSULTATION", "CLIENTS"}, {"Qte Dem", "STOCK"}};
    const QString classe = sansEspaceDeNoms(classeActive);
    for (const auto& [texte, table, n] : {std::tuple{classe, fenetres, std::size(fenetres)},
                                          std::tuple{classe, autresFenetres, std::size(autresFenetres)},
                                          std::tuple{ongletActif, onglets, std::size(onglets)},
                                          std::tuple{ongletActif, autresOnglets, std::size(autresOnglets)}}) {
        if (texte.isEmpty()) continue;
        const QString s = premierFragment(texte, table, int(n));
        if (!s.isEmpty()) return s;
    }
    return QStringLiteral("ACCUEIL");
}

int Verifier_Guide(QString& rapport) {
    return Verifier_Guide(rapport, SujetsGuide());
}

int Verifier_Guide(QString& rapport, const QList<SujetGuide>& l) {
    rapport.clear();
    for (const SujetGuide& s : l) {
        if (s.TexteFr.trimmed().isEmpty() || s.TexteAr.trimmed().isEmpty())
            rapport += s.Cle + QStringLiteral(": texte vide; ");
        for (const QString& i : s.Images)
            if (!QFile::exists(RessourceImageGuide(i)))
                rapport += s.Cle + QStringLiteral(": image ") + i + QStringLiteral(" absente; ");
    }
    return l.size();
}

} // namespace korvel::shell
