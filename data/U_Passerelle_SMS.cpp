#include "data/U_Passerelle_SMS.h"
#include "data/U_Boite_Envoi.h"
#include "data/U_Sms_Texte.h"
#include "platform/net/LineSocket.h"
#include "platform/ui/BackgroundJob.h"
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutexLocker>
#include <QTimer>
#include <stdexcept>

namespace korvel::data {

namespace {
const QString kPasConnecte = QStringLiteral("Le Téléphone n'est pas connecté.");
TPasserelle_SMS* g_passerelle = nullptr;
} // namespace

TPasserelle_SMS* passerelleSms() {
    return g_passerelle;
}

void setPasserelleSms(TPasserelle_SMS* p) {
    g_passerelle = p;
}

struct TPasserelle_SMS::Partage {
    QMutex mutex;
    QStringList commandes;
};

// The worker's side: its socket, its connection, and the thread-safe way back.
class SmsTravail {
public:
    SmsTravail(TPasserelle_SMS& p, ui::JobContext& ctx) : p(p), ctx(ctx) {}
    TPasserelle_SMS& p;
    ui::JobContext& ctx;
    net::LineSocket sock;
    bool telephone = false;

    void surUi(std::function<void()> f) { QMetaObject::invokeMethod(&p, std::move(f), Qt::QueuedConnection); }
    void journal(const QString& source, const QString& text) {
        surUi([this, source, text] { emit p.journal(source, text); });
    }
    // A line read: the phone's state or an answer.
    void lu(const QString& line) {
        journal(QStringLiteral("SERVER"), line);
        if (Est_Ligne_Etat(line)) {
            telephone = Ligne_Etat_Connecte(line);
            const bool t = telephone;
            surUi([this, line, t] {
                p.m_telephone = t;
                emit p.etatTelephone(line);
            });
        } else {
            surUi([this, line] { emit p.reponse(line); });
        }
    }
};

TPasserelle_SMS::TPasserelle_SMS(db::ConnectionParams params, db::Connection* ui, QString host, quint16 port,
                                 QObject* parent)
    : QObject(parent), m_params(std::move(params)), m_ui(ui), m_host(std::move(host)), m_port(port),
      m_partage(std::make_shared<Partage>()) {}

TPasserelle_SMS::~TPasserelle_SMS() {
    stop();
    if (smsSenderSet() == this) setSmsSender(nullptr);
    if (g_passerelle == this) g_passerelle = nullptr;
}

void TPasserelle_SMS::start() {
    if (m_job && m_job->isRunning()) return;
    m_job.reset();
    m_job = std::make_unique<ui::BackgroundJob>(m_params, [this](ui::JobContext& ctx) {
        SmsTravail t(*this, ctx);
        travailler(t);
    });
    // A worker that fell (its database connection lost) starts again after a pause.
    connect(m_job.get(), &ui::BackgroundJob::finished, this, [this](bool, const QString& error) {
        if (error.isEmpty() || !m_job || m_job->isCancelled()) return;
        emit journal(QStringLiteral("CLIENT"), QStringLiteral("ERROR! ") + error);
        m_telephone = m_connecte = false;
        QTimer::singleShot(repriseMaxMs, this, [this] {
            if (m_job && !m_job->isCancelled()) start();
        });
    });
    m_job->start();
}

void TPasserelle_SMS::stop() {
    if (!m_job) return;
    m_job->cancel();
    m_job->wait();
    m_job.reset();
    m_telephone = false;
    m_connecte = false;
}

void TPasserelle_SMS::commande(const QString& line) {
    QMutexLocker lock(&m_partage->mutex);
    m_partage->commandes << line;
}

namespace {

// One queued row: written, its answer awaited, marked. False when the connection went.
bool envoyerLigne(SmsTravail& t, int delaiReponseMs) {
    db::Connection& c = t.ctx.connection();
    std::optional<TLigne_Envoi> l = Prendre_Suivant(c, QStringLiteral("SMS"));
    if (!l) return true;
    auto fini = [&t, &l](bool ok, const QString& r) {
        const qint64 id = l->id, lot = l->lot;
        db::Connection& c = t.ctx.connection();
        if (ok)
            Marquer_Envoye(c, id, r);
        else
            Marquer_Echec(c, *l, r);
        const bool termine =
            !c.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM boite_envoi WHERE lot = :lot AND etat IN "
                                     "('queued', 'sending'))"),
                      {{QStringLiteral("lot"), lot}})
                 .toBool();
        t.surUi([&p = t.p, id, lot, ok, r, termine] {
            emit p.ligneTraitee(id, lot, ok, r);
            if (termine) emit p.lotTermine(lot);
        });
    };
    const QString ligne = Ligne_Message_Sms(l->destinataire, l->texte);
    if (ligne.isEmpty()) return fini(false, QStringLiteral("Numéro invalide : ") + l->destinataire), true;
    if (!t.sock.writeLine(ligne)) {
        Rendre(c, l->id); // nothing went out: it stays queued for the next connection
        return false;
    }
    QElapsedTimer attente;
    attente.start();
    while (!t.ctx.cancelled()) {
        const int reste = delaiReponseMs - int(attente.elapsed());
        if (reste <= 0) {
            fini(false,
                 QStringLiteral("Pas de réponse de la passerelle en %1 s.").arg(delaiReponseMs / 1000));
            return true;
        }
        QString r;
        const net::LineSocket::Read got = t.sock.readLine(std::min(reste, 100), r);
        if (got == net::LineSocket::Read::Closed) {
            // Written, then the connection went: whether it left is unknown, so it is not written again.
            fini(false, QStringLiteral("Connexion perdue avec la passerelle avant sa réponse."));
            return false;
        }
        if (got != net::LineSocket::Read::Line) continue;
        t.lu(r);
        if (Est_Ligne_Etat(r)) continue;
        fini(!Reponse_Erreur(r), r);
        return true;
    }
    fini(false, QStringLiteral("Envoi annulé."));
    return true;
}

} // namespace

void TPasserelle_SMS::travailler(SmsTravail& t) {
    db::Connection& c = t.ctx.connection();
    Reprendre_Interrompus(c, QStringLiteral("SMS"));
    int pause = reprisePremiereMs;
    QElapsedTimer scrute;
    while (!t.ctx.cancelled()) {
        t.sock.connectTo(m_host, m_port);
        QString why;
        if (!t.sock.waitConnected(delaiConnexionMs, &why)) {
            t.journal(QStringLiteral("CLIENT"), QStringLiteral("CONNECTION ERROR! ") + why);
            t.ctx.pause(pause);
            pause = std::min(pause * 2, repriseMaxMs);
            continue;
        }
        pause = reprisePremiereMs;
        t.journal(QStringLiteral("CLIENT"), QStringLiteral("CONNECTED!"));
        t.surUi([this] {
            m_connecte = true;
            emit connexion(true);
        });
        t.telephone = false;
        t.sock.writeLine(QStringLiteral("Is Connnected"));
        scrute.start();
        bool up = true;
        while (up && !t.ctx.cancelled()) {
            QStringList cmds;
            {
                QMutexLocker lock(&m_partage->mutex);
                cmds.swap(m_partage->commandes);
            }
            for (const QString& cmd : cmds)
                t.sock.writeLine(cmd);
            if (t.telephone && (m_reveil.exchange(false) || scrute.elapsed() >= scrutationMs)) {
                // Every queued row goes before anything else is looked at, one in flight.
                scrute.restart();
                const int avant =
                    c.scalar(QStringLiteral("SELECT count(*) FROM boite_envoi WHERE canal = 'SMS' "
                                            "AND poste = :p AND etat = 'queued'"),
                             {{QStringLiteral("p"), Poste_Envoi()}})
                        .toInt();
                for (int i = 0; i < avant && up && t.telephone && !t.ctx.cancelled(); ++i)
                    up = envoyerLigne(t, delaiReponseMs);
                continue;
            }
            QString r;
            const net::LineSocket::Read got = t.sock.readLine(50, r);
            if (got == net::LineSocket::Read::Line) t.lu(r);
            if (got == net::LineSocket::Read::Closed) up = false;
        }
        t.sock.close();
        t.journal(QStringLiteral("CLIENT"), QStringLiteral("DISCONNECTED!"));
        t.surUi([this] {
            m_connecte = false;
            m_telephone = false;
            emit connexion(false);
            emit etatTelephone(QStringLiteral("Disconnected"));
        });
        if (!t.ctx.cancelled()) t.ctx.pause(pause);
    }
}

QString TPasserelle_SMS::etat() const {
    return m_telephone ? QString() : kPasConnecte;
}

qint64 TPasserelle_SMS::mettreEnFile(const QStringList& destinataires, const QStringList& textes,
                                     const QString& modele) {
    QList<TMessage_Sortant> m;
    for (const QString& d : destinataires)
        for (int i = 0; i < textes.size(); ++i) {
            TMessage_Sortant s;
            s.destinataire = d;
            s.texte = textes.at(i);
            s.modele = modele;
            if (!modele.isEmpty() && textes.size() == 2)
                s.langue = i == 0 ? QStringLiteral("FR") : QStringLiteral("AR");
            m << s;
        }
    if (!m_ui) throw std::logic_error("SMS gateway without a connection");
    const qint64 lot = Ajouter_Lot(*m_ui, QStringLiteral("SMS"), m, QString());
    reveiller();
    return lot;
}

void TPasserelle_SMS::attendreLot(qint64 lot) {
    QEventLoop loop;
    bool fini = false;
    const auto c1 = connect(this, &TPasserelle_SMS::lotTermine, &loop, [&](qint64 l) {
        if (l == lot) fini = true, loop.quit();
    });
    // A phone that stays away: the rows wait in the outbox, the caller is told.
    QElapsedTimer absent;
    QTimer garde;
    connect(&garde, &QTimer::timeout, &loop, [&] {
        if (m_telephone)
            absent.invalidate();
        else if (!absent.isValid())
            absent.start();
        else if (absent.elapsed() > attenteLotMaxMs)
            loop.quit();
    });
    garde.start(200);
    // Rows already done before the wait began.
    if (Bilan_Lot(*m_ui, lot).termine()) fini = true;
    if (!fini) loop.exec();
    disconnect(c1);
}

TEnvoiSms TPasserelle_SMS::envoyerLot(const QStringList& destinataires, const QStringList& textes,
                                      const QString& modele) {
    // An empty text is not a message: it is not queued.
    QStringList t;
    for (const QString& x : textes)
        if (!Texte_Message_Sms(x).isEmpty()) t << x;
    TEnvoiSms r;
    if (destinataires.isEmpty() || t.isEmpty()) return r;
    const qint64 lot = mettreEnFile(destinataires, t, modele);
    attendreLot(lot);
    const TBilan_Lot b = Bilan_Lot(*m_ui, lot);
    r.envoyes = int(b.envoyes.size());
    r.echecs = b.echecs;
    r.enAttente = b.enAttente;
    return r;
}

void TPasserelle_SMS::send(const QString& recipient, const QString& text) {
    const qint64 lot = mettreEnFile({recipient}, {text}, QString());
    attendreLot(lot);
    const TBilan_Lot b = Bilan_Lot(*m_ui, lot);
    if (!b.echecs.isEmpty()) throw std::runtime_error(b.raisons.value(0).toStdString());
    if (!b.enAttente.isEmpty()) throw std::runtime_error(kPasConnecte.toStdString());
}

} // namespace korvel::data
