#pragma once
// The window through which every e-mail leaves: the caller fills the account, the
// recipient and the files, the user checks them and sends.
#include "partners/U_Send_Mail_Regles.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <atomic>

namespace korvel::partners {

class TF_Send_Mail : public QDialog {
    Q_OBJECT
public:
    explicit TF_Send_Mail(QWidget* parent = nullptr);
    ~TF_Send_Mail() override;

    QLineEdit* From = nullptr;
    QLineEdit* Password = nullptr;
    QLineEdit* Port = nullptr;
    QLineEdit* edtTo = nullptr;
    QLineEdit* Subject = nullptr;
    QPlainTextEdit* Body = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QListWidget* lstAttachments = nullptr;
    QPushButton* B_Envoyer = nullptr;
    QPushButton* B_Fermer = nullptr;
    QPushButton* B_Ajouter = nullptr;
    QPushButton* B_Supprimer = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    bool SendMailIndy(const QString& AUser, const QString& APassword, int APort, const QString& ABccText,
                      const QString& ATo, const QString& ASubject, const QString& ABody,
                      const TStringArray& AAttachments, QString& AError);

    // Trusted roots other than the system's (a test's own authority).
    QString caFile;
    int pauseLotsMs = 500;

public slots:
    void EnvoyerClick();
    void AjouterClick();
    void SupprimerClick();

    void reject() override;

private:
    void construire();
    // Through the outbox, the rows sent by a job of their own.
    bool Envoyer_Par_File(const net::SmtpAccount& compte, const QStringList& to, const QStringList& bcc,
                          const QString& subject, const QString& body, const QStringList& pieces,
                          QString& AError);
    std::atomic<bool> m_annuler{false};
    bool m_envoi = false;
};

} // namespace korvel::partners
