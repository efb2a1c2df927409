// The administration services on the test database: the table list of the database
// copy and its order, the lossless conversion of article photos, the repair of a copy
// of the database, and the copy run ("/transfert=").
#include "data/U_Data1.h"
#include "data/U_Data1_Installer.h"
#include "data/U_Data_Creation_Messages.h"
#include "data/U_Optimiser_Photos.h"
#include "data/U_Outils_Pg.h"
#include "data/U_Transfert_Base.h"
#include "platform/db/DbError.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_Transfert_BASE_TO_BASE.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <memory>

namespace korvel::selftest {

namespace {

data::TData1& donneesAdmin() {
    if (!data::Data1 || !data::Data1->C1.isOpen())
        throw db::DbError(QStringLiteral("Data1.C1 n'est pas connecte"));
    return *data::Data1;
}

QStringList valeursColonne(db::Connection& c, const QString& sql) {
    const db::Result r = c.exec(sql);
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i)
        out << r.value(i, 0).toString();
    return out;
}

int positionDans(const QStringList& liste, const QString& table) {
    for (int i = 0; i < liste.size(); ++i)
        if (liste.at(i).compare(table, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// The copy takes the tables outside the list after the listed ones.
int rangDeCopie(const QStringList& liste, const QString& table) {
    const int i = positionDans(liste, table);
    return i >= 0 ? i : int(liste.size());
}

// Rows deleted in the copy whose space only a rewrite gives back: the last row stays, so
// that no plain vacuum can cut the table's end. The table's size with them.
qint64 espaceMort(const db::ConnectionParams& copie) {
    db::Connection c;
    c.open(copie);
    c.exec(QStringLiteral("INSERT INTO table_chargement (num, atables, aconditions) SELECT 900000 + g, "
                          "repeat('x', 200), '' FROM generate_series(1, 20000) g"));
    c.exec(QStringLiteral("DELETE FROM table_chargement WHERE num BETWEEN 900000 AND 919999"));
    return c.scalar(QStringLiteral("SELECT pg_total_relation_size('table_chargement')")).toLongLong();
}

QImage imageEssai() {
    QImage img(320, 200, QImage::Format_RGB888);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((7 * x) % 256, (5 * y) % 256, (x * y) % 256));
    QPainter p(&img);
    QFont f;
    f.setPointSize(18);
    p.setFont(f);
    p.drawText(20, 80, QStringLiteral("ZOLI KORVEL 2026"));
    return img;
}

} // namespace

void Etape_Transfert_de_base_tables() {
    data::TData1& d = donneesAdmin();
    auto w = std::make_unique<shell::TF_Transfert_BASE_TO_BASE>(nullptr);
    QStringList liste;
    for (int i = 0; i < w->CH->count(); ++i)
        liste << w->CH->item(i)->text();
    const QString script = data::schemaScriptText().toUpper();
    QString manquantes;
    for (const QString& t : valeursColonne(
             d.C1, QStringLiteral("SELECT CAST(relname AS text) FROM pg_class WHERE relkind = 'r' AND "
                                  "relnamespace = 'public'::regnamespace AND lower(relname) NOT IN "
                                  "('sysdiagrams', 'facture_achat', 'results', 'tache') ORDER BY 1"))) {
        const QString T = t.toUpper();
        const bool duProgramme =
            script.contains(QStringLiteral("TABLE IF NOT EXISTS ") + T + QLatin1Char(' ')) ||
            script.contains(QStringLiteral("TABLE IF NOT EXISTS ") + T + QLatin1Char('(')) ||
            script.contains(QStringLiteral("TABLE ") + T + QLatin1Char(' ')) ||
            script.contains(QStringLiteral("TABLE ") + T + QLatin1Char('('));
        // The program's house-keeping tables follow the listed ones in the copy.
        if (duProgramme && positionDans(liste, t) < 0 && !t.startsWith(QLatin1String("korvel_")) &&
            t != QLatin1String("article_prix_info") && t != QLatin1String("boite_envoi") &&
            t != QLatin1String("ev_attente"))
            manquantes += QLatin1Char(' ') + t;
    }
    SelfTestResult(QStringLiteral("Transfert : aucune table oubliee") + manquantes, manquantes.isEmpty());
    QString paires;
    const db::Result fk = d.C1.exec(QStringLiteral(
        "SELECT CAST(conrelid::regclass AS text), CAST(confrelid::regclass AS text) FROM pg_constraint WHERE "
        "contype = 'f' AND conrelid <> confrelid ORDER BY 1, 2"));
    for (int i = 0; i < fk.rowCount(); ++i) {
        const QString enfant = fk.value(i, 0).toString(), parent = fk.value(i, 1).toString();
        if (rangDeCopie(liste, parent) >= rangDeCopie(liste, enfant) && positionDans(liste, parent) >= 0)
            paires += QLatin1Char(' ') + enfant + QLatin1Char('>') + parent;
    }
    SelfTestResult(QStringLiteral("Transfert : parents avant enfants") + paires, paires.isEmpty());
    QString erreur;
    try {
        QString bilan;
        w->Transferer(d.C1.databaseName(), d.C1.databaseName(), bilan);
    } catch (const db::DbError& e) {
        erreur = e.message();
    }
    SelfTestResult(QStringLiteral("Transfert : vers elle-meme refuse"),
                   erreur.contains(QStringLiteral("même base")));
    w->show();
    WaitPumping(300);
    CaptureControlToFile(w.get(), QStringLiteral("transfert_base"));
}

void Etape_Photos_BMP_en_PNG() {
    data::TData1& d = donneesAdmin();
    const QImage img = imageEssai();
    QByteArray bmp;
    {
        QBuffer buf(&bmp);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "BMP");
    }
    QByteArray abimee(5000, 7);
    abimee[0] = 'B';
    abimee[1] = 'M';
    d.C1.exec(
        QStringLiteral("INSERT INTO Article (Ref, Designation, Qte, Prix_Achat, Prix_01, Bloque, Bloque_1, "
                       "Bloque_2, Bloque_3, Bloque_4) SELECT 'ST_PHOTO', 'ST photo', 0, 0, 0, 0, 0, 0, 0, 0 "
                       "WHERE NOT EXISTS (SELECT 1 FROM Article WHERE Ref = 'ST_PHOTO')"));
    d.C1.exec(QStringLiteral("UPDATE Article SET Photo = :p, Photo_1 = :a WHERE Ref = 'ST_PHOTO'"),
              {{QStringLiteral("p"), bmp}, {QStringLiteral("a"), abimee}});
    const data::CompteursPhotos n = data::OptimizeArticlePhotos(d.C1Params(), 100000);
    SelfTestLog(QStringLiteral("  photos : %1 vues, %2 converties, %3 laissees, %4 -> %5 octets")
                    .arg(n.vues)
                    .arg(n.converties)
                    .arg(n.laissees)
                    .arg(n.octetsAvant)
                    .arg(n.octetsApres));
    const QByteArray photo =
        d.C1.scalar(QStringLiteral("SELECT Photo FROM Article WHERE Ref = 'ST_PHOTO'")).toByteArray();
    const QByteArray photo1 =
        d.C1.scalar(QStringLiteral("SELECT Photo_1 FROM Article WHERE Ref = 'ST_PHOTO'")).toByteArray();
    SelfTestResult(QStringLiteral("Photos : la BMP est devenue PNG"), photo.startsWith("\x89PNG"));
    SelfTestResult(QStringLiteral("Photos : plus petite"), !photo.isEmpty() && photo.size() < bmp.size());
    SelfTestResult(QStringLiteral("Photos : la photo abimee n'est pas touchee"),
                   photo1.startsWith("BM") && photo1.size() == 5000);
    QImage relue;
    relue.loadFromData(photo, "PNG");
    SelfTestResult(QStringLiteral("Photos : pixels identiques (relu en PNG)"),
                   !relue.isNull() && relue.convertToFormat(QImage::Format_RGB888) == img);
    d.C1.exec(QStringLiteral("DELETE FROM Article WHERE Ref = 'ST_PHOTO'"));
}

void Etape_Reparer_compactage_copie() {
    data::TData1& d = donneesAdmin();
    const QString base = d.C1.databaseName();
    const QString copie = base + QStringLiteral("_REP");
    const db::ConnectionParams serveur = d.C1Params().withDatabase(QStringLiteral("postgres"));
    const int lignes = d.C1.scalar(QStringLiteral("SELECT count(*) FROM Operation_Lig")).toInt();
    data::TData_Creation_Messages::SupprimerBase(serveur, copie);
    // The copy is a company database of its own, filled by the database copy.
    data::TData_Creation_Messages::CreerBase(serveur, copie);
    data::TransfertBase::Transferer(serveur, base, copie, QString());
    const qint64 occupe = espaceMort(serveur.withDatabase(copie));
    FermerMessage(1, 1);
    data::TData_Creation_Messages::setServeur(QStringLiteral("%1:%2").arg(serveur.host).arg(serveur.port));
    data::TData_Creation_Messages::SHRINK_DATABASE(copie, true);
    WaitPumping(500);
    QString texte = LastClosedMessage();
    SelfTestResult(QStringLiteral("Reparer : message ") +
                       QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral(" | ")),
                   texte.contains(QStringLiteral("compact")));
    SelfTestResult(QStringLiteral("Reparer : sauvegarde avant"),
                   texte.contains(QStringLiteral("_avant_reparation_")));
    db::Connection c;
    c.open(serveur.withDatabase(copie));
    SelfTestResult(QStringLiteral("Reparer : donnees intactes"),
                   c.scalar(QStringLiteral("SELECT count(*) FROM Operation_Lig")).toInt() == lignes);
    SelfTestResult(
        QStringLiteral("Reparer : base rendue a tous"),
        c.scalar(QStringLiteral("SELECT datallowconn FROM pg_database WHERE datname = current_database()"))
            .toBool());
    SelfTestResult(
        QStringLiteral("Reparer : espace rendu"),
        c.scalar(QStringLiteral("SELECT pg_total_relation_size('table_chargement')")).toLongLong() < occupe);
    c.close();
    data::TData_Creation_Messages::SupprimerBase(serveur, copie);
    // The safety backup named last in the report.
    const QString bak = texte.section(QStringLiteral("\r\n"), 2, 2).trimmed();
    if (bak.contains(QStringLiteral("_avant_reparation_"))) QFile::remove(bak);
}

void Etape_Archive_sauvegarde_restauration() {
    data::TData1& d = donneesAdmin();
    const QString base = d.C1.databaseName();
    const QString archive = base + QStringLiteral("_Restor_SelfTest");
    const db::ConnectionParams params = d.C1Params();
    const QString stamp =
        d.C1.scalar(QStringLiteral("SELECT to_char(localtimestamp, 'YYYYMMDD_HH24MISS')")).toString();
    const QString fichier = data::SauvegardeVerifiee(params, base, data::TData1::DefaultBackupPath(),
                                                     base + QStringLiteral("_essai_") + stamp);
    SelfTestResult(QStringLiteral("Archive : sauvegarde verifiee ") + QFileInfo(fichier).fileName(),
                   fichier.endsWith(QStringLiteral(".zip")) && QFile::exists(fichier));
    const auto operations = [&](const QString& b) {
        db::Connection c;
        c.open(params.withDatabase(b));
        return c.scalar(QStringLiteral("SELECT count(*) FROM Operation")).toInt();
    };
    data::RestaurerSauvegarde(params, fichier, archive);
    SelfTestResult(QStringLiteral("Archive : restauree, memes operations"),
                   operations(archive) == operations(base));
    data::RestaurerSauvegarde(params, fichier, archive);
    SelfTestResult(QStringLiteral("Archive : restauree une seconde fois"),
                   d.C1.scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = :n"),
                               {{QStringLiteral("n"), archive}})
                           .toInt() == 1);
    bool refusee = false;
    try {
        data::RestaurerSauvegarde(params, fichier, base);
    } catch (const std::exception&) {
        refusee = true;
    }
    SelfTestResult(QStringLiteral("Archive : la base de travail ne peut pas etre remplacee"), refusee);
    data::TData_Creation_Messages::SupprimerBase(params.withDatabase(QStringLiteral("postgres")), archive);
    QFile::remove(fichier);
}

void DatabaseCopyTest(const QString& destination) {
    data::TData1& d = donneesAdmin();
    auto w = std::make_unique<shell::TF_Transfert_BASE_TO_BASE>(nullptr);
    w->show();
    QString bilan;
    try {
        w->Transferer(d.C1.databaseName(), destination, bilan);
    } catch (const std::exception& e) {
        const auto* x = dynamic_cast<const db::DbError*>(&e);
        SelfTestLog(QStringLiteral("  EXCEPTION : ") + (x ? x->message() : QString::fromUtf8(e.what())));
    }
    SelfTestLog(QStringLiteral("TRANSFERT ") + bilan);
    SelfTestResult(QStringLiteral("Transfert reel"), !bilan.isEmpty());
    SelfTestResult(QStringLiteral("Transfert : la liste a suivi jusqu'a la derniere table"),
                   w->CH->currentRow() == w->CH->count() - 1);
}

} // namespace korvel::selftest
