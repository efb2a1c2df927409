#pragma once
// The client of the phone gateway (a service on the database server's host, port 5555)
// and the sender of the outbox's SMS rows. A background job holds the TCP connection
// and a database connection of its own: it greets the gateway ("Is Connnected"),
// follows the phone-state lines, and while the phone is connected takes the queued
// rows one at a time: one message line written, its answer awaited (at most
// `delaiReponseMs`), the row marked sent or failed. A drop is followed by a reconnect
// after a pause that doubles; a row written but not answered is failed, never written
// again. Everything the window shows reaches it on the UI thread.
#include "data/U_Sms.h"
#include "platform/db/Connection.h"
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>

namespace korvel::ui {
class BackgroundJob;
}

namespace korvel::data {

class SmsTravail;

class TPasserelle_SMS : public QObject, public ISmsSender {
    Q_OBJECT
public:
    // `ui` writes the batches and reads their results on the UI thread (Data1's C1).
    TPasserelle_SMS(db::ConnectionParams params, db::Connection* ui, QString host, quint16 port = 5555,
                    QObject* parent = nullptr);
    ~TPasserelle_SMS() override;

    int delaiConnexionMs = 10000;
    int delaiReponseMs = 30000;
    int reprisePremiereMs = 1000;
    int repriseMaxMs = 30000;
    int scrutationMs = 500;      // how often the queue is looked at when nothing woke it
    int attenteLotMaxMs = 60000; // how long a caller waits for a phone that is not connected

    void start();
    void stop();
    bool telephoneConnecte() const { return m_telephone; }
    bool connecte() const { return m_connecte; }
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }

    // A line for the gateway ("TEL_CONNECTE", "TEL_SOLDE"), written when connected.
    void commande(const QString& line);
    // New rows are waiting.
    void reveiller() { m_reveil = true; }

    // ISmsSender: empty when the phone is connected.
    QString etat() const override;
    void send(const QString& recipient, const QString& text) override;
    // Queues the batch (one transaction) and waits for it, the UI turning meanwhile.
    TEnvoiSms envoyerLot(const QStringList& destinataires, const QStringList& textes,
                         const QString& modele) override;
    // Queues without waiting; returns the batch number.
    qint64 mettreEnFile(const QStringList& destinataires, const QStringList& textes, const QString& modele);
    // Waits, the UI turning, until the batch has no row to send (or the phone stayed
    // disconnected for attenteLotMaxMs).
    void attendreLot(qint64 lot);

signals:
    void connexion(bool connecte);
    // Each line read (under "SERVER") and each connection event (under "CLIENT").
    void journal(const QString& source, const QString& text);
    // A phone-state line as it came; telephoneConnecte() already follows it.
    void etatTelephone(const QString& line);
    // Any other line: the answer to a message, the balance.
    void reponse(const QString& line);
    void ligneTraitee(qint64 id, qint64 lot, bool envoye, const QString& reponse);
    void lotTermine(qint64 lot);

private:
    struct Partage;
    friend class SmsTravail;
    void travailler(SmsTravail& t);
    db::ConnectionParams m_params;
    db::Connection* m_ui;
    QString m_host;
    quint16 m_port;
    std::unique_ptr<ui::BackgroundJob> m_job;
    std::shared_ptr<Partage> m_partage;
    std::atomic<bool> m_reveil{false};
    bool m_telephone = false;
    bool m_connecte = false;
};

// The program's gateway: made by the first screen that needs it (host: the database
// server's, port 5555), put in use as the SMS sender, kept until the end.
TPasserelle_SMS* passerelleSms();
void setPasserelleSms(TPasserelle_SMS* p);

} // namespace korvel::data
