#include "documents/Commandes.h"
#include "data/U_Groupement_Ref.h"
#include "platform/db/Connection.h"
#include "platform/db/Retry.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/MessageBox.h"
#include <QDesktopServices>
#include <QDialog>
#include <QRegularExpression>

namespace korvel::documents {

// ---- Screens of other parts of the program ----

QString MessageEcranAbsent(const QString& className) {
    return QStringLiteral("Cet écran n'est pas encore disponible : ") + className;
}

bool EcranDisponible(const QString& className, QWidget* owner) {
    if (ui::isFormClassRegistered(className)) return true;
    ui::ShowMessage(MessageEcranAbsent(className), owner);
    return false;
}

std::unique_ptr<QDialog> DialogueParNom(const QString& className, QWidget* owner) {
    if (!EcranDisponible(className, owner)) return nullptr;
    QWidget* w = ui::createForm(className, owner);
    auto* d = qobject_cast<QDialog*>(w);
    if (!d) {
        delete w;
        ui::ShowMessage(MessageEcranAbsent(className), owner);
        return nullptr;
    }
    ui::FinishForm(d);
    return std::unique_ptr<QDialog>(d);
}

// ---- Grouping ----

namespace {

QStringList mots(QString s) {
    s.replace(QLatin1Char('_'), QLatin1Char(' '));
    s.remove(QLatin1Char('-'));
    static const QRegularExpression blancs(QStringLiteral("\\s+"));
    return s.split(blancs, Qt::SkipEmptyParts);
}

bool memesMots(const QStringList& a, int at, const QStringList& b) {
    if (b.isEmpty() || at + b.size() > a.size()) return false;
    for (int i = 0; i < b.size(); ++i)
        if (a[at + i].compare(b[i], Qt::CaseInsensitive) != 0) return false;
    return true;
}

} // namespace

QString RetirerReferences(const QString& Ref_OX, const QStringList& refs) {
    QStringList m = mots(Ref_OX);
    QList<QStringList> retires;
    for (const QString& r : refs)
        if (const QStringList w = mots(r); !w.isEmpty()) retires << w;
    QStringList out;
    for (int i = 0; i < m.size();) {
        bool pris = false;
        for (const QStringList& r : retires)
            if (memesMots(m, i, r)) {
                i += int(r.size());
                pris = true;
                break;
            }
        if (!pris) out << m[i++];
    }
    return out.join(QLatin1Char(' '));
}

TGroupement Grouper(const QList<TArticleGroupe>& selection) {
    TGroupement g;
    if (selection.size() <= 1) {
        g.refus = QStringLiteral("Nombre Record <=1");
        return g;
    }
    QStringList refs;
    for (const TArticleGroupe& a : selection) {
        refs << a.Ref;
        if (a.Ref_OR.trimmed().compare(a.Ref.trimmed(), Qt::CaseInsensitive) == 0) g.tete = a.Ref.trimmed();
    }
    if (g.tete.isEmpty()) {
        g.refus = QStringLiteral("Il N'existe Pas Reg_OR");
        return g;
    }
    for (const TArticleGroupe& a : selection)
        g.articles << TArticleGroupe{a.Ref, g.tete, RetirerReferences(a.Ref_OX, refs)};
    return g;
}

void EcrireGroupement(db::Connection& c, const TGroupement& g, bool avecPhoto) {
    if (!g.refus.isEmpty() || g.articles.isEmpty()) return;
    QList<data::TRefGroupee> articles;
    for (const TArticleGroupe& a : g.articles)
        articles.append({a.Ref, a.Ref_OX});
    db::runTransaction(c, [&] { data::EcrireGroupementRef(c, g.tete, articles, avecPhoto); });
}

// ---- Search sites ----

QUrl PageRecherche(const QString& modele, const QString& ref) {
    static const QRegularExpression marque(QString::fromLatin1(kMarqueReference),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString code = QString::fromLatin1(QUrl::toPercentEncoding(ref.trimmed()));
    QString adresse = modele.trimmed();
    // Literal replacement: the encoded reference carries no backslash.
    adresse.replace(marque, code);
    const QUrl u(adresse, QUrl::TolerantMode);
    const QString s = u.scheme().toLower();
    if (!u.isValid() || (s != QLatin1String("http") && s != QLatin1String("https")) || u.host().isEmpty())
        return {};
    return u;
}

QUrl PageRecherchePhoto(const QString& texte) {
    return QUrl(QStringLiteral("https://www.google.com/search?q=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(texte.trimmed())) +
                    QStringLiteral("&tbs=itp:photo&udm=2"),
                QUrl::TolerantMode);
}

std::function<void(const QUrl&)>& ouvrirPageWeb() {
    static std::function<void(const QUrl&)> f = [](const QUrl& u) { QDesktopServices::openUrl(u); };
    return f;
}

// ---- Deleting a document ----

QString SupprimerBon(db::Connection& c, const QString& F_C, const QString& Op, int Num) {
    QString refus;
    db::runTransaction(c, [&] {
        refus.clear();
        const db::Params k{{"f", F_C}, {"o", Op}, {"n", Num}};
        const QVariant valide = c.scalar(
            QStringLiteral("SELECT Valide FROM Operation WHERE F_C = :f AND Op = :o AND Num = :n FOR UPDATE"),
            k);
        if (valide.isNull() || valide.toInt() != 0) {
            refus = QStringLiteral("-");
            return;
        }
        if (c.scalar(QStringLiteral("SELECT coalesce(sum(Stocker), 0) <> 0 FROM Operation_Lig WHERE F_C = :f "
                                    "AND Op = :o AND Num = :n"),
                     k)
                .toBool()) {
            refus = QStringLiteral("Produit Non Supprimer");
            return;
        }
        c.exec(QStringLiteral("DELETE FROM Operation WHERE F_C = :f AND Op = :o AND Num = :n AND Valide = 0"),
               k);
    });
    return refus;
}

// ---- Road invoices and yearly numbers ----

QString NumFact(int annee, int numAnnee) {
    return QStringLiteral("%1/%2").arg(annee, 4, 10, QLatin1Char('0')).arg(numAnnee, 5, 10, QLatin1Char('0'));
}

QString EnregistrerFactureRoute(db::Connection& c, int Num) {
    QString message;
    db::runTransaction(c, [&] {
        // One road invoice per purchase invoice, even from two workstations at once.
        c.exec(QStringLiteral("SELECT korvel_verrou_facture_route()"));
        const db::Result r =
            c.exec(QStringLiteral("SELECT trim(coalesce(Num_Fact, ''))::text, "
                                  "extract(year FROM Date_Op)::int FROM Operation WHERE F_C = "
                                  "'F' AND Op = 'F' AND Num = :n"),
                   {{"n", Num}});
        const QString numFact = r.rowCount() ? r.value(0, 0).toString() : QString();
        bool entier = false;
        const int numero = numFact.toInt(&entier);
        if (numFact.isEmpty() || !entier) {
            message = QStringLiteral("Charger Numéro de Facture");
            return;
        }
        if (c.scalar(
                 QStringLiteral("SELECT count(*) FROM Facture_Route WHERE (F_C = 'F' AND Op = 'F' AND Num = "
                                ":n) OR (Annee = :a AND Num_Fact_Route = :nf)"),
                 {{"n", Num}, {"a", r.value(0, 1).toInt()}, {"nf", numero}})
                .toInt() > 0) {
            message = QStringLiteral("Facture Existe");
            return;
        }
        c.exec(
            QStringLiteral(
                "INSERT INTO Facture_Route (Annee, Num_Fact_Route, F_C, Op, Num, Date_F, Taxe_Tva, "
                "Reduction_Fact_Route, Mode_Reglement) SELECT extract(year FROM o.Date_Op)::int, :nf, 'F', "
                "'F', o.Num, o.Date_Op::date, (SELECT Taxe_Tva FROM F_Societe_Parametres()), 100, "
                "o.Mode_Reglement FROM Operation o WHERE o.F_C = 'F' AND o.Op = 'F' AND o.Num = :n"),
            {{"n", Num}, {"nf", numero}});
        message = QStringLiteral("Facturation Terminer");
    });
    return message;
}

namespace {
const QString kAnnee =
    QStringLiteral("o.Date_Op >= make_date(:a, 1, 1) AND o.Date_Op < make_date(:a, 1, 1) + "
                   "interval '1 year'");
}

QList<int> NumerosManquants(db::Connection& c, int annee) {
    const db::Result r =
        c.exec(QStringLiteral(
                   "SELECT g FROM generate_series(1, (SELECT coalesce(max(o.Num_Annee), 0) FROM Operation o "
                   "WHERE o.F_C = 'C' AND o.Op = 'F' AND %1)) g WHERE NOT EXISTS (SELECT 1 FROM Operation o "
                   "WHERE o.F_C = 'C' AND o.Op = 'F' AND o.Num_Annee = g AND %1) ORDER BY g")
                   .arg(kAnnee),
               {{"a", annee}});
    QList<int> out;
    for (int i = 0; i < r.rowCount(); ++i)
        out << r.value(i, 0).toInt();
    return out;
}

QString DeplacerNumeroFacture(db::Connection& c, int Num, int Num_Annee) {
    QString refus;
    db::runTransaction(c, [&] {
        refus.clear();
        const db::Result r =
            c.exec(QStringLiteral("SELECT Valide, extract(year FROM Date_Op)::int FROM Operation "
                                  "WHERE F_C = 'C' AND Op = 'F' AND Num = :n FOR UPDATE"),
                   {{"n", Num}});
        if (!r.rowCount()) {
            refus = QStringLiteral("Facture introuvable");
            return;
        }
        if (r.value(0, 0).toInt() != 0) {
            refus = QStringLiteral("Facture validée : le numéro ne change pas");
            return;
        }
        const int annee = r.value(0, 1).toInt();
        // The yearly numbers wait for this invoice from here to the commit only.
        c.exec(QStringLiteral("SELECT korvel_verrou_numero('C', 'F')"));
        if (Num_Annee < 1 ||
            c.scalar(QStringLiteral("SELECT count(*) FROM Operation o WHERE o.F_C = 'C' AND o.Op = 'F' AND "
                                    "o.Num_Annee = :y AND %1")
                         .arg(kAnnee),
                     {{"y", Num_Annee}, {"a", annee}})
                    .toInt() > 0) {
            refus = QStringLiteral("Ce numéro n'est plus manquant");
            return;
        }
        c.exec(
            QStringLiteral("UPDATE Operation SET Num_Annee = :y, Num_Fact = :nf WHERE F_C = 'C' AND Op = 'F' "
                           "AND Num = :n"),
            {{"y", Num_Annee}, {"nf", NumFact(annee, Num_Annee)}, {"n", Num}});
    });
    return refus;
}

} // namespace korvel::documents
