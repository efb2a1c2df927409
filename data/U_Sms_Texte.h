#pragma once
// The texts of the phone gateway's line protocol, without a connection: the message
// line, the phone-state lines, and what an SMS text costs (its alphabet and parts).
#include <QString>

namespace korvel::data {

// Every character below code 32 replaced by "§".
QString CleanText1(const QString& strText);
// "#" + Tel + "#" + Message2 + "#".
QString FormatChatMessage(const QString& Tel, const QString& Message2);
// The first `n` UTF-16 units, one less when the cut would split a surrogate pair.
QString Couper_Sms(const QString& text, int n = 160);
// The text of a message line: cleaned, trimmed, cut at 160; each "#" of the text
// becomes "＃" (U+FF03), so that the gateway's "#" framing holds and the reader still
// sees a number sign.
QString Texte_Message_Sms(const QString& text);
// The number as the gateway reads it: blanks dropped; empty when it holds anything
// but digits and a leading "+".
QString Numero_Sms(const QString& number);
// The whole line for one message, or empty when the number is not usable.
QString Ligne_Message_Sms(const QString& number, const QString& text);

// A line that contains "Telephone is" gives the phone's state.
bool Est_Ligne_Etat(const QString& line);
// "Connected" with a capital C: "Disconnected" alone does not match.
bool Ligne_Etat_Connecte(const QString& line);
// A gateway answer that says the message did not leave.
bool Reponse_Erreur(const QString& line);

// The cost of a text: GSM 7-bit alphabet (160 septets in one SMS, 153 per part of a
// longer one, the extension characters counting two) or UCS-2 (70, then 67).
struct TCodageSms {
    QString codage; // "GSM7" or "UCS2"
    int unites = 0; // septets or UTF-16 units
    int parties = 0;
};
TCodageSms CodageSms(const QString& text);

} // namespace korvel::data
