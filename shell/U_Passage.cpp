#include "shell/U_Passage.h"
#include "platform/ui/BackgroundJob.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/Splash.h"
#include "platform/ui/Translate.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>

namespace korvel::shell {

namespace {

const QHash<QString, QString>& passageTextes() {
    static const QHash<QString, QString> t = {
        {QStringLiteral("A_Faire"), QStringLiteral("À transférer")},
        {QStringLiteral("Deja"), QStringLiteral("Déjà transférée")},
        {QStringLiteral("Inconnue"),
         QStringLiteral("La base %s n'est pas une base Zoli quibet ou Zoli tolvane de ce serveur.")},
        {QStringLiteral("Confirmer"),
         QStringLiteral("Transférer %s ? Elle est importée dans une nouvelle base, %s, que la fenêtre de "
                        "connexion proposera ensuite.")},
        {QStringLiteral("Garantie"), QStringLiteral("Le contenu de la base d'origine reste intact.")},
        {QStringLiteral("Attention"),
         QStringLiteral(
             "Fermez l'ancien programme sur tous les postes : ce qu'il écrirait pendant le transfert "
             "ne serait pas repris.")},
        {QStringLiteral("Postes"),
         QStringLiteral("Attention : %d connexion(s) encore ouverte(s) sur cette base.")},
        {QStringLiteral("Echec"), QStringLiteral("Transfert annulé, la base d'origine n'a pas changé :")},
        {QStringLiteral("Termine"), QStringLiteral("Transfert terminé :")},
        {QStringLiteral("Suite"),
         QStringLiteral("Connectez-vous avec le même utilisateur et le même mot de passe.")},
    };
    return t;
}

// The texts hold "%s" and "%d" as the language files have them.
QString passageArg(QString text, const QString& value) {
    const int i = text.indexOf(QRegularExpression(QStringLiteral("%[sd]")));
    if (i >= 0) text.replace(i, 2, value);
    return text;
}

constexpr int kPassageEtapes = 4;

} // namespace

TF_Passage::TF_Passage(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Passage"));
    buildUi();
    connect(B_Transferer, &QPushButton::clicked, this, &TF_Passage::B_TransfererClick);
    connect(Fermer, &QPushButton::clicked, this, &TF_Passage::FermerClick);
}

TF_Passage::~TF_Passage() = default;

QString TF_Passage::PassageIniString(const QString& key) {
    return ui::Texte(QStringLiteral("TF_Passage"), key, passageTextes().value(key));
}

int TF_Passage::ligneCourante() const {
    const int r = V1->currentRow();
    return r >= 0 && r < M.size() ? r : -1;
}

int TF_Passage::Charger(const QString& Host) {
    FHost = Host;
    QList<data::passage::TBase_Passage> lues;
    ui::RunWithSplash([&] { lues = data::passage::Lister(Host); },
                      QStringLiteral("Lecture des bases de ") + Host + QStringLiteral("..."));
    M = lues;
    remplir();
    return int(M.size());
}

void TF_Passage::Transferer(const QString& Host, const QString& Source, QString& Cible, QString& Bilan) {
    data::passage::TResultat_Passage r;
    ui::RunWithSplash([&] { r = data::passage::Transferer(Host, Source, ui::SetSplashText); },
                      QStringLiteral("Transfert de ") + Source + QStringLiteral("..."));
    Cible = r.Cible;
    Bilan = r.Bilan;
}

int TF_Passage::Nb_A_Transferer(const QString& Host) {
    int n = 0;
    try {
        ui::RunWithSplash([&] { n = data::passage::Nb_A_Transferer(Host); },
                          QStringLiteral("Lecture des bases de ") + Host + QStringLiteral("..."));
    } catch (const std::exception&) {
        return 0;
    }
    return n;
}

QString TF_Passage::Ouvrir(const QString& Host, const QString& Base, QWidget* parent) {
    TF_Passage w(parent);
    w.Charger(Host);
    if (!Base.isEmpty()) {
        int trouve = -1;
        for (int i = 0; i < w.M.size(); ++i)
            if (w.M.at(i).Base.compare(Base, Qt::CaseInsensitive) == 0) trouve = i;
        if (trouve < 0) {
            ui::ShowMessage(passageArg(PassageIniString(QStringLiteral("Inconnue")), Base), parent);
            return {};
        }
        w.V1->selectRow(trouve);
    }
    ui::execFinished(w);
    return w.FCible;
}

QString TF_Passage::Question(const data::passage::TBase_Passage& b) {
    QString q = passageArg(passageArg(PassageIniString(QStringLiteral("Confirmer")), b.Base),
                           data::passage::NomCible(b.Base)) +
                QStringLiteral("\n\n") + PassageIniString(QStringLiteral("Garantie")) + QLatin1Char('\n') +
                PassageIniString(QStringLiteral("Attention"));
    if (b.Postes > 0)
        q += QStringLiteral("\n\n") +
             passageArg(PassageIniString(QStringLiteral("Postes")), QString::number(b.Postes));
    return q;
}

void TF_Passage::FermerClick() {
    reject();
}

void TF_Passage::reject() {
    // The import runs to its end: it is one transaction on the server.
    if (m_job) return;
    QDialog::reject();
}

void TF_Passage::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        FermerClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TF_Passage::B_TransfererClick() {
    const int r = ligneCourante();
    if (r < 0 || m_job) return;
    const data::passage::TBase_Passage b = M.at(r);
    if (!ui::Confirm(Question(b), QStringLiteral("Confirmation"), this)) return;
    m_source = b.Base;
    m_resultat = std::make_shared<data::passage::TResultat_Passage>();
    m_erreur = std::make_shared<QString>();
    auto resultat = m_resultat;
    auto erreur = m_erreur;
    const QString host = FHost, source = b.Base;
    m_job = std::make_unique<ui::BackgroundJob>(
        std::nullopt, [resultat, erreur, host, source](ui::JobContext& job) {
            int n = 0;
            try {
                *resultat = data::passage::Transferer(
                    host, source, [&](const QString& t) { job.progress(++n, kPassageEtapes, t); });
            } catch (const std::exception& e) {
                *erreur = data::passage::Cause(e);
                throw;
            }
        });
    connect(m_job.get(), &ui::BackgroundJob::progress, this,
            [this](int done, int, const QString& text) { etape(done, text); });
    connect(m_job.get(), &ui::BackgroundJob::finished, this, &TF_Passage::fini, Qt::QueuedConnection);
    B_Transferer->setEnabled(false);
    Fermer->setEnabled(false);
    V1->setEnabled(false);
    PP->setRange(0, kPassageEtapes);
    etape(0, QStringLiteral("Transfert de ") + source + QStringLiteral("..."));
    m_job->start();
}

void TF_Passage::etape(int done, const QString& text) {
    Progression->setText(text);
    PP->setValue(done);
}

void TF_Passage::fini(bool ok, const QString& error) {
    m_job.reset();
    B_Transferer->setEnabled(true);
    Fermer->setEnabled(true);
    V1->setEnabled(true);
    PP->setValue(0);
    Progression->clear();
    if (!ok) {
        ui::ShowMessage(PassageIniString(QStringLiteral("Echec")) + QLatin1Char('\n') +
                            (m_erreur->isEmpty() ? error : *m_erreur),
                        this);
        try {
            Charger(FHost);
        } catch (const std::exception&) {
            M.clear();
            remplir();
        }
        emit transfertFini(false);
        return;
    }
    FCible = m_resultat->Cible;
    ui::ShowMessage(PassageIniString(QStringLiteral("Termine")) + QLatin1Char('\n') + FCible +
                        QLatin1Char('\n') + m_resultat->Bilan + QStringLiteral("\n\n") +
                        PassageIniString(QStringLiteral("Suite")),
                    this);
    emit transfertFini(true);
    accept();
}

} // namespace korvel::shell
