#include "data/U_Parametres_Societe.h"
#include "data/U_DATA_EV.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Relecture.h"
#include "platform/db/Dataset.h"
#include <algorithm>

namespace korvel::data {

TParametres_Societe::TParametres_Societe(const db::Dataset* ligne) : m_ligne(ligne) {}

bool TParametres_Societe::Lu() const {
    return m_ligne && m_ligne->Active() && !m_ligne->IsEmpty();
}

const db::Field* TParametres_Societe::champ(const QString& nom) const {
    if (!Lu()) return nullptr;
    const db::Field* f = m_ligne->FindField(nom);
    return f && !f->IsNull() ? f : nullptr;
}

QString TParametres_Societe::texte(const char* nom) const {
    const db::Field* f = champ(QString::fromLatin1(nom));
    return f ? f->AsString() : QString();
}

int TParametres_Societe::entier(const char* nom, int defaut) const {
    const db::Field* f = champ(QString::fromLatin1(nom));
    return f ? f->AsInteger() : defaut;
}

bool TParametres_Societe::oui(const char* nom) const {
    return entier(nom) == 1;
}

Money TParametres_Societe::montant(const char* nom) const {
    const db::Field* f = champ(QString::fromLatin1(nom));
    return f ? f->AsMoney() : Money();
}

QString TParametres_Societe::Societe() const {
    return texte("Societe");
}
QString TParametres_Societe::Activite() const {
    return texte("Activite");
}
QString TParametres_Societe::Adresse() const {
    return texte("Adresse");
}
QString TParametres_Societe::Tel1() const {
    return texte("Tel1");
}
QString TParametres_Societe::NIF() const {
    return texte("NIF");
}
QString TParametres_Societe::n_rc() const {
    return texte("n_rc");
}
QString TParametres_Societe::nis() const {
    return texte("nis");
}
QString TParametres_Societe::article_a_imposition() const {
    return texte("article_a_imposition");
}

QString TParametres_Societe::Methode_Prix_Achat() const {
    return texte("Methode_Prix_Achat");
}
bool TParametres_Societe::Mode_Lots() const {
    return data::Mode_Lots(Methode_Prix_Achat());
}
Money TParametres_Societe::Taxe_Tva() const {
    return montant("Taxe_Tva");
}
bool TParametres_Societe::SOLDE_TTC() const {
    return oui("SOLDE_TTC");
}
int TParametres_Societe::Nombre_Prix() const {
    return std::clamp(entier("Nombre_Prix", 1), 1, 10);
}
QString TParametres_Societe::Libelle_Prix(int i) const {
    const db::Field* f = champ(QStringLiteral("Libelle_Prix_") + Format_Deux_Chiffres(i));
    return data::Libelle_Prix(f ? f->AsString() : QString(), i);
}
bool TParametres_Societe::PRIX_VENTE_PAR_LOT() const {
    return oui("PRIX_VENTE_PAR_LOT");
}
Money TParametres_Societe::Marge_Prix(int i) const {
    const db::Field* f = champ(QStringLiteral("Marge_Prix_%1").arg(i, 2, 10, QLatin1Char('0')));
    return f ? f->AsMoney() : Money();
}
bool TParametres_Societe::Prix_Vente_Arivage() const {
    return oui("Prix_Vente_Arivage");
}
Money TParametres_Societe::Default_Stock_Min() const {
    return montant("Default_Stock_Min");
}
Money TParametres_Societe::Reduction_Fact_Route() const {
    return montant("Reduction_Fact_Route");
}

std::optional<qint64> TParametres_Societe::TOP_Ligne() const {
    const db::Field* f = champ(QStringLiteral("TOP_Ligne"));
    return f ? std::optional<qint64>(f->AsLargeInt()) : std::nullopt;
}
int TParametres_Societe::MOIS_PEREM() const {
    return entier("MOIS_PEREM");
}
bool TParametres_Societe::Menu_Fixe() const {
    return oui("Menu_Fixe");
}
QByteArray TParametres_Societe::Interface() const {
    const db::Field* f = champ(QStringLiteral("Interface"));
    return f ? f->Value().toByteArray() : QByteArray();
}
bool TParametres_Societe::Saisie_Rapide() const {
    return oui("Saisie_Rapide");
}
bool TParametres_Societe::Commande_Auto() const {
    return oui("Commande_Auto");
}
int TParametres_Societe::Limite_Avoir() const {
    return entier("Limite_Avoir");
}
int TParametres_Societe::nombre_jour_modifier() const {
    return entier("nombre_jour_modifier");
}
int TParametres_Societe::Nbr_Jours_Credit() const {
    return entier("Nbr_Jours_Credit");
}
QDate TParametres_Societe::Jour_Consultation() const {
    const db::Field* f = champ(QStringLiteral("Jour_Consultation"));
    return f ? f->AsDate() : QDate();
}

bool TParametres_Societe::Save_PDF() const {
    return oui("Save_PDF");
}
QString TParametres_Societe::ARCHIVE_DIRECTORY_1() const {
    return texte("ARCHIVE_DIRECTORY_1");
}
QString TParametres_Societe::gmail_user(int n) const {
    return texte(n == 2 ? "gmail_user_2" : "gmail_user");
}
QString TParametres_Societe::port_email(int n) const {
    return texte(n == 2 ? "port_email_2" : "port_email");
}
QString TParametres_Societe::gmail_body() const {
    return texte("gmail_body");
}

namespace {

class TRelecture_Parametres : public QObject, public IRefreshable {
public:
    TRelecture_Parametres() { setObjectName(QStringLiteral("Relecture_Parametres")); }
    void RefreshFor(const QString& ATable) override {
        if (ATable.compare(QLatin1String("Societe_Parametres"), Qt::CaseInsensitive) == 0)
            Relire_Parametres();
    }
};

} // namespace

QObject* Relecture_Parametres() {
    static TRelecture_Parametres lecteur;
    return &lecteur;
}

TParametres_Societe Parametres() {
    return TParametres_Societe(Data1 ? Data1->Societe_Parametres : nullptr);
}

void Relire_Parametres() {
    if (Data1) TDATA_EV::RefreshDataSet(Data1->Societe_Parametres);
}

} // namespace korvel::data
