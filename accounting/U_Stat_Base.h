#pragma once
// The statistics screens' queries read on a connection of the screen's own, opened
// away from it, and run without blocking; "Calcule" says that every query of the
// last computation holds its rows. A failure is shown once and ends the computation.
// TF_Stat_Base is the frame of those opened as windows.
#include "accounting/U_Etat_Base.h"
#include "platform/db/QueryPart.h"
#include "platform/ui/FinishForm.h"

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <memory>

template <typename T> class QFutureWatcher;
class QHBoxLayout;
class QPushButton;

namespace korvel::db {
class Connection;
class Dataset;
} // namespace korvel::db
namespace korvel::ui {
class Grid;
class GridServerModel;
} // namespace korvel::ui

namespace korvel::accounting {

class TLecture_Stat : public QObject {
    Q_OBJECT
public:
    explicit TLecture_Stat(QWidget* ecran);
    ~TLecture_Stat() override;

    // A query of the screen, read on its own connection.
    db::Dataset* requete(const QString& nom);
    // Opens the connection (once); the queries asked for meanwhile run once it is open.
    void demarrer();
    // Runs the queries with their texts and values, all at once; "Calcule" comes once
    // these and any still running have their rows.
    void lancer(const QList<QPair<db::Dataset*, db::QueryPart>>& requetes);
    // A listing too long to be read whole before it shows: `grille` reads the rows of
    // `lignes` a page at a time on this connection, in the order of `cles` (";" list of
    // its fields, unique together), its footer from `sommes` (the same rows and fields,
    // the same values). "Calcule" comes once its first page and its footer are there.
    void lancerGrille(ui::Grid* grille, const db::QueryPart& lignes, const QString& sommes,
                      const QString& cles);
    // Every query asked for has its rows (a grid's: its first page and footer) and none is running.
    bool calcule() const { return m_calcule && !enCours(); }
    // The loading window's text while a computation runs; empty: none.
    void setTexteChargement(const QString& t) { m_texteChargement = t; }
    // The screen's grids let go of the queries, which then close with the connection;
    // the screen's destructor calls it before its children go.
    static void liberer(QWidget* ecran, TLecture_Stat*& lecture);
    // The reading connection's session settings, set once it is open.
    static void preparer(db::Connection& c);
    // The same, the groupings of a month's or a year's sums read by parallel workers.
    static void preparerParallele(db::Connection& c);
    // Before the connection opens: its statements group whole periods' sums.
    void setParallele(bool p) { m_parallele = p; }

signals:
    void Calcule();

private:
    struct Grille {
        QPointer<ui::Grid> grille;
        db::QueryPart lignes;
        QString sommes, cles;
    };
    void termine(bool succes);
    bool enCours() const { return !m_attendues.isEmpty() || !m_modeles.isEmpty(); }
    void afficherGrille(const Grille& g);
    void suivreModele(ui::GridServerModel* m);
    void commencer();
    QWidget* m_ecran;
    std::unique_ptr<db::Connection> m_connexion;
    QFutureWatcher<QString>* m_ouverture = nullptr;
    QList<db::Dataset*> m_requetes;
    QList<QPair<db::Dataset*, db::QueryPart>> m_enAttente;
    QList<Grille> m_grillesEnAttente;
    QSet<ui::GridServerModel*> m_modeles;
    QString m_texteChargement;
    bool m_parallele = false;
    bool m_splash = false;
    bool m_demarre = false;
    bool m_ouverte = false;
    QSet<db::Dataset*> m_attendues;
    bool m_calcule = false;
};

class TF_Stat_Base : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Stat_Base(QWidget* parent = nullptr);
    ~TF_Stat_Base() override;

    bool calcule() const { return m_lecture->calcule(); }

public slots:
    // The first show: the window's dates and its first computation.
    virtual void FormShow() {}

signals:
    void Calcule();

protected:
    db::Dataset* requete(const QString& nom) { return m_lecture->requete(nom); }
    void lancer(const QList<QPair<db::Dataset*, db::QueryPart>>& r) { m_lecture->lancer(r); }
    void lancerGrille(ui::Grid* g, const db::QueryPart& lignes, const QString& sommes, const QString& cles) {
        m_lecture->lancerGrille(g, lignes, sommes, cles);
    }
    void setTexteChargement(const QString& t) { m_lecture->setTexteChargement(t); }
    void setParallele(bool p) { m_lecture->setParallele(p); }
    void showEvent(QShowEvent* e) override;

private:
    TLecture_Stat* m_lecture;
    bool m_montre = false;
};

// The period row of a statistics window: the labels L_D1 and L_D2 with their boxes
// D1 and D2, and OK (Valider), then room for the buttons `apres` puts at the end.
class TDateBox;
QHBoxLayout* lignePeriode(QWidget* p, TDateBox*& D1, TDateBox*& D2, QPushButton*& Valider,
                          const QString& du = QStringLiteral("Date du "),
                          const QString& au = QStringLiteral("Date Au "));

// The last purchases of the article (TF_Derniere_Entree), modally; nothing without a reference.
void Afficher_Derniere_Entree(QWidget* parent, const QString& ref);

// The whole day of `d`: [d at midnight, the next day at midnight).
db::Params periodeJour(const QDate& d);
// [d1 at midnight, the day after d2 at midnight).
db::Params periode(const QDate& d1, const QDate& d2);

// `colonnes` of `triee`, a statement whose select list begins with its sort keys and
// which sorts on them, in the order `ordre` (the same keys, named s.Key): the sort
// reads a tie's next key out of the stored row past every column before it, so the
// keys lead; they are not sent (the server keeps the inner order, no second sort).
QString selonCles(const QString& colonnes, const QString& triee, const QString& ordre);

} // namespace korvel::accounting
