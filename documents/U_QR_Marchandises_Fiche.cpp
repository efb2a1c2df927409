#include "documents/U_QR_Marchandises_Fiche.h"

#include "data/U_Data1.h"
#include "documents/DocumentSession.h"
#include "documents/U_Operation.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Translate.h"
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

namespace korvel::documents {

namespace {

// The window's own messages, in the interface language.
QString texteLireQR(const char* cle, const char* francais) {
    return ui::Texte(QStringLiteral("TFicheLireQR"), QLatin1String(cle), QString::fromUtf8(francais));
}

} // namespace

int QrApplyToPurchase(TF_Operation* Form, const TQrParts& Parts) {
    if (!Form || !Form->session() || !data::Data1)
        throw EQrRefus(texteLireQR("Achat_Ferme", "La facture d'achat n'est plus ouverte."));
    if (Form->Operation->Active() && !Form->Operation->IsEmpty() &&
        Form->Operation->FieldByName(QStringLiteral("Valide"))->AsInteger() != 0)
        throw EQrRefus(texteLireQR("Achat_Valide", "La facture est validée : cliquez sur Modifier d'abord."));
    if (Form->Nom1->currentText().trimmed().isEmpty())
        throw EQrRefus(texteLireQR("Sans_Fournisseur", "Choisissez d'abord le fournisseur."));
    // Everything is checked before the invoice is touched.
    const TQrDocument doc = QrLireDocument(QrUnpackPayload(QrJoinParts(Parts)));
    TDocumentSession* s = Form->session();
    if (Form->Operation_Lig->isEditing()) s->PosterLigne(TSourceLigne::Collage);
    const int n = QrAppliquerAchat(data::Data1->C1, s->F_C(), s->Op(), s->Num(), doc, s->ModeLots());
    Form->Refresh1Click();
    return n;
}

TFicheLireQR::TFicheLireQR(TF_Operation* AAchat, QWidget* parent) : QDialog(parent), FAchat(AAchat) {
    buildUi();
    connect(B_Choisir_Photo, &QPushButton::clicked, this, &TFicheLireQR::B_Choisir_PhotoClick);
    connect(B_Coller_Image, &QPushButton::clicked, this, &TFicheLireQR::B_Coller_ImageClick);
    connect(Saisie, &QLineEdit::returnPressed, this, &TFicheLireQR::SaisieEnter);
    // The window sees Ctrl+V first, in the scanner's box too, when a picture is copied.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    installEventFilter(this);
}

TFicheLireQR* TFicheLireQR::Ouvrir(TF_Operation* AAchat) {
    return new TFicheLireQR(AAchat, AAchat ? AAchat->window() : nullptr);
}

bool TFicheLireQR::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->matches(QKeySequence::Paste) && QApplication::clipboard()->mimeData() &&
            QApplication::clipboard()->mimeData()->hasImage()) {
            B_Coller_ImageClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFicheLireQR::B_Choisir_PhotoClick() {
    const QStringList fichiers = QFileDialog::getOpenFileNames(
        this, windowTitle(), QString(), QStringLiteral("Photos (*.jpg *.jpeg *.png *.bmp *.heic *.webp)"));
    if (!fichiers.isEmpty()) LireFichiers(fichiers);
}

void TFicheLireQR::LireFichiers(const QStringList& fichiers) {
    QStringList textes, illisibles;
    for (const QString& f : fichiers)
        if (!QrDecodeFile(f, textes)) illisibles << QFileInfo(f).fileName();
    if (!illisibles.isEmpty() && textes.isEmpty()) {
        Etat->setText(texteLireQR("Illisible", "Image illisible :") + QLatin1Char(' ') +
                      illisibles.join(QStringLiteral(", ")));
        return;
    }
    Traiter(textes);
    if (!illisibles.isEmpty() && isVisible() && result() != QDialog::Accepted)
        Etat->setText(Etat->text() + QLatin1Char('\n') + texteLireQR("Illisible", "Image illisible :") +
                      QLatin1Char(' ') + illisibles.join(QStringLiteral(", ")));
}

void TFicheLireQR::B_Coller_ImageClick() {
    const QMimeData* m = QApplication::clipboard()->mimeData();
    const QImage img = m && m->hasImage() ? qvariant_cast<QImage>(m->imageData()) : QImage();
    if (img.isNull()) {
        Etat->setText(texteLireQR("Aucune_Image", "Aucune image copiée."));
        return;
    }
    Traiter(QrDecodeImage(img));
}

void TFicheLireQR::SaisieEnter() {
    const QString t = Saisie->text();
    Saisie->clear();
    if (!t.contains(kQrPrefixe)) {
        Etat->setText(
            texteLireQR("Pas_Marchandises",
                        "Ce code n'est pas un code de marchandises (vérifiez le clavier du lecteur)."));
        return;
    }
    Traiter({t});
}

void TFicheLireQR::Traiter(const QStringList& textes) {
    if (textes.isEmpty()) {
        Etat->setText(texteLireQR("Aucun_Code",
                                  "Aucun code ZOLI KORVEL trouvé : reprenez la photo bien à plat et nette."));
        return;
    }
    bool complet = false;
    for (const QString& t : textes)
        complet = QrCollectParts(FParts, t);
    if (!complet) {
        Etat->setText(texteLireQR("Codes_Lus", "%1 code(s) sur %2 lus : ajoutez la photo des autres.")
                          .arg(QrPartsPresent(FParts))
                          .arg(FParts.value(QStringLiteral("total"))));
        return;
    }
    try {
        const int n = QrApplyToPurchase(FAchat, FParts);
        ui::ShowMessage(
            texteLireQR("Saisis", "%1 article(s) saisis. Vérifiez la facture avant de la valider.").arg(n),
            this);
        accept();
    } catch (const EQrRefus& e) {
        Etat->setText(e.message());
    } catch (const db::DbError& e) {
        Etat->setText(e.message());
    }
}

TBoutonLire::TBoutonLire(TF_Operation* AAchat) : QObject(AAchat), FAchat(AAchat) {
    setObjectName(QStringLiteral("TBoutonLire"));
}

void TBoutonLire::Click() {
    if (!FAchat) return;
    TFicheLireQR f(FAchat, FAchat->window());
    ui::execFinished(f);
}

void AjouterBoutonLireQR(TF_Operation* Form) {
    if (!Form || Form->findChild<QObject*>(QStringLiteral("B_Lire_QR"))) return;
    if (Form->opMode() != omFF) return;
    QPushButton* voisin = Form->B_SAISIE_AUTO;
    auto* lien = new TBoutonLire(Form);
    // The editor was translated before it showed: the button takes its text in the language.
    auto* b = ui::named(new QPushButton(ui::Texte(ui::FormTranslationSection(Form),
                                                  QStringLiteral("B_Lire_QR"), QStringLiteral("Lire QR")),
                                        voisin->parentWidget()),
                        "B_Lire_QR");
    b->setAutoDefault(false);
    b->setFont(voisin->font());
    b->setFixedHeight(voisin->sizeHint().height());
    b->setFixedWidth(qRound(130 * b->logicalDpiX() / 96.0));
    if (auto* h = qobject_cast<QBoxLayout*>(voisin->parentWidget()->layout()))
        h->insertWidget(h->indexOf(voisin) + 1, b);
    b->show();
    QObject::connect(b, &QPushButton::clicked, lien, &TBoutonLire::Click);
}

} // namespace korvel::documents
