// Small utilities of the data module: timing, the inverted date text and the
// program's own version.
#include "data/U_Data1.h"
#include "data/U_MainWindowLink.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QWidget>

namespace korvel::data {

void TData1::Time_Debut() {
    Start = QDateTime::currentDateTime();
}

void TData1::Time_Fin() {
    Stop = QDateTime::currentDateTime();
    Elapsed = int(Start.msecsTo(Stop));
    if (IMainWindowLink* l = mainWindowLink())
        if (QWidget* w = l->mainWidget())
            if (auto* e = w->findChild<QLineEdit*>(QStringLiteral("E_Test_time")))
                e->setText(QString::number(Elapsed));
}

QString TData1::DateToStr_Inv(const QDate& Date1) {
    return QString::asprintf("%.2d/%.2d/%d", Date1.year(), Date1.month(), Date1.day());
}

QString TData1::ReadVerInfo(const QString& fn, QString& Desc, int lv, const QString& ky) {
    Desc.clear();
    const QString self = QCoreApplication::applicationFilePath();
    const bool own =
        fn.trimmed().isEmpty() || QFileInfo(fn).canonicalFilePath() == QFileInfo(self).canonicalFilePath();
    if (!own) return {};
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) return {};
    const QString key = ky.isEmpty() ? QStringLiteral("MAJ") : ky;
    if (key == QLatin1String("MAJ"))
        Desc = Date_Mise_a_jour().toString(QStringLiteral("dd/MM/yyyy"));
    else if (key == QLatin1String("ProductVersion"))
        Desc = version;
    if (lv > 0) version = version.split(QLatin1Char('.')).mid(0, lv).join(QLatin1Char('.'));
    return version;
}

} // namespace korvel::data
