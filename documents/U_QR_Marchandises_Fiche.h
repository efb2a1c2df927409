#pragma once
// The reading window of the goods' QR codes ("Lire QR" of a purchase invoice): photos,
// a pasted picture or a 2D scanner's typing, gathered until the document is complete,
// then put into the invoice.
#include "documents/U_QR_Marchandises.h"
#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvel::documents {

class TF_Operation;

class TFicheLireQR : public QDialog {
    Q_OBJECT
public:
    explicit TFicheLireQR(TF_Operation* AAchat, QWidget* parent = nullptr);
    static TFicheLireQR* Ouvrir(TF_Operation* AAchat);

    QLabel* Label1;
    QPushButton* B_Choisir_Photo;
    QPushButton* B_Coller_Image;
    QLabel* Label2;
    QLineEdit* Saisie;
    QLabel* Etat;

    const TQrParts& Parts() const { return FParts; }
    // The photo files chosen, each read; an unreadable one is named and the others go on.
    void LireFichiers(const QStringList& fichiers);

public slots:
    void B_Choisir_PhotoClick();
    void B_Coller_ImageClick();
    void SaisieEnter();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Traiter(const QStringList& textes);
    void buildUi();

    QPointer<TF_Operation> FAchat;
    TQrParts FParts;
};

// Puts "Lire QR" beside the smart-entry button of a purchase-invoice editor, once.
void AjouterBoutonLireQR(TF_Operation* Form);

// The button's owner on the editor: its click opens the reading window for the editor.
class TBoutonLire : public QObject {
    Q_OBJECT
public:
    explicit TBoutonLire(TF_Operation* AAchat);
public slots:
    void Click();

private:
    QPointer<TF_Operation> FAchat;
};

} // namespace korvel::documents
