#pragma once
// "Stat Bénéfice" (TF_Stat_Benifice): the profit, the expenses and what remains per
// day over all time with their monthly and yearly totals, the receipts and payments
// per date with their totals per month, year and direction, and a chart of each. The
// grids show the totals first: a day opens on its document instants, a month of the
// receipts and payments on its dates (double click, or "+"; "-" closes it), read when
// asked.
#include "accounting/U_Stat_Base.h"
#include "platform/ui/ScreenTypes.h"

#include <QDate>

namespace korvel::accounting {

class TArbre_Stat;
class TGraphe;

class TF_Stat_Benifice : public TF_Stat_Base {
    Q_OBJECT
public:
    explicit TF_Stat_Benifice(QWidget* parent = nullptr);

    QTabWidget* PAGE;
    ui::Grid* PV1;
    ui::Grid* PV2;
    TGraphe* Graph_Benefice;
    TGraphe* Graph_Frais;
    QPushButton* Fermer;
    // What PV1 shows: the rows of Niveaux with the instants of the opened days.
    db::Dataset* Q;
    db::Dataset* Niveaux;
    db::Dataset* Instants;
    // What PV2 shows: the rows of Frais_Niveaux with the dates of the opened months.
    db::Dataset* Frais;
    db::Dataset* Frais_Niveaux;
    db::Dataset* Frais_Dates;

    // Opens or closes the node of the row `recNo` of the grid's dataset (a day of PV1, a
    // month of PV2; a detail row: its node).
    void ouvrir(ui::Grid* grille, int recNo, bool ouvrir);
    bool jourOuvert(const QDate& jour) const;

public slots:
    void FormShow() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildPanels();
    void lu();
    void lireSansAttente(db::Dataset* d, const db::QueryPart& q);
    void dessiner();
    void dessinerFrais();
    static QString texte(const char* cle, const char* fr);
    TArbre_Stat* arbre(const ui::Grid* grille) const;
    TArbre_Stat* m_jours;
    TArbre_Stat* m_mois;
    bool m_niveauxDemandes = false;
    bool m_fraisDemandes = false;
};

} // namespace korvel::accounting
