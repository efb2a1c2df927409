#include "shell/U_CREE_DATABASE.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korvel::shell {

std::function<QString(QWidget*, const QString&)>& TF_CREE_DATABASE::choisirDossier() {
    static std::function<QString(QWidget*, const QString&)> f = [](QWidget* parent, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("Choisire Votre Repertoire 1"),
                                                 start);
    };
    return f;
}

TF_CREE_DATABASE::TF_CREE_DATABASE(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_CREE_DATABASE"));
    buildUi();
    connect(B1, &QPushButton::clicked, this, &TF_CREE_DATABASE::B1Click);
    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TF_CREE_DATABASE::FormCreate() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{B1, L_DIR_DATABASE, DIR_DATABASE, CREE_NOUVELL_DATABASE})
        w->hide();
    DATABASE->setFocus();
}

void TF_CREE_DATABASE::AfficherAvance() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{B1, L_DIR_DATABASE, DIR_DATABASE, CREE_NOUVELL_DATABASE})
        w->show();
    adjustSize();
}

void TF_CREE_DATABASE::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Y && (e->modifiers() & Qt::ControlModifier)) {
        AfficherAvance();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TF_CREE_DATABASE::B1Click() {
    const QString chosen = choisirDossier()(this, DIR_DATABASE->text());
    if (chosen.isEmpty()) return;
    DIR_DATABASE->setText(chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/'));
}

} // namespace korvel::shell
