#include "shell/U_A_propos.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Translate.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::shell {

namespace {

// The program's mark, drawn so that the box needs no picture file.
QPixmap logo() {
    QPixmap pm(96, 96);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x07, 0x14, 0x69));
    p.drawRoundedRect(QRectF(4, 4, 88, 88), 18, 18);
    p.setBrush(QColor(0xB3, 0xD6, 0xF0));
    p.drawRoundedRect(QRectF(4, 70, 88, 8), 3, 3);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(40);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(4, 10, 88, 58), Qt::AlignCenter, QStringLiteral("ZK"));
    return pm;
}

} // namespace

QString NomApplicationDepuis(const QString& executableFileName) {
    QString name = QFileInfo(executableFileName).fileName();
    // Only a real four-character extension goes (".exe"); the Linux program has none.
    if (name.size() > 4 && name.at(name.size() - 4) == QLatin1Char('.')) name.chop(4);
    return name.replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
}

TF_A_propos::TF_A_propos(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_A_propos"));
    setWindowTitle(QStringLiteral("A Propos"));
    setMinimumWidth(420);

    Logo = new QLabel(this);
    Logo->setObjectName(QStringLiteral("Logo"));
    Logo->setPixmap(logo());
    Logo->setAlignment(Qt::AlignCenter);
    Nom_Application = new QLabel(this);
    Nom_Application->setObjectName(QStringLiteral("Nom_Application"));
    Nom_Application->setAlignment(Qt::AlignCenter);
    QFont big = Nom_Application->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    Nom_Application->setFont(big);
    Version_Application = new QLabel(this);
    Version_Application->setObjectName(QStringLiteral("Version_Application"));
    Version_Application->setAlignment(Qt::AlignCenter);
    Description = new QLabel(QStringLiteral("Gestion commerciale et de production"), this);
    Description->setObjectName(QStringLiteral("Description"));
    Description->setAlignment(Qt::AlignCenter);
    auto* ok = ui::button(this, QStringLiteral("B_Fermer"), QStringLiteral("Fermer"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 20, 24, 16);
    lay->setSpacing(8);
    lay->addWidget(Logo);
    lay->addWidget(Nom_Application);
    lay->addWidget(Version_Application);
    lay->addWidget(Description);
    lay->addSpacing(8);
    lay->addWidget(ok, 0, Qt::AlignCenter);
}

void TF_A_propos::showEvent(QShowEvent* e) {
    FormShow();
    QDialog::showEvent(e);
}

void TF_A_propos::FormShow() {
    const QString exe =
        executableFileName.isEmpty() ? QApplication::applicationFilePath() : executableFileName;
    const QString version = productVersion.isEmpty() ? QApplication::applicationVersion() : productVersion;
    Nom_Application->setText(NomApplicationDepuis(exe));
    Version_Application->setText(
        ui::Texte(QStringLiteral("TF_A_propos"), QStringLiteral("Version"), QStringLiteral("Version : ")) +
        version);
}

} // namespace korvel::shell
