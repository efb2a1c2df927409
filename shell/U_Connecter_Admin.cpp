// The login window's administrator tools: create a company database, hide one from
// the list, repair one, scan the network for servers and forget a host. Each tool
// that acts on a database asks for an administrator's password first.
#include "data/U_Data1.h"
#include "data/U_Data_Creation_Messages.h"
#include "data/U_Passage.h"
#include "data/U_ScanSQL.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Settings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Splash.h"
#include "shell/U_CREE_DATABASE.h"
#include "shell/U_Connecter.h"
#include "shell/U_Connecter_Decouverte.h"
#include "shell/U_Connecter_Sonde.h"
#include "shell/U_Mdp_Admin.h"
#include "shell/U_Passage.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <algorithm>

namespace korvel::shell {

TF_Connecter* TF_Connecter::ScanEnCours = nullptr;

std::function<QStringList()>& TF_Connecter::scanner() {
    static std::function<QStringList()> f = [] {
        QStringList found;
        data::SourceCandidatsSysteme source;
        data::SondePostgresTcp sonde;
        data::ScanSqlServers(found, source, sonde, os::programLogin().port);
        // This machine's own server comes first when it answers.
        if (TestTcpPort(QStringLiteral("127.0.0.1"), quint16(os::programLogin().port), 1000))
            found.prepend(QStringLiteral("127.0.0.1"));
        return found;
    };
    return f;
}

QString TF_Connecter::DossierBaseDefaut() {
    // The server keeps the files of its databases itself; the folder is only shown.
    return QDir::homePath() + QStringLiteral("/ZOLI_KORVEL/BASE/");
}

void TF_Connecter::buildAdmin(QWidget* form, QGridLayout* g) {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    B_CREE_DATABASE = ui::button(form, QStringLiteral("B_CREE_DATABASE"), QStringLiteral("CREE"));
    B_DELETE_DATABASE = ui::button(form, QStringLiteral("B_DELETE_DATABASE"), QStringLiteral("DELETE"));
    B_SHRINK_DATABASE = ui::button(form, QStringLiteral("B_SHRINK_DATABASE"), QStringLiteral("RÉPARER"));
    B_Scan_Serveur = ui::button(form, QStringLiteral("B_Scan_Serveur"), QStringLiteral("Scan Serveur"));
    CONFIG_SQL = ui::button(form, QStringLiteral("CONFIG_SQL"), QStringLiteral("CONFIG SQL"));
    B_Passage = ui::button(form, QStringLiteral("B_Passage"), QStringLiteral("Depuis Zoli quibet / tolvane"));
    for (QPushButton* b :
         {B_CREE_DATABASE, B_DELETE_DATABASE, B_SHRINK_DATABASE, B_Passage, B_Scan_Serveur, CONFIG_SQL}) {
        b->setMinimumHeight(28);
        b->hide();
        row->addWidget(b);
    }
    row->addStretch(1);
    g->addLayout(row, 7, 0, 1, 3);
    connect(B_CREE_DATABASE, &QPushButton::clicked, this, &TF_Connecter::B_CREE_DATABASEClick);
    connect(B_DELETE_DATABASE, &QPushButton::clicked, this, &TF_Connecter::B_DELETE_DATABASEClick);
    connect(B_SHRINK_DATABASE, &QPushButton::clicked, this, &TF_Connecter::B_SHRINK_DATABASEClick);
    connect(B_Scan_Serveur, &QPushButton::clicked, this, &TF_Connecter::B_Scan_ServeurClick);
    connect(CONFIG_SQL, &QPushButton::clicked, this, &TF_Connecter::CONFIG_SQLClick);
    connect(B_Passage, &QPushButton::clicked, this, &TF_Connecter::B_PassageClick);
    ip_List->view()->installEventFilter(this);
}

void TF_Connecter::keyPressEvent(QKeyEvent* e) {
    FormKeyDown(e);
    if (!e->isAccepted()) QDialog::keyPressEvent(e);
}

void TF_Connecter::FormKeyDown(QKeyEvent* e) {
    e->ignore();
    if (e->key() == Qt::Key_F1) {
        const bool show = !B_CREE_DATABASE->isVisible();
        for (QPushButton* b : {B_CREE_DATABASE, B_DELETE_DATABASE, B_SHRINK_DATABASE, B_Scan_Serveur})
            b->setVisible(show);
        PlacerBoutonsAdmin();
        e->accept();
    } else if (e->key() == Qt::Key_F11) {
        CONFIG_SQL->setVisible(!CONFIG_SQL->isVisible());
        e->accept();
    }
}

void TF_Connecter::PlacerBoutonsAdmin() {
    const qreal scale = logicalDpiX() / 96.0;
    for (QPushButton* b : {B_CREE_DATABASE, B_DELETE_DATABASE, B_SHRINK_DATABASE, B_Passage, B_Scan_Serveur})
        b->setMinimumWidth(
            std::max(b->sizeHint().width(), b->fontMetrics().horizontalAdvance(b->text()) + int(20 * scale)));
}

bool TF_Connecter::DemanderAdmin() {
    return TF_Mdp_Admin::Demander(this, ServerIP(), SelectedDatabaseName(), CH->currentText());
}

void TF_Connecter::B_CREE_DATABASEClick() {
    if (ServerIP().isEmpty() || !DemanderAdmin()) return;
    TF_CREE_DATABASE dlg(this);
    dlg.DIR_DATABASE->setText(DossierBaseDefaut());
    if (ui::execFinished(dlg) != QDialog::Accepted) return;
    const QString name = data::TData_Creation_Messages::NomDepuisSaisie(dlg.DATABASE->text());
    if (name.isEmpty()) return;
    const QString host = ServerIP();
    data::TData_Creation_Messages::setServeur(host);
    if (dlg.CREE_NOUVELL_DATABASE->isChecked()) {
        data::TData_Creation_Messages::CREATE_DATABASE(name, dlg.DIR_DATABASE->text(), QString(),
                                                       QStringLiteral("Arabic_CI_AS"));
    }
    QStringList names;
    bool ok = false;
    const QString fragment = data::Data1 ? data::Data1->D_B : QStringLiteral("KORVEL");
    ui::RunWithSplash([&] { ok = ListServerDatabases(host, names, fragment); },
                      QStringLiteral("Chargement...."));
    QString found;
    for (const QString& n : names)
        if (n.compare(name, Qt::CaseInsensitive) == 0) found = n;
    if (ok && !found.isEmpty()) {
        AddDatabase(found);
        RefreshConnection();
    } else if (!dlg.CREE_NOUVELL_DATABASE->isChecked()) {
        // A name the program does not list may be an older product's database to bring over.
        const QString cible = TF_Passage::Ouvrir(host, name, this);
        if (!cible.isEmpty()) {
            FConnectedTo.clear();
            AddDatabase(cible);
            RefreshConnection();
        }
    }
}

void TF_Connecter::B_DELETE_DATABASEClick() {
    const QString base = SelectedDatabaseName();
    if (base.isEmpty() || !DemanderAdmin()) return;
    if (!ui::Confirm(QStringLiteral("Confirmez la Suppression de ") + base + QStringLiteral(" ?"),
                     QStringLiteral("Confirmation"), this))
        return;
    HideDatabase(base);
    ui::ShowMessage(QStringLiteral("La base ") + base +
                        QStringLiteral(" n'est plus dans la liste ; elle reste sur le serveur. « CREE » avec "
                                       "son nom la montre à nouveau."),
                    this);
}

void TF_Connecter::B_SHRINK_DATABASEClick() {
    const QString base = SelectedDatabaseName();
    if (base.isEmpty() || !DemanderAdmin()) return;
    if (data::Data1 && data::Data1->C1.isOpen()) {
        DisableLogin();
        data::Data1->C1.close();
    }
    data::TData_Creation_Messages::setServeur(ServerIP());
    data::TData_Creation_Messages::SHRINK_DATABASE(base, true);
    RefreshConnection();
}

void TF_Connecter::CONFIG_SQLClick() {
    ui::ShowMessage(
        QStringLiteral("Le serveur PostgreSQL se prépare sur le PC serveur : le rôle du programme "
                       "reçoit CREATEDB, listen_addresses et pg_hba.conf ouvrent le serveur au "
                       "réseau local (voir le README)."),
        this);
}

void TF_Connecter::B_Scan_ServeurClick() {
    if (ScanEnCours) return;
    ScanEnCours = this;
    B_Scan_Serveur->setEnabled(false);
    SetSpinner(true);
    const std::function<QStringList()> scan = scanner();
    QThread* t = QThread::create([scan] {
        QStringList found;
        try {
            found = scan();
        } catch (const std::exception&) {
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [found] {
                TF_Connecter* w = ScanEnCours;
                ScanEnCours = nullptr;
                if (w) w->ScanFinished(found);
            },
            Qt::QueuedConnection);
    });
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}

void TF_Connecter::ScanFinished(const QStringList& found) {
    FScanned = found;
    FillServerList(ServerIP());
    if (!found.isEmpty()) {
        const int i = ip_List->findText(found.first(), Qt::MatchFixedString);
        if (i >= 0) {
            ip_List->setCurrentIndex(i);
            ServerListChange(i);
        }
        ip_List->showPopup();
    }
    SetSpinner(false);
    B_Scan_Serveur->setEnabled(true);
}

void TF_Connecter::OfferPassageOnce() {
    if (FPassageVu) return;
    if (os::IsSelfTestRun() && !os::hasSwitch(QStringLiteral("proposition"))) return;
    FPassageVu = true;
    QMetaObject::invokeMethod(this, &TF_Connecter::WMProposerPassage, Qt::QueuedConnection);
}

void TF_Connecter::WMProposerPassage() {
    // Counted away from the window; the window opens only when some are left to bring over.
    const QString host = ServerIP();
    if (host.isEmpty()) return;
    QPointer<TF_Connecter> self(this);
    QThread* t = QThread::create([self, host] {
        const int n = data::passage::Nb_A_Transferer(host);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, host, n] {
                if (!self || self->FClosing || host.compare(self->ServerIP(), Qt::CaseInsensitive) != 0)
                    return;
                if (n > 0) self->OuvrirPassage();
            },
            Qt::QueuedConnection);
    });
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}

void TF_Connecter::B_PassageClick() {
    OuvrirPassage();
}

void TF_Connecter::OuvrirPassage() {
    const QString cible = TF_Passage::Ouvrir(ServerIP(), QString(), this);
    if (!cible.isEmpty()) {
        FConnectedTo.clear();
        AddDatabase(cible);
        RefreshConnection();
    }
    CompterPassage(ServerIP());
}

void TF_Connecter::CompterPassage(const QString& host) {
    QPointer<TF_Connecter> self(this);
    QThread* t = QThread::create([self, host] {
        const int n = data::passage::Nb_A_Transferer(host);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, host, n] {
                if (self && host.compare(self->ServerIP(), Qt::CaseInsensitive) == 0)
                    self->B_Passage->setVisible(n > 0);
            },
            Qt::QueuedConnection);
    });
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}

void TF_Connecter::DeleteIP(const QString& AName) {
    config().DeleteIP(AName);
    FillServerList(ServerIP());
}

bool TF_Connecter::ip_ListKeyDown(QKeyEvent* e) {
    if (e->key() != Qt::Key_Delete) return false;
    const QModelIndex i = ip_List->view()->currentIndex();
    if (!i.isValid()) return true;
    const QString host = i.data().toString();
    ip_List->hidePopup();
    FScanned.removeAll(host);
    DeleteIP(host);
    return true;
}

} // namespace korvel::shell
