#pragma once
// Interface translation: screens are designed in French and shown in "FR",
// "AR" (Arabic, right to left) or "FA" (French and Arabic side by side). The
// Arabic texts are an INI resource with one section per screen ("T" + form name,
// or the screen's TranslationSection) and one key per component name. The
// openers translate each screen once, through FinishForm.
#include "platform/ui/IniText.h"
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace korvel::ui {

QString CurrentLanguage();
QString NormalizeLanguageCode(const QString& code); // "AR", "FA", else "FR"
void LoadLanguageSetting();                         // from Software/ZOLI_KORVEL/Langue, LANG
void SaveLanguageSetting(const QString& code);
// Qt's own translations ("qtbase_fr", "qtbase_ar") for the language; false when
// they are not installed. Loading and saving the language call it.
bool InstallQtTranslations(const QString& code);
QString QtTranslationsLanguage(const QString& code); // "ar" or "fr"
void DeleteOldLanguageFiles(const QString& folder);  // AR.ini, AM.ini left by older releases
const IniText& LanguageIni();                        // loaded once from the resources
// Replaces the texts read from the resources (a language file of the site, tests).
void setLanguageIni(const IniText& ini);

// Translates one screen; only the code of `languageFile` ("AR.ini") counts.
void TranslateForm(QWidget* form, const QString& languageFile);
// Stores the language and translates every open screen.
void ChangeLanguage(const QString& code);
// The section of a screen: its "TranslationSection" property when it has one,
// else its name or class name as the resource holds it.
QString FormTranslationSection(QWidget* form);
bool isTranslatedForm(const QObject* o); // went through TranslateForm once
// A component whose text is what it shows of the data (a reference, a setting's label):
// the translation neither keeps its French text nor puts one back.
void MarkDataText(QObject* component);
bool isDataText(const QObject* component);

// A text the code writes at run time, in the interface language: in "AR" the value
// of `key` in `section` when it holds Arabic, in "FA" French and Arabic side by side,
// else the French text.
QString Texte(const QString& section, const QString& key, const QString& french);

bool HasArabicLetter(const QString& text);
// Text of a component as translation sees it; false when it has none (edit
// boxes hold data, not texts).
bool ReadComponentText(QObject* component, QString* text);
void SetComponentText(QObject* component, const QString& text);
// Puts French and Arabic side by side on one line, or on two when the room asks
// for it, or keeps the French alone.
void SetBilingualText(QObject* component, const QString& french, const QString& arabic);

// Writes the French texts of every registered screen of TranslatableFormClasses().
bool GenerateLanguageTemplate(const QString& fileName);
QStringList TranslatableFormClasses();

} // namespace korvel::ui
