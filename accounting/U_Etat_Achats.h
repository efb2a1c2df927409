#pragma once
// "État achats" (TF_Etat_Achats): the lines accepted into stock of the validated
// supplier invoices of a period (purchases) or of the client invoices whose road
// invoice is dated in it (consumption), with their totals, printed and exported.
#include "accounting/U_Etat_Achats_Requetes.h"
#include "accounting/U_Stat_Base.h"
#include "platform/ui/ScreenTypes.h"

namespace korvel::report {
class Report;
}

namespace korvel::accounting {

class TDateBox;

class TF_Etat_Achats : public TF_Stat_Base {
    Q_OBJECT
public:
    explicit TF_Etat_Achats(QWidget* parent = nullptr);

    // Opens the statement modally in that mode.
    static void Ouvrir(TModeEtat AMode);
    // The mode the next screen shows in.
    static void setModeEnAttente(TModeEtat AMode);
    void AppliquerMode(TModeEtat AMode);
    TModeEtat Mode = TModeEtat::meAchats;
    // The text of that key in the language file beside the program, else the default.
    static QString ReadEtatAchatsText(const QString& section, const QString& key, const QString& defaut);
    // The built-in print over the statement's rows (owned by the caller).
    report::Report* Construire_Rapport(QObject* owner) const;

    QComboBox* C_Mode;
    QLabel* Label1;
    TDateBox* D1;
    TDateBox* D2;
    QPushButton* Valider;
    QPushButton* Imprimer;
    QPushButton* B_Export_XLS;
    QPushButton* Fermer;
    ui::Grid* G_Etat_Achats;
    db::Dataset* Etat_Achats;

public slots:
    void FormShow() override;
    void ValiderClick();
    void ImprimerClick();
    void B_Export_XLSClick();

    // The period of the rows shown (the print's), invalid before the first OK.
    QDate periodeD1() const { return m_d1; }
    QDate periodeD2() const { return m_d2; }

private:
    void buildEntete();
    void buildGrille();
    void imprimerLu();
    QString m_memo1;
    QDate m_d1, m_d2;
    bool m_impression = false;
};

} // namespace korvel::accounting
