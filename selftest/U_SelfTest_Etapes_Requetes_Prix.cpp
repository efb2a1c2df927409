// Step "Requetes des prix : toutes ouvertes", its query opener: every statement of the
// screens that names a price or a margin level is opened once with neutral parameters.
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/FormFactory.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"

#include <QDate>
#include <QRegularExpression>
#include <QWidget>
#include <memory>

namespace korvel::selftest {

namespace {

struct ComptesRequetes {
    int ouvertes = 0, erreurs = 0;
    QString lignes;
};

void erreurRequete(ComptesRequetes& r, const QString& texte) {
    ++r.erreurs;
    r.lignes += QStringLiteral("\r\n    ") + texte;
}

// A statement's parameters given values that select nothing in particular: dates
// today, anything else 0 (sent untyped, the server reads it as a text or a number).
void parametresNeutres(db::Dataset& d) {
    static const QRegularExpression date(QStringLiteral("^(D\\d?|DATE.*|.*_DATE|DEBUT|FIN)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (db::Param& p : d.Params()) {
        const int type = p.Value.typeId();
        if (type == QMetaType::QDate || type == QMetaType::QDateTime || date.match(p.Name).hasMatch())
            p.Value = QDate::currentDate();
        else if (type == QMetaType::QString)
            p.Value = QString();
        else
            p.Value = 0;
    }
}

void ouvrirRequetesDe(const QString& classe, ComptesRequetes& r) {
    static const QRegularExpression prix(QStringLiteral("Prix_(0[1-9]|10)|Marge_(0[1-9]|10)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Only the screens of this version.
    if (!ui::isFormClassRegistered(classe)) return;
    std::unique_ptr<QWidget> w;
    try {
        w.reset(ui::createForm(classe, MainWindow()));
        if (!w) throw db::DbError(QStringLiteral("classe inconnue"));
        WaitUntil([&w] { return ListsRead(w.get()); });
    } catch (const std::exception& e) {
        erreurRequete(r, classe + QStringLiteral(" (creation) : ") + QString::fromUtf8(e.what()));
        return;
    }
    for (db::Dataset* d : w->findChildren<db::Dataset*>()) {
        const QString sql = d->SQL().trimmed();
        const QString debut = sql.left(6).toLower();
        if ((!debut.startsWith(QLatin1String("select")) && !debut.startsWith(QLatin1String("with"))) ||
            !prix.match(sql).hasMatch())
            continue;
        try {
            d->Close();
            d->setMaster(nullptr, QString());
            // A statistics screen's own connection opens when it shows: C1 reads meanwhile.
            if (!d->connection() || !d->connection()->isOpen()) d->setConnection(&data::Data1->C1);
            if (sql.contains(QLatin1String("Fac_G"), Qt::CaseInsensitive))
                d->setSQL(
                    QString(sql).replace(QStringLiteral("Fac_G"), QStringLiteral("0"), Qt::CaseInsensitive));
            parametresNeutres(*d);
            d->Open();
            d->Close();
            ++r.ouvertes;
        } catch (const std::exception& e) {
            erreurRequete(r, classe + QLatin1Char('.') + d->objectName() + QStringLiteral(" : ") +
                                 QString::fromUtf8(e.what()));
        }
    }
}

} // namespace

void Etape_Requetes_des_prix_ouvertes() {
    static const char* const classes[] = {"TF_Ajouter_Article",
                                          "TF_Article",
                                          "TF_Article_Non_Vendu",
                                          "TF_Article_Operation",
                                          "TF_Client_Comptoire",
                                          "TF_Client_Retard_Credit",
                                          "TF_Commande_Qte_Min",
                                          "TF_Facture_de_Routes",
                                          "TF_Fournisseur_Article",
                                          "TF_Fournisseur_Client",
                                          "TF_Historique",
                                          "TF_Liste_Inventaire",
                                          "TF_Listing_Arivage",
                                          "TF_Operation",
                                          "TF_Qte_Dem_Supp_Qte_Stock",
                                          "TF_Recherche_Operation",
                                          "TF_Reglage_Rayon",
                                          "TF_Rupture",
                                          "TF_SAISIE_AUTO",
                                          "TF_Stocks",
                                          "TF_Vente_Non_Livre"};
    ComptesRequetes r;
    for (const char* c : classes)
        ouvrirRequetesDe(QString::fromLatin1(c), r);
    SelfTestLog(
        QStringLiteral("  requetes des prix ouvertes : %1, en erreur : %2").arg(r.ouvertes).arg(r.erreurs) +
        r.lignes);
    SelfTestResult(QStringLiteral("Requetes des prix : toutes s'ouvrent (%1)").arg(r.ouvertes),
                   r.erreurs == 0 && r.ouvertes > 0);
}

} // namespace korvel::selftest
