// "Lire QR" of a purchase invoice on real widgets and the real server: the button on
// purchase invoices only, a 2D scanner's typing, a pasted picture, the photos of a
// printed sale invoice blurred and noised, the refusals shown in the window with
// nothing written, and the window's French and Arabic pictures.
#include "data/Module.h"
#include "data/U_Data1.h"
#include "data/U_Impression_Module.h"
#include "documents/Module.h"
#include "documents/U_Operation.h"
#include "documents/U_Operation_Recherche.h"
#include "documents/U_QR_Marchandises.h"
#include "documents/U_QR_Marchandises_Fiche.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/TabArea.h"
#include "platform/ui/Translate.h"
#include "printing/Module.h"
#include "printing/U_Data_Imprission.h"
#include "tests/shell/Screenshot.h"
#include "tests/shell/ShellScreens.h"
#include "tests/support/AppTestMain.h"
#include "tests/support/BoxWatcher.h"
#include "tests/support/ProgramLogin.h"
#include "tests/support/SurModal.h"

#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest>
#include <zlib.h>

using namespace korvel;
using namespace korvel::documents;
using korvel::data::Data1;

namespace {

const QString User = QStringLiteral("VENDEUR");

// A photo of a page: softened over three pixels, grain of +-24 added.
QImage photo(const QImage& page, quint32 seed) {
    const QImage src = page.convertToFormat(QImage::Format_RGB32);
    QImage out(src.size(), QImage::Format_RGB32);
    QRandomGenerator rnd(seed);
    for (int y = 0; y < src.height(); ++y) {
        auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < src.width(); ++x) {
            int sum = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (src.valid(x + dx, y + dy)) {
                        sum += qGray(src.pixel(x + dx, y + dy));
                        ++n;
                    }
            const int g = std::clamp(sum / n + int(rnd.bounded(49)) - 24, 0, 255);
            o[x] = qRgb(g, g, g);
        }
    }
    return out;
}

} // namespace

class TestQrLire : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDb> m_db;
    std::unique_ptr<shell::TF_PRINCIPAL> m_w;

    db::Connection& c() { return m_db->conn(); }

    int document(const QString& fc) {
        const int n = c().scalar("SELECT Insert_Operation(:f, 'F', 'VENDEUR')", {{"f", fc}}).toInt();
        c().exec("UPDATE Operation SET Code = 1 WHERE F_C = :f AND Op = 'F' AND Num = :n",
                 {{"f", fc}, {"n", n}});
        return n;
    }

    // A sale of `lignes` articles the buyer's shop does not know yet.
    int vente(int lignes) {
        const int n = document("C");
        c().exec("INSERT INTO Article (Ref, Designation, Code_Barre, Qte, Prix_Achat) SELECT 'QV-' || i, "
                 "'Article ' || (i * 7919) || ' serie ' || (i * 104729 % 9973), (2000000000000 + i::bigint * "
                 "7919 * 104729 "
                 "% 999999937)::text, 100, 10 FROM generate_series(1, :l) i",
                 {{"l", lignes}});
        c().exec(
            "INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, Prix_Achat, Prix_Vente, "
            "Stocker) SELECT 'C', 'F', :n, 0, 'QV-' || i, i, 10, i + 15.25, 0 FROM generate_series(1, :l) i",
            {{"n", n}, {"l", lignes}});
        return n;
    }

    // What the buyer's invoice must hold: the sale's articles, quantities, prices.
    int memesLignes(int venteNum, int achatNum) {
        return c()
            .scalar("SELECT count(*) FROM Operation_Lig v JOIN Operation_Lig a ON a.Ref = v.Ref AND a.Qte = "
                    "v.Qte "
                    "AND a.Prix_Achat = v.Prix_Vente WHERE v.F_C = 'C' AND v.Num = :v AND a.F_C = 'F' AND "
                    "a.Op = 'F' "
                    "AND a.Num = :a",
                    {{"v", venteNum}, {"a", achatNum}})
            .toInt();
    }
    int lignesAchat(int achatNum) {
        return c()
            .scalar("SELECT count(*) FROM Operation_Lig WHERE F_C = 'F' AND Op = 'F' AND Num = :a",
                    {{"a", achatNum}})
            .toInt();
    }

    static bool ready(TF_Operation* f) {
        for (db::Dataset* d : {f->Operation, f->Operation_Lig, f->Fournisseur_Client})
            if (!d->Active() || d->isExecuting()) return false;
        return f->rechercheDisponible() && !f->recherche()->searching() && !f->Nom1->currentText().isEmpty();
    }

    TF_Operation* open(const QString& fc, int num) {
        TF_Operation::Ouvrir(fc, "F", num);
        const int i = m_w->PAGE_PR->indexOfCaption(TF_Operation::TabCaption(fc, "F", num));
        if (i < 0) return nullptr;
        auto* f = qobject_cast<TF_Operation*>(m_w->PAGE_PR->formAt(i));
        if (!f || !QTest::qWaitFor([f] { return ready(f); }, 15000)) return nullptr;
        return f;
    }

    void taper(TFicheLireQR& f, const QString& texte) {
        f.Saisie->setFocus();
        QTest::keyClicks(f.Saisie, texte);
        QTest::keyClick(f.Saisie, Qt::Key_Return);
    }

    // The sale printed as the client invoice, its pages as pictures.
    QList<QImage> pagesImprimees(int num) {
        data::Creer_Module_Impression();
        printing::TData_Imprission* m = printing::Data_Imprission;
        m->Preparer_Operation("C", "F", num);
        m->Operation_->Open();
        m->Operation_Lig_->Open();
        m->Imprission_save_Store("Store", "R_Client_F");
        Data1->Sortie_PDF = true;
        Data1->Imprimer_model_ALL(*m->R_, false, "Normal_1");
        Data1->Sortie_PDF = false;
        QList<QImage> pages;
        for (const report::PreparedPage& p : m->R_->prepared().pages)
            pages << report::renderPage(p, 130);
        return pages;
    }

private slots:
    void initTestCase() {
        test::setUpShellScreens(m_dir, true);
        os::setArgumentsForTest({"-selftest"});
        data::registerModule();
        documents::registerModule();
        printing::registerModule();
    }

    void init() {
        m_db = std::make_unique<test::TestDb>(test::schemaTemplate());
        c().exec("INSERT INTO utilisateur (utilisateur, admin) VALUES (:u, 0)", {{"u", User}});
        for (const QString& t : data::TData1::tacheNames())
            c().exec("INSERT INTO utilisateur_tache (utilisateur, tache, valide) VALUES (:u, :t, 1)",
                     {{"u", User}, {"t", t}});
        c().exec("UPDATE societe_parametres SET menu_fixe = 1");
        c().exec("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES ('C', 1, 'DUPONT SARL'), "
                 "('F', 1, 'GROSSISTE NORD')");
        test::logInProgram(*m_db, User, m_w);
    }

    void cleanup() {
        ui::ChangeLanguage("FR");
        if (m_w)
            for (int i = m_w->PAGE_PR->count() - 1; i >= 0; --i)
                m_w->PAGE_PR->closeTabDirect(i);
        QTest::qWait(1); // the closed tabs' posted events run before the window goes
        shell::F_PRINCIPAL = nullptr;
        m_w.reset();
        if (Data1) Data1->C1.close();
        m_db.reset();
    }

    // Only a purchase invoice gets "Lire QR", right of the smart-entry button; its
    // click opens the reading window, which Escape closes.
    void buttonOnPurchaseInvoicesOnly_data() {
        QTest::addColumn<QString>("fc");
        QTest::addColumn<bool>("bouton");
        QTest::newRow("achat") << "F" << true;
        QTest::newRow("vente") << "C" << false;
    }
    void buttonOnPurchaseInvoicesOnly() {
        QFETCH(QString, fc);
        QFETCH(bool, bouton);
        TF_Operation* f = open(fc, document(fc));
        QVERIFY(f);
        auto* b = f->findChild<QPushButton*>("B_Lire_QR");
        QCOMPARE(b != nullptr, bouton);
        if (!b) return;
        QCOMPARE(f->findChildren<QPushButton*>("B_Lire_QR").size(), 1);
        QCOMPARE(b->text(), QString("Lire QR"));
        QCOMPARE(b->width(), 130);
        auto* h = qobject_cast<QBoxLayout*>(f->B_SAISIE_AUTO->parentWidget()->layout());
        QCOMPARE(h->indexOf(b), h->indexOf(f->B_SAISIE_AUTO) + 1);
        QString titre;
        test::SurModal esc([&](QWidget* w) {
            if (!qobject_cast<TFicheLireQR*>(w)) return false;
            titre = w->windowTitle();
            QTest::keyClick(w, Qt::Key_Escape);
            return true;
        });
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(titre, QString("Lire le code QR des marchandises"));
    }

    // A 2D scanner types each code into Saisie: a text that is not ours is refused, the
    // document enters once its last chunk is typed.
    void scannerTyping() {
        const int v = vente(40);
        const QStringList textes = QrBuildTexts(c(), "C", "F", v);
        QVERIFY(textes.size() >= 2);
        const int a = document("F");
        TF_Operation* f = open("F", a);
        QVERIFY(f);
        TFicheLireQR fiche(f, f->window());
        fiche.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fiche));
        taper(fiche, "4006381333931");
        QCOMPARE(fiche.Etat->text(),
                 QString("Ce code n'est pas un code de marchandises (vérifiez le clavier du lecteur)."));
        QVERIFY(fiche.Saisie->text().isEmpty());
        taper(fiche, textes.last());
        QCOMPARE(fiche.Etat->text(),
                 QString("1 code(s) sur %1 lus : ajoutez la photo des autres.").arg(textes.size()));
        test::BoxWatcher box;
        for (int i = 0; i + 1 < textes.size(); ++i)
            taper(fiche, textes[i]);
        QTRY_COMPARE(box.text, QString("40 article(s) saisis. Vérifiez la facture avant de la valider."));
        QCOMPARE(fiche.result(), int(QDialog::Accepted));
        QCOMPARE(memesLignes(v, a), 40);
        QTRY_COMPARE(f->Operation_Lig->RecordCount(), 40);
    }

    // A picture pasted with Ctrl+V gives its codes; without one the window says so;
    // the rest typed by the scanner completes the document.
    void pastedPicture() {
        const int v = vente(40);
        const QStringList textes = QrBuildTexts(c(), "C", "F", v);
        const int a = document("F");
        TF_Operation* f = open("F", a);
        QVERIFY(f);
        TFicheLireQR fiche(f, f->window());
        fiche.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fiche));
        QApplication::clipboard()->setText("rien");
        QTest::mouseClick(fiche.B_Coller_Image, Qt::LeftButton);
        QCOMPARE(fiche.Etat->text(), QString("Aucune image copiée."));
        report::BarcodeModules m = report::encodeBarcode(report::ViewKind::QR, textes[0]);
        QImage img((m.width + 8) * 4, (m.height + 8) * 4, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x)
                    if (m.get(x, y)) p.fillRect((x + 4) * 4, (y + 4) * 4, 4, 4, Qt::black);
        }
        QApplication::clipboard()->setImage(img);
        fiche.Saisie->setFocus();
        QTest::keyClick(fiche.Saisie, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(fiche.Etat->text(),
                 QString("1 code(s) sur %1 lus : ajoutez la photo des autres.").arg(textes.size()));
        QVERIFY(fiche.Saisie->text().isEmpty());
        test::BoxWatcher box;
        for (int i = 1; i < textes.size(); ++i)
            taper(fiche, textes[i]);
        QTRY_VERIFY(box.count == 1);
        QCOMPARE(memesLignes(v, a), 40);
    }

    // Sixty lines printed on the client invoice, each page photographed (blurred, grainy)
    // and read back: the purchase holds the sale's lines; an unreadable file is named.
    void printedInvoiceReadBack() {
        const int v = vente(60);
        const QList<QImage> pages = pagesImprimees(v);
        QVERIFY(!pages.isEmpty());
        QStringList fichiers;
        for (int i = 0; i < pages.size(); ++i) {
            fichiers << m_dir.filePath(QString("page_%1.png").arg(i + 1));
            QVERIFY(photo(pages[i], quint32(i + 7)).save(fichiers.last()));
        }
        QFile casse(m_dir.filePath("casse.png"));
        QVERIFY(casse.open(QIODevice::WriteOnly));
        casse.write("pas une image");
        casse.close();
        const int a = document("F");
        TF_Operation* f = open("F", a);
        QVERIFY(f);
        TFicheLireQR fiche(f, f->window());
        fiche.show();
        fiche.LireFichiers({casse.fileName()});
        QCOMPARE(fiche.Etat->text(), QString("Image illisible : casse.png"));
        test::BoxWatcher box;
        fiche.LireFichiers(fichiers);
        QTRY_COMPARE(box.text, QString("60 article(s) saisis. Vérifiez la facture avant de la valider."));
        QCOMPARE(memesLignes(v, a), 60);
        QCOMPARE(lignesAchat(a), 60);
    }

    // Refused in the window, nothing written: a validated invoice, no supplier, codes whose
    // chunks do not make the document they announce.
    void refusedInTheWindow_data() {
        QTest::addColumn<QString>("cas");
        QTest::addColumn<QString>("message");
        QTest::newRow("validee") << "validee"
                                 << "La facture est validée : cliquez sur Modifier d'abord.";
        QTest::newRow("sans fournisseur") << "fournisseur"
                                          << "Choisissez d'abord le fournisseur.";
        QTest::newRow("id faux")
            << "id"
            << "Les codes QR lus ne forment pas la facture qu'ils annoncent : code endommagé ou "
               "modifié, rien n'a été saisi.";
        QTest::newRow("gonfle au-dela du plafond")
            << "bombe"
            << "Code QR refusé : la facture qu'il annonce dépasse 4 Mo.";
    }
    void refusedInTheWindow() {
        QFETCH(QString, cas);
        QFETCH(QString, message);
        const int v = vente(3);
        QStringList textes = QrBuildTexts(c(), "C", "F", v);
        const int a = document("F");
        TF_Operation* f = open("F", a);
        QVERIFY(f);
        if (cas == "validee") {
            c().exec("UPDATE Operation SET Valide = 1 WHERE F_C = 'F' AND Op = 'F' AND Num = :n", {{"n", a}});
            f->Refresh1Click();
            QTRY_COMPARE(f->Operation->FieldByName("Valide")->AsInteger(), 1);
        } else if (cas == "fournisseur") {
            f->Nom1->setCurrentIndex(-1);
            f->Nom1->setEditText(QString());
        } else if (cas == "bombe") {
            // Six MiB of blanks squeezed into a few codes of a well-formed set.
            QByteArray blancs(6 * 1024 * 1024, ' ');
            uLongf n = compressBound(uLong(blancs.size()));
            QByteArray z(qsizetype(n), Qt::Uninitialized);
            QCOMPARE(compress2(reinterpret_cast<Bytef*>(z.data()), &n,
                               reinterpret_cast<const Bytef*>(blancs.constData()), uLong(blancs.size()), 9),
                     Z_OK);
            z.truncate(qsizetype(n));
            textes = QrChunkTexts(QString::fromLatin1(z.toBase64()));
        } else {
            QString t = textes[0];
            const int at = t.lastIndexOf(':') + 5;
            t[at] = t[at] == QLatin1Char('Q') ? QLatin1Char('R') : QLatin1Char('Q');
            textes[0] = t;
        }
        TFicheLireQR fiche(f, f->window());
        fiche.show();
        for (const QString& t : textes)
            taper(fiche, t);
        QCOMPARE(fiche.Etat->text(), message);
        QVERIFY(fiche.isVisible());
        QCOMPARE(lignesAchat(a), 0);
        QCOMPARE(c().scalar("SELECT count(*) FROM Article WHERE Ref LIKE 'QV-%'").toInt(), 3);
    }

    // What the window says while it reads, in the interface language.
    void statusTextsInTheInterfaceLanguage_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QStringList>("attendus");
        QTest::newRow("FR")
            << "FR"
            << QStringList{"Ce code n'est pas un code de marchandises (vérifiez le clavier du lecteur).",
                           "Aucune image copiée.", "Image illisible : casse.png",
                           "1 code(s) sur %1 lus : ajoutez la photo des autres.",
                           "Choisissez d'abord le fournisseur."};
        QTest::newRow("AR") << "AR"
                            << QStringList{"هذا الرمز ليس رمز سلع (تحقق من لوحة مفاتيح القارئ).",
                                           "لا توجد صورة منسوخة.", "صورة غير مقروءة : casse.png",
                                           "قرئ 1 رمز من %1 : أضف صورة الرموز الأخرى.", "اختر المورد أولا."};
    }
    void statusTextsInTheInterfaceLanguage() {
        QFETCH(QString, lang);
        QFETCH(QStringList, attendus);
        const QStringList textes = QrBuildTexts(c(), "C", "F", vente(40));
        QVERIFY(textes.size() >= 2);
        const int a = document("F");
        TF_Operation* f = open("F", a);
        QVERIFY(f);
        ui::ChangeLanguage(lang);
        TFicheLireQR fiche(f, f->window());
        ui::FinishForm(&fiche);
        fiche.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fiche));
        taper(fiche, "4006381333931");
        QCOMPARE(fiche.Etat->text(), attendus[0]);
        QApplication::clipboard()->setText("rien");
        QTest::mouseClick(fiche.B_Coller_Image, Qt::LeftButton);
        QCOMPARE(fiche.Etat->text(), attendus[1]);
        QFile casse(m_dir.filePath("casse.png"));
        QVERIFY(casse.open(QIODevice::WriteOnly));
        casse.write("pas une image");
        casse.close();
        fiche.LireFichiers({casse.fileName()});
        QCOMPARE(fiche.Etat->text(), attendus[2]);
        taper(fiche, textes.last());
        QCOMPARE(fiche.Etat->text(), attendus[3].arg(textes.size()));
        f->Nom1->setCurrentIndex(-1);
        f->Nom1->setEditText(QString());
        for (int i = 0; i + 1 < textes.size(); ++i)
            taper(fiche, textes[i]);
        QCOMPARE(fiche.Etat->text(), attendus[4]);
        QVERIFY(fiche.isVisible());
        QCOMPARE(lignesAchat(a), 0);
        if (lang == "AR") test::screenshot(&fiche, "lire_qr_etat_" + lang);
    }

    void screenshots_data() {
        QTest::addColumn<QString>("lang");
        QTest::newRow("FR") << "FR";
        QTest::newRow("AR") << "AR";
    }
    void screenshots() {
        QFETCH(QString, lang);
        const int a = document("F");
        TF_Operation* f = open("F", a);
        QVERIFY(f);
        ui::ChangeLanguage(lang);
        TFicheLireQR fiche(f, f->window());
        ui::FinishForm(&fiche);
        fiche.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fiche));
        taper(fiche, textesPartiels());
        QCOMPARE(fiche.layoutDirection(), lang == "AR" ? Qt::RightToLeft : Qt::LeftToRight);
        if (lang == "AR") QVERIFY(fiche.B_Coller_Image->text() != QString("Coller l'image (Ctrl + V)"));
        test::screenshot(&fiche, "lire_qr_" + lang);
    }

private:
    QString textesPartiels() { return QrBuildTexts(c(), "C", "F", vente(40)).first(); }
};

KORVEL_TEST_MAIN(TestQrLire)
#include "tst_qr_lire.moc"
