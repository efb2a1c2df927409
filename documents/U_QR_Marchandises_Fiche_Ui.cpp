#include "documents/U_QR_Marchandises_Fiche.h"

#include "platform/ui/ScreenKit.h"
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvel::documents {

void TFicheLireQR::buildUi() {
    setObjectName(QStringLiteral("TFicheLireQR"));
    setWindowTitle(QStringLiteral("Lire le code QR des marchandises"));
    setFixedSize(620, 300);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    f.setBold(true);
    setFont(f);
    Label1 = ui::named(
        new QLabel(QStringLiteral("Choisissez la photo de la facture (ou collez-la). Les marchandises "
                                  "entrent directement dans la facture d'achat."),
                   this),
        "Label1");
    Label1->setWordWrap(true);
    Label1->setGeometry(14, 10, 592, 44);
    B_Choisir_Photo =
        ui::named(new QPushButton(QStringLiteral("Choisir la photo..."), this), "B_Choisir_Photo");
    B_Choisir_Photo->setGeometry(14, 62, 290, 70);
    B_Coller_Image =
        ui::named(new QPushButton(QStringLiteral("Coller l'image (Ctrl + V)"), this), "B_Coller_Image");
    B_Coller_Image->setGeometry(316, 62, 290, 70);
    for (QPushButton* b : {B_Choisir_Photo, B_Coller_Image})
        b->setAutoDefault(false);
    Label2 = ui::named(new QLabel(QStringLiteral("Ou scannez avec un lecteur 2D ici :"), this), "Label2");
    Label2->setGeometry(14, 144, 592, 22);
    Saisie = ui::named(new QLineEdit(this), "Saisie");
    Saisie->setGeometry(14, 170, 592, 30);
    // A whole invoice typed by a scanner runs to several thousand characters.
    Saisie->setMaxLength(1 << 20);
    Etat = ui::named(new QLabel(this), "Etat");
    Etat->setWordWrap(true);
    Etat->setStyleSheet(QStringLiteral("color: blue;"));
    Etat->setGeometry(14, 210, 592, 80);
    Etat->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

} // namespace korvel::documents
