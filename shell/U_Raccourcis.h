#pragma once
// The keyboard-shortcut help: a read-only list of the program's keys, grouped by
// screen, with a search box that is always shown. Escape closes it.
#include <QDialog>

class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTreeView;

namespace korvel::shell {

// A column heading of the list, named so that translation reaches it.
class ColonneRaccourci : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
public:
    ColonneRaccourci(const QString& name, int column, QStandardItemModel* model, QObject* parent);
    QString caption() const;
    void setCaption(const QString& c);

private:
    int m_column;
    QStandardItemModel* m_model;
};

class TF_Raccourcis : public QDialog {
    Q_OBJECT
public:
    explicit TF_Raccourcis(QWidget* parent = nullptr);

    QTreeView* Grid;
    QLineEdit* Recherche;

    int Lignes_Sans_Arabe() const;
    // Shown groups and their shown rows (after the search), for the self-test.
    QStringList groupes() const;
    int lignesAffichees() const;
    QStringList lignesDuGroupe(const QString& groupe) const; // "key|action"

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void fitColumns();
    void remplirModele();
    QStandardItemModel* m_model;
    QSortFilterProxyModel* m_proxy;
};

} // namespace korvel::shell
