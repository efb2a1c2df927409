#include "shell/U_Telecharger_Mise_a_Jour.h"
#include "data/U_Data1.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/TabArea.h"
#include "shell/U_PRINCIPAL.h"
#include "shell/U_Telechargement_Http.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

namespace korvel::shell {

QPointer<TF_Telecharger_Mise_a_Jour> F_Telecharger_Mise_a_Jour;

namespace {

const QColor kVert(0x1E, 0x8E, 0x3E), kRouge(Qt::red), kGris(Qt::darkGray), kOrange(0xFF, 0x80, 0x00);

QString travailOuvert() {
    if (F_PRINCIPAL && F_PRINCIPAL->PAGE_PR && F_PRINCIPAL->PAGE_PR->count() > 0)
        return TexteMiseAJour(
                   "Msg_Onglets_Ouverts",
                   "Fermez d'abord les onglets ouverts (%1) : la mise à jour redémarre le programme.")
            .arg(F_PRINCIPAL->PAGE_PR->captions().join(QStringLiteral(", ")));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != F_PRINCIPAL && !qobject_cast<TF_Telecharger_Mise_a_Jour*>(w) &&
            (w->isModal() || qobject_cast<QDialog*>(w)))
            return TexteMiseAJour("Msg_Fenetre_Ouverte",
                                  "Fermez d'abord la fenêtre « %1 » : la mise à jour redémarre le programme.")
                .arg(w->windowTitle());
    return {};
}

// The download folder emptied of a refused release.
void viderDossier(const QString& dossier) {
    const QDir d(dossier);
    for (const QString& n : d.entryList(QDir::Files))
        QFile::remove(d.filePath(n));
}

} // namespace

std::function<void(const QString&)>& TF_Telecharger_Mise_a_Jour::redemarrer() {
    static std::function<void(const QString&)> f = [](const QString& programme) {
        QProcess::startDetached(programme, {});
        if (data::Data1)
            data::Data1->Killer_PID();
        else
            QCoreApplication::exit(0);
    };
    return f;
}

std::function<QString()>& TF_Telecharger_Mise_a_Jour::travailEnCours() {
    static std::function<QString()> f = travailOuvert;
    return f;
}

TF_Telecharger_Mise_a_Jour::TF_Telecharger_Mise_a_Jour(QWidget* parent, bool surveiller)
    : QDialog(parent), Lieux(LieuxParDefaut()), m_veille(new QTimer(this)) {
    setObjectName(QStringLiteral("F_Telecharger_Mise_a_Jour"));
    setWindowTitle(QStringLiteral("Télécharger Mise a Jour"));
    auto* v = new QVBoxLayout(this);
    buildVersions(v);
    buildPanel(v);
    for (QLineEdit* e : {Version_Produit_Application, Version_Produit_Site, Version_Produit_Server,
                         Version_Produit_Updates, Version_Produit_Apply})
        connect(e, &QLineEdit::textChanged, this,
                &TF_Telecharger_Mise_a_Jour::Version_Produit_PropertiesEditValueChanged);
    connect(B_Installer, &QPushButton::clicked, this, &TF_Telecharger_Mise_a_Jour::B_InstallerClick);
    connect(B_Verifier, &QPushButton::clicked, this, &TF_Telecharger_Mise_a_Jour::Verifier);
    tmrDownload = new QTimer(this);
    tmrDownload->setInterval(300);
    connect(tmrDownload, &QTimer::timeout, this, &TF_Telecharger_Mise_a_Jour::SurMinuterie);
    m_veille->setInterval(600000);
    connect(m_veille, &QTimer::timeout, this, &TF_Telecharger_Mise_a_Jour::Verifier);
    connect(this, &TF_Telecharger_Mise_a_Jour::etatChange, this, [this] { ++m_etats; });
    if (surveiller) FormCreate();
}

TF_Telecharger_Mise_a_Jour::~TF_Telecharger_Mise_a_Jour() {
    FAbort = true;
    tmrDownload->stop();
    arreterParties();
}

void TF_Telecharger_Mise_a_Jour::FormCreate() {
    // The first check at once, then every ten minutes.
    m_veille->start();
    QTimer::singleShot(0, this, &TF_Telecharger_Mise_a_Jour::Verifier);
}

void TF_Telecharger_Mise_a_Jour::Verifier() {
    if (m_verification) return;
    m_verification = true;
    const LieuxMiseAJour l = Lieux;
    auto* w = new QFutureWatcher<TUpdatePlan>(this);
    connect(w, &QFutureWatcher<TUpdatePlan>::finished, this, [this, w] {
        w->deleteLater();
        m_verification = false;
        const TUpdatePlan p = w->result();
        AfficherPlan(p);
        if (p.Source != TUpdateSource::usNone && !m_busy && !FDownloading && !m_pret) {
            FPlan = p;
            SoftwareUpdaterStart();
        }
    });
    w->setFuture(QtConcurrent::run([l] {
        TUpdatePlan p;
        BuildUpdatePlan(l, &GetUrlText, p);
        return p;
    }));
}

void TF_Telecharger_Mise_a_Jour::AfficherPlan(const TUpdatePlan& p) {
    TextEdit_Software->setText(p.AppName);
    Version_Produit_Apply->setText(p.ApplyVersion);
    Version_Produit_Application->setText(p.ApplicationVersion);
    Version_Produit_Updates->setText(p.UpdatesVersion);
    Version_Produit_Server->setText(p.ServerVersion);
    Version_Produit_Site->setText(p.SiteVersion);
    Version_Produit_Site_Date->setText(p.SiteDate);
    Version_Produit_PropertiesEditValueChanged();
    emit planAffiche();
}

void TF_Telecharger_Mise_a_Jour::Version_Produit_PropertiesEditValueChanged() {
    const QString apply = Version_Produit_Apply->text();
    for (QLineEdit* e : {Version_Produit_Application, Version_Produit_Site, Version_Produit_Server,
                         Version_Produit_Updates}) {
        QColor c = Qt::black;
        if (!apply.isEmpty()) c = CompareVersions(e->text(), apply) >= 0 ? kVert : kRouge;
        e->setStyleSheet(QStringLiteral("QLineEdit { color: %1; }").arg(c.name()));
    }
}

void TF_Telecharger_Mise_a_Jour::SoftwareUpdaterStart() {
    if (m_busy || FDownloading || m_pret || FPlan.Source == TUpdateSource::usNone) return;
    m_busy = true;
    if (!FPlan.DownloadURL.isEmpty()) {
        DemarrerTelechargement();
    } else {
        preparerInstallation(FPlan.InstallSource, FPlan.RemoteCopyPath, false);
    }
    m_busy = false;
    // Beside the work, not in front of it: the keys being typed (a scanner's) stay where
    // they were going. A window system that activates it anyway gets the work's window
    // back active.
    if (QWidget* actif = QApplication::activeWindow(); !isVisible() && actif && actif != this) {
        m_fenetreTravail = actif;
        m_rendreActivation = true;
    }
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
    raise();
    setAttribute(Qt::WA_ShowWithoutActivating, false);
}

void TF_Telecharger_Mise_a_Jour::statut(const QString& texte, const QColor& couleur) {
    lblStatus->setText(texte);
    lblStatus->setToolTip(texte);
    lblStatus->setStyleSheet(QStringLiteral("color: %1;").arg(couleur.name()));
}

void TF_Telecharger_Mise_a_Jour::reinitialiserPanel() {
    lblSpeedVal->setText(QStringLiteral("0.0 KB/s"));
    lblDownVal->setText(QStringLiteral("0 KB"));
    lblTotalVal->setText(QStringLiteral("- -"));
    lblThreadsVal->clear();
    mProgressBar->setValue(0);
    qDeleteAll(FPartBars);
    qDeleteAll(FPartLabels);
    FPartBars.clear();
    FPartLabels.clear();
}

void TF_Telecharger_Mise_a_Jour::DemarrerTelechargement() {
    reinitialiserPanel();
    FDownloading = true;
    FAbort = false;
    ++m_telechargements;
    statut(TexteMiseAJour("Msg_Verification_Taille", "Vérification de la taille..."), kGris);
    const QString url = FPlan.DownloadURL, dossier = FPlan.InstallSource;
    const QString base = url.left(url.lastIndexOf(QLatin1Char('/')) + 1);
    const QByteArray cle = Lieux.CleePublique;
    const QString installee = FPlan.ApplicationVersion;
    const QString absent =
        TexteMiseAJour("Msg_Manifeste_Absent", "Mise à jour refusée : le manifeste signé est absent.");
    struct Avant {
        QString refus;
        Manifeste m;
    };
    auto* w = new QFutureWatcher<Avant>(this);
    connect(w, &QFutureWatcher<Avant>::finished, this, [this, w, base] {
        w->deleteLater();
        const Avant a = w->result();
        if (FAbort) return;
        if (!a.refus.isEmpty()) {
            viderDossier(FPlan.InstallSource);
            return echec(a.refus);
        }
        // Every program file of the release, the program itself last.
        m_base = base;
        m_fichiers.clear();
        m_tailleRelease = 0;
        for (const FichierManifeste& f : a.m.Fichiers) {
            if (f.Nom != NomProduit) m_fichiers << f.Nom;
            m_tailleRelease += f.Taille;
        }
        m_fichiers << NomProduit;
        m_faitAvant = 0;
        lblTotalVal->setText(SizeText(m_tailleRelease));
        FStartTick.start();
        FLastTick = 0;
        FLastBytes = 0;
        mProgressBar->setRange(0, 100);
        mProgressBar->setValue(0);
        telechargerFichier();
    });
    // The signed manifest first: a refused release is not even downloaded.
    w->setFuture(QtConcurrent::run([base, dossier, cle, installee, absent] {
        Avant a;
        QDir().mkpath(dossier);
        for (const QString& n : {NomManifeste(), NomSignature()}) {
            QFile f(QDir(dossier).filePath(n));
            const QByteArray corps = GetUrlText(base + n);
            if (corps.isEmpty() || !f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                f.write(corps) != corps.size()) {
                a.refus = absent;
                return a;
            }
        }
        a.refus = VerifierManifeste(dossier, cle, installee, QDateTime::currentDateTimeUtc(), a.m);
        return a;
    }));
}

void TF_Telecharger_Mise_a_Jour::telechargerFichier() {
    m_url = m_base + m_fichiers.takeFirst();
    m_cible = QDir(FPlan.InstallSource).filePath(UrlFileName(m_url));
    statut(TexteMiseAJour("Msg_Verification_Taille", "Vérification de la taille..."), kGris);
    struct Taille {
        qint64 taille = -1;
        bool plages = false;
    };
    auto* w = new QFutureWatcher<Taille>(this);
    connect(w, &QFutureWatcher<Taille>::finished, this, [this, w] {
        w->deleteLater();
        const Taille t = w->result();
        if (FAbort) return;
        if (t.taille < 0)
            return echec(TexteMiseAJour("Msg_Taille_Inconnue", "Erreur: impossible d'obtenir la taille"));
        demarrerParties(t.taille, t.plages);
    });
    w->setFuture(QtConcurrent::run([url = m_url] {
        Taille t;
        t.taille = HeadSize(url);
        if (t.taille >= 0) t.plages = RangeSupported(url);
        return t;
    }));
}

void TF_Telecharger_Mise_a_Jour::demarrerParties(qint64 taille, bool plages) {
    FTotalSize = taille;
    const QString cible = m_cible;
    QDir().mkpath(QFileInfo(cible).absolutePath());
    if (plages) {
        FPartCount = PartCountFor(taille);
        lblThreadsVal->setText(TexteMiseAJour("Msg_Threads", "%1 threads").arg(FPartCount));
        statut(TexteMiseAJour("Msg_Telechargement", "Téléchargement (%1 threads)...").arg(FPartCount), kVert);
    } else {
        FPartCount = 1;
        lblThreadsVal->setText(TexteMiseAJour("Msg_Un_Thread", "1 thread (pas de Range)"));
        statut(TexteMiseAJour("Msg_Telechargement_Un", "Téléchargement (1 thread)..."), kVert);
    }
    // The rows of the file being fetched.
    qDeleteAll(FPartBars);
    qDeleteAll(FPartLabels);
    FPartBars.clear();
    FPartLabels.clear();
    ajouterLigneParties(FPartCount);
    const QList<Plage> plagesParties = PartRanges(taille, FPartCount);
    for (int i = 0; i < FPartCount; ++i) {
        auto* t = plages ? new TDownloadThread(i, PartFileName(cible, i), plagesParties[i].To,
                                               plagesParties[i].From, m_url, this)
                         : new TDownloadThread(i, cible, -1, -1, m_url, this);
        FThreads << t;
        t->start();
    }
    tmrDownload->start();
}

void TF_Telecharger_Mise_a_Jour::SurMinuterie() {
    qint64 total = m_faitAvant;
    bool echoue = false, fini = !FThreads.isEmpty();
    int reessais = 0;
    QString erreur;
    for (int i = 0; i < FThreads.size(); ++i) {
        const TDownloadThread* t = FThreads[i];
        total += t->FDownloaded;
        const qint64 longueur = t->FRangeFrom < 0 ? FTotalSize : t->FRangeTo - t->FRangeFrom + 1;
        if (i < FPartBars.size() && longueur > 1)
            FPartBars[i]->setValue(
                int(std::min<qint64>(100, std::llround(t->FDownloaded * 100.0 / longueur))));
        if (t->FError) {
            echoue = true;
            erreur = t->FErrorMsg;
        }
        if (t->FRetryCount > 0 && !t->FDone) ++reessais;
        if (!t->FDone) fini = false;
    }
    if (reessais > 0 && !fini && !echoue)
        statut(TexteMiseAJour("Msg_Reessai", "Téléchargement... (%1 thread(s) en réessai)").arg(reessais),
               kOrange);
    const qint64 maintenant = FStartTick.elapsed();
    if (maintenant - FLastTick >= 300) {
        const double kos = (total - FLastBytes) / 1024.0 / ((maintenant - FLastTick) / 1000.0);
        lblSpeedVal->setText(kos >= 1024 ? QString::number(kos / 1024.0, 'f', 2) + QStringLiteral(" MB/s")
                                         : QString::number(kos, 'f', 1) + QStringLiteral(" KB/s"));
        FLastTick = maintenant;
        FLastBytes = total;
    }
    lblDownVal->setText(SizeText(total));
    if (m_tailleRelease > 0)
        mProgressBar->setValue(int(std::min<qint64>(100, std::llround(total * 100.0 / m_tailleRelease))));
    if (echoue) {
        tmrDownload->stop();
        arreterParties();
        statut(TexteMiseAJour("Msg_Echec", "Échec après tentatives"), kRouge);
        FDownloading = false;
        viderDossier(FPlan.InstallSource); // the files of the release already fetched
        const QString message =
            TexteMiseAJour("Msg_Echec_Tentatives", "Téléchargement échoué après %1 tentatives.")
                .arg(TDownloadThread::MaxAttempts) +
            QStringLiteral("\r\n") + erreur;
        // A download runs behind the user's work: its failure is said in a box only to a
        // user who is looking at this window; otherwise it stays in the window, quietly,
        // and the next check tries again.
        lblStatus->setToolTip(message);
        qWarning().noquote() << message;
        emit etatChange();
        if (isActiveWindow()) ui::ShowError(message, this);
        return;
    }
    if (fini) {
        tmrDownload->stop();
        TerminerTelechargement();
    }
}

void TF_Telecharger_Mise_a_Jour::arreterParties() {
    // Every part file goes with its part: a failed download leaves nothing behind.
    for (TDownloadThread* t : FThreads) {
        t->terminate();
        delete t;
    }
    FThreads.clear();
}

void TF_Telecharger_Mise_a_Jour::TerminerTelechargement() {
    const double secondes = std::max(0.1, FStartTick.elapsed() / 1000.0);
    const bool plages = !FThreads.isEmpty() && FThreads.first()->FRangeFrom >= 0;
    for (TDownloadThread* t : FThreads)
        delete t;
    FThreads.clear();
    if (plages) {
        statut(TexteMiseAJour("Msg_Fusion", "Fusion des parties..."), kVert);
        if (!JoinParts(m_cible, PartRanges(FTotalSize, FPartCount)))
            return echec(
                TexteMiseAJour("Msg_Parties_Disjointes",
                               "Mise à jour refusée : les parties téléchargées ne se joignent pas."));
    }
    for (QProgressBar* b : FPartBars)
        b->setValue(100);
    m_faitAvant += FTotalSize;
    if (!m_fichiers.isEmpty()) return telechargerFichier();
    FDownloading = false;
    statut(TexteMiseAJour("Msg_Telecharge_En", "Téléchargé en %1s (%2/s) - Installation...")
               .arg(secondes, 0, 'f', 1)
               .arg(SizeText(std::llround(m_tailleRelease / secondes))),
           kVert);
    preparerInstallation(FPlan.InstallSource, FPlan.RemoteCopyPath, true);
}

void TF_Telecharger_Mise_a_Jour::echec(const QString& message) {
    FDownloading = false;
    arreterParties();
    // Said in the window only: the work beside it goes on.
    qWarning().noquote() << message;
    statut(message, kRouge);
    emit etatChange();
}

void TF_Telecharger_Mise_a_Jour::preparerInstallation(const QString& source, const QString& secondDest,
                                                      bool telechargee) {
    // Checked now, again at the install: a refused release is said and, when it was
    // downloaded, removed.
    Manifeste m;
    QString refus = VerifierManifeste(source, Lieux.CleePublique, GetFileVersionText(FPlan.InstallDest),
                                      QDateTime::currentDateTimeUtc(), m);
    if (refus.isEmpty()) refus = VerifierFichiers(source, m);
    if (!refus.isEmpty()) {
        if (telechargee) viderDossier(source);
        return echec(refus);
    }
    m_source = source;
    m_secondDest = secondDest;
    m_telechargee = telechargee;
    m_pret = true;
    B_Installer->setEnabled(true);
    statut(TexteMiseAJour("Pret", "La version %1 est prête. Elle sera installée quand vous cliquerez sur « "
                                  "Installer maintenant », documents et fenêtres fermés.")
               .arg(m.Version),
           kVert);
    emit etatChange();
}

void TF_Telecharger_Mise_a_Jour::B_InstallerClick() {
    if (!m_pret) return;
    if (const QString attente = travailEnCours() ? travailEnCours()() : QString(); !attente.isEmpty()) {
        statut(attente, kOrange);
        ui::ShowMessage(attente, this);
        return;
    }
    m_busy = true;
    B_Installer->setEnabled(false);
    const ResultatInstallation r =
        InstallUpdate(m_source, FPlan.InstallDest, m_secondDest, Lieux.CleePublique, m_telechargee,
                      [this](qint64 fait, qint64 total) {
                          if (total > 0) mProgressBar->setValue(int(fait * 100 / total));
                      });
    m_busy = false;
    m_pret = false;
    statut(r.Message, r.Installe ? kVert : kRouge);
    emit etatChange();
    if (!r.Installe) return ui::ShowError(r.Message, this);
    if (redemarrer()) redemarrer()(FPlan.InstallDest);
}

void TF_Telecharger_Mise_a_Jour::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || !m_rendreActivation) return;
    m_rendreActivation = false;
    // Activated by the user's click: it stays in front.
    if (QGuiApplication::mouseButtons() != Qt::NoButton || !m_fenetreTravail) return;
    m_fenetreTravail->activateWindow();
}

void TF_Telecharger_Mise_a_Jour::closeEvent(QCloseEvent* e) {
    // Closing only hides: the watch and a download go on.
    if (m_busy) return e->ignore();
    e->accept();
}

void Creer_Fenetre_Mise_a_Jour() {
    if (F_Telecharger_Mise_a_Jour) return;
    F_Telecharger_Mise_a_Jour = new TF_Telecharger_Mise_a_Jour(nullptr, true);
    ui::FinishForm(F_Telecharger_Mise_a_Jour);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, F_Telecharger_Mise_a_Jour.data(),
                     &QObject::deleteLater);
}

void Afficher_Mise_a_Jour() {
    Creer_Fenetre_Mise_a_Jour();
    F_Telecharger_Mise_a_Jour->show();
    F_Telecharger_Mise_a_Jour->raise();
    F_Telecharger_Mise_a_Jour->activateWindow();
    F_Telecharger_Mise_a_Jour->Verifier();
}

} // namespace korvel::shell
