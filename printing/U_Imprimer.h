#pragma once
// The print options dialog: the printable layouts of a document, the order of its
// lines, direct printing and paper size, the print style, and for invoices the invoice
// date, number and payment mode. Callers create it, set its choices, finish it
// (ui::FinishForm), show it modally, read the result and free it.
#include "platform/ui/ScreenTypes.h"
#include "printing/U_Imprimer_Numero.h"
#include "printing/U_RadioGroup.h"
#include <QDialog>

namespace korvel::db {
class DbError;
}

namespace korvel::printing {

class TF_Imprimer : public QDialog {
    Q_OBJECT
public:
    explicit TF_Imprimer(QWidget* parent = nullptr);

    TRadioGroup* ss;
    QGroupBox* PP;
    QDateEdit* Date_Facture;
    QLineEdit* Num_Facture;
    QComboBox* mode_reglement1;
    QGroupBox* PP_Imprimer_Prix_Achat;
    QCheckBox* Imprimer_Prix_Achat;
    QComboBox* LOK_Order;
    QCheckBox* Imprimer_Direct;
    QComboBox* Format_Direct;
    QComboBox* Style_Impression;
    QPushButton* Valider;
    QPushButton* Fermer;

    // The document selected in the print module; its lines and their query text.
    TDocumentImprime Document;
    db::Dataset* Lignes = nullptr;
    QString Q;
    // The connection of the numbers and stored styles (default: Data1's C1).
    db::Connection* Connexion = nullptr;

    // Reads the document key from the print module's header dataset.
    static TDocumentImprime DocumentDe(db::Dataset* operation);
    static const QStringList& ChoixDefaut();
    static const QStringList& ModesReglement();
    // (label, ORDER BY clause) of LOK_Order.
    static const QList<QPair<QString, QString>>& Ordres();

    Q_INVOKABLE void Ajouter_Facture_Speciale();
    void Ajouter_Facture_Speciale(bool modeLots);
    bool ReadInvoiceNumber(int& AYear, int& ANumber) const;
    QString Cle_Document() const;
    void Afficher_Style_Document();
    // The date shown in Date_Facture, invalid when none is set.
    QDate dateFacture() const;
    void setDateFacture(const QDate& d);
    // Whether the dialog prints an invoice (proforma, client or supplier invoice).
    bool estFacture() const { return m_facture; }
    // The invoice fields are still being read.
    bool champsEnLecture() const;
    // The proposed number is being read, or the typed one checked.
    bool numeroEnLecture() const;

public slots:
    void FormShow();
    void LOK_OrderChange();
    void Style_ImpressionChange(int index);
    void ssChange();
    void ssClick(int index);
    void Date_FactureValidate();
    // True when the number is accepted at once; false when it was refused (the message
    // was shown) or its check on the server is under way (see numeroEnLecture()).
    bool Num_FactureValidate();
    void Imprimer_DirectChange();
    void Format_DirectChange();
    void ValiderClick();
    void FermerClick();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildChoix();
    void buildFacture();
    void buildOptions();
    void buildButtons();
    db::Connection* connexion() const;
    void appliquerOrdre();
    void lignesLues();
    void lignesRefusees(const db::DbError& e);
    void lireChamps();
    void champsLus();
    void champsRefuses(const db::DbError& e);
    void montrerChamps(const TChampsFacture& f);
    bool lecturesEnCours() const;
    db::Dataset* lecture(db::Dataset*& d, const char* nom, const QString& sql, void (TF_Imprimer::*lu)());
    void numeroPropose();
    void numeroVerifie();
    void numeroRefuse(const db::DbError& e);
    void refuserNumero(const QString& refus);
    db::Dataset* m_champs = nullptr;  // the invoice fields, read when shown
    db::Dataset* m_propose = nullptr; // the year's next number, read when a date is confirmed
    db::Dataset* m_verif = nullptr;   // whether the typed number is free
    QString m_numAvantProposition;    // the number shown when the proposal was asked
    QString m_numVerifie;             // the number m_verif checks
    bool m_validerApresVerif = false; // OK pressed while the number was checked
    bool m_shown = false;
    bool m_validerApresLecture = false; // OK pressed while the lines were still being read
    bool m_facture = false;
    bool m_checking = false;
    QString m_numValide; // the last number accepted
};

} // namespace korvel::printing
