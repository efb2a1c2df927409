#pragma once
// The rules of the mail window that need no widget: the host of a sender, the
// blind-copy list, the two bodies with the signature, the batches.
#include "platform/net/Smtp.h"
#include <QString>
#include <QStringList>
#include <array>

namespace korvel::partners {

using TStringArray = std::array<QString, 101>;
constexpr int Max_Pieces_Jointes = 101;
constexpr int Taille_Lot_BCC = 80;

struct TSignature_Mail {
    QString tel, email, web;
};

// The installation's domain table and the maker's contact values.
struct TReglages_Mail {
    QList<QPair<QString, QString>> hotes; // domain -> SMTP host
    TSignature_Mail signature;
    static TReglages_Mail lire();
};

// Empty when the sender gives no usable host.
QString Hote_SMTP(const QString& from, const TReglages_Mail& r);
QStringList Decouper_BCC(const QString& text);
QList<QStringList> Lots_BCC(const QStringList& bcc);
QString Corps_Texte(const QString& body, const TSignature_Mail& s);
QString Echapper_HTML(const QString& body);
QString Corps_HTML(const QString& body, const TSignature_Mail& s);

// Sends the whole message, batch after batch; blocking (call it off the UI thread).
// Throws net::NetError with the window's texts.
void Envoyer_Lots(const net::SmtpAccount& account, const QString& from, const QStringList& to,
                  const QStringList& bcc, const QString& subject, const QString& body,
                  const QStringList& attachments, const TSignature_Mail& s, const std::atomic<bool>* cancel,
                  int pauseMs = 500);

} // namespace korvel::partners
