// The backup made with the main window's button, opened again as an archive and
// closed: the archive database, its banner and the buttons, then the working one. An
// old archive named on the command line, opened and upgraded without a message.
#include "data/U_Data1.h"
#include "data/U_Data1_Installer.h"
#include "platform/db/DbError.h"
#include "platform/os/Paths.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Executer.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>

namespace korvel::selftest {

namespace {

const QString kDocuments = QStringLiteral(
    "SELECT count(*)::int FROM Operation AS O WHERE O.Valide = 1 OR EXISTS (SELECT 1 FROM Operation_Lig AS L "
    "WHERE L.F_C = O.F_C AND L.Op = O.Op AND L.Num = O.Num)");

bool versionCourante() {
    return SelfTestScalar(QStringLiteral("SELECT string_agg(version, ' ') FROM p_korvel_version()"))
        .toString()
        .contains(QStringLiteral("KORVEL_VERSION %1").arg(data::KORVEL_VERSION));
}

bool boutonsActifs(shell::TF_PRINCIPAL* w, bool actifs) {
    for (const char* n : {"B_Sauvgarger_Base", "B_Restore_base"}) {
        QToolButton* b = w->bouton(QString::fromLatin1(n));
        if (!b || b->isEnabled() != actifs) return false;
    }
    return true;
}

} // namespace

void Etape_Archive_ancienne(TExecuter& x) {
    data::TData1& d = data1();
    // 1.
    FermerMessage(6, 20);
    d.Ouvrir_Archive(x.Fic);
    const auto connecteeArchive = [&d] {
        return d.C1.isOpen() && d.C1.databaseName().contains(QStringLiteral("_Restor_"), Qt::CaseInsensitive);
    };
    WaitUntil(connecteeArchive);
    WaitPumping(1000);
    // 2-3. Upgraded on opening, without any box.
    SelfTestResult(QStringLiteral("Archive ancienne : programme connecte a ") +
                       (d.C1.isOpen() ? d.C1.databaseName() : QString()),
                   connecteeArchive());
    const QString ferme = LastClosedMessage();
    SelfTestResult(QStringLiteral("Archive ancienne : mise a jour sans erreur ni message (") + ferme +
                       QStringLiteral(")"),
                   ferme.isEmpty() && d.C1.isOpen() && versionCourante());
    // 4.
    bool lisibles = false;
    try {
        lisibles =
            d.C1.isOpen() && SelfTestScalar(QStringLiteral("SELECT count(*) FROM Article")).toInt() >= 0;
    } catch (const std::exception& e) {
        SelfTestLog(QStringLiteral("  articles : ") + QString::fromUtf8(e.what()));
    }
    SelfTestResult(QStringLiteral("Archive ancienne : articles lisibles"), lisibles);
    // 5. The archive stays open.
    shell::TF_PRINCIPAL* w = shell::F_PRINCIPAL;
    if (w)
        d.Afficher(QStringLiteral("TF_Article"), data::TAffichMode::amPage, w->PAGE_PR,
                   QStringLiteral("Archive articles"));
    WaitUntil([] {
        QWidget* s = FindOpenForm(QStringLiteral("TF_Article"));
        return s && s->isVisible() && ListsRead(s);
    });
    CaptureControlToFile(MainWindow(), QStringLiteral("archive_ancienne_articles"));
    SelfTestResult(QStringLiteral("Archive ancienne : ecran Articles ouvert"),
                   FindOpenForm(QStringLiteral("TF_Article")) != nullptr);
}

void Etape_Archive_par_les_boutons() {
    data::TData1& d = data1();
    shell::TF_PRINCIPAL* w = shell::F_PRINCIPAL;
    if (!w) throw db::DbError(QStringLiteral("Pas de fenetre principale"));
    const int documents = SelfTestScalar(kDocuments).toInt();

    // The archive is made from a database that looks older; the working one gets
    // its own text back at once, so that only the archive is upgraded on opening.
    const QString versionText =
        SelfTestScalar(QStringLiteral("SELECT pg_get_functiondef('p_korvel_version()'::regprocedure)"))
            .toString();
    d.C1.execSimple(
        QStringLiteral("CREATE OR REPLACE FUNCTION p_korvel_version() RETURNS TABLE (version text) "
                       "LANGUAGE sql AS $$ SELECT 'KORVEL_VERSION 33'::text $$"));
    QString folder = d.ArchiveDefaultDir();
    if (folder.isEmpty()) folder = data::TData1::DefaultBackupPath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    FermerMessage(1, 1);
    try {
        d.Sauvgarger_Base_MSSQL(folder);
    } catch (...) {
        d.C1.execSimple(versionText);
        throw;
    }
    d.C1.execSimple(versionText);
    WaitUntil([] { return LastClosedMessage().startsWith(QStringLiteral("Sauvegarde réussie")); });
    QString closed = LastClosedMessage();
    SelfTestResult(QStringLiteral("Sauvegarder : ") +
                       QString(closed).replace(QStringLiteral("\r\n"), QStringLiteral(" ")),
                   closed.startsWith(QStringLiteral("Sauvegarde réussie")));
    const int nl = closed.indexOf(QStringLiteral("\r\n"));
    const QString path = nl >= 0 ? closed.mid(nl + 2).trimmed() : QString();
    SelfTestResult(QStringLiteral("Sauvegarder : archive zip (nouvelle methode)"),
                   path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive));
    SelfTestResult(QStringLiteral("Sauvegarder : fichier present sur le poste"), QFileInfo(path).isFile());

    const QString working = d.C1.databaseName();
    const QString user = d.currentUser();
    const QString expected = working + QStringLiteral("_Restor_") + user;
    FermerMessage(6, 20);
    d.Ouvrir_Archive(path);
    WaitUntil([&] {
        return d.C1.isOpen() && d.C1.databaseName().compare(expected, Qt::CaseInsensitive) == 0 &&
               w->Panel_ARCHIVE->isVisible();
    });
    SelfTestResult(QStringLiteral("Archive ouverte : programme connecte a ") + d.C1.databaseName(),
                   d.C1.isOpen() && d.C1.databaseName().compare(expected, Qt::CaseInsensitive) == 0);
    SelfTestResult(QStringLiteral("Archive ouverte : bandeau affiche"),
                   w->Panel_ARCHIVE->isVisible() && w->ArchiveCaption().contains(QFileInfo(path).fileName()));
    SelfTestResult(QStringLiteral("Archive ouverte : sauvegarde et restauration desactivees"),
                   boutonsActifs(w, false));
    SelfTestResult(QStringLiteral("Archive ouverte : memes operations"),
                   d.C1.isOpen() && SelfTestScalar(kDocuments).toInt() == documents);
    SelfTestResult(QStringLiteral("Archive ouverte : ancienne version mise a jour a l'ouverture"),
                   d.C1.isOpen() && versionCourante());
    const QStringList copies = QDir(data::TData1::DefaultBackupPath())
                                   .entryList({QStringLiteral("*_Restor_*_avant_v*")}, QDir::Files);
    SelfTestResult(QStringLiteral("Archive ouverte : pas de sauvegarde de l'archive"), copies.isEmpty());

    FermerMessage(6, 20);
    w->B_Fermer_ArchiveClick();
    WaitUntil([&] {
        return d.C1.isOpen() && d.C1.databaseName().compare(working, Qt::CaseInsensitive) == 0 &&
               !w->Panel_ARCHIVE->isVisible() && boutonsActifs(w, true);
    });
    SelfTestResult(QStringLiteral("Fermer archive : retour a ") + working,
                   d.C1.isOpen() && d.C1.databaseName().compare(working, Qt::CaseInsensitive) == 0);
    SelfTestResult(QStringLiteral("Fermer archive : meme utilisateur"), d.currentUser() == user);
    SelfTestResult(QStringLiteral("Fermer archive : bandeau masque, boutons actifs"),
                   !w->Panel_ARCHIVE->isVisible() && boutonsActifs(w, true));
    SelfTestResult(
        QStringLiteral("Fermer archive : base d'archive supprimee"),
        d.C1.isOpen() &&
            SelfTestScalar(QStringLiteral("SELECT count(*)::int FROM pg_database WHERE datname = :n"),
                           {{QStringLiteral("n"), expected}})
                    .toInt() == 0);
    SelfTestResult(QStringLiteral("Fermer archive : memes operations"),
                   d.C1.isOpen() && SelfTestScalar(kDocuments).toInt() == documents);
    if (!path.isEmpty()) QFile::remove(path);
}

} // namespace korvel::selftest
