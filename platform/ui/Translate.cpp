#include "platform/ui/Translate.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/TabArea.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QTranslator>
#include <QWidget>

// The language texts live in the resources library.
extern void korvel_resources_init();

namespace korvel::ui {

namespace {

const char* const FormMark = "korvelForm";
const char* const LargeButtonMark = "korvelLargeButton";
const char* const DataTextMark = "korvelDataText";
const QString SettingsKey = QStringLiteral("Software/ZOLI_KORVEL/Langue/LANG");

QString g_language = QStringLiteral("FR");

// French texts per translation section, saved at the first translation of a
// screen of that section.
using Texts = QHash<QString, QString>;
QHash<QString, Texts>& originals() {
    static QHash<QString, Texts> o;
    return o;
}

bool isForm(const QObject* o) {
    return o && o->property(FormMark).toBool();
}

bool isLargeButton(const QObject* o) {
    return o && o->property(LargeButtonMark).toBool();
}

// The form and every object below it, stopping at screens of their own.
void collect(QObject* o, QList<QObject*>& out) {
    for (QObject* c : o->children()) {
        if (isForm(c)) continue;
        out << c;
        collect(c, out);
    }
}

QTabWidget* tabOwner(QWidget* page, int* index) {
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!tabs) return nullptr;
    *index = tabs->indexOf(page);
    return *index >= 0 ? tabs : nullptr;
}

double dpiScale() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInch() / 96.0 : 1.0;
}

// The label of a form row is filed under its field's name ("L_" + field).
void nameFormLabels(QWidget* form) {
    for (QFormLayout* f : form->findChildren<QFormLayout*>()) {
        for (int r = 0; r < f->rowCount(); ++r) {
            QLayoutItem* li = f->itemAt(r, QFormLayout::LabelRole);
            QLayoutItem* fi = f->itemAt(r, QFormLayout::FieldRole);
            QWidget* label = li ? li->widget() : nullptr;
            QWidget* field = fi ? fi->widget() : nullptr;
            if (!label || !label->objectName().isEmpty() || !field || field->objectName().isEmpty()) continue;
            const QString name = QStringLiteral("L_") + field->objectName();
            if (!form->findChild<QObject*>(name)) label->setObjectName(name);
        }
    }
}

void saveOriginals(QWidget* form, const QString& section) {
    if (originals().contains(section)) return;
    Texts t;
    t.insert(QStringLiteral("@Caption"), form->windowTitle());
    QList<QObject*> all;
    collect(form, all);
    for (QObject* o : all) {
        if (o->objectName().isEmpty() || isDataText(o)) continue;
        QString text;
        if (ReadComponentText(o, &text) && !t.contains(o->objectName())) t.insert(o->objectName(), text);
        if (isLargeButton(o))
            t.insert(QStringLiteral("#W") + o->objectName(),
                     QString::number(static_cast<QWidget*>(o)->minimumWidth()));
    }
    originals().insert(section, t);
}

void restoreOriginals(QWidget* form, const Texts& t) {
    if (t.contains(QStringLiteral("@Caption"))) form->setWindowTitle(t.value(QStringLiteral("@Caption")));
    QList<QObject*> all;
    collect(form, all);
    for (QObject* o : all) {
        const QString n = o->objectName();
        if (n.isEmpty()) continue;
        auto it = t.constFind(n);
        QString now;
        if (it != t.cend() && ReadComponentText(o, &now) && now != it.value())
            SetComponentText(o, it.value());
        auto w = t.constFind(QStringLiteral("#W") + n);
        if (w != t.cend() && isLargeButton(o)) static_cast<QWidget*>(o)->setMinimumWidth(w.value().toInt());
    }
}

// Logical left edge: the distance from the parent's leading side.
int leading(const QWidget* w) {
    const QWidget* p = w->parentWidget();
    if (!p || !p->isRightToLeft()) return w->x();
    return p->width() - (w->x() + w->width());
}

int freeWidthRight(QWidget* w) {
    QWidget* p = w->parentWidget();
    if (!p) return w->width();
    const int lead = leading(w);
    int free = p->contentsRect().width() - lead;
    for (QObject* o : p->children()) {
        auto* s = qobject_cast<QWidget*>(o);
        if (!s || s == w || s->isWindow() || s->isHidden() || qobject_cast<QLabel*>(s)) continue;
        const bool overlapV = s->y() < w->y() + w->height() && w->y() < s->y() + s->height();
        if (overlapV && leading(s) >= lead + 4) free = std::min(free, leading(s) - lead);
    }
    return std::max(free, w->width());
}

QList<QWidget*> overlapped(QWidget* w, const QRect& r) {
    QList<QWidget*> out;
    QWidget* p = w->parentWidget();
    if (!p) return out;
    for (QObject* o : p->children()) {
        auto* s = qobject_cast<QWidget*>(o);
        if (s && s != w && !s->isWindow() && !s->isHidden() && s->geometry().intersects(r)) out << s;
    }
    return out;
}

bool newOverlap(QWidget* w, const QRect& before, const QRect& after) {
    const QList<QWidget*> old = overlapped(w, before);
    for (QWidget* s : overlapped(w, after))
        if (!old.contains(s)) return true;
    return false;
}

// A screen on a tab of the work area names its tab in the language ("Onglet" of its
// section); the tab keeps its French caption as its key.
void translateTabLabel(QWidget* form, const QString& section, const QString& code) {
    QWidget* page = form->parentWidget();
    int i = -1;
    auto* area = page ? qobject_cast<TabArea*>(tabOwner(page, &i)) : nullptr;
    if (!area) return;
    const QString key = area->captionAt(i);
    const QString ar =
        code == QLatin1String("FR") ? QString() : LanguageIni().value(section, QStringLiteral("Onglet"));
    QString label = key;
    if (HasArabicLetter(ar)) {
        // A document's tab ends with its number ("Vente Facture N° 4"): the Arabic name
        // takes the same number.
        QString arabic = ar;
        static const QRegularExpression number(QStringLiteral("\\s(\\d+)$"));
        if (const QRegularExpressionMatch m = number.match(key); m.hasMatch() && !number.match(ar).hasMatch())
            arabic += QLatin1Char(' ') + m.captured(1);
        label = code == QLatin1String("AR") ? arabic : key + QStringLiteral(" / ") + arabic;
    }
    if (area->tabText(i) != label) area->setTabText(i, label);
}

} // namespace

QString CurrentLanguage() {
    return g_language;
}

QString NormalizeLanguageCode(const QString& code) {
    const QString c = code.trimmed().toUpper();
    return (c == QLatin1String("AR") || c == QLatin1String("FA")) ? c : QStringLiteral("FR");
}

QString QtTranslationsLanguage(const QString& code) {
    return NormalizeLanguageCode(code) == QLatin1String("AR") ? QStringLiteral("ar") : QStringLiteral("fr");
}

bool InstallQtTranslations(const QString& code) {
    static QPointer<QTranslator> installed;
    if (!QCoreApplication::instance()) return false;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed.data();
    }
    // Qt's own dialogs (files, folders, printers) speak the interface's language.
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_") + QtTranslationsLanguage(code),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    // Each screen sets its own direction; Qt's Arabic file must not turn the whole program.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(QGuiApplication::layoutDirection());
    QCoreApplication::installTranslator(t);
    installed = t;
    return true;
}

void LoadLanguageSetting() {
    g_language = QStringLiteral("FR");
    QSettings s;
    if (s.status() == QSettings::NoError && s.contains(SettingsKey))
        g_language = NormalizeLanguageCode(s.value(SettingsKey).toString());
    InstallQtTranslations(g_language);
}

void SaveLanguageSetting(const QString& code) {
    g_language = NormalizeLanguageCode(code);
    QSettings s;
    s.setValue(SettingsKey, g_language);
    s.sync();
    InstallQtTranslations(g_language);
}

void DeleteOldLanguageFiles(const QString& folder) {
    QDir d(folder);
    d.remove(QStringLiteral("AR.ini"));
    d.remove(QStringLiteral("AM.ini"));
}

static IniText& languageIniStore() {
    static IniText ini = [] {
        korvel_resources_init();
        QFile f(QStringLiteral(":/lang/AR.ini"));
        if (!f.open(QIODevice::ReadOnly)) return IniText();
        return IniText::fromBytes(f.readAll());
    }();
    return ini;
}

const IniText& LanguageIni() {
    return languageIniStore();
}

void setLanguageIni(const IniText& ini) {
    languageIniStore() = ini;
}

QString Texte(const QString& section, const QString& key, const QString& french) {
    if (g_language == QLatin1String("FR")) return french;
    const QString ar = LanguageIni().value(section, key);
    if (!HasArabicLetter(ar)) return french;
    return g_language == QLatin1String("AR") ? ar : french + QStringLiteral(" / ") + ar;
}

bool isTranslatedForm(const QObject* o) {
    return isForm(o);
}

bool HasArabicLetter(const QString& text) {
    for (QChar c : text)
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) return true;
    return false;
}

bool ReadComponentText(QObject* o, QString* text) {
    if (!o) return false;
    if (qobject_cast<QLineEdit*>(o) || qobject_cast<QTextEdit*>(o) || qobject_cast<QPlainTextEdit*>(o) ||
        qobject_cast<QAbstractSpinBox*>(o) || qobject_cast<QComboBox*>(o))
        return false;
    if (auto* m = qobject_cast<QMenu*>(o)) return *text = m->title(), true;
    if (auto* l = qobject_cast<QLabel*>(o)) return *text = l->text(), true;
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return *text = b->text(), true;
    if (auto* g = qobject_cast<QGroupBox*>(o)) return *text = g->title(), true;
    if (auto* a = qobject_cast<QAction*>(o)) return *text = a->text(), true;
    if (auto* w = qobject_cast<QWidget*>(o)) {
        if (w->isWindow()) return *text = w->windowTitle(), true;
        int i = -1;
        if (QTabWidget* t = tabOwner(w, &i)) return *text = t->tabText(i), true;
    }
    const QVariant c = o->property("caption");
    if (c.isValid()) return *text = c.toString(), true;
    return false;
}

void SetComponentText(QObject* o, const QString& text) {
    if (!o) return;
    if (qobject_cast<QLineEdit*>(o) || qobject_cast<QTextEdit*>(o) || qobject_cast<QPlainTextEdit*>(o) ||
        qobject_cast<QAbstractSpinBox*>(o) || qobject_cast<QComboBox*>(o))
        return;
    if (auto* m = qobject_cast<QMenu*>(o)) return m->setTitle(text);
    if (auto* l = qobject_cast<QLabel*>(o)) return l->setText(text);
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->setText(text);
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->setTitle(text);
    if (auto* a = qobject_cast<QAction*>(o)) return a->setText(text);
    if (auto* w = qobject_cast<QWidget*>(o)) {
        if (w->isWindow()) return w->setWindowTitle(text);
        int i = -1;
        if (QTabWidget* t = tabOwner(w, &i)) return t->setTabText(i, text);
    }
    if (o->property("caption").isValid()) o->setProperty("caption", text);
}

void SetBilingualText(QObject* o, const QString& frenchIn, const QString& arabic) {
    const QString french = frenchIn.trimmed();
    if (!HasArabicLetter(arabic)) return;
    if (arabic.contains(french)) return SetComponentText(o, arabic);
    const QString one = french + QStringLiteral(" / ") + arabic;
    const QString two = french + QLatin1Char('\n') + arabic;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow() || isLargeButton(o)) {
        if (isLargeButton(o)) {
            SetComponentText(o, french + QLatin1Char('\n') + arabic);
            const double k = dpiScale();
            QFont f(QStringLiteral("Segoe UI"));
            f.setPointSize(9);
            const QFontMetrics fm(f);
            const int width =
                int(24 * k) + std::max(fm.horizontalAdvance(french), fm.horizontalAdvance(arabic));
            if (width > int(72 * k)) w->setMinimumWidth(width);
        } else {
            SetComponentText(o, one);
        }
        return;
    }
    // A control: the room it has decides between one line, two lines or French.
    const bool inLayout =
        w->parentWidget() && w->parentWidget()->layout() && w->parentWidget()->layout()->indexOf(w) >= 0;
    const bool autoSized = inLayout || o->property("autoSize").toBool();
    const bool button = qobject_cast<QAbstractButton*>(w) != nullptr;
    const QFontMetrics fm(w->font());
    const int lineH = fm.boundingRect(QStringLiteral("Ag")).height();
    const int W = fm.horizontalAdvance(one);
    const int margin = button ? int(44 * dpiScale()) : 14;
    const int free = freeWidthRight(w) - 6;
    int room = autoSized ? free : button ? w->width() - margin : std::min(w->width() - margin, free);
    if (W <= room) return SetComponentText(o, one);
    if (button && !autoSized) {
        const QRect before = w->geometry();
        QRect wider = before;
        wider.setWidth(W + margin);
        const QWidget* p = w->parentWidget();
        if (!newOverlap(w, before, wider) && (!p || wider.right() < p->width())) {
            w->setGeometry(wider);
            return SetComponentText(o, one);
        }
    }
    room = std::max(room, 0);
    const int wider = std::max(fm.horizontalAdvance(french), fm.horizontalAdvance(arabic));
    if ((autoSized || w->height() >= 2 * lineH + 6) && room >= wider) {
        const QRect before = w->geometry();
        SetComponentText(o, two);
        if (autoSized && !inLayout && newOverlap(w, before, QRect(before.topLeft(), w->sizeHint()))) {
            w->setGeometry(before);
            SetComponentText(o, french);
        }
        return;
    }
    SetComponentText(o, french);
}

QString FormTranslationSection(QWidget* form) {
    const QVariant mode = form->property("TranslationSection");
    if (mode.isValid() && !mode.toString().isEmpty()) return mode.toString();
    const IniText& ini = LanguageIni();
    const QString n = form->objectName();
    if (!n.isEmpty() && ini.hasSection(n)) return n;
    if (!n.isEmpty() && ini.hasSection(QLatin1Char('T') + n)) return QLatin1Char('T') + n;
    return formClassName(form);
}

void TranslateForm(QWidget* form, const QString& languageFile) {
    if (!form) return;
    try {
        form->setProperty(FormMark, true);
        const QString section = FormTranslationSection(form);
        nameFormLabels(form);
        saveOriginals(form, section);
        const Texts& french = originals()[section];
        restoreOriginals(form, french);

        QString code = languageFile;
        if (const int dot = code.lastIndexOf(QLatin1Char('.')); dot >= 0) code.truncate(dot);
        code = NormalizeLanguageCode(code);
        form->setLayoutDirection(code == QLatin1String("FR") ? Qt::LeftToRight : Qt::RightToLeft);
        // Dates, times and numbers keep their left-to-right order in Arabic.
        for (QAbstractSpinBox* box : form->findChildren<QAbstractSpinBox*>()) {
            if (box->layoutDirection() == Qt::LeftToRight) continue;
            // A date box built right to left holds its format reversed; it is read
            // (as designed) before the turn and set again after it.
            auto* date = qobject_cast<QDateTimeEdit*>(box);
            const QString format = date ? date->displayFormat() : QString();
            box->setLayoutDirection(Qt::LeftToRight);
            if (date) date->setDisplayFormat(format);
        }
        translateTabLabel(form, section, code);
        if (code == QLatin1String("FR")) return;

        const IniText& ini = LanguageIni();
        if (!ini.hasSection(section)) return;
        form->setWindowTitle(ini.value(section, QStringLiteral("Caption"), form->windowTitle()));
        QList<QObject*> all;
        collect(form, all);
        for (QObject* o : all) {
            if (o->objectName().isEmpty() || isDataText(o)) continue;
            const QString v = ini.value(section, o->objectName());
            if (!v.isEmpty() && HasArabicLetter(v)) SetComponentText(o, v);
        }
        if (code != QLatin1String("FA")) return;

        // The room of each control is judged on laid-out geometry.
        if (QLayout* l = form->layout()) l->activate();
        const QString frCaption = french.value(QStringLiteral("@Caption"));
        const QString arCaption = form->windowTitle();
        if (arCaption != frCaption && !arCaption.contains(frCaption))
            form->setWindowTitle(frCaption + QStringLiteral(" / ") + arCaption);
        for (QObject* o : all) {
            auto it = french.constFind(o->objectName());
            if (o->objectName().isEmpty() || it == french.cend()) continue;
            QString now;
            if (ReadComponentText(o, &now) && now != it.value()) SetBilingualText(o, it.value(), now);
        }
    } catch (...) {
        // The screen stays as far as it got.
    }
}

void MarkDataText(QObject* component) {
    if (component) component->setProperty(DataTextMark, true);
}

bool isDataText(const QObject* component) {
    return component && component->property(DataTextMark).toBool();
}

void ChangeLanguage(const QString& code) {
    SaveLanguageSetting(code);
    const QString file = CurrentLanguage() + QStringLiteral(".ini");
    for (QWidget* w : QApplication::allWidgets())
        if (isForm(w)) TranslateForm(w, file);
}

QStringList TranslatableFormClasses() {
    static const QStringList list =
        QStringLiteral(
            "TF_PRINCIPAL TF_Ajouter_Article TF_Article TF_Confirmer TF_Info_Article TF_Societe TF_T_EXEL "
            "TF_Capture_Image TF_Derniere_Entree TF_Recherche_Fournisseur_Client "
            "TF_Ajouter_Fournisseur_Client "
            "TF_Fournisseur_Client TF_Historique TF_Versement TF_Recherche_Operation_Num TF_Parametres "
            "TF_Notification_Non_Valide_CF TF_Article_Operation TF_Changer_Article_Global "
            "TF_Historiquie_Article_FC "
            "TF_Utilisateur TF_Commande_Qte_Min TF_Commande_Fournisseur_Existe TF_User TF_ch_pass "
            "TF_Connecter "
            "TF_Send_Mail TF_Nombre_Ticket TF_SAISIE_AUTO TF_Appel_Grid_Ligne TF_Listing_Arivage "
            "TF_Facture_Route_Info TF_Comptes TF_ADD_MODIFIER_COMPTES TF_Encaissement_decaissement "
            "TF_Categorie "
            "TF_Filter_Encaissement_decaissement TF_Benefice TF_Credit TF_Stat_Benifice "
            "TF_Satat_Mouvement_Article "
            "TF_Rupture TF_Frequance_Vente TF_Article_Non_Vendu TF_Photo_Client TF_Qte_Code_a_Barre "
            "TF_Liste_Inventaire TF_Saisie_Inventaire TF_Operation_Observation TF_Versement_Sur_Operation "
            "TF_TOP_TAUX_CLIENT TF_Stat_Vente_Utulisateur TF_Recherche_Historique "
            "TF_Historique_Modification_Article "
            "TF_Send_SMS TF_Prix_ACHAT TF_Serveur_Deconnecte TF_Imprimer TF_Sites_Recherche "
            "TF_Commande_Demander "
            "TF_Photo_Article TF_Charger_Autre_Photos TF_Avont_Supprimer_Article TF_Client_Comptoire "
            "TF_Message_SMS "
            "TF_Client_Actinner TF_Client_Actinner_Modifier TF_Client_Actinner_Etat_Modifier TF_Actionner "
            "TF_Fournisseur_Article TF_Vente_Non_Livre TF_Client_Retard_Credit TF_Etat_Periodique "
            "TF_Restore_Imprission TF_Info_Fournisseur_Client TF_Verifier TF_Articles_Vendu TF_Marque "
            "TF_Jounales "
            "TF_Stat_Vente_Jour TF_Qte_Dem_Supp_Qte_Stock TF_Facture_de_Routes TF_Liste_stocks "
            "TF_Etat_Achats "
            "TF_Telecharger_Mise_a_Jour TF_Reglage_Rayon TF_A_propos TF_Client_SMS TF_Calcul_TTC "
            "TF_Ajouter_Modifier_Famille TF_Ajouter_Modifier_UTILISATEUR TF_CREE_DATABASE "
            "TF_CONFIG_SQL_SERVER "
            "TF_Send_Messagerie TF_Ticket TF_Facture_non_Cree TF_COMPTABILITE_Articles TF_Etat_vente "
            "TF_COMPTABILITE_104 TF_Date_de_Commande TF_Comptabilite TF_BALANCE_DES_STOCKS TF_Bon_Non_Valide "
            "TF_COMPAROSON_TALVERIN TF_Transfert_BASE_TO_BASE")
            .split(QLatin1Char(' '));
    return list;
}

bool GenerateLanguageTemplate(const QString& fileName) {
    IniText out;
    for (const QString& cls : TranslatableFormClasses()) {
        try {
            std::unique_ptr<QWidget> form(createForm(cls));
            if (!form) continue;
            const QString section = FormTranslationSection(form.get());
            out.setValue(section, QStringLiteral("Caption"), form->windowTitle());
            QList<QObject*> all;
            collect(form.get(), all);
            for (QObject* o : all) {
                QString text;
                if (!o->objectName().isEmpty() && ReadComponentText(o, &text) && !text.isEmpty())
                    out.setValue(section, o->objectName(), text);
            }
        } catch (...) {
            // A screen that cannot be built is left out.
        }
    }
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write(out.toText().toUtf8());
    return true;
}

} // namespace korvel::ui
