// Step "Requetes des prix : toutes ouvertes", its query opener: every statement of the
// screens that reads a price or a margin level is opened once with neutral parameters:
// those that name one, those whose every-column list brings one back, and the statements
// that the paged grids make when their screen shows.
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "selftest/U_SelfTest_Requetes_Prix.h"

#include <QDate>
#include <QMetaObject>
#include <QRegularExpression>
#include <QWidget>
#include <memory>

namespace korvel::selftest {

namespace {

void erreurRequete(RequetesDesPrix& r, const QString& texte) {
    ++r.erreurs;
    r.lignes += QStringLiteral("\r\n    ") + texte;
}

const QRegularExpression& niveauDePrix() {
    static const QRegularExpression prix(QStringLiteral("Prix_(0[1-9]|10)|Marge_(0[1-9]|10)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return prix;
}

// A statement that takes a table's every column ("A.*") names no price level and may
// still read all ten: the columns it brings back tell.
bool prendToutesLesColonnes(const QString& sql) {
    static const QRegularExpression etoile(QStringLiteral("(\\bselect|,)\\s*(\\w+\\.)?\\*"),
                                           QRegularExpression::CaseInsensitiveOption);
    return etoile.match(sql).hasMatch();
}

bool colonnesDePrix(const QStringList& champs) {
    for (const QString& c : champs)
        if (niveauDePrix().match(c).hasMatch()) return true;
    return false;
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

// Opens the statement; false when it turns out to read no price level (not counted).
bool ouvrir(db::Dataset& d, bool nommeUnPrix) {
    d.Open();
    const bool prix = nommeUnPrix || colonnesDePrix(d.fieldNames());
    d.Close();
    return prix;
}

void ouvrirDatasets(QWidget* w, const QString& classe, RequetesDesPrix& r) {
    for (db::Dataset* d : w->findChildren<db::Dataset*>()) {
        const QString sql = d->SQL().trimmed();
        const QString debut = sql.left(6).toLower();
        if (!debut.startsWith(QLatin1String("select")) && !debut.startsWith(QLatin1String("with"))) continue;
        const bool nomme = niveauDePrix().match(sql).hasMatch();
        if (!nomme && !prendToutesLesColonnes(sql)) continue;
        try {
            d->Close();
            d->setMaster(nullptr, QString());
            // A statistics screen's own connection opens when it shows: C1 reads meanwhile.
            if (!d->connection() || !d->connection()->isOpen()) d->setConnection(&data::Data1->C1);
            if (sql.contains(QLatin1String("Fac_G"), Qt::CaseInsensitive))
                d->setSQL(
                    QString(sql).replace(QStringLiteral("Fac_G"), QStringLiteral("0"), Qt::CaseInsensitive));
            parametresNeutres(*d);
            if (ouvrir(*d, nomme)) ++r.ouvertes;
        } catch (const std::exception& e) {
            erreurRequete(r, classe + QLatin1Char('.') + d->objectName() + QStringLiteral(" : ") +
                                 QString::fromUtf8(e.what()));
        }
    }
}

// A paged grid holds no statement until its screen shows: the screen's show-time reading
// makes it, and the statement of all its rows is opened as the others are.
void ouvrirGrillesPaginees(QWidget* w, const QString& classe, RequetesDesPrix& r) {
    QList<ui::Grid*> paginees;
    for (ui::Grid* g : w->findChildren<ui::Grid*>())
        if (!g->dataset()) paginees << g;
    if (paginees.isEmpty() || w->metaObject()->indexOfMethod("FormShow()") < 0) return;
    try {
        QMetaObject::invokeMethod(w, "FormShow", Qt::DirectConnection);
    } catch (const std::exception& e) {
        erreurRequete(r, classe + QStringLiteral(".FormShow : ") + QString::fromUtf8(e.what()));
        return;
    }
    // Each grid reads on its own connection or on C1: the statements below wait for it.
    WaitUntil([&] {
        for (ui::Grid* g : paginees)
            if (g->serverModel() && g->serverModel()->isFetching()) return false;
        return ListsRead(w);
    });
    for (ui::Grid* g : paginees) {
        const ui::GridServerModel* m = g->serverModel();
        if (!m) continue;
        db::Params valeurs;
        const QString sql = m->allRowsSql(valeurs);
        const bool nomme = niveauDePrix().match(sql).hasMatch();
        if (!nomme && !prendToutesLesColonnes(sql)) continue;
        try {
            db::Dataset d(nullptr, &data::Data1->C1);
            d.setSQL(sql);
            for (const auto& [nom, valeur] : valeurs)
                if (d.hasParam(nom)) d.ParamByName(nom).Value = valeur;
            if (ouvrir(d, nomme)) ++r.ouvertes;
        } catch (const std::exception& e) {
            erreurRequete(r, classe + QLatin1Char('.') + g->objectName() + QStringLiteral(" : ") +
                                 QString::fromUtf8(e.what()));
        }
    }
}

void ouvrirRequetesDe(const QString& classe, RequetesDesPrix& r) {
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
    ouvrirDatasets(w.get(), classe, r);
    ouvrirGrillesPaginees(w.get(), classe, r);
}

} // namespace

RequetesDesPrix OuvrirRequetesDesPrix(const QStringList& classes) {
    RequetesDesPrix r;
    for (const QString& c : classes)
        ouvrirRequetesDe(c, r);
    return r;
}

void Etape_Requetes_des_prix_ouvertes() {
    const RequetesDesPrix r = OuvrirRequetesDesPrix({QStringLiteral("TF_Ajouter_Article"),
                                                     QStringLiteral("TF_Article"),
                                                     QStringLiteral("TF_Article_Non_Vendu"),
                                                     QStringLiteral("TF_Article_Operation"),
                                                     QStringLiteral("TF_Client_Comptoire"),
                                                     QStringLiteral("TF_Client_Retard_Credit"),
                                                     QStringLiteral("TF_Commande_Qte_Min"),
                                                     QStringLiteral("TF_Facture_de_Routes"),
                                                     QStringLiteral("TF_Fournisseur_Article"),
                                                     QStringLiteral("TF_Fournisseur_Client"),
                                                     QStringLiteral("TF_Historique"),
                                                     QStringLiteral("TF_Liste_Inventaire"),
                                                     QStringLiteral("TF_Listing_Arivage"),
                                                     QStringLiteral("TF_Operation"),
                                                     QStringLiteral("TF_Qte_Dem_Supp_Qte_Stock"),
                                                     QStringLiteral("TF_Recherche_Operation"),
                                                     QStringLiteral("TF_Reglage_Rayon"),
                                                     QStringLiteral("TF_Rupture"),
                                                     QStringLiteral("TF_SAISIE_AUTO"),
                                                     QStringLiteral("TF_Stocks"),
                                                     QStringLiteral("TF_Vente_Non_Livre")});
    SelfTestLog(
        QStringLiteral("  requetes des prix ouvertes : %1, en erreur : %2").arg(r.ouvertes).arg(r.erreurs) +
        r.lignes);
    SelfTestResult(QStringLiteral("Requetes des prix : toutes s'ouvrent (%1)").arg(r.ouvertes),
                   r.erreurs == 0 && r.ouvertes > 20);
}

} // namespace korvel::selftest
