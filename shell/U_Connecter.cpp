#include "shell/U_Connecter.h"
#include "data/U_Data1.h"
#include "data/U_Passage.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/os/Settings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Translate.h"
#include "shell/U_Changer_Mdp.h"
#include "shell/U_Connecter_Decouverte.h"
#include "shell/U_Connecter_Sonde.h"
#include "shell/U_PRINCIPAL_Icones.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace korvel::shell {

TF_Connecter* F_Connecter = nullptr;

using data::Data1;

// ---------------------------------------------------------------------------
TSpinner::TSpinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(60, 14);
}

void TSpinner::setActive(bool on) {
    m_active = on;
    if (on && !m_timer) m_timer = startTimer(120);
    if (!on && m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    setVisible(on);
}

void TSpinner::timerEvent(QTimerEvent*) {
    ++m_tick;
    update();
}

void TSpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        const bool lit = (m_tick % 5) == i;
        p.setBrush(lit ? QColor(0x1F, 0x7A, 0xE0) : QColor(0xB9, 0xD3, 0xF2));
        p.drawEllipse(QPointF(6 + i * 12, height() / 2.0), lit ? 4.5 : 3.5, lit ? 4.5 : 3.5);
    }
}

// ---------------------------------------------------------------------------
QString& TF_Connecter::configFileOverride() {
    static QString f;
    return f;
}

QString TF_Connecter::ConfigFileName() {
    if (!configFileOverride().isEmpty()) return configFileOverride();
    return os::dataRoot() + QStringLiteral("/ZOLI_DOC/Connection.xml");
}

TF_Connecter::TF_Connecter(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Connecter"));
    buildUi();
    FormCreate();
    ui::TranslateForm(this, ui::CurrentLanguage() + QStringLiteral(".ini"));
}

TF_Connecter::~TF_Connecter() {
    FormClose();
    if (ScanEnCours == this) ScanEnCours = nullptr;
    if (F_Connecter == this) F_Connecter = nullptr;
}

void TF_Connecter::buildUi() {
    setWindowTitle(QStringLiteral("Connexion"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, false);
    setFixedSize(820, 430);

    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);

    h->addWidget(buildCote());
    h->addWidget(buildFormulaire(), 1);

    connect(Login, &QToolButton::clicked, this, &TF_Connecter::LoginClick);
    connect(Anuller, &QPushButton::clicked, this, &QDialog::reject);
    connect(PASS, &QLineEdit::textEdited, this, &TF_Connecter::PASSPropertiesEditValueChanged);
    connect(PASS, &QLineEdit::returnPressed, this, &TF_Connecter::LoginClick);
    CH->installEventFilter(this);
    connect(ip_List->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { ChangeServer(ip_List->currentText()); });
}

// The blue side: logo, application name, version and footer.
QWidget* TF_Connecter::buildCote() {
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("P_Gauche"));
    side->setFixedWidth(260);
    side->setStyleSheet(QStringLiteral("#P_Gauche { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                       "stop:0 #1F6FC9, stop:1 #0F3F7A); }"
                                       "#P_Gauche QLabel { color: white; background: transparent; }"));
    auto* sv = new QVBoxLayout(side);
    sv->setContentsMargins(24, 36, 24, 20);
    auto* logo = new QLabel(side);
    logo->setObjectName(QStringLiteral("Logo"));
    logo->setPixmap(ImageLogo(84));
    logo->setAlignment(Qt::AlignCenter);
    sv->addWidget(logo);
    sv->addSpacing(14);
    Nom_Application = new QLabel(side);
    Nom_Application->setObjectName(QStringLiteral("Nom_Application"));
    Nom_Application->setAlignment(Qt::AlignCenter);
    Nom_Application->setWordWrap(true);
    QFont big = font();
    big.setPixelSize(24);
    big.setBold(true);
    Nom_Application->setFont(big);
    sv->addWidget(Nom_Application);
    Version_Application = new QLabel(side);
    Version_Application->setObjectName(QStringLiteral("Version_Application"));
    Version_Application->setAlignment(Qt::AlignCenter);
    sv->addWidget(Version_Application);
    auto* slogan = new QLabel(QStringLiteral("Gestion commerciale et de production"), side);
    slogan->setObjectName(QStringLiteral("L_Slogan"));
    slogan->setAlignment(Qt::AlignCenter);
    slogan->setWordWrap(true);
    sv->addSpacing(8);
    sv->addWidget(slogan);
    sv->addStretch(1);
    Pied = new QLabel(side);
    Pied->setObjectName(QStringLiteral("Pied"));
    Pied->setAlignment(Qt::AlignCenter);
    Pied->setWordWrap(true);
    QFont small = font();
    small.setPixelSize(11);
    Pied->setFont(small);
    sv->addWidget(Pied);
    return side;
}

QWidget* TF_Connecter::buildFormulaire() {
    auto* form = new QWidget(this);
    form->setObjectName(QStringLiteral("P_Droite"));
    form->setStyleSheet(QStringLiteral(
        "#P_Droite { background: #FFFFFF; }"
        "#P_Droite QLabel { color: #33414E; }"
        "#P_Droite QComboBox, #P_Droite QLineEdit { min-height: 28px; padding: 0 8px; border: 1px solid "
        "#C9D3DD;"
        " border-radius: 4px; background: #F9FBFD; }"
        "#P_Droite QComboBox:disabled, #P_Droite QLineEdit:disabled { background: #EEF1F4; color: #9AA5B1; }"
        "#P_Droite QComboBox:focus, #P_Droite QLineEdit:focus { border: 1px solid #1F7AE0; }"));
    auto* g = new QGridLayout(form);
    g->setContentsMargins(34, 30, 34, 24);
    g->setHorizontalSpacing(14);
    g->setVerticalSpacing(10);
    auto* titre = new QLabel(QStringLiteral("Connexion"), form);
    titre->setObjectName(QStringLiteral("L_Titre"));
    QFont tf = font();
    tf.setPixelSize(20);
    tf.setBold(true);
    titre->setFont(tf);
    g->addWidget(titre, 0, 0, 1, 3);
    Spinner = new TSpinner(form);
    Spinner->setObjectName(QStringLiteral("Spinner"));
    g->addWidget(Spinner, 0, 2, Qt::AlignRight | Qt::AlignVCenter);

    buildChamps(form, g);

    buildBoutons(form, g);
    buildAdmin(form, g);
    g->setRowStretch(8, 1);
    return form;
}

// Server, database, user and password.
void TF_Connecter::buildChamps(QWidget* form, QGridLayout* g) {
    auto label = [form](const char* name, const QString& text) {
        auto* l = new QLabel(text, form);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    ip_List = new QComboBox(form);
    ip_List->setObjectName(QStringLiteral("ip_List"));
    ip_List->setEditable(true);
    ip_List->setInsertPolicy(QComboBox::NoInsert);
    DBList = new QComboBox(form);
    DBList->setObjectName(QStringLiteral("DBList"));
    CH = new QComboBox(form);
    CH->setObjectName(QStringLiteral("CH"));
    PASS = new QLineEdit(form);
    PASS->setObjectName(QStringLiteral("PASS"));
    PASS->setEchoMode(QLineEdit::Password);
    PASS->setStyleSheet(QStringLiteral("lineedit-password-character: 9679;"));
    B_PASS = new QToolButton(form);
    B_PASS->setObjectName(QStringLiteral("B_PASS"));
    B_PASS->setText(QStringLiteral("●"));
    B_PASS->setAutoRaise(true);
    B_PASS->setFocusPolicy(Qt::NoFocus);

    g->addWidget(label("L_Serveur", QStringLiteral("Serveur")), 1, 0);
    g->addWidget(ip_List, 1, 1, 1, 2);
    g->addWidget(label("L_Base", QStringLiteral("Base de données")), 2, 0);
    g->addWidget(DBList, 2, 1, 1, 2);
    g->addWidget(label("L_Utilisateur", QStringLiteral("Utilisateur")), 3, 0);
    g->addWidget(CH, 3, 1, 1, 2);
    g->addWidget(label("L_Mot_de_passe", QStringLiteral("Mot de passe")), 4, 0);
    g->addWidget(PASS, 4, 1);
    g->addWidget(B_PASS, 4, 2);
    g->setColumnStretch(1, 1);
    g->setRowMinimumHeight(5, 10);
}

void TF_Connecter::buildBoutons(QWidget* form, QGridLayout* g) {
    Login = new QToolButton(form);
    Login->setObjectName(QStringLiteral("Login"));
    Login->setText(QStringLiteral("Se connecter"));
    Login->setIconSize(QSize(40, 40));
    Login->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Login->setAutoRaise(true);
    Login->setCursor(Qt::PointingHandCursor);
    Login_A = new QToolButton(form);
    Login_A->setObjectName(QStringLiteral("Login_A"));
    Login_A->setIcon(QIcon(ImageLogin(true, 40)));
    Login_A->hide();
    Anuller = ui::button(form, QStringLiteral("Anuller"), QStringLiteral("Fermer"));
    Anuller->setMinimumSize(110, 32);
    Anuller->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #C9D3DD; border-radius: 4px;"
                                          " background: #F3F5F8; padding: 0 12px; }"
                                          "QPushButton:hover { background: #E6EBF1; }"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Login);
    buttons->addStretch(1);
    buttons->addWidget(Anuller);
    g->addLayout(buttons, 6, 0, 1, 3);
}

void TF_Connecter::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    QPainter p(this);
    p.setPen(QColor(0x9F, 0xB0, 0xC2));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TF_Connecter::FormCreate() {
    PASS->clear();
    FScanned.clear();
    setWindowOpacity(0.0);
    SetSpinner(false);
    FLan = config().LastIP();
    FillDatabaseList(QString());
    FillServerList(ServerIP());
    connect(ip_List, &QComboBox::activated, this, &TF_Connecter::ServerListChange);
    connect(DBList, &QComboBox::activated, this, [this](int) { RefreshConnection(); });
    DisableLogin();
}

void TF_Connecter::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TF_Connecter::FormShow() {
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    Nom_Application->setText(QString(exe).replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper());
    Version_Application->setText(QStringLiteral("Version: ") + QCoreApplication::applicationVersion());
    Pied->setText(
        QStringLiteral("© 2012-%1 ZOLI KORVEL. Tous droits réservés.").arg(QDate::currentDate().year()));
    QMetaObject::invokeMethod(this, &TF_Connecter::WMFondu, Qt::QueuedConnection);
    StartDiscovery(ServerIP());
    if (!FProbes) {
        QPointer<TF_Connecter> self(this);
        const os::ServerAddress hp = os::parseServerAddress(ServerIP());
        FProbes = std::make_unique<TConnectionMotileThreading>(
            hp.host, QString(), hp.port, [](bool) {},
            [self](bool reachable) {
                if (!self || self->FClosing) return;
                self->FLanReachable = reachable;
                reachable ? self->RefreshConnection() : self->DisableLogin();
            },
            [](bool) {}, [] { return QString(); });
    }
}

void TF_Connecter::WMFondu() {
    repaint();
    setWindowOpacity(1.0);
}

void TF_Connecter::FormClose() {
    FClosing = true;
    ++FDiscoverGen;
    ++FRefreshGen;
    FProbes.reset();
}

void TF_Connecter::done(int r) {
    FormClose();
    QDialog::done(r);
}

bool TF_Connecter::eventFilter(QObject* o, QEvent* e) {
    if (o == ip_List->view() && e->type() == QEvent::KeyPress && ip_ListKeyDown(static_cast<QKeyEvent*>(e)))
        return true;
    if (o == CH && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            LoginClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

QString TF_Connecter::ServerIP() const {
    return FLan.trimmed();
}

QString TF_Connecter::SelectedDatabaseName() const {
    return DBList->currentIndex() >= 0 ? DBList->currentText() : QString();
}

bool TF_Connecter::discovering() const {
    return Spinner->active();
}

void TF_Connecter::SetSpinner(bool on) {
    Spinner->setActive(on);
}

void TF_Connecter::SetServerHost(const QString& host) {
    FLan = host.trimmed();
}

void TF_Connecter::FillServerList(const QString& preferred) {
    const QSignalBlocker block(ip_List);
    ip_List->clear();
    ip_List->addItems(config().ServerList(FScanned));
    const int i = preferred.isEmpty() ? -1 : ip_List->findText(preferred, Qt::MatchFixedString);
    if (i >= 0)
        ip_List->setCurrentIndex(i);
    else
        ip_List->setEditText(preferred);
}

void TF_Connecter::FillDatabaseList(const QString& preferred) {
    const QSignalBlocker block(DBList);
    const ConnexionConfig cfg = config();
    DBList->clear();
    DBList->addItems(cfg.DatabaseList(ServerIP()));
    int i = -1;
    for (const QString& want : {preferred, cfg.LastDatabase(), QStringLiteral("ZOLI_KORVEL")}) {
        if (want.isEmpty()) continue;
        i = DBList->findText(want, Qt::MatchFixedString);
        if (i >= 0) break;
    }
    if (i < 0 && DBList->count() > 0) i = 0;
    DBList->setCurrentIndex(i);
}

void TF_Connecter::StartDiscovery(const QString& hostIn) {
    const int gen = ++FDiscoverGen;
    const QString host = hostIn.trimmed();
    if (host.isEmpty()) {
        SetSpinner(false);
        FillDatabaseList(QString());
        return;
    }
    SetSpinner(true);
    const QString fragment = Data1 ? Data1->D_B : QStringLiteral("KORVEL");
    QPointer<TF_Connecter> self(this);
    QThread* t = QThread::create([self, gen, host, fragment] {
        QStringList names;
        const bool ok = ListServerDatabases(host, names, fragment);
        const int aTransferer = ok ? data::passage::Nb_A_Transferer(host) : 0;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, gen, host, ok, names, aTransferer] {
                if (self) self->DiscoveryDone(gen, host, ok, names, aTransferer);
            },
            Qt::QueuedConnection);
    });
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}

void TF_Connecter::DiscoveryDone(int gen, const QString& host, bool, const QStringList& names,
                                 int aTransferer) {
    if (gen != FDiscoverGen || FClosing) return;
    B_Passage->setVisible(aTransferer > 0);
    if (!names.isEmpty()) {
        config().MergeServerDatabases(host, names);
        config().SaveLastIP(host);
    }
    FillDatabaseList(QString());
    FillServerList(host);
    SetSpinner(false);
    RefreshConnection();
}

void TF_Connecter::ServerListChange(int index) {
    const QString h = ip_List->itemText(index).trimmed();
    if (!h.isEmpty() && h.compare(ServerIP(), Qt::CaseInsensitive) != 0) ChangeServer(h);
}

void TF_Connecter::ChangeServer(const QString& host) {
    SetServerHost(host);
    FLanReachable = false;
    DisableLogin();
    FillDatabaseList(QString());
    if (FProbes) {
        const os::ServerAddress hp = os::parseServerAddress(ServerIP());
        FProbes->UpdateLan(hp.host, hp.port);
    }
    StartDiscovery(ServerIP());
}

void TF_Connecter::RefreshConnection() {
    if (ServerIP().isEmpty() || !FLanReachable || FClosing) return;
    if (SelectedDatabaseName().isEmpty()) {
        OfferPassageOnce();
        return;
    }
    // The server's list is read on a worker so that a slow server never holds the window.
    const int gen = ++FRefreshGen;
    ++FRunning;
    const QString host = ServerIP();
    const QString fragment = Data1 ? Data1->D_B : QStringLiteral("KORVEL");
    QPointer<TF_Connecter> self(this);
    QThread* t = QThread::create([self, gen, host, fragment] {
        QStringList names;
        const bool ok = ListServerDatabases(host, names, fragment);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, gen, host, ok, names] {
                if (!self) return;
                --self->FRunning;
                self->ContinueRefresh(gen, host, ok, names);
            },
            Qt::QueuedConnection);
    });
    connect(t, &QThread::finished, t, &QObject::deleteLater);
    t->start();
}

void TF_Connecter::ContinueRefresh(int gen, const QString& host, bool ok, const QStringList& names) {
    if (gen != FRefreshGen || FClosing || host.compare(ServerIP(), Qt::CaseInsensitive) != 0 ||
        !FLanReachable)
        return;
    if (ok)
        for (int guard = DBList->count(); guard >= 0 && !SelectedDatabaseName().isEmpty() &&
                                          !names.contains(SelectedDatabaseName(), Qt::CaseInsensitive);
             --guard)
            OublierBase(SelectedDatabaseName());
    const QString base = SelectedDatabaseName();
    if (base.isEmpty()) {
        DisableLogin();
        OfferPassageOnce();
        return;
    }
    if (os::IsSelfTestRun() && base.compare(os::SelfTestDatabaseArg(), Qt::CaseInsensitive) != 0) return;
    if (FConnectedTo.compare(host + QLatin1Char('|') + base, Qt::CaseInsensitive) == 0) return;
    try {
        ConnectSelected(host);
    } catch (const std::exception& e) {
        FConnectedTo.clear();
        ui::ShowMessage(QStringLiteral("Connexion impossible a ") + base + QStringLiteral(" sur ") + host +
                            QStringLiteral(" :\n") + QString::fromUtf8(e.what()),
                        this);
    }
}

void TF_Connecter::ConnectSelected(const QString& host) {
    if (!Data1) throw std::runtime_error("module de données absent");
    Data1->Server_zoli = host;
    Data1->Params_Connection_MSSQL(host, SelectedDatabaseName());
    Login->setIcon(Login_A->icon());
    Login->setEnabled(true);
    CH->clear();
    QString current;
    db::Dataset* u = Data1->utilisateur;
    if (u->Active()) {
        current = u->IsEmpty() ? QString() : u->FieldByName(QStringLiteral("utilisateur"))->AsString();
        const int keep = u->RecNo();
        for (u->First(); !u->Eof(); u->Next())
            CH->addItem(u->FieldByName(QStringLiteral("utilisateur"))->AsString());
        if (keep > 0) u->setRecNo(keep);
    }
    CH->setEnabled(true);
    CH->setCurrentIndex(CH->findText(current));
    const QString last = config().LastUser();
    const bool found = !last.isEmpty() && u->Active() && u->Locate(QStringLiteral("utilisateur"), {last});
    if (found) CH->setCurrentIndex(CH->findText(last));
    PASS->setEnabled(true);
    B_PASS->setEnabled(true);
    FConnectedTo = host + QLatin1Char('|') + SelectedDatabaseName();
    QWidget* to = found ? static_cast<QWidget*>(PASS) : CH;
    if (to->isVisible() && to->isEnabled()) to->setFocus();
}

void TF_Connecter::DisableLogin() {
    Login->setIcon(QIcon(ImageLogin(false, 40)));
    Login->setEnabled(false);
    CH->setEnabled(false);
    PASS->setEnabled(false);
    B_PASS->setEnabled(false);
    FConnectedTo.clear();
}

void TF_Connecter::LoginClick() {
    if (!Data1 || !Data1->C1.isOpen()) return;
    const QString user = CH->currentText();
    db::Dataset* u = Data1->utilisateur;
    if (!user.trimmed().isEmpty() && u->Active() && u->Locate(QStringLiteral("utilisateur"), {user})) {
        if (Data1->Mdp_Valide(PASS->text())) {
            if (Data1->Mdp_A_Changer()) {
                DemanderNouveauMdp(user);
                return;
            }
            config().SaveLastLogin(SelectedDatabaseName(), user);
            accept();
        } else {
            PASS->clear();
            PASS->setFocus();
        }
        return;
    }
    PASS->clear();
    CH->setFocus();
}

void TF_Connecter::DemanderNouveauMdp(const QString& user) {
    auto* dlg =
        new TF_Changer_Mdp([](const QString& nouveau,
                              const QString& confirmation) { Data1->Changer_Mdp(nouveau, confirmation); },
                           this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    const QString base = SelectedDatabaseName();
    connect(dlg, &QDialog::accepted, this, [this, base, user] {
        config().SaveLastLogin(base, user);
        accept();
    });
    // Without a new password there is no login.
    connect(dlg, &QDialog::rejected, this, [this] {
        PASS->clear();
        PASS->setFocus();
    });
    dlg->open();
}

void TF_Connecter::PASSPropertiesEditValueChanged() {
    if (Data1 && Data1->utilisateur->Active())
        Data1->utilisateur->Locate(QStringLiteral("utilisateur"), {CH->currentText()});
}

void TF_Connecter::AddDatabase(const QString& AName) {
    if (AName.trimmed().isEmpty() || ServerIP().isEmpty()) return;
    config().AddDatabase(ServerIP(), AName);
    FillDatabaseList(AName.trimmed());
}

void TF_Connecter::HideDatabase(const QString& AName) {
    config().HideDatabase(ServerIP(), AName);
    FillDatabaseList(QString());
}

void TF_Connecter::OublierBase(const QString& AName) {
    config().OublierBase(ServerIP(), AName);
    FillDatabaseList(QString());
}

} // namespace korvel::shell
