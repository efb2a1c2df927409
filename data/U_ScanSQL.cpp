#include "data/U_ScanSQL.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace korvel::data {

namespace {

constexpr Adresse kMasque24 = 0xFFFFFF00u;

// /proc/net gives addresses in the kernel's byte order, as hexadecimal.
Adresse depuisProc(const QString& hex) {
    bool ok = false;
    const quint32 raw = hex.toUInt(&ok, 16);
    return ok ? ntohl(raw) : 0;
}

} // namespace

bool IsPrivateIPv4(Adresse a) {
    const int b1 = int(a >> 24), b2 = int((a >> 16) & 0xFF);
    return b1 == 10 || (b1 == 172 && b2 >= 16 && b2 <= 31) || (b1 == 192 && b2 == 168);
}

QString IPv4ToText(Adresse a) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(a >> 24)
        .arg((a >> 16) & 0xFF)
        .arg((a >> 8) & 0xFF)
        .arg(a & 0xFF);
}

Adresse IPv4FromText(const QString& text) {
    QHostAddress h;
    if (!h.setAddress(text.trimmed()) || h.protocol() != QAbstractSocket::IPv4Protocol) return 0;
    return h.toIPv4Address();
}

void AddSubnetHosts(std::set<Adresse>& set, Adresse a, Adresse mask) {
    if (mask < 0xFFFF0000u) mask = 0xFFFF0000u;
    const Adresse network = a & mask;
    const Adresse broadcast = network | ~mask;
    if (mask >= 0xFFFFFFFEu) {
        if (IsPrivateIPv4(network)) set.insert(network);
        return;
    }
    for (Adresse h = network + 1; h < broadcast; ++h)
        if (IsPrivateIPv4(h)) set.insert(h);
}

QList<InterfaceIPv4> SourceCandidatsSysteme::interfaces() const {
    QList<InterfaceIPv4> out;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                out.append({e.ip().toIPv4Address(), e.netmask().toIPv4Address()});
    return out;
}

QList<Adresse> SourceCandidatsSysteme::arp() const {
    QList<Adresse> out;
    QFile f(QStringLiteral("/proc/net/arp"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    f.readLine(); // the header
    while (!f.atEnd()) {
        const QStringList w = QString::fromLatin1(f.readLine()).simplified().split(QLatin1Char(' '));
        // "IP HW-type Flags HW-address Mask Device": flags 0 is an incomplete entry.
        if (w.size() >= 4 && w.at(2) != QLatin1String("0x0"))
            if (const Adresse a = IPv4FromText(w.at(0))) out << a;
    }
    return out;
}

QList<RouteIPv4> SourceCandidatsSysteme::routes() const {
    QList<RouteIPv4> out;
    QFile f(QStringLiteral("/proc/net/route"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    f.readLine();
    while (!f.atEnd()) {
        const QStringList w = QString::fromLatin1(f.readLine()).simplified().split(QLatin1Char(' '));
        // "Iface Destination Gateway Flags RefCnt Use Metric Mask ..."
        if (w.size() >= 8) out.append({depuisProc(w.at(1)), depuisProc(w.at(7)), depuisProc(w.at(2))});
    }
    return out;
}

Candidats CandidatsDepuis(const ISourceCandidats& source) {
    Candidats c;
    for (const InterfaceIPv4& i : source.interfaces()) {
        c.propres << IPv4ToText(i.adresse);
        if (IsPrivateIPv4(i.adresse)) AddSubnetHosts(c.hotes, i.adresse, kMasque24);
    }
    for (const Adresse a : source.arp())
        if (IsPrivateIPv4(a)) c.hotes.insert(a);
    for (const RouteIPv4& r : source.routes()) {
        if (r.destination != 0 && IsPrivateIPv4(r.destination) && r.masque >= kMasque24)
            AddSubnetHosts(c.hotes, r.destination, r.masque);
        if (IsPrivateIPv4(r.passerelle)) c.hotes.insert(r.passerelle);
    }
    // The most common home and shop network, always.
    AddSubnetHosts(c.hotes, (192u << 24) | (168u << 16) | (1u << 8), kMasque24);
    return c;
}

QList<Adresse> SondePostgresTcp::balayer(const QList<Adresse>& hotes, quint16 port) {
    // PostgreSQL answers this request with one byte, 'S' or 'N', and waits.
    static const unsigned char sslRequest[8] = {0, 0, 0, 8, 0x04, 0xD2, 0x16, 0x2F};
    QList<Adresse> found;
    for (qsizetype start = 0; start < hotes.size(); start += 64) {
        struct Essai {
            int fd;
            Adresse a;
            bool envoye;
        };
        std::vector<Essai> lot;
        for (qsizetype i = start; i < std::min<qsizetype>(start + 64, hotes.size()); ++i) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (fd < 0) continue;
            sockaddr_in sa{};
            sa.sin_family = AF_INET;
            sa.sin_port = htons(port);
            sa.sin_addr.s_addr = htonl(hotes.at(i));
            if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 && errno != EINPROGRESS) {
                ::close(fd);
                continue;
            }
            lot.push_back({fd, hotes.at(i), false});
        }
        QElapsedTimer t;
        t.start();
        std::vector<Essai> enCours = lot;
        while (!enCours.empty() && t.elapsed() < 2 * m_delaiMs) {
            std::vector<pollfd> pf;
            for (const Essai& e : enCours)
                pf.push_back({e.fd, short(e.envoye ? POLLIN : POLLOUT), 0});
            const int n = ::poll(pf.data(), nfds_t(pf.size()), int(2 * m_delaiMs - t.elapsed()));
            if (n <= 0) break;
            std::vector<Essai> reste;
            for (size_t i = 0; i < pf.size(); ++i) {
                Essai e = enCours[i];
                if (pf[i].revents == 0) {
                    // Connecting takes the first half of the time; an answer may take the rest.
                    if (e.envoye || t.elapsed() < m_delaiMs) reste.push_back(e);
                    continue;
                }
                if (pf[i].revents & (POLLERR | POLLHUP | POLLNVAL)) continue;
                if (!e.envoye) {
                    int err = 0;
                    socklen_t len = sizeof err;
                    if (::getsockopt(e.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) continue;
                    if (::send(e.fd, sslRequest, sizeof sslRequest, MSG_NOSIGNAL) != sizeof sslRequest)
                        continue;
                    e.envoye = true;
                    reste.push_back(e);
                    continue;
                }
                char buf[64];
                const ssize_t got = ::recv(e.fd, buf, sizeof buf, 0);
                // One byte and nothing more: a banner that happens to start with 'S' is not a server.
                if (got == 1 && (buf[0] == 'S' || buf[0] == 'N')) found << e.a;
            }
            enCours = std::move(reste);
        }
        for (const Essai& e : lot)
            ::close(e.fd);
    }
    return found;
}

void ScanSqlServers(QStringList& list, const ISourceCandidats& source, ISondePostgres& sonde, quint16 port) {
    const Candidats c = CandidatsDepuis(source);
    const QList<Adresse> hotes(c.hotes.begin(), c.hotes.end());
    QStringList retenus;
    for (const Adresse a : sonde.balayer(hotes, port)) {
        const QString t = IPv4ToText(a);
        if (t.isEmpty() || t == QLatin1String("127.0.0.1") || c.propres.contains(t) || retenus.contains(t))
            continue;
        retenus << t;
    }
    retenus.sort();
    list << retenus;
}

} // namespace korvel::data
