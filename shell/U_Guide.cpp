#include "shell/U_Guide.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenKit.h"
#include "platform/ui/TabArea.h"
#include "shell/U_Guide_Sujets.h"
#include "shell/U_PRINCIPAL.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <stdexcept>

namespace korvel::shell {

TFicheGuide* TFicheGuide::Ouvrir(const QString& ACle, QWidget* parent) {
    auto* f = new TFicheGuide(parent);
    const int i = IndexSujetGuide(ACle);
    f->Liste->setCurrentRow(i < 0 ? 0 : i);
    if (f->m_sujet != f->Liste->currentRow()) f->AfficherSujet(f->Liste->currentRow());
    return f;
}

void TFicheGuide::AfficherSujet(int row) {
    const QList<SujetGuide>& l = SujetsGuide();
    if (row < 0 || row >= l.size()) return;
    const SujetGuide& s = l[row];
    m_sujet = row;
    LTitre->setText(s.Titre());
    const int reste = std::max(0, height() - B_Fermer->height() - LTitre->height());
    Separateur->setSizes({reste - height() / 2, height() / 2});
    Fr->setPlainText(s.TexteFr);
    Ar->setPlainText(s.TexteAr);
    m_images = s.Images;
    m_image = -1;
    AfficherImage(0);
}

void TFicheGuide::AfficherImage(int i) {
    const int n = int(m_images.size());
    if (n == 0) {
        Photo->clear();
        LNum->clear();
        return;
    }
    m_image = ((i % n) + n) % n;
    const QString res = RessourceImageGuide(m_images[m_image]);
    const QPixmap p(res);
    if (p.isNull())
        throw std::runtime_error(
            (QStringLiteral("Image du guide absente : GUIDE_") + m_images[m_image].toUpper()).toStdString());
    m_pixmap = p;
    montrerPhoto();
    LNum->setText(QStringLiteral("Image %1 / %2  -  cliquer pour agrandir").arg(m_image + 1).arg(n));
}

void TFicheGuide::ImagePrecedente() {
    AfficherImage(m_image - 1);
}

void TFicheGuide::ImageSuivante() {
    AfficherImage(m_image + 1);
}

void TFicheGuide::montrerPhoto() {
    if (m_pixmap.isNull()) return;
    Photo->setPixmap(m_pixmap.scaled(Photo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFicheGuide::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    montrerPhoto();
}

void TFicheGuide::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The title is the topic's, whatever the translation did; the picture fits its room.
    if (m_sujet >= 0) LTitre->setText(SujetsGuide()[m_sujet].Titre());
    QTimer::singleShot(0, this, [this] { montrerPhoto(); });
}

void TFicheGuide::Agrandir() {
    if (m_pixmap.isNull() || m_agrandie) return;
    QDialog d(this);
    d.setObjectName(QStringLiteral("Image_Agrandie"));
    d.setWindowTitle(QStringLiteral("Echap ou clic pour fermer"));
    auto* v = new QVBoxLayout(&d);
    v->setContentsMargins(0, 0, 0, 0);
    auto* l = ui::label(&d, QStringLiteral("Image"), QString());
    l->setAlignment(Qt::AlignCenter);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    l->setCursor(Qt::PointingHandCursor);
    v->addWidget(l);
    l->installEventFilter(this); // a click closes it; each resize scales the picture
    m_agrandie = &d;
    d.setWindowState(Qt::WindowMaximized);
    d.exec();
    m_agrandie = nullptr;
}

bool TFicheGuide::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == Photo) {
            Agrandir();
            return true;
        }
        if (m_agrandie && o->parent() == m_agrandie) {
            m_agrandie->reject();
            return true;
        }
    }
    if (e->type() == QEvent::Resize && m_agrandie && o->parent() == m_agrandie) {
        auto* l = static_cast<QLabel*>(o);
        l->setPixmap(m_pixmap.scaled(l->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return QDialog::eventFilter(o, e);
}

QString Sujet_Guide_Courant() {
    QWidget* actif = QApplication::activeModalWidget();
    if (!actif) actif = QApplication::activeWindow();
    QString classe;
    if (actif && actif != F_PRINCIPAL && !qobject_cast<TFicheGuide*>(actif))
        classe = QString::fromLatin1(actif->metaObject()->className());
    QString onglet;
    if (F_PRINCIPAL && F_PRINCIPAL->PAGE_PR && F_PRINCIPAL->PAGE_PR->currentIndex() >= 0)
        onglet = F_PRINCIPAL->PAGE_PR->captionAt(F_PRINCIPAL->PAGE_PR->currentIndex());
    return SujetGuidePour(classe, onglet);
}

TFicheGuide* Ouvrir_Guide(const QString& ACle) {
    TFicheGuide* f = TFicheGuide::Ouvrir(ACle);
    f->setAttribute(Qt::WA_DeleteOnClose);
    ui::FinishForm(f);
    f->setWindowState(Qt::WindowMaximized);
    f->show();
    return f;
}

void Afficher_Guide(const QString& ACle) {
    const QString cle = ACle.isEmpty() ? Sujet_Guide_Courant() : ACle;
    std::unique_ptr<TFicheGuide> f(TFicheGuide::Ouvrir(cle, QApplication::activeWindow()));
    f->setWindowState(Qt::WindowMaximized);
    ui::execFinished(*f);
}

namespace {

// Shift+F1 anywhere: the guide at the current screen's topic; a second press while it
// opens is ignored.
class TInstallation : public QObject {
public:
    explicit TInstallation(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("TInstallation"));
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        const Qt::KeyboardModifiers m = k->modifiers();
        if (k->key() != Qt::Key_F1 || !(m & Qt::ShiftModifier) || (m & Qt::ControlModifier)) return false;
        if (!o->isWidgetType()) return false;
        k->accept();
        if (e->type() == QEvent::ShortcutOverride) return true; // the press follows
        if (m_ouverture) return true;
        m_ouverture = true;
        struct Fin {
            bool& b;
            ~Fin() { b = false; }
        } fin{m_ouverture};
        Afficher_Guide(QString());
        return true;
    }

private:
    bool m_ouverture = false;
};

} // namespace

void Installer_Guide() {
    if (!qApp || qApp->findChild<QObject*>(QStringLiteral("TInstallation"), Qt::FindDirectChildrenOnly))
        return;
    if (!F_PRINCIPAL) return;
    qApp->installEventFilter(new TInstallation(qApp));
}

} // namespace korvel::shell
