// The arrivals listing against the real server: the articles of the period's validated
// supplier invoices (midnight of the day after D2 excluded), the threshold, the block
// flag of the chosen level, the filters and the terms, the quantity-break texts, the
// photos left out, the notice's file name and workbook columns; and the screen driven
// by mouse and keys up to its preview.
#include "accounting/Module.h"
#include "accounting/U_Compta_Date.h"
#include "accounting/U_Listing_Arivage.h"
#include "accounting/U_Listing_Arivage_Requete.h"
#include "data/Module.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Translate.h"
#include "printing/Module.h"
#include "printing/U_Arrivage_XLSX.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_RadioGroup.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QtTest>

using namespace korvel;
using namespace korvel::accounting;
using korvel::data::Data1;

Q_DECLARE_METATYPE(korvel::accounting::TOptions_Arivage)

namespace {

void doc(db::Connection& c, const char* fc, const char* op, int num, int code, const QString& date,
         int valide, const QStringList& refs) {
    c.exec("INSERT INTO operation (f_c, op, num, code, valide, date_op, utilisateur) "
           "VALUES (:fc, :op, :num, :code, 0, :d, 'Admin')",
           {{"fc", fc},
            {"op", op},
            {"num", num},
            {"code", code},
            {"d", QDateTime::fromString(date, Qt::ISODate)}});
    int n = 0;
    for (const QString& r : refs)
        c.exec("INSERT INTO operation_lig (f_c, op, num, num_achat_vente, ref, qte, prix_achat, stocker) "
               "VALUES (:fc, :op, :num, :n, :ref, 0, 1, 0)",
               {{"fc", fc}, {"op", op}, {"num", num}, {"n", ++n}, {"ref", r}});
    if (valide)
        c.exec("UPDATE operation SET valide = 1 WHERE f_c = :fc AND op = :op AND num = :num",
               {{"fc", fc}, {"op", op}, {"num", num}});
}

QStringList refs(db::Connection& c, const db::QueryPart& q) {
    const db::Result r = c.exec(q.sql, q.params);
    QStringList l;
    for (int i = 0; i < r.rowCount(); ++i)
        l << r.value(i, "Ref").toString();
    return l;
}

TOptions_Arivage periode() {
    TOptions_Arivage o;
    o.D1 = QDate(2026, 12, 1);
    o.D2 = QDate(2026, 12, 10);
    o.Order = "Ref";
    return o;
}

// A click on the box's tick.
void cocher(QCheckBox* c) {
    QStyleOptionButton opt;
    opt.initFrom(c);
    const QRect r = c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, c);
    QTest::mouseClick(c, Qt::LeftButton, {}, r.center());
}

QStringList titres(const printing::TColonnesXLSX& cols) {
    QStringList l;
    for (const auto& c : cols)
        l << c.Titre;
    return l;
}

} // namespace

class TestListingArivage : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    db::Connection& c() { return m_db->conn(); }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        printing::registerModule();
        accounting::registerModule();
        QVERIFY(ui::isFormClassRegistered("TF_Listing_Arivage"));
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        c().exec(
            "INSERT INTO fournisseur_client (f_c, code, nom, categorie) VALUES ('F', 1, 'Frs Un', NULL), "
            "('F', 2, 'Frs Deux', NULL), ('C', 1, 'Client Un', 'Prix_03')");
        // A1..A12: stock, blocks and brands chosen so that each rule leaves out its own rows.
        c().exec("INSERT INTO article (ref, designation, marque, famille, qte, bloque, bloque_1, bloque_2, "
                 "bloque_3, "
                 "bloque_4, prix_01, prix_03, photo) VALUES "
                 "('A1', 'FILTRE HUILE', 'BOSCH', 'FILTRE', 5, 0, 0, 0, 0, 0, 100, 90, '\\x89504e47'), "
                 "('A2', 'BOUGIE', 'NGK', 'ALLUMAGE', 0, 0, 0, 0, 0, 0, 10, 9, NULL), "
                 "('A3', 'COURROIE', 'GATES', '', 0, 0, 0, 0, 0, 0, 10, 9, NULL), "
                 "('A4', 'DISQUE', 'BREMBO', 'FREIN', 3, 1, 0, 0, 0, 0, 10, 9, NULL), "
                 "('A5', 'FILTRE AIR', 'MANN', 'FILTRE', 4, 0, 0, 0, 1, 0, 10, 9, NULL), "
                 "('A6', 'ROTULE', 'TRW', 'DIRECTION', 2, NULL, NULL, NULL, NULL, NULL, 10, 9, NULL), "
                 "('A7', 'JAMAIS ACHETE', 'BOSCH', 'FILTRE', 6, 0, 0, 0, 0, 0, 10, 9, NULL), "
                 "('A8', 'HUILE MOTEUR', 'TOTAL', 'FILTRE', 1, 0, 0, 0, 0, 0, 10, 9, NULL), "
                 "('A9', 'LENDEMAIN', 'X', 'X', 1, 0, 0, 0, 0, 0, 10, 9, NULL), "
                 "('A10', 'NON VALIDE', 'X', 'X', 1, 0, 0, 0, 0, 0, 10, 9, NULL), "
                 "('A11', 'RETOUR', 'X', 'X', 1, 0, 0, 0, 0, 0, 10, 9, NULL), "
                 "('A12', 'AVANT', 'X', 'X', 1, 0, 0, 0, 0, 0, 10, 9, NULL)");
        c().exec("INSERT INTO article_prix_qte (ref, num, qte_min, qte_max, prix_vente) VALUES "
                 "('A1', 1, 10, 20, 9.5), ('A1', 3, 50, 100, 8)");
        doc(c(), "F", "F", 1, 1, "2026-12-01T00:00:00", 1, {"A1", "A2", "A3", "A4", "A5", "A6"});
        doc(c(), "F", "F", 2, 2, "2026-12-10T23:59:59", 1, {"A8"});
        doc(c(), "F", "F", 3, 1, "2026-12-11T00:00:00", 1, {"A9"});
        doc(c(), "F", "F", 4, 1, "2026-12-05T10:00:00", 0, {"A10"});
        doc(c(), "F", "A", 1, 1, "2026-12-05T10:00:00", 1, {"A11"});
        doc(c(), "F", "F", 5, 1, "2026-11-30T23:59:59", 1, {"A12"});
    }

    void cleanup() {
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    void selection_data() {
        QTest::addColumn<TOptions_Arivage>("o");
        QTest::addColumn<QStringList>("attendu");
        TOptions_Arivage o = periode();
        QTest::newRow("periode") << o << QStringList{"A1", "A5", "A8"};
        o = periode();
        o.Qte_AF = -1;
        QTest::newRow("stock zero") << o << QStringList{"A1", "A2", "A3", "A5", "A8"};
        o = periode();
        o.CK_Bloque = true;
        QTest::newRow("bloques") << o << QStringList{"A1", "A4", "A5", "A8"};
        o = periode();
        o.CK_Prix_Vente = true;
        o.Niveau_Prix = 3;
        QTest::newRow("bloque niveau 3") << o << QStringList{"A1", "A4", "A8"};
        o.Niveau_Prix = 6;
        QTest::newRow("niveau 6 sur Bloque") << o << QStringList{"A1", "A5", "A8"};
        o = periode();
        o.Tous_Stock = true;
        QTest::newRow("tout le stock") << o << QStringList{"A1", "A10", "A11", "A12", "A5", "A7", "A8", "A9"};
        o = periode();
        o.C_Marque = true;
        o.Marques = {"BOSCH"};
        QTest::newRow("une marque") << o << QStringList{"A1"};
        o.Marques = {"BOSCH", "MANN"};
        QTest::newRow("deux marques") << o << QStringList{"A1", "A5"};
        o.Marques = {};
        QTest::newRow("aucune marque choisie") << o << QStringList{"A1", "A5", "A8"};
        o = periode();
        o.C_Famille = true;
        o.Famille = "FILTRE";
        QTest::newRow("famille") << o << QStringList{"A1", "A5", "A8"};
        o = periode();
        o.C_Designation = true;
        o.Designation = "huile";
        QTest::newRow("designation") << o << QStringList{"A1", "A8"};
        o.Designation = "50%";
        QTest::newRow("designation joker") << o << QStringList{};
        o = periode();
        o.C_Fournisseur = true;
        o.Fournisseur = 2;
        QTest::newRow("fournisseur") << o << QStringList{"A8"};
        o = periode();
        o.Termes = "'FILTRE H';'HUILE'";
        QTest::newRow("termes") << o << QStringList{"A1", "A8"};
        o.C_Recherche = true;
        o.Recherche = "FILTRE AIR";
        QTest::newRow("recherche remplace les termes") << o << QStringList{"A5"};
        o = periode();
        o.Order = "Designation";
        QTest::newRow("ordre designation") << o << QStringList{"A5", "A1", "A8"};
    }
    void selection() {
        QFETCH(TOptions_Arivage, o);
        QFETCH(QStringList, attendu);
        QCOMPARE(refs(c(), TListing_Arivage::Requete(o)), attendu);
    }

    void quantityBreakTextsAndPhotos() {
        TOptions_Arivage o = periode();
        o.C_Marque = true;
        o.Marques = {"BOSCH"};
        db::QueryPart q = TListing_Arivage::Requete(o);
        db::Result r = c().exec(q.sql, q.params);
        QCOMPARE(r.rowCount(), 1);
        QCOMPARE(r.value(0, "Prix_Qte_1").toString(), QString("10 - 20   --->  9.50"));
        QVERIFY(r.value(0, "Prix_Qte_2").isNull());
        QCOMPARE(r.value(0, "Prix_Qte_3").toString(), QString("50 - 100   --->  8.00"));
        QVERIFY(r.value(0, "Photo").isNull());
        o.CK_Photo = true;
        q = TListing_Arivage::Requete(o);
        r = c().exec(q.sql, q.params);
        QCOMPARE(r.value(0, "Photo").toByteArray(), QByteArray("\x89PNG"));
    }

    void brandsOfArrivals() {
        const db::QueryPart q = TListing_Arivage::Marques_Arivage(QDate(2026, 12, 1), QDate(2026, 12, 10));
        const db::Result r = c().exec(q.sql, q.params);
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i)
            l << r.value(i, "Marque_Arivage").toString();
        // Stock only: NGK and GATES (0) are not there.
        QCOMPARE(l, QStringList({"BOSCH", "BREMBO", "MANN", "TOTAL", "TRW"}));
    }

    void fileNames_data() {
        QTest::addColumn<bool>("coche");
        QTest::addColumn<QStringList>("marques");
        QTest::addColumn<QString>("nom");
        QTest::newRow("sans filtre") << false << QStringList{"BOSCH"} << "Nouveaux_Arrivages";
        QTest::newRow("aucune") << true << QStringList{} << "Nouveaux_Arrivages";
        QTest::newRow("une") << true << QStringList{"BOSCH"} << "Nouveaux_Arrivages_BOSCH";
        QTest::newRow("deux") << true << QStringList{"BOSCH", "MANN"} << "Nouveaux_Arrivages_Multi";
    }
    void fileNames() {
        QFETCH(bool, coche);
        QFETCH(QStringList, marques);
        QFETCH(QString, nom);
        QCOMPARE(TListing_Arivage::Nom_Fichier(coche, marques), nom);
    }

    void termsList() {
        QString l = TListing_Arivage::Ajouter_Terme({}, "  FILTRE ");
        QCOMPARE(l, QString("'FILTRE'"));
        l = TListing_Arivage::Ajouter_Terme(l, "BOSCH");
        QCOMPARE(l, QString("'FILTRE';'BOSCH'"));
        QCOMPARE(TListing_Arivage::Ajouter_Terme(l, "   "), l);
        QCOMPARE(TListing_Arivage::Ajouter_Terme(l, "A;B"), l);
        QCOMPARE(TListing_Arivage::Liste_Termes(l), QStringList({"'FILTRE'", "'BOSCH'"}));
        QCOMPARE(TListing_Arivage::Sans_Photo_SQL("SELECT Z2.Ref,z2.PHOTO FROM", false),
                 QString("SELECT Z2.Ref,CAST(NULL AS bytea) AS Photo FROM"));
        QCOMPARE(TListing_Arivage::Sans_Photo_SQL("SELECT Z2.Ref,z2.PHOTO FROM", true),
                 QString("SELECT Z2.Ref,z2.PHOTO FROM"));
    }

    void workbookColumns() {
        TListing_Arivage::Colonnes k;
        QCOMPARE(titres(TListing_Arivage::Colonnes_XLSX(k)), QStringList({"Designation", "QTE D"}));
        k.CK_Ref = k.CK_Ref_OR = k.CK_Marque = k.CK_Qte_Stock = k.CK_Prix_Vente = k.C_Prix_Qte = k.CK_Photo =
            true;
        k.Libelle_Prix = " SG ";
        k.Niveau_Prix = 2;
        const printing::TColonnesXLSX cols = TListing_Arivage::Colonnes_XLSX(k);
        QCOMPARE(titres(cols),
                 QStringList({"Reference", "Ref OR", "Designation", "Marque", "Qte", "SG", "Prix Qte 1",
                              "Prix Qte 2", "Prix Qte 3", "Prix Qte 4", "Photo", "QTE D"}));
        QCOMPARE(cols[5].Champ, QString("Prix_02"));
        QVERIFY(cols[10].Photo);
        QCOMPARE(cols[4].Format, printing::TFormatXLSX::fnEntier);
        QVERIFY(cols.last().Champ.isEmpty());
        k.Libelle_Prix.clear();
        k.Qte_D = false;
        QCOMPARE(TListing_Arivage::Colonnes_XLSX(k)[5].Titre, QString("Prix"));
        QCOMPARE(TListing_Arivage::Colonnes_XLSX(k).last().Titre, QString("Photo"));
    }

    void rowHeight() {
        report::Band b(report::BandKind::MasterData, "MasterData1");
        b.Height = 110;
        for (const char* n : {"Ref", "Designation", "Qte"})
            b.addView(std::make_unique<report::View>(report::ViewKind::Memo, n));
        auto* photo = b.addView(std::make_unique<report::View>(report::ViewKind::Picture, "Photo"));
        photo->Top = 2;
        auto mode = [&](const char* n) { return b.findView(n)->stretch; };
        using S = report::StretchMode;
        TListing_Arivage::Hauteur_Ligne(b, true, true, 110);
        QCOMPARE(b.Height, 110.0);
        QCOMPARE(photo->Height, 106.0);
        QCOMPARE(mode("Designation"), S::None);
        TListing_Arivage::Hauteur_Ligne(b, true, false, 110);
        QCOMPARE(b.Height, TListing_Arivage::HauteurLigne);
        QCOMPARE(mode("Designation"), S::Stretch);
        QCOMPARE(mode("Ref"), S::Stretch);
        QCOMPARE(mode("Qte"), S::MaxHeight);
        TListing_Arivage::Hauteur_Ligne(b, false, true, 110);
        QCOMPARE(b.Height, TListing_Arivage::HauteurLigne);
        QCOMPARE(mode("Designation"), S::Stretch);
        QCOMPARE(mode("Ref"), S::MaxHeight);
    }

    // The shipped template: hidden columns give their room to the designation and the
    // columns after it close up; the price cell reads the chosen level's alias.
    void columnLayout() {
        QFile fichier(QStringLiteral(":/printing/templates/R_Listing_Arivage.xml"));
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        report::Report R;
        QVERIFY(R.loadFromXml(QString::fromUtf8(fichier.readAll())));
        const double largeurDes = R.findView("L_Designation")->Width;
        const double refOR = R.findView("L_Ref_OR")->Width, qte = R.findView("L_Qte")->Width;
        const double droite = R.findView("L_D")->right();
        TListing_Arivage::Colonnes k;
        k.CK_Ref = k.CK_Marque = k.CK_Prix_Vente = k.CK_Photo = true;
        TListing_Arivage::Disposer_Colonnes(R, k, "Prix_3");
        for (const char* n : {"L_Ref_OR", "Ref_OR", "L_Qte", "Qte"})
            QVERIFY2(!R.findView(n)->Visible, n);
        for (const char* n : {"L_Ref", "Ref", "L_Marque", "Marque", "L_Prix", "Prix", "Photo", "L_D", "D"})
            QVERIFY2(R.findView(n)->Visible, n);
        QCOMPARE(R.findView("L_Designation")->Width, largeurDes + refOR + qte);
        QCOMPARE(R.findView("Designation")->Width, largeurDes + refOR + qte);
        QCOMPARE(R.findView("L_Marque")->Left, R.findView("L_Designation")->right());
        QCOMPARE(R.findView("Marque")->Left, R.findView("L_Marque")->Left);
        QCOMPARE(R.findView("L_Prix")->Left, R.findView("L_Marque")->right());
        QVERIFY(qAbs(R.findView("L_D")->right() - droite) < 0.05);
        QCOMPARE(R.findView("Prix")->Text, QString("[B_Arivage.\"Prix_3\"]"));
    }

    // The screen: dates preset from the server, a brand ticked by a click on its name,
    // a term added, OK previews the listing with the notice's state set, and emptied after.
    void screenToPreview_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenToPreview() {
        QFETCH(QString, lang);
        test::useClusterForProgramLogin();
        if (!Data1) Data1 = new data::TData1(qApp);
        QVERIFY(Data1->Params_Connection_MSSQL("127.0.0.1", m_db->name()));
        if (!printing::Data_Imprission) new printing::TData_Imprission(qApp);
        ui::ChangeLanguage(lang);
        std::unique_ptr<QWidget> w(ui::createForm("TF_Listing_Arivage"));
        auto* f = qobject_cast<TF_Listing_Arivage*>(w.get());
        QVERIFY(f);
        ui::FinishForm(f);
        f->resize(1000, 700);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QTRY_VERIFY_WITH_TIMEOUT(f->ListesOuvertes(), 10000);
        const QDate jour = QDate::currentDate();
        QCOMPARE(f->D2->date(), jour);
        QCOMPARE(f->D1->date(), QDate(jour.year(), jour.month(), 1));
        QCOMPARE(f->Marque_Sel->RecordCount(), 8);
        QCOMPARE(f->LOK_Order->currentText(), QString("Designation"));

        cocher(f->C_Marque);
        QVERIFY(f->GV_Marque->isVisible());
        QTableView* v = f->GV_Marque->view();
        const int marque = 1; // the name column
        QModelIndex bosch;
        for (int r = 0; r < v->model()->rowCount(); ++r)
            if (v->model()->index(r, marque).data().toString() == "BOSCH")
                bosch = v->model()->index(r, marque);
        QVERIFY(bosch.isValid());
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(bosch).center());
        QCOMPARE(f->MarquesChoisies(), QStringList({"BOSCH"}));
        cocher(f->CK_Prix_Vente);
        QVERIFY(f->L_Prix_Vente->isVisible());
        // The client's category becomes the price shown at the next display option.
        cocher(f->C_Client);
        QVERIFY(f->Client1->isVisible());
        QCOMPARE(f->Categorie_Prix->text(), QString("D"));
        QCOMPARE(f->L_Prix_Vente->currentText(), QString("G"));
        cocher(f->CK_Ref);
        QCOMPARE(f->L_Prix_Vente->currentText(), QString("D"));
        f->E_Recherche->setFocus();
        QTest::keyClicks(f->E_Recherche, "filtre");
        QTest::mouseClick(f->B_Recherche, Qt::LeftButton);
        QCOMPARE(f->Recherche_affiche->text(), QString("'FILTRE'"));
        QVERIFY(f->E_Recherche->text().isEmpty());
        f->D1->setText("01/12/2026");
        f->D2->setText("10/12/2026");
        // On its circle: the rest of a wide radio button does not take the click.
        QRadioButton* nonFavori = f->G_Favori->button(2);
        QStyleOptionButton o;
        o.initFrom(nonFavori);
        QTest::mouseClick(
            nonFavori, Qt::LeftButton, {},
            nonFavori->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &o, nonFavori).center());
        test::screenshot(f, "listing_arivage_" + lang);

        printing::TData_Imprission* dm = printing::Data_Imprission;
        int lignes = -1;
        QString etat, nom, prix;
        bool refVisible = false, qteVisible = true;
        test::whenModal([&](QWidget* m) {
            if (auto* p = qobject_cast<report::ReportPreview*>(m)) {
                lignes = f->Arivage->RecordCount();
                etat = dm->Mail_Affectaion;
                nom = dm->Name_File_Arivage;
                prix = dm->R_->findView("Prix")->Text;
                refVisible = dm->R_->findView("Ref")->Visible;
                qteVisible = dm->R_->findView("Qte")->Visible;
                p->reject();
            } else {
                m->close();
            }
        });
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(lignes >= 0, 10000);
        QCOMPARE(lignes, 1);
        QCOMPARE(etat, QString("F_Listing_Arivage_Client"));
        QCOMPARE(dm->Code1, QString("1"));
        QCOMPARE(dm->Favori1, QString("Non Favori"));
        QCOMPARE(nom, QString("Nouveaux_Arrivages_BOSCH"));
        QCOMPARE(prix, QString("[B_Arivage.\"Prix_3\"]"));
        QVERIFY(refVisible);
        QVERIFY(!qteVisible);
        QCOMPARE(Data1->Mail_F_C, QString("C"));
        QTRY_VERIFY(dm->Mail_Affectaion.isEmpty());
        QVERIFY(!f->Arivage->Active());
        const printing::TDonneesXLSX* x = printing::Arrivage_XLSX();
        QVERIFY(x);
        QCOMPARE(x->NbLignes(), 1);
        QCOMPARE(x->Colonnes().last().Titre, QString("QTE D"));
        QCOMPARE(x->Colonnes().first().Titre, QString("Reference"));

        // A blank date only takes the focus: nothing prints.
        f->D1->clear();
        bool apercu = false;
        QTimer garde;
        garde.setInterval(20);
        connect(&garde, &QTimer::timeout, [&] {
            if (QWidget* m = QApplication::activeModalWidget(); m && m != f) {
                apercu = true;
                m->close();
            }
        });
        garde.start();
        QTest::mouseClick(f->Valider, Qt::LeftButton);
        QTRY_COMPARE(f->focusWidget(), static_cast<QWidget*>(f->D1));
        QVERIFY(!apercu);
        QVERIFY(dm->Mail_Affectaion.isEmpty());
        ui::ChangeLanguage("FR");
    }
};

KORVEL_TEST_MAIN(TestListingArivage)
#include "tst_listing_arivage.moc"
