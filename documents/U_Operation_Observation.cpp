#include "documents/U_Operation_Observation.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel::documents {

TF_Operation_Observation::TF_Operation_Observation(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Operation_Observation"));
    setWindowTitle(QStringLiteral(" Observation"));
    auto* lay = new QVBoxLayout(this);
    M = new QPlainTextEdit(this);
    M->setObjectName(QStringLiteral("M"));
    M->installEventFilter(this);
    lay->addWidget(M);
    auto* b = new QHBoxLayout;
    Valider = new QPushButton(QStringLiteral("Valider"), this);
    Valider->setObjectName(QStringLiteral("Valider"));
    Annuler = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler->setObjectName(QStringLiteral("Annuler"));
    b->addStretch();
    b->addWidget(Valider);
    b->addWidget(Annuler);
    lay->addLayout(b);
    connect(Valider, &QPushButton::clicked, this, &QDialog::accept);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 220);
}

QString TF_Operation_Observation::observation() const {
    return M->toPlainText();
}

void TF_Operation_Observation::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    QTimer::singleShot(0, Valider, [this] { Valider->setFocus(); });
}

bool TF_Operation_Observation::eventFilter(QObject* o, QEvent* e) {
    // The memo starts the reason afresh when the user comes to it.
    if (o == M && e->type() == QEvent::FocusIn) M->setPlainText(QStringLiteral("."));
    return QDialog::eventFilter(o, e);
}

} // namespace korvel::documents
