#pragma once
// What the two floating photo windows share: they follow the current row of the
// dataset a screen binds to them (D, with a field Ref), read the photos of that
// article, stay on top, close on Escape, grow when a picture is double-clicked,
// and reload on a change notice only when the photos themselves changed.
#include "data/U_DATA_EV.h"
#include "platform/db/Dataset.h"
#include <QDialog>
#include <QPointer>

namespace korvel::catalogue {

class TPhoto_Box;

class TPhoto_Fenetre : public QDialog, public data::IRefreshable {
    Q_OBJECT
    // The sale screens of the lower layers bind it by this name.
    Q_PROPERTY(QObject* D READ dObjet WRITE setDObjet)
public:
    // The caller's dataset; the window shows the article of its current row.
    void setD(db::Dataset* ds);
    db::Dataset* D() const { return m_d; }
    QObject* dObjet() const;
    void setDObjet(QObject* o);

    db::Dataset* Photo; // the photos of the current article
    QString FOldStamp;

    // The stamp of the current article as the server holds it now; "\x01EMPTY"
    // without a row, empty while Photo is closed.
    QString Stamp_Actuel();
    // The stamp of the rows Photo holds.
    QString Stamp_Photo() const;

    void RefreshFor(const QString& ATable) override;

public slots:
    // Height + a quarter, then width + a quarter of the new height, the right edge in place.
    void Agrandir();

signals:
    void photoChanged();

protected:
    TPhoto_Fenetre(QWidget* parent, const QString& sql, const QStringList& photoFields);
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Opens Photo for the current row of D and shows its pictures.
    void ouvrir();
    virtual void afficher() = 0;
    virtual QRect Position() const = 0;
    QString stampDe(const QVariantList& values) const;

private:
    QPointer<db::Dataset> m_d;
    QStringList m_champs;
    QString m_ref;
};

} // namespace korvel::catalogue
