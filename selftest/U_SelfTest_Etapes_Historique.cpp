// The detailed history print: a supplier's history prints purchase prices, a client's
// sale prices.
#include "data/U_Data1.h"
#include "data/U_Impression_Module.h"
#include "partners/U_Historique.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/report/Report.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"

#include <QElapsedTimer>
#include <memory>

namespace korvel::selftest {

namespace {

int ecrireFacture(const QString& cote) {
    db::Connection& c = data::Data1->C1;
    db::Transaction t(c);
    const int num =
        c.scalar(QStringLiteral("INSERT INTO Operation (F_C,Op,Code,Valide,Date_Op,Remise,Total_Achat,"
                                "Total_Vente,Mode_Reglement) VALUES (:F_C,'F',1,1,now()::timestamp,0,50,90,"
                                "'Espece') RETURNING Num"),
                 {{QStringLiteral("F_C"), cote}})
            .toInt();
    c.exec(
        QStringLiteral("INSERT INTO Operation_Lig (F_C,Op,Num,Num_Achat_Vente,Ref,Qte,Prix_Achat,Prix_Vente,"
                       "Stocker) VALUES (:F_C,'F',:Num,0,'HD-1',1,50,90,0)"),
        {{QStringLiteral("F_C"), cote}, {QStringLiteral("Num"), num}});
    t.commit();
    return num;
}

void effacerFacture(const QString& cote, int num) {
    db::Connection& c = data::Data1->C1;
    db::Transaction t(c);
    const db::Params p{{QStringLiteral("F_C"), cote}, {QStringLiteral("Num"), num}};
    c.exec(QStringLiteral("UPDATE Operation SET Valide=0 WHERE F_C=:F_C AND Op='F' AND Num=:Num"), p);
    c.exec(QStringLiteral("DELETE FROM Operation_Lig WHERE F_C=:F_C AND Op='F' AND Num=:Num"), p);
    c.exec(QStringLiteral("DELETE FROM Operation WHERE F_C=:F_C AND Op='F' AND Num=:Num"), p);
    t.commit();
}

} // namespace

void Etape_Historique_detail_imprime() {
    db::Connection& c = data::Data1->C1;
    c.exec(
        QStringLiteral("INSERT INTO Fournisseur_Client (F_C, Code, Nom) SELECT 'C', 1, 'Client test' "
                       "WHERE NOT EXISTS (SELECT 1 FROM Fournisseur_Client WHERE F_C = 'C' AND Code = 1)"));
    c.exec(
        QStringLiteral("INSERT INTO Fournisseur_Client (F_C, Code, Nom) SELECT 'F', 1, 'Fournisseur test' "
                       "WHERE NOT EXISTS (SELECT 1 FROM Fournisseur_Client WHERE F_C = 'F' AND Code = 1)"));
    c.exec(
        QStringLiteral("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) SELECT 'HD-1', 'Article HD', "
                       "100, 50 WHERE NOT EXISTS (SELECT 1 FROM Article WHERE Ref = 'HD-1')"));
    const struct {
        const char *cote, *colonne, *valeur, *autre;
    } cas[] = {{"F", "Prix_Achat", "50", "90"}, {"C", "Prix_Vente", "90", "50"}};
    for (const auto& k : cas) {
        const QString cote = QString::fromLatin1(k.cote);
        const int num = ecrireFacture(cote);
        struct Effacer {
            QString cote;
            int num;
            ~Effacer() {
                try {
                    effacerFacture(cote, num);
                } catch (const std::exception& e) {
                    SelfTestLog(QStringLiteral("Historique detail : nettoyage ") +
                                QString::fromUtf8(e.what()));
                }
            }
        } effacer{cote, num};
        auto f = std::make_unique<partners::TF_Historique>(nullptr);
        f->Appel = true;
        f->F_C2 = cote;
        f->Code2 = QStringLiteral("1");
        f->show();
        // The statement, the drafts and the focused document with its lines, as the
        // user sees them settle before printing.
        auto lue = [](const db::Dataset* d) { return d->Active() && !d->isExecuting(); };
        WaitUntil(
            [&] { return lue(f->Historique) && lue(f->Operation_Non_Valide) && lue(f->Operation_Lig); });
        {
            struct Drapeau {
                ~Drapeau() { data::Data1->Sortie_PDF = false; }
            } drapeau;
            data::Data1->Sortie_PDF = true;
            f->Imprimer_DetailClick();
        }
        const bool lues =
            WaitUntil([&] { return f->Operation_Lig->Active() && !f->Operation_Lig->IsEmpty(); });
        SelfTestResult(QStringLiteral("Historique detail ") + cote + QStringLiteral(" : lignes lues"), lues);
        QStringList textes;
        if (data::IData_Imprission* m = data::Data_Imprission_Lien())
            for (const report::PreparedPage& p : m->R()->prepared().pages)
                for (const report::View& v : p.items)
                    if (v.Name.compare(QLatin1String("Prix"), Qt::CaseInsensitive) == 0)
                        textes << v.Text.trimmed();
        const QString joint = textes.join(QLatin1Char(' '));
        SelfTestResult(QStringLiteral("Historique detail ") + cote +
                           QStringLiteral(" : colonne Prix imprimee = ") + QString::fromLatin1(k.colonne) +
                           QStringLiteral(" (") + joint + QStringLiteral(")"),
                       textes.contains(QString::fromLatin1(k.valeur) + QStringLiteral(".00")) &&
                           !textes.contains(QString::fromLatin1(k.autre) + QStringLiteral(".00")));
        f.reset();
    }
}

} // namespace korvel::selftest
