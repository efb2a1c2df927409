#include "partners/U_Send_Mail.h"
#include "data/U_Data1.h"
#include "partners/U_Send_Mail_File.h"
#include "platform/ui/BackgroundJob.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Splash.h"
#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtConcurrent>
#include <memory>

namespace korvel::partners {

TF_Send_Mail::TF_Send_Mail(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Send_Mail"));
    setWindowTitle(QStringLiteral("Envoi de Mail"));
    construire();
}

TF_Send_Mail::~TF_Send_Mail() = default;

void TF_Send_Mail::reject() {
    // Closing while a send runs would leave the worker without its window.
    if (m_envoi) return;
    QDialog::reject();
}

void TF_Send_Mail::AjouterClick() {
    const QString f = QFileDialog::getOpenFileName(this);
    if (!f.isEmpty()) lstAttachments->addItem(f);
}

void TF_Send_Mail::SupprimerClick() {
    qDeleteAll(lstAttachments->selectedItems());
}

void TF_Send_Mail::EnvoyerClick() {
    bool ok = false;
    const int port = Port->text().trimmed().toInt(&ok);
    if (!ok) {
        ui::ShowWarning(QStringLiteral("Port invalide: ") + Port->text(), QStringLiteral("Attention"), this);
        return;
    }
    if (lstAttachments->count() > Max_Pieces_Jointes) {
        ui::ShowWarning(QStringLiteral("Trop de pièces jointes: %1 au maximum.").arg(Max_Pieces_Jointes),
                        QStringLiteral("Attention"), this);
        return;
    }
    TStringArray pieces;
    for (int i = 0; i < lstAttachments->count(); ++i)
        pieces[size_t(i)] = lstAttachments->item(i)->text();
    QString erreur;
    ui::ShowSplash(QStringLiteral("Envoi en cours...."));
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    bool envoye = false;
    try {
        envoye = SendMailIndy(From->text(), Password->text(), port, Memo1->toPlainText(), edtTo->text(),
                              Subject->text(), Body->toPlainText(), pieces, erreur);
    } catch (...) {
        ProgressBar1->hide();
        ui::HideSplash();
        throw;
    }
    ProgressBar1->hide();
    ui::HideSplash();
    if (envoye)
        ui::ShowMessage(QStringLiteral("T E R M I N E R"), this);
    else if (!erreur.isEmpty())
        ui::ShowWarning(erreur, QStringLiteral("Attention"), this);
}

bool TF_Send_Mail::SendMailIndy(const QString& AUser, const QString& APassword, int APort,
                                const QString& ABccText, const QString& ATo, const QString& ASubject,
                                const QString& ABody, const TStringArray& AAttachments, QString& AError) {
    AError.clear();
    const TReglages_Mail reglages = TReglages_Mail::lire();
    const QString hote = Hote_SMTP(AUser, reglages);
    if (AUser.trimmed().isEmpty() || hote.isEmpty() || hote == QLatin1String("smtp.")) {
        AError = QStringLiteral("Adresse d'expediteur invalide: ") + AUser;
        return false;
    }
    net::SmtpAccount compte;
    compte.host = hote;
    compte.port = APort;
    compte.security = net::securityForPort(APort);
    compte.user = AUser;
    compte.password = APassword;
    compte.caFile = caFile;
    QStringList to;
    for (const QString& t : ATo.split(QLatin1Char(',')))
        if (!t.trimmed().isEmpty()) to << t.trimmed();
    QStringList pieces;
    for (const QString& p : AAttachments)
        if (!p.isEmpty()) pieces << p;
    const QStringList bcc = Decouper_BCC(ABccText);
    if (data::Data1 && data::Data1->C1.isOpen())
        return Envoyer_Par_File(compte, to, bcc, ASubject, ABody, pieces, AError);

    // Without a database nothing can be kept: the message goes at once.
    // The transfer runs on a worker; the window keeps answering meanwhile.
    B_Envoyer->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_envoi = true;
    m_annuler = false;
    const int pause = pauseLotsMs;
    auto echec = std::make_shared<std::exception_ptr>();
    QFutureWatcher<void> w;
    QEventLoop boucle;
    connect(&w, &QFutureWatcher<void>::finished, &boucle, &QEventLoop::quit);
    w.setFuture(QtConcurrent::run([=, this] {
        try {
            Envoyer_Lots(compte, AUser, to, bcc, ASubject, ABody, pieces, reglages.signature, &m_annuler,
                         pause);
        } catch (...) {
            *echec = std::current_exception();
        }
    }));
    if (!w.isFinished()) boucle.exec();
    m_envoi = false;
    QApplication::restoreOverrideCursor();
    B_Envoyer->setEnabled(true);
    if (*echec) {
        try {
            std::rethrow_exception(*echec);
        } catch (const net::NetError& e) {
            AError = e.message();
            return false;
        }
    }
    return true;
}

bool TF_Send_Mail::Envoyer_Par_File(const net::SmtpAccount& compte, const QStringList& to,
                                    const QStringList& bcc, const QString& subject, const QString& body,
                                    const QStringList& pieces, QString& AError) {
    db::Connection& c = data::Data1->C1;
    TEnvoi_Mail_Job j;
    j.lot = Mettre_Mail_En_File(c, compte.user, compte.port, to, bcc, subject, body, pieces,
                                data::Data1->currentUser());
    j.from = compte.user;
    j.password = compte.password;
    j.caFile = caFile;
    j.pauseMs = pauseLotsMs;
    B_Envoyer->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_envoi = true;
    QString erreurJob;
    {
        ui::BackgroundJob job(c.params(), [j](ui::JobContext& ctx) { Envoyer_Mails_File(ctx, j); });
        QEventLoop boucle;
        connect(&job, &ui::BackgroundJob::finished, &boucle, [&](bool, const QString& e) {
            erreurJob = e;
            boucle.quit();
        });
        job.start();
        boucle.exec();
    }
    m_envoi = false;
    QApplication::restoreOverrideCursor();
    B_Envoyer->setEnabled(true);
    const data::TBilan_Lot b = data::Bilan_Lot(c, j.lot);
    if (b.echecs.isEmpty() && b.enAttente.isEmpty() && erreurJob.isEmpty()) return true;
    AError = b.raisons.value(0, erreurJob);
    return false;
}

} // namespace korvel::partners
