#pragma once
// A statistics grid's totals shown as a tree read level by level: `vue`, a dataset in
// memory, holds the rows of the totals; a row of the level `ouvrable` (or one of its
// detail rows, level 0) opens on its detail rows, read into `detail` when asked and put
// before its row, as the totals follow what they sum; it closes again.
#include <QObject>
#include <QSet>
#include <QStringList>
#include <functional>

namespace korvel::db {
class Dataset;
} // namespace korvel::db

namespace korvel::accounting {

class TArbre_Stat : public QObject {
    Q_OBJECT
public:
    // What names the row's node ("" for a row that opens nothing); how a node's rows are read.
    using Cle = std::function<QString(const db::Dataset& vue, int ligne)>;
    using Lecture = std::function<void(db::Dataset* detail, const QString& cle)>;
    TArbre_Stat(QObject* parent, db::Dataset* vue, db::Dataset* detail, int ouvrable, Cle cle, Lecture lire);

    // The rows of `niveaux` (every field), nothing opened.
    void remplir(db::Dataset& niveaux);
    // Opens or closes the node of the row `recNo` of `vue`.
    void basculer(int recNo, bool ouvrir);
    bool ouvert(const QString& cle) const { return m_ouverts.contains(cle); }
    QString cleDe(int recNo) const;
    // A computation ended: the node read goes in, the next one asked for is read.
    void lu();
    // The read failed: the node stays closed, the next one is read.
    void echec();

private:
    int ligne(const QString& cle) const;
    void lireSuivant();
    void inserer();
    void fermer(const QString& cle);
    db::Dataset* m_vue;
    db::Dataset* m_detail;
    int m_ouvrable;
    Cle m_cle;
    Lecture m_lire;
    QString m_enLecture;
    QStringList m_aLire;
    QSet<QString> m_ouverts;
};

} // namespace korvel::accounting
