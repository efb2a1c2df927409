#pragma once
// The chat hand-off of a printed document without a window: the partner's number as
// the chat applications read it, the text of a link, the links and the message.
#include <QString>

namespace korvel::printing {

// Digits of an international number ("213…"), or empty when fewer than 10 remain.
QString NormalizePhoneNumber(const QString& text);
// UTF-8 bytes, letters, digits and "-._~" kept, every other byte "%XX".
QString PercentEncodeUtf8(const QString& text);
QString Texte_Chat_Facture(const QString& Num_Fact);
QString Lien_WhatsApp(const QString& phone, const QString& text);
QString Lien_Viber(const QString& phone, const QString& text);
// The web address of WhatsApp's click-to-chat link (a setting), then the phone and the text.
QString Lien_WhatsApp_Web(const QString& phone, const QString& text);

} // namespace korvel::printing
