#include "selftest/U_SelfTest_Captures.h"
#include "data/U_MainWindowLink.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "selftest/U_SelfTest_Korvel.h"
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <stdexcept>

namespace korvel::selftest {

namespace {

QString folderIn(const QString& name) {
    const QString path = ProgramFolder() + name;
    if (!QDir().mkpath(path))
        throw std::runtime_error(("Dossier impossible a creer : " + path).toStdString());
    return path + QLatin1Char('/');
}

void saveBmp(const QImage& image, const QString& path) {
    if (image.isNull() || !image.save(path, "BMP"))
        throw std::runtime_error(("Image non enregistree : " + path).toStdString());
}

QString stripHotkeys(const QString& line) {
    QString out;
    for (int i = 0; i < line.size(); ++i) {
        if (line.at(i) == QLatin1Char('&')) {
            if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('&')) {
                out += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        out += line.at(i);
    }
    return out;
}

QWidget* mainWindow() {
    if (data::IMainWindowLink* link = data::mainWindowLink())
        if (QWidget* w = link->mainWidget()) return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (QByteArray(w->metaObject()->className()).endsWith("TF_PRINCIPAL")) return w;
    return nullptr;
}

bool screenPhotosPossible() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

void checkButton(QAbstractButton* b, const QString& name) {
    if (b->text().isEmpty()) return;
    bool menuKind = false;
    int image = 0;
    if (auto* p = qobject_cast<QPushButton*>(b)) {
        menuKind = p->menu() != nullptr;
    } else if (auto* t = qobject_cast<QToolButton*>(b)) {
        if (t->toolButtonStyle() == Qt::ToolButtonIconOnly) return;
        menuKind = t->menu() != nullptr || t->popupMode() == QToolButton::MenuButtonPopup;
    } else {
        return;
    }
    if (!b->icon().isNull()) image = b->iconSize().width();
    if (b->width() < ButtonNeededWidth(b->text(), b->font(), image, menuKind))
        LogTextOnce(QStringLiteral("%1 : bouton coupe %2 \"%3\"").arg(name, b->objectName(), b->text()));
}

void checkLabel(QLabel* l, const QList<QWidget*>& siblings, const QString& name) {
    if (l->text().trimmed().isEmpty()) return;
    const QRect g = l->geometry();
    if (QWidget* parent = l->parentWidget()) {
        const QRect client = parent->contentsRect();
        if (client.width() > 0 && g.x() + g.width() > client.x() + client.width() + 2)
            LogTextOnce(
                QStringLiteral("%1 : texte hors du cadre %2 \"%3\"").arg(name, l->objectName(), l->text()));
    }
    for (QWidget* s : siblings) {
        if (s == l || s->isHidden() || qobject_cast<QLabel*>(s)) continue;
        const QRect r = g.intersected(s->geometry());
        if (r.width() > 3 && r.height() > 3 && !s->geometry().contains(g))
            LogTextOnce(QStringLiteral("%1 : texte recouvert %2 \"%3\" par %4")
                            .arg(name, l->objectName(), l->text(), s->objectName()));
    }
}

void walk(QWidget* parent, const QString& name) {
    const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* c : children) {
        if (c->isHidden() || c->isWindow()) continue;
        if (auto* b = qobject_cast<QAbstractButton*>(c)) checkButton(b, name);
        if (auto* l = qobject_cast<QLabel*>(c)) {
            checkLabel(l, children, name);
            continue;
        }
        walk(c, name);
    }
}

// ---- preview catchers
std::function<void(QWidget*)>& styleInstaller() {
    static std::function<void(QWidget*)> f;
    return f;
}

QString errorsText(const report::Report* r) {
    QStringList l;
    if (r)
        for (const report::ReportError& e : r->errors)
            l << e.text;
    return l.join(QStringLiteral("\r\n"));
}

QList<report::ReportPreview*> openPreviews() {
    QList<report::ReportPreview*> out;
    const QList<QWidget*> tops = QApplication::topLevelWidgets();
    for (auto it = tops.crbegin(); it != tops.crend(); ++it)
        if (auto* p = qobject_cast<report::ReportPreview*>(*it); p && p->isVisible()) out << p;
    return out;
}

void apercuTick() {
    for (report::ReportPreview* p : openPreviews()) {
        ApercuState& s = Apercu();
        if (s.pageCount == 0) {
            report::Report* r = p->report();
            s.pageCount = r ? r->preparedPageCount() : 0;
            s.errorText = errorsText(r);
            // The report itself is exported, not through the preview's button: a capture is
            // not a print, and runs none of the after-print actions (road-invoice number, copy).
            if (r)
                report::exportPdf(*r, CapturesFolder() + QStringLiteral("etat_") + s.captureName +
                                          QStringLiteral(".pdf"));
        }
        p->reject();
    }
}

void apercuStyleTick() {
    for (report::ReportPreview* p : openPreviews()) {
        ApercuState& s = Apercu();
        if (!s.styleDone) {
            s.styleDone = true;
            if (styleInstaller()) styleInstaller()(p);
            auto* combo =
                qobject_cast<QComboBox*>(p->findChild<QWidget*>(QStringLiteral("Choix_Style_Apercu")));
            s.styleChooserFound = combo != nullptr;
            if (combo) {
                report::Report* r = p->report();
                combo->setCurrentIndex(1);
                s.pagesStyle1 = r ? r->preparedPageCount() : 0;
                s.bannerStyle1 = r && HasStyleBanner(*r);
                combo->setCurrentIndex(2);
                s.pagesStyle2 = r ? r->preparedPageCount() : 0;
                s.bannerStyle2 = r && HasStyleBanner(*r);
                s.styleErrorText = errorsText(r);
                if (r)
                    report::exportPdf(*r, CapturesFolder() + QStringLiteral("etat_facture_apercu_epure.pdf"));
            }
        }
        p->reject();
    }
}

void setDateBox(QWidget* box, const QDate& d) {
    if (auto* e = qobject_cast<QDateEdit*>(box))
        e->setDate(d);
    else if (auto* l = qobject_cast<QLineEdit*>(box))
        l->setText(d.toString(QStringLiteral("dd/MM/yyyy")));
}

bool clickNamed(QWidget* screen, const char* name) {
    if (auto* b = screen->findChild<QAbstractButton*>(QLatin1String(name))) {
        b->click();
        return true;
    }
    return false;
}

} // namespace

QString CapturesFolder() {
    return folderIn(QStringLiteral("captures"));
}

QString WidestCaptionLine(const QString& caption, const QFont& font) {
    const QFontMetrics fm(font);
    QString best;
    int bestWidth = -1;
    for (const QString& raw : caption.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        const QString line = stripHotkeys(raw);
        const int w = fm.horizontalAdvance(line);
        if (w > bestWidth) {
            best = line;
            bestWidth = w;
        }
    }
    return best;
}

int ButtonNeededWidth(const QString& caption, const QFont& font, int imageWidth, bool menuKind) {
    int need = QFontMetrics(font).horizontalAdvance(WidestCaptionLine(caption, font)) + 10;
    if (imageWidth > 0) need += imageWidth + 8;
    if (menuKind) need += 16;
    return need;
}

void LogTextOnce(const QString& text) {
    static QSet<QString> seen;
    const QString key = text.toCaseFolded();
    if (seen.contains(key)) return;
    seen.insert(key);
    SelfTestLog(QStringLiteral("TEXTE  ") + text);
}

void CheckFormLayout(QWidget* control, const QString& name) {
    if (!control) return;
    if (!control->isVisible() && !HiddenControlsFlag()) return;
    walk(control, name);
}

void CaptureControlToFile(QWidget* control, const QString& name) {
    if (!control) return;
    const QPixmap pm = control->grab();
    saveBmp(pm.toImage(), CapturesFolder() + name + QStringLiteral(".bmp"));
    CheckFormLayout(control, name);
}

void CaptureMainWindowBand(const QString& name, int height) {
    QWidget* w = mainWindow();
    QScreen* screen = w ? w->screen() : QGuiApplication::primaryScreen();
    if (!w || !screen || !screenPhotosPossible()) {
        SelfTestLog(QStringLiteral("  ") + name +
                    QStringLiteral(" : pas de copie d'ecran sur cette plate-forme"));
        return;
    }
    const QRect f = w->frameGeometry();
    const QPixmap pm = screen->grabWindow(0, f.x(), f.y(), f.width(), height);
    saveBmp(pm.toImage(), CapturesFolder() + name + QStringLiteral(".bmp"));
}

bool WindowFullyVisible(const QRect& r) {
    for (int i = 0; i <= 6; ++i)
        for (int j = 0; j <= 6; ++j) {
            const QPoint p(r.left() + 12 + i * (r.width() - 24) / 6,
                           r.top() + 12 + j * (r.height() - 24) / 6);
            // Only this process's windows are known here: a point outside all of them
            // belongs to another program or to none.
            if (!QApplication::topLevelAt(p)) return false;
        }
    return true;
}

void SaveGuidePicture(const QString& name, const QImage& image) {
    const QString folder = folderIn(QStringLiteral("guide"));
    saveBmp(image.convertToFormat(QImage::Format_RGB888), folder + name + QStringLiteral(".bmp"));
    // The copy the guide carries as its picture (tools/guide-photos takes it).
    const QImage petite = image.width() > 1280 ? image.scaledToWidth(1280, Qt::SmoothTransformation) : image;
    petite.save(folder + QStringLiteral("GUIDE_") + name.toUpper() + QStringLiteral(".jpg"), "JPG", 72);
    SelfTestLog(QStringLiteral("  photo ") + name);
}

void CaptureGuidePhoto(const QString& name, QWidget* window) {
    const QString folder = folderIn(QStringLiteral("guide"));
    if (!window || !screenPhotosPossible()) {
        SelfTestLog(QStringLiteral("  ") + name +
                    QStringLiteral(" : pas de photo d'ecran sur cette plate-forme"));
        return;
    }
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (window->isMinimized()) window->showNormal();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        window->show();
        window->raise();
        window->activateWindow();
        window->repaint();
        WaitPumping(700);
        const QRect r = window->frameGeometry();
        if (WindowFullyVisible(r)) {
            QScreen* screen = window->screen();
            const QImage shot = screen->grabWindow(0, r.x(), r.y(), r.width(), r.height())
                                    .toImage()
                                    .convertToFormat(QImage::Format_RGB888);
            if (WindowFullyVisible(r)) {
                saveBmp(shot, folder + name + QStringLiteral(".bmp"));
                // The copy the guide carries as its picture (tools/guide-photos takes it).
                const QImage petite =
                    shot.width() > 1280 ? shot.scaledToWidth(1280, Qt::SmoothTransformation) : shot;
                petite.save(folder + QStringLiteral("GUIDE_") + name.toUpper() + QStringLiteral(".jpg"),
                            "JPG", 72);
                SelfTestLog(QStringLiteral("  photo ") + name);
                window->setAttribute(Qt::WA_ShowWithoutActivating, true);
                window->setWindowFlag(Qt::WindowStaysOnTopHint, false);
                window->show();
                window->setAttribute(Qt::WA_ShowWithoutActivating, false);
                return;
            }
        }
        WaitPumping(1500);
    }
    SelfTestLog(QStringLiteral("  CACHE ") + name +
                QStringLiteral(" : une autre fenetre couvre le programme, pas de photo"));
}

QRgb StyleTint(QRgb c) {
    // As the print styles tint: 255 - round(0.18 x (255 - c)), the rounding on the part
    // taken away, a half going to the even value.
    auto channel = [](int v) {
        const int n = 18 * (255 - v); // hundredths
        int q = n / 100;
        const int r = n % 100;
        if (r > 50 || (r == 50 && (q % 2) == 1)) ++q;
        return 255 - q;
    };
    return qRgb(channel(qRed(c)), channel(qGreen(c)), channel(qBlue(c)));
}

bool HasStyleBanner(const report::Report& r) {
    // 7354910 is a colour value stored blue-green-red: red 30, green 58, blue 112.
    const QRgb tint = StyleTint(qRgb(30, 58, 112));
    for (const report::View* v : r.allViews())
        if (v->kind == report::ViewKind::Shape &&
            v->Name.startsWith(QStringLiteral("Style_"), Qt::CaseInsensitive) &&
            (v->fill.color.rgb() & 0xFFFFFF) == (tint & 0xFFFFFF))
            return true;
    return false;
}

ApercuState& Apercu() {
    static ApercuState s;
    return s;
}

CatcherGuard::CatcherGuard(CatcherKind kind) : m_timer(new QTimer(qApp)) {
    m_timer->setInterval(50);
    if (kind == CatcherKind::Apercu)
        QObject::connect(m_timer, &QTimer::timeout, m_timer, &apercuTick);
    else
        QObject::connect(m_timer, &QTimer::timeout, m_timer, &apercuStyleTick);
    m_timer->start();
}

CatcherGuard::~CatcherGuard() {
    m_timer->stop();
    delete m_timer;
}

void SetStyleChooserInstaller(std::function<void(QWidget*)> installer) {
    styleInstaller() = std::move(installer);
}

void PrintReportScreen(QWidget* screen, const QString& name) {
    ApercuState& s = Apercu();
    s.captureName = name;
    s.pageCount = 0;
    s.errorText.clear();
    QPointer<QWidget> guard(screen);
    try {
        screen->show();
        CatcherGuard catcher(CatcherKind::Apercu);
        setDateBox(screen->findChild<QWidget*>(QStringLiteral("D1")), QDate(2000, 1, 1));
        setDateBox(screen->findChild<QWidget*>(QStringLiteral("D2")), QDate::currentDate());
        if (!clickNamed(screen, "Valider")) QMetaObject::invokeMethod(screen, "ValiderClick");
        WaitUntil([&] { return !guard || ListsRead(screen); });
        const bool hasButton = screen->findChild<QAbstractButton*>(QStringLiteral("B_Imprime")) != nullptr;
        SelfTestResult(QStringLiteral("Impression ") + name + QStringLiteral(" : bouton"), hasButton);
        if (hasButton) clickNamed(screen, "B_Imprime");
        if (hasButton) WaitUntil([&s] { return s.pageCount > 0 || !s.errorText.isEmpty(); });
        SelfTestLog(QStringLiteral("  ") + name + QStringLiteral(" : %1 page(s) ").arg(s.pageCount) +
                    s.errorText.trimmed());
        SelfTestResult(QStringLiteral("Impression ") + name + QStringLiteral(" : pages"), s.pageCount > 0);
        SelfTestResult(QStringLiteral("Impression ") + name + QStringLiteral(" : sans erreur"),
                       s.errorText.trimmed().isEmpty());
    } catch (...) {
        delete guard.data();
        WaitPumping(100);
        throw;
    }
    delete guard.data();
    WaitPumping(100);
}

} // namespace korvel::selftest
