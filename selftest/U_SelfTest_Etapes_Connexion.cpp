// Steps that check the connection, the users' passwords and the password archives.
#include "data/U_Data1.h"
#include "data/U_Data1_Installer.h"
#include "data/U_FicheChoix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/DbError.h"
#include "platform/zip/ZipMdp.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_MotsDePasse.h"
#include "selftest/U_SelfTest_Outils.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include <QLabel>
#include <QTableWidget>

namespace korvel::selftest {

namespace {

int intOf(const QString& sql, const QVariantHash& params = {}) {
    return SelfTestScalar(sql, params).toInt();
}

const QString kAdmin = QStringLiteral("Admin");

QString storedPassword() {
    return SelfTestScalar(QStringLiteral("SELECT pass FROM utilisateur WHERE utilisateur = :u"),
                          {{"u", kAdmin}})
        .toString();
}

bool storedAccepts(const QString& password) {
    return intOf(QStringLiteral(
                     "SELECT CAST(F_Mdp_Valide(pass, :m) AS int) FROM utilisateur WHERE utilisateur = :u"),
                 {{"m", password}, {"u", kAdmin}}) == 1;
}

bool storedIsHash() {
    return intOf(QStringLiteral(
                     "SELECT CAST(F_Mdp_Est_Hache(pass) AS int) FROM utilisateur WHERE utilisateur = :u"),
                 {{"u", kAdmin}}) == 1;
}

// Positions the shared user dataset on Admin, as the login leaves it.
void positionOnAdmin() {
    db::Dataset* u = data1().utilisateur;
    u->Refresh();
    u->Locate(QStringLiteral("utilisateur"), {kAdmin}, true);
}

// Stores a password as the users screen does: its slow salted hash, never the text.
void setAdminPassword(const QString& password) {
    data1().C1.exec(QStringLiteral("UPDATE utilisateur SET pass = F_Mdp_Stocker(:m) WHERE utilisateur = :u"),
                    {{QStringLiteral("m"), password}, {QStringLiteral("u"), kAdmin}});
    positionOnAdmin();
}

// Puts the test password back however the step ends: a run that leaves another
// password behind could not log in the next time.
class RestoreTestPassword {
public:
    explicit RestoreTestPassword(QString password) : m_password(std::move(password)) {}
    ~RestoreTestPassword() {
        try {
            setAdminPassword(m_password);
        } catch (const std::exception& e) {
            SelfTestResult(QStringLiteral("Mot de passe de test remis : ") + QString::fromUtf8(e.what()),
                           false);
        }
    }

private:
    QString m_password;
};

// A staging copy of a database that is not one of the older lot-based product
// (articles and lines, no lots): the transfer must refuse it and leave this
// database alone. The copy is removed afterwards.
void refusSourceNonTolvane() {
    data::TData1& d = data1();
    const QString schema = QStringLiteral("korvel_essai_sans_lots");
    d.C1.execSimple(
        QStringLiteral("DROP SCHEMA IF EXISTS korvel_essai_sans_lots CASCADE; CREATE SCHEMA "
                       "korvel_essai_sans_lots; CREATE TABLE korvel_essai_sans_lots.article (ref text); "
                       "CREATE TABLE korvel_essai_sans_lots.operation_lig (ref text)"));
    const int avant = intOf(QStringLiteral("SELECT count(*) FROM Operation_Lig"));
    QString message;
    try {
        d.Importer_Tolvane(schema);
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    }
    d.C1.execSimple(QStringLiteral("DROP SCHEMA IF EXISTS korvel_essai_sans_lots CASCADE"));
    SelfTestLog(QStringLiteral("  ") + schema + QStringLiteral(" : ") + message);
    SelfTestResult(QStringLiteral("Importer : base source invalide refusee"),
                   message.contains(QStringLiteral("ZOLI TOLVANE")) &&
                       intOf(QStringLiteral("SELECT count(*) FROM Operation_Lig")) == avant);
}

QString zipFolder() {
    const QString dir = CapturesFolder() + QStringLiteral("zip/");
    if (!QDir().mkpath(dir)) throw std::runtime_error(("Dossier impossible a creer : " + dir).toStdString());
    return dir;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error(("Fichier non ecrit : " + path).toStdString());
}

QString archivePasswordOrThrow() {
    const QString p = ArchivePassword();
    if (p.isEmpty()) throw std::runtime_error("le mot de passe des archives n'est pas dans les reglages");
    return p;
}

} // namespace

void Etape_Connexion_et_base() {
    data::TData1& d = data1();
    const QString base = d.C1.databaseName();
    SelfTestResult(QStringLiteral("Base de test : ") + base,
                   base.compare(SelfTestDatabaseArg(), Qt::CaseInsensitive) == 0 && IsTestDatabaseArg());
    SelfTestResult(QStringLiteral("Installation KORVEL a la connexion"),
                   intOf(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM pg_proc WHERE proname = "
                                        "'p_korvel_version' AND prosrc LIKE '%KORVEL_VERSION ' || :v || '%') "
                                        "THEN 1 ELSE 0 END"),
                         {{"v", QString::number(data::KORVEL_VERSION)}}) == 1);
    SelfTestResult(QStringLiteral("Trigger Not_Delete_Operation present"),
                   intOf(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM pg_trigger WHERE tgname = "
                                        "'not_delete_operation' AND tgrelid = to_regclass('operation')) "
                                        "THEN 1 ELSE 0 END")) == 1);
    SelfTestResult(
        QStringLiteral("Validation appelle P_Lot_Mouvement"),
        intOf(QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM pg_proc WHERE proname = "
                             "'validation' AND prosrc ILIKE '%P_Lot_Mouvement%') THEN 1 ELSE 0 END")) == 1);
    d.Societe_Parametres->Refresh();
    SelfTestResult(QStringLiteral("Champ MOIS_PEREM"),
                   data::TParametres_Societe(d.Societe_Parametres).MOIS_PEREM() > 0);
}

void Etape_Transfert_depuis_Zoli_tolvane() {
    const QString source = os::lastValue(QStringLiteral("/import="));
    if (source.isEmpty()) return;
    data::TData1& d = data1();
    SelfTestLog(QStringLiteral("Bilan : ") + d.Importer_Tolvane(source));
    SelfTestResult(QStringLiteral("Transfert par le programme"),
                   intOf(QStringLiteral("SELECT count(*) FROM Operation")) > 0);
    SelfTestResult(QStringLiteral("Transfert : lots = stock"), CountStockMismatches() == 0);
    d.Societe_Parametres->Refresh();
    SelfTestResult(QStringLiteral("Transfert : methode Lot"),
                   data::TParametres_Societe(d.Societe_Parametres).Mode_Lots());
    const TestPasswords pw = SelfTestPasswords();
    if (pw.test.isEmpty())
        throw std::runtime_error("le mot de passe de test n'est pas dans les reglages (Autotest)");
    setAdminPassword(pw.test);
}

void Etape_Mots_de_passe_et_partage() {
    data::TData1& d = data1();
    const TestPasswords pw = SelfTestPasswords();
    if (pw.test.isEmpty() || pw.nouveau.isEmpty() || pw.ancien.isEmpty() || pw.sel.size() != 3)
        throw std::runtime_error("les mots de passe de test ne sont pas dans les reglages (Autotest)");
    positionOnAdmin();

    const QString stored = storedPassword();
    SelfTestResult(QStringLiteral("Mot de passe d'Admin chiffre, pas en clair"),
                   stored != pw.test && storedAccepts(pw.test));
    SelfTestResult(QStringLiteral("Connecte en tant qu'Admin"),
                   d.utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString() == kAdmin);
    SelfTestResult(QStringLiteral("Mdp_Valide : bon"), d.Mdp_Valide(pw.test));
    SelfTestResult(QStringLiteral("Mdp_Valide : mauvais"), !d.Mdp_Valide(pw.test.toLower()));

    {
        RestoreTestPassword restore(pw.test);
        setAdminPassword(pw.nouveau);
        SelfTestResult(QStringLiteral("Changement : nouveau mot de passe valide"), d.Mdp_Valide(pw.nouveau));
        SelfTestResult(QStringLiteral("Changement : ancien refuse"), !d.Mdp_Valide(pw.test));
        SelfTestResult(QStringLiteral("Changement : nouveau mot de passe chiffre, pas en clair"),
                       storedPassword() != pw.nouveau && storedIsHash());

        // The older salted form, as databases of earlier releases hold it.
        d.C1.exec(QStringLiteral("UPDATE utilisateur SET pass = F_Mdp_Hache(decode(:s, 'hex'), :m) WHERE "
                                 "utilisateur = :u"),
                  {{QStringLiteral("s"), QString::fromLatin1(pw.sel.toHex())},
                   {QStringLiteral("m"), pw.ancien},
                   {QStringLiteral("u"), kAdmin}});
        positionOnAdmin();
        SelfTestResult(QStringLiteral("Ancien chiffre : mauvais mot de passe refuse, reste chiffre"),
                       !d.Mdp_Valide(pw.ancien.toLower()) && storedIsHash());
        SelfTestResult(QStringLiteral("Ancien chiffre : bon mot de passe accepte"), d.Mdp_Valide(pw.ancien));
        SelfTestResult(QStringLiteral("Ancien chiffre : toujours chiffre apres la connexion"),
                       storedPassword() != pw.ancien && storedIsHash() && storedAccepts(pw.ancien));

        SelfTestLog(
            QStringLiteral("  Partager_Mises_A_Jour : le partage du dossier des mises a jour n'existe pas "
                           "encore, non essaye"));
    }
    SelfTestResult(QStringLiteral("Mot de passe de test remis"), storedAccepts(pw.test));

    if (QWidget* main = MainWindow()) {
        QWidget* b = main->findChild<QWidget*>(QStringLiteral("B_Import_Tolvane"));
        SelfTestResult(QStringLiteral("Bouton Importer actif pour Admin"), b && b->isEnabled());
    } else {
        SelfTestLog(QStringLiteral("  NON CONSTRUIT : pas de fenetre principale, bouton B_Import_Tolvane non "
                                   "verifie"));
    }

    if (intOf(QStringLiteral("SELECT count(*) FROM Article")) == 0) return;
    refusSourceNonTolvane();
}

void Etape_Archive_zip_mot_de_passe() {
    const QString password = archivePasswordOrThrow();
    const QString dir = zipFolder();
    const QString source = dir + QStringLiteral("essai.qxbak");
    QByteArray text;
    text.reserve(60000 * 56);
    for (int i = 1; i <= 60000; ++i) {
        text += "Ligne " + QByteArray::number(i) + ' ' + QByteArray(40, char(65 + i % 26)) + "\r\n";
    }
    writeFile(source, text);

    const QString zipFile = dir + QStringLiteral("essai.zip");
    zip::ZipWriteEncrypted(source, zipFile, password);
    SelfTestResult(QStringLiteral("Zip cree et relu"), zip::ZipVerifyArchive(zipFile, password));
    SelfTestResult(QStringLiteral("Zip : mauvais mot de passe refuse"),
                   !zip::ZipVerifyArchive(zipFile, password + QStringLiteral("_autre")));

    const QString out = zip::ZipExtractToFolder(zipFile, dir + QStringLiteral("sortie"), password);
    QFile f(out);
    const bool same = f.open(QIODevice::ReadOnly) && f.size() == text.size() && f.readAll() == text;
    SelfTestResult(QStringLiteral("Zip : contenu identique"), same);

    SelfTestResult(QStringLiteral("Type archive zip"),
                   zip::Libelle_Type_Archive(zipFile).startsWith(QStringLiteral("ZIP")));
    SelfTestResult(QStringLiteral("Type archive qxbak"),
                   zip::Libelle_Type_Archive(source).startsWith(QStringLiteral("Ancienne")));
}

void Etape_Choix_archive_fenetre() {
    const QString password = archivePasswordOrThrow();
    const QString dir = zipFolder();
    writeFile(dir + QStringLiteral("a.qxbak"), QByteArrayLiteral("x"));
    zip::ZipWriteEncrypted(dir + QStringLiteral("a.qxbak"), dir + QStringLiteral("b.zip"), password);
    std::unique_ptr<data::TFicheChoix> fiche = data::Creer_Fiche_Choix(dir);
    fiche->show();
    WaitUntil([&] {
        auto* l = fiche->findChild<QTableWidget*>(QStringLiteral("FListe"));
        return fiche->isVisible() && l && l->rowCount() > 0;
    });
    WaitPumping(200); // the picture only: the list paints
    CaptureControlToFile(fiche.get(), QStringLiteral("90_choix_archive"));
    // The archive just written is offered, and the "empty folder" text is not shown.
    bool listed = false;
    auto* liste = fiche->findChild<QTableWidget*>(QStringLiteral("FListe"));
    auto* vide = fiche->findChild<QLabel*>(QStringLiteral("FVide"));
    for (int r = 0; liste && r < liste->rowCount(); ++r)
        for (int c = 0; c < liste->columnCount(); ++c)
            if (liste->item(r, c) && liste->item(r, c)->text().contains(QStringLiteral("b.zip")))
                listed = true;
    const bool emptyShown = vide && vide->isVisible();
    fiche.reset();
    SelfTestResult(QStringLiteral("Fenetre choix archive"), listed && !emptyShown);
}

} // namespace korvel::selftest
