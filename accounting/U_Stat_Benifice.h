#pragma once
// "Stat Bénéfice" (TF_Stat_Benifice): the profit, the expenses and what remains per
// day over all time with their monthly and yearly totals, the receipts and payments
// per day, and a chart of each. A day opens on its document instants (double click,
// or "+"; "-" closes it), read when asked.
#include "accounting/U_Stat_Base.h"
#include "platform/ui/ScreenTypes.h"

#include <QDate>
#include <QSet>

namespace korvel::accounting {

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
    db::Dataset* Frais;

    // Opens or closes the day of Q's row `recNo` (an instant's row: its day).
    void ouvrirJour(int recNo, bool ouvrir);
    bool jourOuvert(const QDate& jour) const { return m_ouverts.contains(jour); }

public slots:
    void FormShow() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildPanels();
    void lu();
    void remplir();
    void inserer();
    void fermerJour(const QDate& jour);
    void lireSuivant();
    void dessiner();
    void dessinerFrais();
    void lireSansAttente(db::Dataset* d, const db::QueryPart& q);
    static QString texte(const char* cle, const char* fr);
    int ligneDuJour(const QDate& jour) const;
    bool m_niveauxDemandes = false;
    bool m_fraisDemandes = false;
    QDate m_enLecture;
    QList<QDate> m_aLire;
    QSet<QDate> m_ouverts;
};

} // namespace korvel::accounting
