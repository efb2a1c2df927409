// Step "Dix prix de vente", its base and settings parts: the ten levels' columns and
// defaults in the base, the category names, a purchase carrying levels 7 and 10 to the
// article and to its lot, the lot price procedure with four and ten levels, the view
// that fills an empty lot price from the article, and the settings' level count.
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Document_Serveur.h"
#include "documents/U_Operation.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Editeur_Lot.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_Parametres.h"

#include <QPointer>
#include <QSpinBox>
#include <functional>
#include <memory>

namespace korvel::selftest {

namespace {

db::Connection& connexionDixPrix() {
    if (!data::Data1 || !data::Data1->C1.isOpen())
        throw db::DbError(QStringLiteral("Data1.C1 n'est pas connecte"));
    return data::Data1->C1;
}

int entierDixPrix(const QString& sql) {
    return SelfTestScalar(sql).toInt();
}

// Levels 1, 7 and 10 of the lot L10 of ST_P10, "-" for an empty one.
QString prixLotL10() {
    const db::Result r = connexionDixPrix().exec(QStringLiteral(
        "SELECT Prix_01, Prix_07, Prix_10 FROM Article_Lot WHERE Ref = 'ST_P10' AND N_Lot = 'L10' "
        "LIMIT 1"));
    if (r.rowCount() == 0) return QStringLiteral("aucun lot");
    QStringList l;
    for (int i = 0; i < 3; ++i)
        l << (r.value(0, i).isNull() ? QStringLiteral("-") : Money::fromVariant(r.value(0, i)).toString(0));
    return l.join(QLatin1Char('/'));
}

documents::TF_Operation* editeurDixPrix(const QString& fc) {
    int n = 0;
    data::Data1->Cree_Operation(true, fc, QStringLiteral("F"), n);
    documents::TF_Operation* f = nullptr;
    WaitUntil(
        [&] { return (f = FindDocumentEditor(fc, QStringLiteral("F"), n)) && RechercheEditeurFinie(f); });
    return f;
}

// 5. The purchase editor shows the ten levels, captioned, the fifth after the fourth.
void achatDixColonnes() {
    documents::TF_Operation* f = editeurDixPrix(QStringLiteral("F"));
    SelfTestResult(QStringLiteral("10 prix : facture d'achat ouverte"), f != nullptr);
    if (!f) return;
    const db::Dataset& par = *data::Data1->Societe_Parametres;
    bool dix = true;
    for (int i = 1; i <= 10; ++i) {
        const ui::GridColumn* c =
            f->G1->columnOfField(QStringLiteral("Prix_") + data::Format_Deux_Chiffres(i));
        dix = dix && c && c->isVisible() && c->caption() == data::Libelle_Prix(par, i);
    }
    SelfTestResult(QStringLiteral("10 prix : achat, 10 colonnes de prix visibles et nommees"), dix);
    const ui::GridColumn* cinq = f->G1->columnOfField(QStringLiteral("Prix_05"));
    const ui::GridColumn* quatre = f->G1->column(QStringLiteral("Operation_Lig1Prix_4"));
    SelfTestResult(QStringLiteral("10 prix : achat, Prix_05 juste apres Prix_04"),
                   cinq && quatre && f->G1->columnIndex(cinq) == f->G1->columnIndex(quatre) + 1);
    CaptureControlToFile(MainWindow(), QStringLiteral("40_dix_prix_achat"));
}

// 6. A client of level 7: only that column in the list, its line at level 7 with the ten kept.
void venteNiveauSept() {
    documents::TF_Operation* f = editeurDixPrix(QStringLiteral("C"));
    SelfTestResult(QStringLiteral("10 prix : facture de vente ouverte"), f != nullptr);
    if (!f) return;
    QPointer<documents::TF_Operation> vivant(f);
    db::Connection& c = connexionDixPrix();
    c.execSimple(
        QStringLiteral("INSERT INTO Fournisseur_Client (F_C, Code, Nom) SELECT 'C', 1, 'Client test' "
                       "WHERE NOT EXISTS (SELECT 1 FROM Fournisseur_Client WHERE F_C = 'C' AND Code > 0)"));
    const int code = entierDixPrix(QStringLiteral(
        "SELECT Code FROM Fournisseur_Client WHERE F_C = 'C' AND Code > 0 ORDER BY Code LIMIT 1"));
    const auto categorie = [&c, code](const QString& cat) {
        c.exec(QStringLiteral("UPDATE Fournisseur_Client SET Categorie = :k WHERE F_C = 'C' AND Code = :c"),
               {{QStringLiteral("k"), cat}, {QStringLiteral("c"), code}});
    };
    categorie(QStringLiteral("Prix_07"));
    const int n = f->Num;
    struct Fin {
        std::function<void(const QString&)> categorie;
        db::Connection& c;
        int n;
        ~Fin() {
            try {
                categorie(QStringLiteral("Prix_01"));
                c.exec(QStringLiteral(
                           "DELETE FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n AND Ref = "
                           "'ST_P10'"),
                       {{QStringLiteral("n"), n}});
            } catch (const std::exception& e) {
                SelfTestLog(QStringLiteral("  nettoyage : ") + QString::fromUtf8(e.what()));
            }
        }
    } fin{categorie, c, n};
    SetDocumentPartner(f, code);
    if (!vivant) return;
    f->Nom1Exit();
    WaitUntil([&] { return !vivant || RechercheEditeurFinie(f); });
    if (!vivant) return;
    const auto visible = [f](int i) {
        const ui::GridColumn* col =
            f->GG->columnOfField(QStringLiteral("Prix_") + data::Format_Deux_Chiffres(i));
        return col && col->isVisible();
    };
    // The columns follow the partner's category once it is read.
    const auto suivies = [&] { return !vivant || (visible(7) && !visible(1) && !visible(10)); };
    if (!WaitUntil(suivies) && vivant) {
        // Seen once in a full run, never alone: the log keeps it, the partner is left again.
        SelfTestLog(QStringLiteral("  colonnes : %1 %2 %3 apres 15 s, partenaire quitte a nouveau")
                        .arg(visible(1))
                        .arg(visible(7))
                        .arg(visible(10)));
        f->Nom1Exit();
        WaitUntil(suivies);
    }
    if (!vivant) return;
    SelfTestResult(QStringLiteral("10 prix : vente, seule la colonne Prix_07"),
                   visible(7) && !visible(1) && !visible(10));
    db::Dataset a(nullptr, &c);
    a.setSQL(QStringLiteral("SELECT * FROM Article WHERE Ref = 'ST_P10'"));
    a.Open();
    const data::TPrixVente p = data::Prix_De(a, QStringLiteral("Prix_"));
    SelfTestResult(QStringLiteral("10 prix : Prix_De lit les 10 prix"),
                   p[6] == Money::fromInt(77) && p[9] == Money::fromInt(1010));
    const QString lignes = QStringLiteral(
        "SELECT count(*) FROM Operation_Lig WHERE F_C = 'C' AND Op = 'F' AND Num = :n AND Ref = "
        "'ST_P10' AND Prix_Vente = 77 AND Prix_07 = 77 AND Prix_10 = 1010");
    f->Chargement_Article(QStringLiteral("ST_P10"), Money::fromInt(12), p, QString(), 0,
                          p[size_t(data::Num_Prix(QStringLiteral("Prix_07")) - 1)]);
    WaitUntil([&] { return SelfTestScalar(lignes, {{QStringLiteral("n"), n}}).toInt() > 0; });
    SelfTestResult(QStringLiteral("10 prix : vente, prix 7 sur la ligne et les 10 prix gardes"),
                   SelfTestScalar(lignes, {{QStringLiteral("n"), n}}).toInt() == 1);
    CaptureControlToFile(MainWindow(), QStringLiteral("41_dix_prix_vente"));
}

// 4. In lot mode: the lot keeps levels 7 and 10; the lot price procedure with four,
// then ten levels.
void prixDuLotL10() {
    db::Connection& c = connexionDixPrix();
    SelfTestLog(QStringLiteral("  lot L10 apres l'achat : ") + prixLotL10());
    SelfTestResult(
        QStringLiteral("10 prix : le lot garde Prix_07 et Prix_10"),
        entierDixPrix(QStringLiteral("SELECT count(*) FROM Article_Lot WHERE Ref = 'ST_P10' AND N_Lot = "
                                     "'L10' AND Prix_07 = 77 AND Prix_10 = 1010")) == 1);
    c.execSimple(
        QStringLiteral("SELECT P_Lot_Prix_Modifier('ST_P10', 'L10', '2035-01-01', 10, 0, 1, 2, 3, 4)"));
    SelfTestResult(QStringLiteral("10 prix : P_Lot_Prix_Modifier a 4 prix garde 5 a 10"),
                   prixLotL10() == QLatin1String("1/77/1010"));
    c.execSimple(QStringLiteral("SELECT P_Lot_Prix_Modifier('ST_P10', 'L10', '2035-01-01', 10, 0, 1, 2, 3, "
                                "4, -1, -1, 70, -1, -1, 0)"));
    SelfTestResult(QStringLiteral("10 prix : P_Lot_Prix_Modifier a 10 prix (70, et 0 = vide)"),
                   prixLotL10() == QLatin1String("1/70/-"));
    SelfTestResult(
        QStringLiteral("10 prix : V_Article_Lot_Prix, lot vide = prix de l'article"),
        Money::fromVariant(SelfTestScalar(QStringLiteral(
            "SELECT Prix_10 FROM V_Article_Lot_Prix WHERE Ref = 'ST_P10' AND N_Lot = 'L10' LIMIT 1"))) ==
            Money::fromInt(1010));
}

} // namespace

void Etape_Dix_prix_base() {
    db::Connection& c = connexionDixPrix();
    // 1. The base.
    SelfTestResult(
        QStringLiteral("10 prix : colonnes en base"),
        entierDixPrix(QStringLiteral(
            "SELECT count(*) FROM information_schema.columns WHERE table_schema = current_schema() AND "
            "(table_name, column_name) IN (('article', 'prix_10'), ('article_lot', 'prix_10'), "
            "('operation_lig', 'marge_10'), ('societe_parametres', 'libelle_prix_10'), "
            "('societe_parametres', 'marge_prix_10'))")) == 5);
    SelfTestResult(QStringLiteral("10 prix : un nouvel article a 0 (pas NULL)"),
                   entierDixPrix(QStringLiteral("SELECT count(*) FROM Article WHERE Prix_10 IS NULL")) == 0);
    SelfTestResult(
        QStringLiteral("10 prix : libelle par defaut Prix_10"),
        SelfTestScalar(QStringLiteral("SELECT trim(Libelle_Prix_10) FROM Societe_Parametres LIMIT 1"))
                .toString() == QLatin1String("Prix_10"));
    SelfTestResult(QStringLiteral("10 prix : marge par defaut 40 % pour Prix_07"),
                   Money::fromVariant(SelfTestScalar(QStringLiteral(
                       "SELECT Marge_Prix_07 FROM Societe_Parametres LIMIT 1"))) == Money::fromInt(40));
    SelfTestResult(QStringLiteral("10 prix : categorie Prix_n reconnue"),
                   data::Num_Prix(QStringLiteral("Prix_10")) == 10 &&
                       data::Num_Prix(QStringLiteral("Prix_01")) == 1 &&
                       data::Num_Prix(QStringLiteral("Prix_11")) == 0);

    // 3. A purchase carries levels 7 and 10 to the article.
    c.exec(
        QStringLiteral("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Prix_01, Bloque, Bloque_1, "
                       "Bloque_2, Bloque_3, Bloque_4) SELECT 'ST_P10', 'ST 10 prix', 0, 0, 11, 0, 0, 0, 0, 0 "
                       "WHERE NOT EXISTS (SELECT 1 FROM Article WHERE Ref = 'ST_P10')"));
    const int n = c.scalar(QStringLiteral("SELECT Insert_Operation('F', 'F', 'Admin')")).toInt();
    c.exec(QStringLiteral(
               "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, "
               "Prix_Vente, Prix_01, Prix_07, Prix_10, Stocker, N_Lot, Peremp, Taxe_tva) VALUES ('F', "
               "'F', :n, -1, 'ST_P10', 5, 10, 11, 11, 77, 1010, 0, 'L10', '2035-01-01', 0)"),
           {{QStringLiteral("n"), n}});
    data::ValiderDocument(c, QStringLiteral("F"), QStringLiteral("F"), n);
    SelfTestResult(
        QStringLiteral("10 prix : achat valide, Prix_07 et Prix_10 sur l'article"),
        entierDixPrix(QStringLiteral("SELECT count(*) FROM Article WHERE Ref = 'ST_P10' AND Prix_07 = 77 "
                                     "AND Prix_10 = 1010")) == 1);

    const db::Dataset& sp = *data::Data1->Societe_Parametres;
    if (!data::Mode_Lots(sp.FieldByName(QStringLiteral("Methode_Prix_Achat"))->AsString())) {
        SelfTestLog(QStringLiteral("  hors methode Lot : pas de prix de lot"));
    } else {
        prixDuLotL10();
    }
    achatDixColonnes();
    venteNiveauSept();
}

void Avec_Dix_Prix(const std::function<void()>& etape) {
    db::Dataset* p = data::Data1->Societe_Parametres;
    const QVariant avant = p->FieldByName(QStringLiteral("Nombre_Prix"))->Value();
    const auto ecrire = [p](const QVariant& v) {
        p->Edit();
        p->FieldByName(QStringLiteral("Nombre_Prix"))->setValue(v);
        p->Post();
    };
    struct Fin {
        std::function<void(const QVariant&)> ecrire;
        QVariant v;
        ~Fin() {
            try {
                ecrire(v);
            } catch (const std::exception& e) {
                SelfTestLog(QStringLiteral("  Nombre_Prix non remis : ") + QString::fromUtf8(e.what()));
            }
        }
    } fin{ecrire, avant};
    ecrire(10);
    etape();
}

void Etape_Dix_prix_parametres() {
    // 8. The settings offer up to ten levels.
    auto p = std::make_unique<shell::TF_Parametres>(MainWindow());
    ui::FinishForm(p.get());
    p->show();
    WaitUntil([&p] { return p->isVisible() && ListsRead(p.get()); });
    SelfTestResult(QStringLiteral("10 prix : Parametres, Nombre_Prix jusqu'a 10"),
                   p->Nombre_Prix1 && p->Nombre_Prix1->maximum() == 10);
    CaptureControlToFile(p.get(), QStringLiteral("43_dix_prix_parametres"));
    p->close();
}

} // namespace korvel::selftest
