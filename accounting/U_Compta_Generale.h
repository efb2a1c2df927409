#pragma once
// The general accounting of the company for a period: the fourteen statements of the
// chooser C_Etat, computed on the server or read from the small tables the accounting
// needs from the user (chart, category accounts, miscellaneous entries, G50 amounts,
// closing date), shown in one grid, printed from a report built in code, exported to
// Excel. The closing date is changed only by a user who holds the accounting right,
// after a confirmation.
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QWidget>

namespace korvel::accounting {

class TDateBox;

// The error list of the last report prepared for a PDF file, empty when none.
extern QString ComptaReportErrors;

class TF_Compta_Generale : public QWidget, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Compta_Generale(QWidget* parent = nullptr);
    ~TF_Compta_Generale() override;

    QLabel* FTitre;
    QComboBox* C_Etat;
    TDateBox* D1;
    TDateBox* D2;
    QPushButton* Valider;
    QPushButton* Fermer;
    QPushButton* Imprimer;
    QPushButton* B_Export_XLS;
    QWidget* Panel2; // the bottom panel, hidden
    QWidget* Panel3; // the top panel
    ui::Grid* G1;
    db::Dataset* Q;

    // The codes of the listed statements, in list order.
    QString ComptaStatementCodes() const { return m_codes; }
    QChar CodeCourant() const;
    // The computation of the last "OK" has arrived.
    bool calcule() const { return m_calcule && !m_enCours; }
    void attendre();

    // The dashboard shows the two buttons with their pictures only.
    void Icones_Seules();
    void setEmbedded(bool on) { m_embedded = on; }
    // Writes the current statement as a PDF file without any window; its page count, or 0.
    int ExporterPDF(const QString& Fic);

public slots:
    void FormShow();
    void ValiderClick();
    void ImprimerClick();
    void B_Export_XLSClick();
    void FermerClick();
    void C_EtatChange();

signals:
    void Calcule();

protected:
    void showEvent(class QShowEvent* e) override;
    void closeEvent(class QCloseEvent* e) override;
    void keyPressEvent(class QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildHaut();
    void buildGrille();
    void BuildStatementColumns();
    void preparerLigne(db::Dataset& ds);
    void avantEcritureCloture(db::Dataset& ds);
    void avantEditionCloture(db::Dataset& ds);
    bool droitComptabilite() const;
    QString m_codes;
    QChar m_codeOuvert;
    bool m_embedded = false;
    bool m_shown = false;
    bool m_enCours = false;
    bool m_calcule = false;
};

} // namespace korvel::accounting
