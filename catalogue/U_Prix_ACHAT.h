#pragma once
// The tiny floating window with the purchase price and the stock of the current
// row of another screen's dataset. It has no frame: pressing on a label drags it;
// any key pressed with Ctrl closes it.
#include <QDialog>
#include <QPointer>

class QLabel;

namespace korvel::db {
class Dataset;
}

namespace korvel::catalogue {

class TF_Prix_ACHAT : public QDialog {
    Q_OBJECT
    // The sale screens of the lower layers bind it by these names.
    Q_PROPERTY(QObject* D READ dObjet WRITE setDObjet)
    Q_PROPERTY(QString Champ_QTE READ champQte WRITE setChampQte)
public:
    explicit TF_Prix_ACHAT(QWidget* parent = nullptr);

    // The caller's dataset, with fields Prix_Achat and the quantity field.
    void setD(db::Dataset* ds);
    db::Dataset* D() const;
    // "Qte" for article rows, "Qte_Stock" for document lines.
    void setChampQte(const QString& field);
    QString champQte() const { return m_qte; }
    QObject* dObjet() const { return m_d.data(); }
    void setDObjet(QObject* o);

    QLabel* cxDBLabel1; // Prix_Achat
    QLabel* QTE;        // the quantity

public slots:
    void Afficher();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QPointer<QObject> m_d;
    QString m_qte = QStringLiteral("Qte");
    QPoint m_prise;
    bool m_glisse = false;
};

// The window made once after the login (or on first use).
TF_Prix_ACHAT* F_Prix_ACHAT();

} // namespace korvel::catalogue
