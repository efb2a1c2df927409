#pragma once
// Finds the computers of the local network that run a PostgreSQL server, for the
// login window's "Scan Serveur". Candidates come from the machine's own addresses,
// its ARP table and its routes, private IPv4 networks only; each is tried on the
// database port with a non-blocking connect, and counts only when the server
// answers PostgreSQL's SSLRequest with 'S' or 'N'. The candidate source and the
// prober are interfaces, so that tests give loopback addresses of their own.
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <set>

namespace korvel::data {

using Adresse = quint32; // IPv4 in host order

bool IsPrivateIPv4(Adresse a);
QString IPv4ToText(Adresse a);
// 0 when the text is not an IPv4 address.
Adresse IPv4FromText(const QString& text);
// The hosts of the subnet of `a` under `mask`, private ones only; a mask wider than
// /16 is narrowed to /16; up to /30 network+1 .. broadcast-1, for /31 and /32 the
// network address only.
void AddSubnetHosts(std::set<Adresse>& set, Adresse a, Adresse mask);

struct InterfaceIPv4 {
    Adresse adresse = 0;
    Adresse masque = 0;
};
struct RouteIPv4 {
    Adresse destination = 0;
    Adresse masque = 0;
    Adresse passerelle = 0;
};

class ISourceCandidats {
public:
    virtual ~ISourceCandidats() = default;
    virtual QList<InterfaceIPv4> interfaces() const = 0;
    virtual QList<Adresse> arp() const = 0; // valid entries only
    virtual QList<RouteIPv4> routes() const = 0;
};

// This machine's: its interfaces, /proc/net/arp and /proc/net/route.
class SourceCandidatsSysteme : public ISourceCandidats {
public:
    QList<InterfaceIPv4> interfaces() const override;
    QList<Adresse> arp() const override;
    QList<RouteIPv4> routes() const override;
};

// The hosts to try, and this machine's own addresses (never a result).
struct Candidats {
    std::set<Adresse> hotes;
    QStringList propres;
};
Candidats CandidatsDepuis(const ISourceCandidats& source);

class ISondePostgres {
public:
    virtual ~ISondePostgres() = default;
    // The addresses among `hotes` where a PostgreSQL server answers on `port`.
    virtual QList<Adresse> balayer(const QList<Adresse>& hotes, quint16 port) = 0;
};

// Batches of 64 non-blocking sockets; about 400 ms to connect and as long again for
// the answer, per batch.
class SondePostgresTcp : public ISondePostgres {
public:
    explicit SondePostgresTcp(int delaiMs = 400) : m_delaiMs(delaiMs) {}
    QList<Adresse> balayer(const QList<Adresse>& hotes, quint16 port) override;

private:
    int m_delaiMs;
};

// Appends to `list` the sorted addresses that answered, without "127.0.0.1", this
// machine's own addresses and duplicates. Runs for seconds: call it from a worker.
void ScanSqlServers(QStringList& list, const ISourceCandidats& source, ISondePostgres& sonde, quint16 port);

} // namespace korvel::data
