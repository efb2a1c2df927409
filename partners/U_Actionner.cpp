#include "partners/U_Actionner.h"
#include "data/U_Data1.h"
#include "partners/U_Actionner_Calcul.h"
#include "partners/U_Client_Actinner.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Splash.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

namespace korvel::partners {

TF_Actionner::TF_Actionner(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Actionner"));
    setWindowTitle(QStringLiteral("Actionnaires"));
    resize(1100, 620);
    db::Connection* c1 = data::Data1 ? &data::Data1->C1 : nullptr;
    Etat = new db::Dataset(this, c1);
    Etat->setObjectName(QStringLiteral("Etat"));
    Etat->setSQL(TActionner_Calcul::SqlTousMouvements());
    Actinner_Table = new db::Dataset(this, c1);
    Actinner_Table->setObjectName(QStringLiteral("Actinner_Table"));
    Actinner_Table->setSQL(TActionner_Calcul::SqlTable());
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    buildHaut();
    buildOnglets();
    buildBas();
    connect(Filtrer, &QPushButton::clicked, this, &TF_Actionner::FiltrerClick);
    connect(Calcul, &QPushButton::clicked, this, &TF_Actionner::CalculClick);
    connect(B_Client_Actionnaire, &QPushButton::clicked, this, &TF_Actionner::B_Client_ActionnaireClick);
    connect(Excel, &QPushButton::clicked, this, &TF_Actionner::ExcelClick);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::accept);
}

void TF_Actionner::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous() || m_shown) return;
    m_shown = true;
    FormShow();
}

void TF_Actionner::FormShow() {
    const QDate d =
        data::Data1 && data::Data1->C1.isOpen() ? data::Data1->GetDateServer_MSSQL() : QDate::currentDate();
    D1->setDate(QDate(d.year(), 1, 1));
    D2->setDate(d);
    D_Fin->setDate(d);
    ouvrir();
}

void TF_Actionner::ouvrir() {
    if (!Etat->connection() || !Etat->connection()->isOpen()) return;
    for (db::Dataset* d : {Etat, Actinner_Table})
        d->OpenAsync();
}

void TF_Actionner::FiltrerClick() {
    if (!data::Data1) return;
    Benefice->setText(TActionner_Calcul::Benefice(data::Data1->C1, D1->date(), D2->date()).toString(2));
}

void TF_Actionner::CalculClick() {
    if (!data::Data1) return;
    const QDate fin = D_Fin->date();
    const db::ConnectionParams params = data::Data1->C1Params();
    G_Etat->setDataset(nullptr);
    G_Table->setDataset(nullptr);
    struct Rattacher {
        TF_Actionner* f;
        ~Rattacher() {
            f->G_Etat->setDataset(f->Etat);
            f->G_Table->setDataset(f->Actinner_Table);
        }
    } rattacher{this};
    // The computation runs on a connection of its own while the loading window shows.
    ui::RunWithSplash(
        [params, fin] {
            db::Connection c;
            c.open(params);
            TActionner_Calcul::Calculer(c, fin);
        },
        QStringLiteral("Chargement.."), [this] { ouvrir(); });
}

void TF_Actionner::B_Client_ActionnaireClick() {
    TF_Client_Actinner f(this);
    ui::FinishForm(&f);
    f.exec();
    ouvrir();
}

void TF_Actionner::ExcelClick() {
    if (!Actinner_Table->Active()) return;
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_T_EXEL"), this));
    if (!w || !QMetaObject::invokeMethod(w.get(), "sam_ExportGridToXLSX",
                                         Q_ARG(QString, QStringLiteral("Intérêt_vente")),
                                         Q_ARG(korvel::ui::Grid*, G_Table)))
        ui::ShowMessage(QStringLiteral("L'export Excel n'est pas disponible."), this);
}

} // namespace korvel::partners
