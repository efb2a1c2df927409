#include "catalogue/U_Photo_Fenetre.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShowEvent>

namespace korvel::catalogue {

TPhoto_Fenetre::TPhoto_Fenetre(QWidget* parent, const QString& sql, const QStringList& photoFields)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), m_champs(photoFields) {
    Photo = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    Photo->setObjectName(QStringLiteral("Photo"));
    Photo->setSQL(sql);
    // The pictures come without holding the screen the window stands beside.
    connect(Photo, &db::Dataset::opened, this, [this] {
        FOldStamp = Stamp_Photo();
        afficher();
        emit photoChanged();
    });
    setModal(false);
}

QObject* TPhoto_Fenetre::dObjet() const {
    return m_d;
}

void TPhoto_Fenetre::setDObjet(QObject* o) {
    setD(qobject_cast<db::Dataset*>(o));
}

void TPhoto_Fenetre::setD(db::Dataset* ds) {
    if (m_d) m_d->disconnect(this);
    m_d = ds;
    if (ds) {
        connect(ds, &db::Dataset::currentChanged, this, [this] {
            if (isVisible()) ouvrir();
        });
        connect(ds, &db::Dataset::dataChanged, this, [this] {
            if (isVisible()) ouvrir();
        });
    }
    if (isVisible()) ouvrir();
}

void TPhoto_Fenetre::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    setGeometry(Position());
    ouvrir();
}

void TPhoto_Fenetre::closeEvent(QCloseEvent* e) {
    const bool actif = isActiveWindow();
    Photo->CancelOpen();
    Photo->Close();
    m_ref.clear();
    FOldStamp.clear();
    QDialog::closeEvent(e);
    // Closed while it had the keys, it gives them back to the screen beside it.
    if (actif && parentWidget()) parentWidget()->window()->activateWindow();
}

void TPhoto_Fenetre::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TPhoto_Fenetre::ouvrir() {
    QString ref;
    if (m_d && m_d->Active() && !m_d->IsEmpty())
        if (db::Field* f = m_d->FindField(QStringLiteral("Ref"))) ref = f->AsString();
    if (!Photo->connection() || !Photo->connection()->isOpen()) return;
    if ((Photo->Active() || Photo->isExecuting()) && ref == m_ref) return;
    m_ref = ref;
    Photo->Close();
    Photo->ParamByName(QStringLiteral("Ref")).setValue(ref);
    Photo->OpenAsync();
}

QString TPhoto_Fenetre::stampDe(const QVariantList& values) const {
    // Ref, Nombre_Photo, then the size of each picture (-1 when null).
    QStringList p{values.value(0).toString(), QString::number(values.value(1).toInt())};
    for (int i = 2; i < values.size(); ++i)
        p << QString::number(values[i].isNull() ? -1 : values[i].toByteArray().size());
    return p.join(QLatin1Char('|'));
}

QString TPhoto_Fenetre::Stamp_Photo() const {
    if (!Photo->Active()) return {};
    if (Photo->IsEmpty()) return QChar(1) + QStringLiteral("EMPTY");
    QVariantList v{Photo->FieldByName(QStringLiteral("Ref"))->Value(),
                   Photo->FieldByName(QStringLiteral("Nombre_Photo"))->Value()};
    for (const QString& c : m_champs)
        v << Photo->FieldByName(c)->Value();
    return stampDe(v);
}

QString TPhoto_Fenetre::Stamp_Actuel() {
    if (!Photo->Active()) return {};
    const db::Result r = Photo->connection()->exec(Photo->SQL(), {{QStringLiteral("Ref"), m_ref}});
    if (r.rowCount() == 0) return QChar(1) + QStringLiteral("EMPTY");
    QVariantList v{r.value(0, QStringLiteral("Ref")), r.value(0, QStringLiteral("Nombre_Photo"))};
    for (const QString& c : m_champs)
        v << r.value(0, c);
    return stampDe(v);
}

void TPhoto_Fenetre::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Article"), Qt::CaseInsensitive) != 0) return;
    if (!Photo->Active() || Photo->IsEmpty()) return;
    if (Stamp_Actuel() == FOldStamp) return;
    Photo->Refresh();
    FOldStamp = Stamp_Photo();
    afficher();
    emit photoChanged();
}

void TPhoto_Fenetre::Agrandir() {
    QRect g = geometry();
    const int right = g.right();
    g.setHeight(g.height() + g.height() / 4);
    const int dw = g.height() / 4;
    g.setWidth(g.width() + dw);
    g.moveRight(right);
    setGeometry(g);
}

} // namespace korvel::catalogue
