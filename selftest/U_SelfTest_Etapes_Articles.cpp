// Steps of the article editor: the stock justification note, the article VAT, the
// purchase-price information, the lot sale prices written one at a time, and the
// ten price levels of the form.
#include "catalogue/U_Ajouter_Article.h"
#include "catalogue/U_Lot_Prix.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/DbError.h"
#include "platform/ui/FinishForm.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <memory>

namespace korvel::selftest {

namespace {

using catalogue::TF_Ajouter_Article;

void exec(const QString& sql) {
    c1().execSimple(sql);
}

Money money(const QString& sql) {
    return Money::fromVariant(SelfTestScalar(sql));
}

// The article editor as TData1.Ajouter_Modifier_Article makes it, shown without its
// modal loop so that the step can drive it.
std::unique_ptr<TF_Ajouter_Article> Editeur(bool insert, const QString& ref, const QString& designation) {
    auto f = std::make_unique<TF_Ajouter_Article>(MainWindow());
    f->Insert1 = insert;
    f->Ref_Charger = ref;
    f->Ref_add = ref;
    f->Designation_add = designation;
    f->Marque_add.clear();
    f->Ref_OR_add.clear();
    ui::FinishForm(f.get());
    f->show();
    WaitUntil([&] { return f->isVisible() && ListsRead(f.get()); });
    return f;
}

QString Lignes(const QString& text) {
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
}

void Saisir(QLineEdit* e, const QString& text) {
    e->clear();
    e->setText(text);
}

// Settings kept and put back whatever happens.
class Parametres {
public:
    explicit Parametres(const QStringList& fields) {
        db::Dataset* p = data::Data1->Societe_Parametres;
        for (const QString& f : fields)
            m_values.append({f, p->FieldByName(f)->Value()});
    }
    ~Parametres() {
        try {
            db::Dataset* p = data::Data1->Societe_Parametres;
            p->Edit();
            for (const auto& [f, v] : m_values)
                p->FieldByName(f)->setValue(v);
            p->Post();
        } catch (const std::exception& e) {
            SelfTestLog(QStringLiteral("  parametres non remis : ") + QString::fromUtf8(e.what()));
        }
    }
    static void Ecrire(const QString& field, const QVariant& value) {
        db::Dataset* p = data::Data1->Societe_Parametres;
        p->Edit();
        p->FieldByName(field)->setValue(value);
        p->Post();
    }

private:
    QList<QPair<QString, QVariant>> m_values;
};

class Methode {
public:
    Methode() : m_methode(data::Parametres().Methode_Prix_Achat()) {}
    ~Methode() {
        try {
            SetPurchasePriceMethod(m_methode);
        } catch (const std::exception& e) {
            SelfTestLog(QStringLiteral("  methode non remise : ") + QString::fromUtf8(e.what()));
        }
    }

private:
    QString m_methode;
};

const char* kNettoyageJustif =
    "DELETE FROM Operation_Lig WHERE Ref='ST_JUS'; DELETE FROM Article_Modifier_Qte WHERE Ref='ST_JUS'; "
    "DELETE FROM Liste_Inventaire_Lig WHERE Ref='ST_JUS'; DELETE FROM Liste_Inventaire WHERE "
    "Datep='2026-11-25 09:00'; DELETE FROM Article WHERE Ref='ST_JUS'; DELETE FROM Operation WHERE Num IN "
    "(900201,900202) AND NOT EXISTS (SELECT 1 FROM Operation_Lig AS L WHERE L.F_C=Operation.F_C AND "
    "L.Op=Operation.Op AND L.Num=Operation.Num)";

// The article ST_JUS at 17: a purchase, a sale, a credit note, an unstocked sale, a manual change
// and a closed inventory, each dated.
void donneesJustif() {
    exec(QStringLiteral(
        "DELETE FROM Operation_Lig WHERE Ref='ST_JUS'; DELETE FROM Article_Modifier_Qte WHERE Ref='ST_JUS'; "
        "DELETE FROM Liste_Inventaire_Lig WHERE Ref='ST_JUS'; "
        "INSERT INTO Article (Ref,Designation,Qte,Prix_Achat) SELECT 'ST_JUS','ST justification',0,100 "
        "WHERE NOT EXISTS (SELECT 1 FROM Article WHERE Ref='ST_JUS'); UPDATE Article SET Qte=17 WHERE "
        "Ref='ST_JUS'"));
    exec(QStringLiteral(
        "INSERT INTO Operation (F_C,Op,Num,Valide,Date_Op) SELECT v.f, v.o, v.n, 0, now() FROM "
        "(VALUES ('F','F',900201),('C','F',900201),('C','A',900201),('C','F',900202)) AS v(f,o,n) "
        "WHERE NOT EXISTS (SELECT 1 FROM Operation AS O WHERE O.F_C=v.f AND O.Op=v.o AND O.Num=v.n)"));
    exec(QStringLiteral("INSERT INTO Operation_Lig "
                        "(F_C,Op,Num,Num_Achat_Vente,Ref,Qte,Prix_Achat,Prix_Vente,Stocker,N_Lot,Peremp,"
                        "Taxe_tva) VALUES ('F','F',900201,-1,'ST_JUS',12,100,500,1,'','30000101',0), "
                        "('C','F',900201,-1,'ST_JUS',5,100,500,1,'','30000101',0), "
                        "('C','A',900201,900201,'ST_JUS',2,100,500,1,'','30000101',0), "
                        "('C','F',900202,-1,'ST_JUS',7,100,500,0,'','30000101',0)"));
    exec(QStringLiteral(
        "INSERT INTO Article_Modifier_Qte (Ref,Modification,Ancien_Qte,Nouveaux_Qte,utilisateur) "
        "VALUES ('ST_JUS','2026-11-20 10:30',10,13,'Admin')"));
    exec(QStringLiteral("INSERT INTO Liste_Inventaire (Datep,Description,Cloture) SELECT '2026-11-25 "
                        "09:00','ST justification',1 "
                        "WHERE NOT EXISTS (SELECT 1 FROM Liste_Inventaire WHERE Datep='2026-11-25 09:00'); "
                        "INSERT INTO Liste_Inventaire_Lig "
                        "(Datep,Ref,Qte_Stock,Prix_Achat,Qte_Inventaire,N_Lot,Peremp,Taxe_tva) "
                        "VALUES ('2026-11-25 09:00','ST_JUS',22,100,20,'','30000101',0)"));
    exec(
        QStringLiteral("UPDATE Liste_Inventaire_Lig SET Date_CR='2026-11-25 09:00' WHERE Ref='ST_JUS'; "
                       "UPDATE Operation SET Date_Op='2026-11-01' WHERE F_C='F' AND Op='F' AND Num=900201; "
                       "UPDATE Operation SET Date_Op='2026-11-28' WHERE F_C='C' AND Num IN (900201,900202)"));
}

} // namespace

void Etape_Justification_du_stock() {
    CapturesFolder();
    donneesJustif();

    const QString fl = QString(QChar(0x2192));
    const QString moins = QString(QChar(0x2212));
    auto f = Editeur(false, QStringLiteral("ST_JUS"), QString());
    QLabel* l = f->L_Justif_Stock;
    SelfTestResult(QStringLiteral("Justification : note affichee"), l && l->isVisible());
    if (l) {
        SelfTestLog(QStringLiteral("  note : ") + Lignes(l->text()));
        SelfTestResult(QStringLiteral("Justification : depuis l'inventaire"),
                       l->text().startsWith(QStringLiteral("Stock 17  =  Inventaire du 25/11/26 : 20  ") +
                                            moins + QStringLiteral(" Ventes 5  + Avoirs clients 2\r\n")));
        SelfTestResult(QStringLiteral("Justification : total depuis le debut"),
                       l->text().contains(QStringLiteral("Total : Stock 17  =  Départ 7  + Achats 12  ") +
                                          moins +
                                          QStringLiteral(" Ventes 5  + Avoirs clients 2  + Manuel 3  ") +
                                          moins + QStringLiteral(" Inventaire 2")));
        SelfTestResult(
            QStringLiteral("Justification : detail manuel et inventaire"),
            l->text().contains(QStringLiteral("Manuel 20/11/26 : 10 ") + fl +
                               QStringLiteral(" 13 (Admin)")) &&
                l->text().contains(QStringLiteral("Inventaire 25/11/26 : 22 ") + fl + QStringLiteral(" 20")));
        Saisir(f->Qte1, QStringLiteral("25"));
        f->Ref1PropertiesChange();
        WaitUntil([&] {
            return l->text().startsWith(QStringLiteral("Changement manuel : 17 ") + fl +
                                        QStringLiteral(" 25  (+8)"));
        });
        SelfTestResult(QStringLiteral("Justification : changement manuel annonce"),
                       l->text().startsWith(QStringLiteral("Changement manuel : 17 ") + fl +
                                            QStringLiteral(" 25  (+8)")));
        CaptureControlToFile(f.get(), QStringLiteral("71_justification_manuel"));
        f->ValiderClick();
        WaitUntil([&] { return ListsRead(f.get()); });
        f.reset();
        f = Editeur(false, QStringLiteral("ST_JUS"), QString());
        l = f->L_Justif_Stock;
        const QString t = l ? l->text() : QString();
        SelfTestLog(QStringLiteral("  note apres validation : ") + Lignes(t));
        SelfTestResult(QStringLiteral("Justification : changement manuel ecrit apres validation"),
                       t.startsWith(QStringLiteral("Stock 25  =  Inventaire du 25/11/26 : 20  ") + moins +
                                    QStringLiteral(" Ventes 5  + Avoirs clients 2  + Manuel 8")) &&
                           t.contains(QStringLiteral(" 17 ") + fl + QStringLiteral(" 25 (")));
        SelfTestResult(QStringLiteral("Justification : Qte Initial = Depart"),
                       f->cxDBTextEdit1->text().startsWith(QLatin1Char('7')));
        SelfTestLog(QStringLiteral("  Qte Initial : ") + f->cxDBTextEdit1->text());
        if (l) {
            const QRect r(l->mapTo(f.get(), QPoint()), l->size());
            SelfTestResult(QStringLiteral("Justification : note entiere dans la fiche"),
                           r.y() + r.height() <= f->height() &&
                               r.x() + r.width() <= f->Valider->mapTo(f.get(), QPoint()).x());
            Saisir(f->Qte1, QStringLiteral("30"));
            f->Ref1PropertiesChange();
            WaitUntil([&] { return l->text().contains(QStringLiteral(" 30")); });
            WaitPumping(100); // the label takes its new height
            const int h = QFontMetrics(l->font())
                              .boundingRect(QRect(0, 0, l->width(), 100000), Qt::TextWordWrap, l->text())
                              .height();
            SelfTestLog(QStringLiteral("  hauteur du texte %1 / place %2").arg(h).arg(l->height()));
            SelfTestResult(QStringLiteral("Justification : texte non coupe"), l->height() >= h);
            CaptureControlToFile(f.get(), QStringLiteral("72_justification_longue"));
        }
    }
    CaptureControlToFile(f.get(), QStringLiteral("70_justification_stock"));
    f->close();
    f.reset();
    exec(QString::fromLatin1(kNettoyageJustif));
}

void Etape_TVA_article() {
    Methode garde;
    exec(QStringLiteral("DELETE FROM Article WHERE Ref='ST_TVA'"));
    SetPurchasePriceMethod(QStringLiteral("Lot"));
    try {
        auto f = Editeur(true, QStringLiteral("ST_TVA"), QStringLiteral("Essai TVA"));
        SelfTestResult(QStringLiteral("TVA article : champ visible en methode Lot"),
                       f->Taxe_Tva1->isVisible() && f->L_TVA->isVisible());
        SelfTestResult(QStringLiteral("TVA article : 0 a la creation"),
                       Money::tryParse(f->Taxe_Tva1->text()).value_or(Money::fromInt(-1)).isZero());
        CaptureControlToFile(f.get(), QStringLiteral("article_tva"));
        int vides = 0;
        for (QLabel* p : f->FPrixInfo)
            vides += p->isVisible() && (p->text() == QLatin1String("Dernier prix : -") ||
                                        p->text() == QLatin1String("Prix moyen : -"));
        SelfTestResult(QStringLiteral("Prix info : nouvel article, deux prix affiches (vides)"), vides == 2);
        Saisir(f->Taxe_Tva1, QStringLiteral("19"));
        f->ValiderClick();
        f.reset();
        const QString tva =
            QStringLiteral("SELECT CAST(Taxe_tva * 100 AS int) FROM Article WHERE Ref='ST_TVA'");
        SelfTestResult(QStringLiteral("TVA article : enregistree a la creation"),
                       SelfTestScalar(tva).toInt() == 1900);

        f = Editeur(false, QStringLiteral("ST_TVA"), QString());
        SelfTestResult(QStringLiteral("TVA article : relue a la modification"),
                       Money::tryParse(f->Taxe_Tva1->text()) == Money::fromInt(19));
        Saisir(f->Taxe_Tva1, QStringLiteral("9.5"));
        f->ValiderClick();
        f.reset();
        SelfTestResult(QStringLiteral("TVA article : modifiee, avec decimales"),
                       SelfTestScalar(tva).toInt() == 950);
        SelfTestResult(
            QStringLiteral("TVA article : aucun lot cree"),
            SelfTestScalar(QStringLiteral("SELECT count(*) FROM Article_Lot WHERE Ref='ST_TVA'")).toInt() ==
                0);

        SetPurchasePriceMethod(QStringLiteral("Prix Moyen"));
        f = Editeur(false, QStringLiteral("ST_TVA"), QString());
        SelfTestResult(QStringLiteral("TVA article : cachee hors methode Lot"),
                       !f->Taxe_Tva1->isVisible() && !f->L_TVA->isVisible());
        f->ValiderClick();
        f.reset();
        SelfTestResult(QStringLiteral("TVA article : gardee hors methode Lot"),
                       SelfTestScalar(tva).toInt() == 950);
    } catch (...) {
        exec(QStringLiteral("DELETE FROM Article WHERE Ref='ST_TVA'"));
        throw;
    }
    exec(QStringLiteral("DELETE FROM Article WHERE Ref='ST_TVA'"));
}

void Etape_Prix_achat_information() {
    Methode garde;
    // The lot-method scenario makes ST_L; alone, the step buys it once.
    if (SelfTestScalar(QStringLiteral("SELECT count(*) FROM Article WHERE Ref='ST_L'")).toInt() == 0) {
        db::Connection& c = c1();
        c.exec(QStringLiteral(
            "INSERT INTO Article (Ref,Designation,Qte,Prix_Achat) VALUES ('ST_L','ST lot',0,100)"));
        int n = 0;
        data::Data1->Cree_Operation_Seque(QStringLiteral("F"), QStringLiteral("F"), n);
        c.exec(QStringLiteral(
                   "INSERT INTO Operation_Lig (F_C,Op,Num,Num_Achat_Vente,Ref,Qte,Prix_Achat,Prix_Vente,"
                   "Stocker,N_Lot,Peremp,Taxe_tva) VALUES ('F','F',:n,-1,'ST_L',10,100,500,0,'',"
                   "'30000101',0)"),
               {{QStringLiteral("n"), n}});
        data::Data1->Validation(QStringLiteral("F"), QStringLiteral("F"), n);
    }
    SelfTestResult(
        QStringLiteral("Prix info : calcules en base"),
        SelfTestScalar(QStringLiteral("SELECT count(*) FROM Article WHERE Ref='ST_L' AND Prix_Dernier IS NOT "
                                      "NULL AND Prix_CMUP IS NOT NULL AND Prix_Moy_Achats IS NOT NULL"))
                .toInt() == 1);
    SelfTestResult(
        QStringLiteral("Prix info : le prix utilise reste Prix_Achat"),
        !SelfTestScalar(QStringLiteral("SELECT Prix_Achat FROM Article WHERE Ref='ST_L'")).isNull());
    const struct {
        const char *methode, *libelle, *capture;
    } cas[] = {{"Dernier Prix", "Dernier prix", "prix_info_dernier"},
               {"Prix Moyen", "Prix moyen", "prix_info_cmup"}};
    for (const auto& k : cas) {
        const QString methode = QString::fromLatin1(k.methode), libelle = QString::fromLatin1(k.libelle);
        SetPurchasePriceMethod(methode);
        auto f = Editeur(false, QStringLiteral("ST_L"), QString());
        QLabel *dernier = nullptr, *moyen = nullptr;
        bool moyenneAchats = false;
        for (QLabel* l : f->findChildren<QLabel*>()) {
            if (l->text().startsWith(QLatin1String("Dernier prix"))) dernier = l;
            if (l->text().startsWith(QLatin1String("Prix moyen"))) moyen = l;
            moyenneAchats = moyenneAchats || l->text().startsWith(QLatin1String("Moyenne achats"));
        }
        SelfTestResult(QStringLiteral("Prix info, ") + methode +
                           QStringLiteral(" : fiche, deux prix affiches"),
                       dernier && moyen && !moyenneAchats);
        QLabel* jaune = libelle.startsWith(QLatin1String("Dernier")) ? dernier : moyen;
        SelfTestResult(QStringLiteral("Prix info, ") + methode + QStringLiteral(" : ") + libelle +
                           QStringLiteral(" en jaune"),
                       jaune && jaune->isVisible() && jaune->autoFillBackground() &&
                           jaune->palette().color(QPalette::Window) == QColor(Qt::yellow));
        CaptureControlToFile(f.get(), QString::fromLatin1(k.capture));
    }
}

void Etape_Prix_de_lot_un_seul_prix() {
    using catalogue::TLot_Prix;
    const Money ancien = Money::fromInt(500);
    auto regle = [&](const QString& check, bool affiche, bool vide, int nouveau,
                     std::optional<Money> attendu) {
        SelfTestResult(check,
                       TLot_Prix::Valeur_Prix_Lot(affiche, vide, Money::fromInt(nouveau), ancien) == attendu);
    };
    regle(QStringLiteral("Regle : prix non affiche = inchange"), false, false, 520, TLot_Prix::Garder);
    regle(QStringLiteral("Regle : valeur non modifiee = inchange"), true, false, 500, TLot_Prix::Garder);
    regle(QStringLiteral("Regle : prix change = ce prix"), true, false, 520, Money::fromInt(520));
    regle(QStringLiteral("Regle : 0 = le lot suit l'article"), true, false, 0, std::nullopt);
    regle(QStringLiteral("Regle : case vide = le lot suit l'article"), true, true, 0, std::nullopt);

    db::Connection& c = c1();
    // The lot of the purchase step; alone, the step makes it.
    if (SelfTestScalar(QStringLiteral("SELECT count(*) FROM Article_Lot WHERE Ref='ST_M' AND N_Lot='LOT1'"))
            .toInt() == 0) {
        exec(QStringLiteral(
            "INSERT INTO Article (Ref,Designation,Qte,Prix_Achat) SELECT 'ST_M','ST matiere',0,10 "
            "WHERE NOT EXISTS (SELECT 1 FROM Article WHERE Ref='ST_M')"));
        c.exec(QStringLiteral("INSERT INTO Article_Lot (Ref,N_Lot,Peremp,Prix_Achat,Taxe_tva,Qte) VALUES "
                              "('ST_M','LOT1','2030-01-01',10,0,100)"));
        c.exec(QStringLiteral("UPDATE Article SET Qte=(SELECT sum(Qte) FROM Article_Lot WHERE Ref='ST_M') "
                              "WHERE Ref='ST_M'"));
    }
    const db::Result lot = c.exec(QStringLiteral(
        "SELECT Peremp, Prix_Achat, Taxe_tva FROM Article_Lot WHERE Ref='ST_M' AND N_Lot='LOT1' LIMIT 1"));
    const QVariant pe = lot.value(0, 0), pa = lot.value(0, 1), tv = lot.value(0, 2);
    exec(
        QStringLiteral("UPDATE Article SET Prix_01=500, Prix_02=600 WHERE Ref='ST_M'; UPDATE Article_Lot SET "
                       "Prix_01=NULL, Prix_02=NULL WHERE Ref='ST_M' AND N_Lot='LOT1'"));
    auto ecrire = [&](int p1, int p2) {
        c.exec(QStringLiteral("SELECT P_Lot_Prix_Modifier('ST_M', 'LOT1', :pe, :pa, :tv, :p1, :p2)"),
               {{QStringLiteral("pe"), pe},
                {QStringLiteral("pa"), pa},
                {QStringLiteral("tv"), tv},
                {QStringLiteral("p1"), p1},
                {QStringLiteral("p2"), p2}});
    };
    auto lotPrix = [](const QString& col) {
        return SelfTestScalar(QStringLiteral("SELECT ") + col +
                              QStringLiteral(" FROM Article_Lot WHERE Ref='ST_M' AND N_Lot='LOT1'"));
    };
    auto vue = [](const QString& col) {
        return Money::fromVariant(
            SelfTestScalar(QStringLiteral("SELECT ") + col +
                           QStringLiteral(" FROM V_Article_Lot_Prix WHERE Ref='ST_M' AND "
                                          "N_Lot='LOT1'")));
    };
    ecrire(520, -1);
    SelfTestResult(QStringLiteral("Un prix change : le lot a son prix 1"),
                   Money::fromVariant(lotPrix(QStringLiteral("Prix_01"))) == Money::fromInt(520));
    SelfTestResult(QStringLiteral("Un prix change : le prix 2 n'est pas fige"),
                   lotPrix(QStringLiteral("Prix_02")).isNull());
    SelfTestResult(QStringLiteral("Un prix change : le prix 2 suit l'article"),
                   vue(QStringLiteral("Prix_02")) == Money::fromInt(600));
    ecrire(0, -1);
    SelfTestResult(QStringLiteral("Prix a 0 : le prix propre du lot est supprime"),
                   lotPrix(QStringLiteral("Prix_01")).isNull());
    SelfTestResult(QStringLiteral("Prix a 0 : le lot suit l'article"),
                   vue(QStringLiteral("Prix_01")) == Money::fromInt(500));
    ecrire(510, 650);
    SelfTestResult(QStringLiteral("Deux prix changes"),
                   Money::fromVariant(lotPrix(QStringLiteral("Prix_01"))) == Money::fromInt(510) &&
                       Money::fromVariant(lotPrix(QStringLiteral("Prix_02"))) == Money::fromInt(650));
    exec(
        QStringLiteral("UPDATE Article_Lot SET Prix_01=NULL, Prix_02=NULL WHERE Ref='ST_M' AND N_Lot='LOT1'; "
                       "UPDATE Article SET Prix_01=11, Prix_02=22 WHERE Ref='ST_M'"));
}

void Etape_Dix_prix_fiche_article() {
    Parametres garde({QStringLiteral("Nombre_Prix")});
    Parametres::Ecrire(QStringLiteral("Nombre_Prix"), 10);
    SelfTestResult(QStringLiteral("10 prix : Nombre_Prix = 10"), data::Parametres().Nombre_Prix() == 10);
    auto f = Editeur(true, QString(), QString());
    bool toutes = true;
    for (int i = 1; i <= 4; ++i)
        toutes = toutes && f->findChild<QLineEdit*>(QStringLiteral("Prix_%1%1").arg(i));
    for (int i = 5; i <= 10; ++i)
        toutes = toutes && f->findChild<QLineEdit*>(QStringLiteral("Prix_Plus_%1").arg(i));
    QLineEdit* dix = f->findChild<QLineEdit*>(QStringLiteral("Prix_Plus_10"));
    SelfTestResult(QStringLiteral("10 prix : fiche article, 10 cases de prix"),
                   toutes && dix && dix->isVisible());
    CaptureControlToFile(f.get(), QStringLiteral("42_dix_prix_fiche_article"));
}

void Etape_Dix_prix_ecrans_fiche_article() {
    Parametres garde({QStringLiteral("Nombre_Prix")});
    Parametres::Ecrire(QStringLiteral("Nombre_Prix"), 10);
    exec(QStringLiteral("DELETE FROM Article WHERE Ref='ST_P10B'"));
    try {
        auto f = Editeur(true, QStringLiteral("ST_P10B"), QStringLiteral("Essai 10 prix"));
        for (int i = 1; i <= 10; ++i)
            Saisir(f->Prix_Edit(i), QString::number(i * 100));
        f->ValiderClick();
        f.reset();
        auto prix = [](int i) {
            return money(QStringLiteral("SELECT Prix_%1 FROM Article WHERE Ref='ST_P10B'")
                             .arg(i, 2, 10, QLatin1Char('0')));
        };
        SelfTestResult(QStringLiteral("10 prix ecrans : fiche article, creation, prix 01 a 10 enregistres"),
                       prix(1) == Money::fromInt(100) && prix(4) == Money::fromInt(400) &&
                           prix(5) == Money::fromInt(500) && prix(7) == Money::fromInt(700) &&
                           prix(10) == Money::fromInt(1000));
        f = Editeur(false, QStringLiteral("ST_P10B"), QString());
        auto* p7 = f->findChild<QLineEdit*>(QStringLiteral("Prix_Plus_7"));
        auto* p10 = f->findChild<QLineEdit*>(QStringLiteral("Prix_Plus_10"));
        SelfTestResult(QStringLiteral("10 prix ecrans : fiche article, prix 07 et 10 relus"),
                       p7 && p10 && Money::tryParse(p7->text()) == Money::fromInt(700) &&
                           Money::tryParse(p10->text()) == Money::fromInt(1000));
        if (p7) Saisir(p7, QStringLiteral("777"));
        f->ValiderClick();
        f.reset();
        SelfTestResult(
            QStringLiteral("10 prix ecrans : fiche article, modification du prix 07, les autres gardes"),
            prix(7) == Money::fromInt(777) && prix(6) == Money::fromInt(600) &&
                prix(10) == Money::fromInt(1000) && prix(1) == Money::fromInt(100));
    } catch (...) {
        exec(QStringLiteral("DELETE FROM Article WHERE Ref='ST_P10B'"));
        throw;
    }
    exec(QStringLiteral("DELETE FROM Article WHERE Ref='ST_P10B'"));
    Etape_Dix_prix_ecrans_partenaire();
}

} // namespace korvel::selftest
