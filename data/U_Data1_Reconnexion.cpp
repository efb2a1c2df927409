// What the program does when the working connection breaks: the reconnect
// window, the end of the program when the connection keeps breaking or the
// server stays away, and the recovery log of what was being typed.
#include "data/U_Data1.h"
#include "data/U_MainWindowLink.h"
#include "data/U_Serveur_Deconnecte.h"
#include "platform/core/Abort.h"
#include "platform/os/Paths.h"
#include "platform/os/Settings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QWidget>

namespace korvel::data {

namespace {

QString journalFolder() {
    return QDir(os::dataRoot()).filePath(QStringLiteral("ZOLI_DOC/Recuperation"));
}

const QString kAnnonceKey = QStringLiteral("Recuperation/Journal_A_Annoncer");

void writeRow(QTextStream& out, const db::Dataset* d, const QString& owner) {
    out << "[" << owner << " / " << d->objectName() << "] "
        << (d->State() == db::DataSetState::Insert ? "nouvelle ligne" : "ligne modifiee") << "\n";
    for (int i = 0; i < d->FieldCount(); ++i) {
        const db::Field* f = d->Fields(i);
        out << "  " << f->FieldName() << " = " << f->Value().toString() << "\n";
    }
}

} // namespace

bool TData1::WaitForServerDialog() {
    return TF_Serveur_Deconnecte::WaitForServer(mainWindowLink() ? mainWindowLink()->mainWidget() : nullptr,
                                                C1.params(), ReconnectTimeoutSecs);
}

bool TData1::C1Recover(const db::DbError&) {
    // Before any connection sequence the error goes its usual way.
    if (!CON1) return false;
    // A second loss while the window waits: that operation stops silently.
    if (F_Serveur_Deconnecte) Abort();
    const QDateTime now = QDateTime::currentDateTime();
    if (FRecoveredAt.isValid() && FRecoveredAt.secsTo(now) < 10)
        ++FRecoverInRow;
    else
        FRecoverInRow = 0;
    if (FRecoverInRow > 2) {
        Ecrire_Journal_Recuperation();
        Killer_PID();
        return false;
    }
    if (WaitForServerDialog()) {
        FRecoveredAt = QDateTime::currentDateTime();
        return true;
    }
    Ecrire_Journal_Recuperation();
    Killer_PID();
    return false;
}

QString TData1::Ecrire_Journal_Recuperation() {
    // Every dataset of every window and of the data module that holds a row being typed.
    QList<QPair<QString, const db::Dataset*>> editing;
    QList<QObject*> owners;
    for (QWidget* w : QApplication::topLevelWidgets())
        owners << w;
    if (Data1) owners << Data1;
    for (QObject* o : owners)
        for (const db::Dataset* d : o->findChildren<db::Dataset*>())
            if (d->isEditing()) editing.append({o->objectName(), d});
    if (editing.isEmpty()) return {};
    if (!QDir().mkpath(journalFolder())) return {};
    const QString path =
        QDir(journalFolder())
            .filePath(QStringLiteral("recuperation_%1.txt")
                          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"))));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text)) return {};
    {
        QTextStream out(&f);
        out << "Connexion au serveur perdue le "
            << QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
            << " : lignes non enregistrees.\n\n";
        for (const auto& [owner, d] : editing)
            writeRow(out, d, owner);
    }
    if (!f.commit()) return {};
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    os::settings()->setValue(kAnnonceKey, path);
    return path;
}

QString TData1::Annonce_Journal_Recuperation() {
    auto s = os::settings();
    const QString path = s->value(kAnnonceKey).toString();
    if (path.isEmpty()) return {};
    s->remove(kAnnonceKey);
    if (!QFile::exists(path)) return {};
    return QStringLiteral("La connexion au serveur a été perdue lors de la dernière session.\r\n"
                          "Les lignes non enregistrées sont dans :\r\n") +
           QDir::toNativeSeparators(path);
}

} // namespace korvel::data
