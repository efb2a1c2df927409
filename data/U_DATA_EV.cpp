#include "data/U_DATA_EV.h"
#include "platform/db/Dataset.h"
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDataEv, "korvel.data_ev")

namespace korvel::data {

namespace {

const QString kLireEV = QStringLiteral("SELECT tb::text AS TB, date_ev::text AS Date_EV FROM EV");

// A notice that arrives while the connection runs a transaction waits that long.
constexpr int kReessaiMs = 50;

} // namespace

void TScreenList::add(QObject* screen) {
    if (!screen) return;
    for (const auto& p : m_screens)
        if (p == screen) return;
    m_screens.append(QPointer<QObject>(screen));
}

void TScreenList::remove(QObject* screen) {
    m_screens.removeIf([screen](const QPointer<QObject>& p) { return p.isNull() || p == screen; });
}

QList<QObject*> TScreenList::openScreens() const {
    QList<QObject*> r;
    for (const auto& p : m_screens)
        if (p) r << p.data();
    return r;
}

TDATA_EV::TDATA_EV(db::Connection& conn, IOpenScreens& screens, QObject* parent)
    : QObject(parent), m_conn(conn), m_screens(screens) {
    setObjectName(QStringLiteral("DATA_EV"));
    DataModuleCreate();
}

TDATA_EV::~TDATA_EV() = default;

void TDATA_EV::DataModuleCreate() {
    FNotifyTimer = new QTimer(this);
    FNotifyTimer->setObjectName(QStringLiteral("FNotifyTimer"));
    FNotifyTimer->setSingleShot(true);
    FNotifyTimer->setInterval(DelaiMs);
    connect(FNotifyTimer, &QTimer::timeout, this, &TDATA_EV::NotifyTimerTimer);
    LoadStamps();
    EV_Alerter = new db::Notifier(this);
    EV_Alerter->setObjectName(QStringLiteral("EV_Alerter"));
    EV_Alerter->attach(&m_conn);
    // The notice may arrive inside another caller's statement: handle it from the event loop.
    connect(EV_Alerter, &db::Notifier::notified, this, [this](const QString& channel, const QString&) {
        if (channel == Canal) alertQueued();
    });
    EV_Alerter->listen(Canal);
}

void TDATA_EV::Deactivate() {
    if (!EV_Alerter) return;
    disconnect(EV_Alerter, nullptr, this, nullptr);
    try {
        if (m_conn.isOpen()) m_conn.unlisten(Canal);
    } catch (const std::exception& e) {
        qCWarning(lcDataEv) << "UNLISTEN:" << e.what();
    }
}

void TDATA_EV::LoadStamps() {
    const db::Result r = m_conn.exec(kLireEV);
    for (int i = 0; i < r.rowCount(); ++i)
        FStamps.insert(r.value(i, 0).toString().trimmed(), r.value(i, 1).toString());
}

void TDATA_EV::alertQueued() {
    if (m_alertQueued) return;
    m_alertQueued = true;
    QTimer::singleShot(0, this, [this]() {
        m_alertQueued = false;
        if (m_conn.inTransaction()) {
            // Reading EV inside someone's transaction would see its state; wait for the end.
            QTimer::singleShot(kReessaiMs, this, [this]() { alertQueued(); });
            return;
        }
        try {
            EV_AlerterAlert();
        } catch (const db::DbError& e) {
            qCWarning(lcDataEv) << "Lecture de EV:" << e.message();
            emit alertFailed(e.message(), e.isConnectionLost());
        } catch (const std::exception& e) {
            qCWarning(lcDataEv) << "Lecture de EV:" << e.what();
            emit alertFailed(QString::fromLocal8Bit(e.what()), false);
        }
    });
}

void TDATA_EV::EV_AlerterAlert() {
    if (FInAlert) {
        FAlertPending = true;
        return;
    }
    FInAlert = true;
    struct Fin {
        bool& f;
        ~Fin() { f = false; }
    } fin{FInAlert};
    do {
        FAlertPending = false;
        const db::Result r = m_conn.exec(kLireEV);
        QStringList changed;
        for (int i = 0; i < r.rowCount(); ++i) {
            const QString tb = r.value(i, 0).toString().trimmed();
            const QString stamp = r.value(i, 1).toString();
            auto it = FStamps.find(tb);
            if (it == FStamps.end() || it.value() != stamp) {
                FStamps.insert(tb, stamp);
                changed << tb;
            }
        }
        for (const QString& t : changed)
            if (!FPending.contains(t.toLower())) FPending.insert(t.toLower(), t);
        if (!FPending.isEmpty()) {
            FNotifyTimer->stop();
            FNotifyTimer->start();
        }
    } while (FAlertPending);
}

void TDATA_EV::NotifyTimerTimer() {
    FNotifyTimer->stop();
    if (FInNotify) return;
    FInNotify = true;
    const QStringList names = FPending.values();
    FPending.clear();
    for (const QString& name : names) {
        const QList<QObject*> snapshot = m_screens.openScreens();
        QList<QPointer<QObject>> guarded;
        for (QObject* o : snapshot)
            guarded << QPointer<QObject>(o);
        for (const QPointer<QObject>& p : guarded) {
            // Closed while an earlier screen refreshed: skip it.
            if (!p || !m_screens.openScreens().contains(p.data())) continue;
            auto* r = dynamic_cast<IRefreshable*>(p.data());
            if (!r) continue;
            try {
                r->RefreshFor(name);
            } catch (const db::DbError& e) {
                qCWarning(lcDataEv) << p->objectName() << "RefreshFor" << name << ":" << e.message();
            } catch (const std::exception& e) {
                qCWarning(lcDataEv) << p->objectName() << "RefreshFor" << name << ":" << e.what();
            } catch (...) {
                qCWarning(lcDataEv) << p->objectName() << "RefreshFor" << name << ": erreur inconnue";
            }
        }
    }
    FInNotify = false;
    if (!FPending.isEmpty()) FNotifyTimer->start();
}

void TDATA_EV::RefreshDataSet(db::Dataset* AQuery) {
    if (!AQuery || !AQuery->Active() || IsBeingEdited(AQuery)) return;
    AQuery->DisableControls();
    struct Fin {
        db::Dataset* q;
        ~Fin() { q->EnableControls(); }
    } fin{AQuery};
    AQuery->Refresh();
}

bool TDATA_EV::IsBeingEdited(const db::Dataset* ADataSet) {
    if (!ADataSet) return false;
    if (ADataSet->isEditing()) return true;
    for (const db::Dataset* d : ADataSet->details())
        if (d && d->Active() && IsBeingEdited(d)) return true;
    return false;
}

} // namespace korvel::data
