// The main window's keys: the ones it reads for every control of its window (closing
// the tab, moving between tabs, the panel, the administrator's tab, the ribbon's
// function keys) before the control has them.
#include "data/U_Data1.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/TabArea.h"
#include "shell/U_PRINCIPAL.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace korvel::shell {

using data::Data1;

namespace {

// The ribbon button a function key (alone or with Ctrl) clicks, null for any other key.
const char* boutonDeTouche(Qt::KeyboardModifiers m, int k) {
    struct Touche {
        Qt::KeyboardModifiers m;
        int k;
        const char* bouton;
    };
    static const Touche touches[] = {
        {Qt::ControlModifier, Qt::Key_F1, "B_Ajouter_Client"},
        {Qt::ControlModifier, Qt::Key_F2, "B_Ajouter_Fournisseur"},
        {Qt::ControlModifier, Qt::Key_F3, "B_Vente_Non_Livre"},
        {Qt::ControlModifier, Qt::Key_H, "B_Historique"},
        {Qt::ControlModifier, Qt::Key_Q, "B_N_Client_V"},
        {Qt::NoModifier, Qt::Key_F1, "B_N_Client_F"},
        {Qt::NoModifier, Qt::Key_F2, "B_N_Client_A"},
        {Qt::NoModifier, Qt::Key_F3, "B_N_Client_C"},
        {Qt::NoModifier, Qt::Key_F4, "B_Articles"},
        {Qt::NoModifier, Qt::Key_F5, "B_Ajouter_Article"},
        {Qt::NoModifier, Qt::Key_F6, "B_N_Fournisseur_F"},
        {Qt::NoModifier, Qt::Key_F7, "B_N_Fournisseur_A"},
        {Qt::NoModifier, Qt::Key_F8, "B_Consulter_Par_Date"},
        {Qt::NoModifier, Qt::Key_F9, "B_Consulter_Par_Nom"},
        {Qt::NoModifier, Qt::Key_F11, "B_Vente_Comptoire"},
    };
    for (const Touche& t : touches)
        if (t.m == m && t.k == k) return t.bouton;
    return nullptr;
}

} // namespace

bool TF_PRINCIPAL::eventFilter(QObject* o, QEvent* e) {
    if (o == m_rubanPages && (e->type() == QEvent::Show || e->type() == QEvent::Hide)) {
        ajusterRuban();
        return false;
    }
    if (e->type() == QEvent::KeyRelease) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (!ke->isAutoRepeat()) m_held.remove(ke->key());
        m_lastKey = nullptr; // the press before it has gone through every receiver
        return false;
    }
    if (e->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    // A key not taken by a control goes on to its parents: handle it once.
    if (e == m_lastKey && ke->key() == m_lastKeyCode) return false;
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->window() != this) return false;
    m_lastKey = e;
    m_lastKeyCode = ke->key();
    m_held.insert(ke->key());
    return FormKeyDown(ke);
}

bool TF_PRINCIPAL::FormKeyDown(QKeyEvent* e) {
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    const int k = e->key();
    const bool ctrl = m & Qt::ControlModifier;
    const bool shift = m & Qt::ShiftModifier;
    auto click = [this](const char* name) {
        if (QToolButton* b = bouton(QString::fromLatin1(name))) b->click(); // a disabled button does nothing
    };
    if (k == Qt::Key_Space && m == Qt::ControlModifier) {
        if (PAGE_PR->currentIndex() >= 0) {
            FermerOngletActif();
            return true;
        }
    }
    if (k == Qt::Key_S && m == (Qt::ControlModifier | Qt::ShiftModifier)) {
        Proverbe->setVisible(Proverbe->isHidden());
        SavePanelState();
        return true;
    }
    if (ctrl && !shift && k == Qt::Key_C) {
        // The purchase-price window, for those allowed to see it; the key still copies.
        if (Data1 && Data1->Afficher_Prix_Achat)
            for (QWidget* f : QApplication::topLevelWidgets())
                if (f->objectName() == QLatin1String("F_Prix_ACHAT")) {
                    f->setVisible(!f->isVisible());
                    break;
                }
        return false;
    }
    if (ctrl && !shift && k == Qt::Key_W) {
        if (PAGE_PR->currentIndex() > 0) PAGE_PR->setCurrentIndex(PAGE_PR->currentIndex() - 1);
        return false;
    }
    if (ctrl && !shift && k == Qt::Key_X) {
        if (PAGE_PR->currentIndex() >= 0 && PAGE_PR->currentIndex() < PAGE_PR->count() - 1)
            PAGE_PR->setCurrentIndex(PAGE_PR->currentIndex() + 1);
        return false;
    }
    if (ctrl && shift && m_held.contains(Qt::Key_F11) && m_held.contains(Qt::Key_F12) &&
        (k == Qt::Key_F11 || k == Qt::Key_F12)) {
        if (QWidget* admin = dxRibbon1->tab(QStringLiteral("ADMINISTRATEUR"))) {
            const int i = dxRibbon1->indexOf(admin);
            dxRibbon1->setTabVisible(i, !dxRibbon1->isTabVisible(i));
        }
        return false;
    }
    if (const char* b = boutonDeTouche(m, k)) return click(b), true;
    if (k == Qt::Key_S && m == Qt::AltModifier) click("B_Parametres");
    return false;
}

} // namespace korvel::shell
