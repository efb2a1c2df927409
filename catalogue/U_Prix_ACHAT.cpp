#include "catalogue/U_Prix_ACHAT.h"
#include "platform/db/Dataset.h"
#include "platform/report/DisplayFormat.h"
#include "platform/ui/FinishForm.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace korvel::catalogue {

TF_Prix_ACHAT::TF_Prix_ACHAT(QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("F_Prix_ACHAT"));
    setModal(false);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(6, 3, 6, 3);
    h->setSizeConstraint(QLayout::SetFixedSize);
    cxDBLabel1 = new QLabel(this);
    cxDBLabel1->setObjectName(QStringLiteral("cxDBLabel1"));
    QTE = new QLabel(this);
    QTE->setObjectName(QStringLiteral("QTE"));
    for (QLabel* l : {cxDBLabel1, QTE}) {
        l->setAlignment(Qt::AlignCenter);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->installEventFilter(this);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        h->addWidget(l);
    }
}

db::Dataset* TF_Prix_ACHAT::D() const {
    return qobject_cast<db::Dataset*>(m_d.data());
}

void TF_Prix_ACHAT::setD(db::Dataset* ds) {
    if (m_d) m_d->disconnect(this);
    m_d = ds;
    if (ds) {
        connect(ds, &db::Dataset::currentChanged, this, &TF_Prix_ACHAT::Afficher);
        connect(ds, &db::Dataset::rowChanged, this, &TF_Prix_ACHAT::Afficher);
        connect(ds, &db::Dataset::dataChanged, this, &TF_Prix_ACHAT::Afficher);
    }
    Afficher();
}

void TF_Prix_ACHAT::setDObjet(QObject* o) {
    setD(qobject_cast<db::Dataset*>(o));
}

void TF_Prix_ACHAT::setChampQte(const QString& field) {
    m_qte = field;
    Afficher();
}

void TF_Prix_ACHAT::Afficher() {
    db::Dataset* d = D();
    auto texte = [d](const QString& champ) {
        if (!d || !d->Active() || d->IsEmpty()) return QString();
        db::Field* f = d->FindField(champ);
        if (!f || f->IsNull()) return QString();
        return report::formatFloat(QStringLiteral("#,##0.00"), f->AsMoney().toDouble());
    };
    cxDBLabel1->setText(texte(QStringLiteral("Prix_Achat")));
    QTE->setText(texte(m_qte));
}

void TF_Prix_ACHAT::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Afficher();
}

bool TF_Prix_ACHAT::eventFilter(QObject* o, QEvent* e) {
    // Either label is a title bar.
    if (o == cxDBLabel1 || o == QTE) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton) {
                m_glisse = true;
                m_prise = me->globalPosition().toPoint() - frameGeometry().topLeft();
                return true;
            }
        } else if (e->type() == QEvent::MouseMove && m_glisse) {
            move(static_cast<QMouseEvent*>(e)->globalPosition().toPoint() - m_prise);
            return true;
        } else if (e->type() == QEvent::MouseButtonRelease) {
            m_glisse = false;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TF_Prix_ACHAT::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() & Qt::ControlModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

TF_Prix_ACHAT* F_Prix_ACHAT() {
    static QPointer<TF_Prix_ACHAT> f;
    if (!f) {
        f = new TF_Prix_ACHAT(QApplication::activeWindow());
        ui::FinishForm(f);
    }
    return f;
}

} // namespace korvel::catalogue
