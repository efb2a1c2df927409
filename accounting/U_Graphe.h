#pragma once
// A column chart of a statement: one bar set per value field over the rows of a
// dataset, each row a category, with its legend; drawn again each time it is given
// the rows.
#include <QStringList>
#include <QWidget>
#include <functional>

namespace korvel::db {
class Dataset;
}

namespace korvel::accounting {

class TGraphe : public QWidget {
    Q_OBJECT
public:
    TGraphe(QWidget* parent, const QString& name);
    // The categories read from `categorie` (joined by " " when several fields), the
    // bars from `valeurs`; at most `maxBarres` rows, the largest of the first value.
    void dessiner(db::Dataset& ds, const QStringList& categorie, const QStringList& valeurs,
                  const QStringList& titres, int maxBarres = 0,
                  const std::function<bool(db::Dataset&)>& garder = {});
    // What is drawn: the category texts and, per set, its values.
    QStringList categories() const { return m_categories; }
    QList<QList<double>> valeurs() const { return m_valeurs; }
    QStringList titres() const { return m_titres; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QStringList m_categories, m_titres;
    QList<QList<double>> m_valeurs;
};

} // namespace korvel::accounting
