#include "shell/U_Transfert_BASE_TO_BASE.h"
#include "data/U_Data1.h"
#include "data/U_Transfert_Base.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Splash.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <algorithm>

namespace korvel::shell {

TF_Transfert_BASE_TO_BASE::TF_Transfert_BASE_TO_BASE(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Transfert_BASE_TO_BASE"));
    buildUi();
    connect(B_Transfert, &QPushButton::clicked, this, &TF_Transfert_BASE_TO_BASE::B_TransfertClick);
    FormCreate();
}

TF_Transfert_BASE_TO_BASE::~TF_Transfert_BASE_TO_BASE() = default;

void TF_Transfert_BASE_TO_BASE::FormCreate() {
    for (const QString& t : data::TransfertBase::TablesCopiees()) {
        auto* item = new QListWidgetItem(t, CH);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    if (!data::Data1 || !data::Data1->C1.isOpen()) {
        remplirListe({});
        return;
    }
    // The program's databases of the server, read away from the window.
    const db::ConnectionParams p = data::Data1->C1Params().withDatabase(QStringLiteral("postgres"));
    QPointer<TF_Transfert_BASE_TO_BASE> self(this);
    QThread* t = QThread::create([self, p] {
        QStringList bases;
        try {
            db::Connection m;
            m.open(p);
            const db::Result r = m.exec(QStringLiteral(
                "SELECT CAST(datname AS text) FROM pg_database WHERE NOT datistemplate AND datallowconn AND "
                "datname <> 'postgres' AND has_database_privilege(datname, 'CONNECT') AND datname NOT ILIKE "
                "'%\\_ANCIEN' AND datname NOT ILIKE '%\\_PASSAGE' AND datname NOT ILIKE '%Restor%' ORDER BY "
                "1"));
            for (int i = 0; i < r.rowCount(); ++i) {
                const QString name = r.value(i, 0).toString();
                try {
                    db::Connection c;
                    c.open(p.withDatabase(name));
                    if (!data::TransfertBase::GetDatabaseVersion(c).isEmpty()) bases << name;
                } catch (const std::exception&) {
                }
            }
        } catch (const std::exception&) {
            bases.clear();
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, bases] {
                if (self) self->remplirListe(bases);
            },
            Qt::QueuedConnection);
    });
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}

void TF_Transfert_BASE_TO_BASE::remplirListe(const QStringList& bases) {
    DB_SRC->addItems(bases);
    DB_DEST->addItems(bases);
    DB_SRC->setCurrentText(data::Data1 ? data::Data1->C1.databaseName() : QString());
    DB_DEST->setCurrentIndex(-1);
    DB_DEST->setEditText(QString());
    m_listeChargee = true;
    emit listeArrivee();
}

void TF_Transfert_BASE_TO_BASE::MarkTableCopied(int index) {
    if (index < 0 || index >= CH->count()) return;
    CH->item(index)->setCheckState(Qt::Checked);
    CH->setCurrentRow(index);
    PP->setValue(std::min(PP->maximum(), index + 1));
}

void TF_Transfert_BASE_TO_BASE::Transferer(const QString& ASource, const QString& ADest, QString& ABilan) {
    const QString ouverte = data::Data1 ? data::Data1->C1.databaseName() : QString();
    // Refused before any connection.
    if (const QString refus = data::TransfertBase::RefusAvantConnexion(ASource, ADest, ouverte);
        !refus.isEmpty())
        throw db::DbError(refus);
    if (!data::Data1) throw db::DbError(QStringLiteral("Pas de connexion à la base"));
    for (int i = 0; i < CH->count(); ++i)
        CH->item(i)->setCheckState(Qt::Unchecked);
    PP->setRange(0, CH->count());
    PP->setValue(0);
    const db::ConnectionParams server = data::Data1->C1Params().withDatabase(QStringLiteral("postgres"));
    const int listees = CH->count();
    QPointer<TF_Transfert_BASE_TO_BASE> self(this);
    auto onTable = [self, listees](int i, const QString&) {
        if (i >= listees) return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, i] {
                if (self) self->MarkTableCopied(i);
            },
            Qt::QueuedConnection);
    };
    try {
        ui::RunWithSplash(
            [&] { ABilan = data::TransfertBase::Transferer(server, ASource, ADest, ouverte, onTable); },
            QStringLiteral("Transfert de ") + ASource.trimmed() + QStringLiteral(" vers ") + ADest.trimmed());
    } catch (...) {
        QCoreApplication::sendPostedEvents();
        for (int i = 0; i < CH->count(); ++i)
            CH->item(i)->setCheckState(Qt::Unchecked);
        PP->setValue(0);
        throw;
    }
    // The ticks queued by the worker, all shown before the summary.
    QCoreApplication::sendPostedEvents();
    MarkTableCopied(listees - 1);
}

void TF_Transfert_BASE_TO_BASE::B_TransfertClick() {
    const QString S = DB_SRC->currentText().trimmed(), D = DB_DEST->currentText().trimmed();
    DB_SRC->setEditText(S);
    DB_DEST->setEditText(D);
    if (!ui::Confirm(
            QStringLiteral("Tout le contenu de ") + D + QStringLiteral(" sera remplacé par celui de ") + S +
                QStringLiteral(".\nFermez le programme sur les autres postes. Confirmez le transfert ?"),
            QStringLiteral("Confirmation"), this))
        return;
    QString bilan;
    try {
        Transferer(S, D, bilan);
    } catch (const std::exception& e) {
        const auto* d = dynamic_cast<const db::DbError*>(&e);
        ui::ShowMessage(QStringLiteral("Transfert annulé, ") + D + QStringLiteral(" n'a pas changé.\n") +
                            (d ? d->message() : QString::fromUtf8(e.what())),
                        this);
        return;
    }
    PP->setValue(0);
    ui::ShowMessage(QStringLiteral("Transfert terminé : ") + bilan, this);
}

} // namespace korvel::shell
