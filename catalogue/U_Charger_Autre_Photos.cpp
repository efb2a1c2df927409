#include "catalogue/U_Charger_Autre_Photos.h"
#include "catalogue/U_Capture_Image.h"
#include "catalogue/U_Photo_Box.h"
#include "platform/ui/ScreenKit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace korvel::catalogue {

TF_Charger_Autre_Photos::TF_Charger_Autre_Photos(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Charger_Autre_Photos"));
    setWindowTitle(QStringLiteral("Autre Photos"));
    resize(560, 560);
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    QPushButton** boutons[4] = {&B_Capture, &cxButton1, &cxButton2, &cxButton3};
    const char* noms[4] = {"B_Capture", "cxButton1", "cxButton2", "cxButton3"};
    for (int i = 0; i < 4; ++i) {
        Photos[i] = new TPhoto_Box(QStringLiteral("Photo_%1").arg(i + 1), this);
        *boutons[i] = new QPushButton(QStringLiteral("Capture"), this);
        (*boutons[i])->setObjectName(QString::fromLatin1(noms[i]));
        (*boutons[i])->setAutoDefault(false);
        connect(*boutons[i], &QPushButton::clicked, this, [this, i] { Capturer(i); });
        g->addWidget(Photos[i], (i / 2) * 2, i % 2);
        g->addWidget(*boutons[i], (i / 2) * 2 + 1, i % 2);
    }
    g->setRowStretch(0, 1);
    g->setRowStretch(2, 1);
    lay->addLayout(g, 1);
    Sauvegarder = new QPushButton(QStringLiteral("Sauvegarder"), this);
    Sauvegarder->setObjectName(QStringLiteral("Sauvegarder"));
    Annuler = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler->setObjectName(QStringLiteral("Annuler"));
    Sauvegarder->setAutoDefault(false);
    Annuler->setAutoDefault(false);
    lay->addLayout(ui::buttonRow({Sauvegarder, Annuler}));
    connect(Sauvegarder, &QPushButton::clicked, this, &QDialog::accept);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Charger_Autre_Photos::Capturer(int i) {
    // The article editor goes out of the way too.
    QList<QWidget*> cacher{this};
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        cacher << w->window();
    const QImage b = TF_Capture_Image::Capturer(cacher);
    if (!b.isNull()) Photos[i]->setImage(b, "JPEG");
}

} // namespace korvel::catalogue
