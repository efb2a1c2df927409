#pragma once
// Change notifications: the database stamps each table it writes in EV and sends
// "korvel_ev" at commit. TDATA_EV reads which stamps moved, gathers bursts for
// 250 ms, and calls RefreshFor on every open screen that implements IRefreshable,
// one table at a time in sorted order.
#include "platform/db/Notifier.h"
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace korvel::db {
class Dataset;
}

namespace korvel::data {

class IRefreshable {
public:
    virtual ~IRefreshable() = default;
    virtual void RefreshFor(const QString& ATable) = 0;
};

// The screens open at this moment (main window, tabs, windows); the shell fills it.
class IOpenScreens {
public:
    virtual ~IOpenScreens() = default;
    virtual QList<QObject*> openScreens() const = 0;
};

// A plain registry: screens add themselves when shown and leave when closed or destroyed.
class TScreenList : public IOpenScreens {
public:
    void add(QObject* screen);
    void remove(QObject* screen);
    QList<QObject*> openScreens() const override;

private:
    QList<QPointer<QObject>> m_screens;
};

class TDATA_EV : public QObject {
    Q_OBJECT
public:
    static constexpr int DelaiMs = 250;
    static inline const QString Canal = QStringLiteral("korvel_ev");

    // Reads EV on `conn` and listens there; DataModuleCreate runs at once.
    TDATA_EV(db::Connection& conn, IOpenScreens& screens, QObject* parent = nullptr);
    ~TDATA_EV() override;

    // Re-reads every stamp, so that a screen's own write does not come back to it.
    Q_INVOKABLE void LoadStamps();
    // Refreshes a query of the calling screen unless it or one of its details is being edited.
    static void RefreshDataSet(db::Dataset* AQuery);
    static bool IsBeingEdited(const db::Dataset* ADataSet);
    // Stops listening (before the process ends).
    void Deactivate();

    // Table name -> last stamp seen (the server's text, to the microsecond).
    QHash<QString, QString> FStamps;
    QStringList pendingTables() const { return FPending.values(); }

public slots:
    void EV_AlerterAlert();

signals:
    // An alert could not read EV (the connection may be lost).
    void alertFailed(const QString& message, bool connectionLost);

private:
    void DataModuleCreate();
    void alertQueued();
    void NotifyTimerTimer();

    db::Connection& m_conn;
    IOpenScreens& m_screens;
    db::Notifier* EV_Alerter = nullptr;
    QMap<QString, QString> FPending; // lower case -> name: sorted, duplicates ignored
    QTimer* FNotifyTimer = nullptr;
    bool FInAlert = false;
    bool FAlertPending = false;
    bool FInNotify = false;
    bool m_alertQueued = false;
};

} // namespace korvel::data
