#include "platform/ui/TabTheme.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionTab>
#include <QTabBar>

namespace korvel::ui {

namespace {

QColor buttonFace() {
    return QApplication::palette().color(QPalette::Button);
}

class TTheme : public QProxyStyle {
public:
    explicit TTheme(const TPalette& p) : m_p(p) {}
    const TPalette& palette() const { return m_p; }

    QSize sizeFromContents(ContentsType type, const QStyleOption* opt, const QSize& size,
                           const QWidget* w) const override {
        QSize s = QProxyStyle::sizeFromContents(type, opt, size, w);
        if (type == CT_TabBarTab) {
            const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt);
            const bool vertical =
                tab && (tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::RoundedEast);
            int len = vertical ? s.height() : s.width();
            int thick = vertical ? s.width() : s.height();
            len += 2 * m_p.TabMargin;
            if (m_p.TabWidth > 0) len = m_p.TabWidth;
            if (m_p.TabHeight > 0) thick = m_p.TabHeight;
            s = vertical ? QSize(thick, len) : QSize(len, thick);
        }
        return s;
    }

    void drawControl(ControlElement el, const QStyleOption* opt, QPainter* p,
                     const QWidget* w) const override {
        if (el == CE_TabBarTabShape) {
            if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt)) return drawShape(tab, p);
        }
        if (el == CE_TabBarTabLabel) {
            if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt)) return drawLabel(tab, p, w);
        }
        QProxyStyle::drawControl(el, opt, p, w);
    }

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override {
        if (pe == PE_IndicatorTabClose) {
            const QRect r = opt->rect.adjusted(m_p.CloseMargin + 2, m_p.CloseMargin + 2, -m_p.CloseMargin - 2,
                                               -m_p.CloseMargin - 2);
            p->save();
            p->setRenderHint(QPainter::Antialiasing);
            const bool hot = opt->state & State_MouseOver;
            p->setPen(QPen(hot ? m_p.HotTrackTab : m_p.ActiveText, 2));
            p->drawLine(r.topLeft(), r.bottomRight());
            p->drawLine(r.topRight(), r.bottomLeft());
            p->restore();
            return;
        }
        if (pe == PE_FrameTabWidget) return; // no frame
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }

private:
    void colours(const QStyleOptionTab* tab, QColor* fill, QColor* text) const {
        if (tab->state & State_Selected) {
            *fill = m_p.ActiveTab;
            *text = m_p.ActiveText;
        } else if (m_p.HotTrack && (tab->state & State_MouseOver)) {
            *fill = m_p.HotTrackTab;
            *text = m_p.HotTrackText;
        } else {
            *fill = m_p.InactiveTab;
            *text = m_p.InactiveText;
        }
    }

    void drawShape(const QStyleOptionTab* tab, QPainter* p) const {
        QColor fill, text;
        colours(tab, &fill, &text);
        const QRect r = tab->rect;
        p->save();
        p->fillRect(r, m_p.GapColor);
        p->setRenderHint(QPainter::Antialiasing);
        const int rad = m_p.CornerRadius;
        QRect body = r.adjusted(1, 1, -1, 0);
        // Extended towards the page so that only the outer corners are round.
        switch (tab->shape) {
        case QTabBar::RoundedSouth:
            body = r.adjusted(1, -rad, -1, -1);
            break;
        case QTabBar::RoundedWest:
            body = r.adjusted(1, 1, rad, -1);
            break;
        case QTabBar::RoundedEast:
            body = r.adjusted(-rad, 1, -1, -1);
            break;
        default:
            body = r.adjusted(1, 1, -1, rad);
            break;
        }
        p->setClipRect(r);
        p->setPen(fill);
        p->setBrush(fill);
        p->drawRoundedRect(body, rad, rad);
        if (tab->state & State_Selected && m_p.AccentHeight > 0) {
            const int in = rad / 2, a = m_p.AccentHeight;
            QRect strip;
            switch (tab->shape) {
            case QTabBar::RoundedSouth:
                strip = QRect(r.left() + in, r.bottom() - a + 1, r.width() - 2 * in, a);
                break;
            case QTabBar::RoundedWest:
                strip = QRect(r.left(), r.top() + in, a, r.height() - 2 * in);
                break;
            case QTabBar::RoundedEast:
                strip = QRect(r.right() - a + 1, r.top() + in, a, r.height() - 2 * in);
                break;
            default:
                strip = QRect(r.left() + in, r.top(), r.width() - 2 * in, a);
                break;
            }
            p->fillRect(strip, m_p.ActiveTab);
        }
        p->restore();
    }

    void drawLabel(const QStyleOptionTab* tab, QPainter* p, const QWidget* w) const {
        QColor fill, text;
        colours(tab, &fill, &text);
        QRect r = subElementRect(SE_TabBarTabText, tab, w);
        p->save();
        p->setPen(text);
        if (tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::RoundedEast) {
            const QPoint c = tab->rect.center();
            p->translate(c);
            p->rotate(tab->shape == QTabBar::RoundedWest ? 270 : 90);
            const QRect t(-tab->rect.height() / 2, -tab->rect.width() / 2, tab->rect.height(),
                          tab->rect.width());
            p->drawText(t, Qt::AlignCenter | Qt::TextHideMnemonic, tab->text);
        } else {
            r = tab->rect.adjusted(m_p.TabMargin, 0, -m_p.TabMargin, 0);
            if (tab->rightButtonSize.isValid() && tab->rightButtonSize.width() > 0) {
                if (tab->direction == Qt::RightToLeft)
                    r.setLeft(r.left() + tab->rightButtonSize.width() + 2);
                else
                    r.setRight(r.right() - tab->rightButtonSize.width() - 2);
            }
            const QString t = p->fontMetrics().elidedText(tab->text, Qt::ElideRight, r.width());
            p->drawText(r, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextHideMnemonic, t);
        }
        p->restore();
    }

    TPalette m_p;
};

const char* const ThemeName = "TTheme";

} // namespace

TPalette MainTabPalette() {
    TPalette p;
    p.ActiveTab = QColor(0xB3, 0xD6, 0xF0);
    p.ActiveText = QColor(0x07, 0x14, 0x69);
    p.HotTrackTab = QColor(0x16, 0x2F, 0xD0);
    p.HotTrackText = buttonFace();
    p.InactiveTab = QColor(0x07, 0x14, 0x69);
    p.InactiveText = QColor(0xB3, 0xD6, 0xF0);
    p.TabStrip = p.GapColor = QColor(0x07, 0x14, 0x69);
    p.PageColor = buttonFace();
    p.CornerRadius = 8;
    p.AccentHeight = 3;
    p.TabMargin = 10;
    p.CloseMargin = 3;
    return p;
}

TPalette FormTabPalette() {
    TPalette p;
    p.ActiveTab = QColor(0xFF, 0xFF, 0xFF);
    p.ActiveText = QColor(0x07, 0x14, 0x69);
    p.HotTrackTab = QColor(0xE5, 0xF4, 0xFF);
    p.HotTrackText = QColor(0x07, 0x14, 0x69);
    p.InactiveTab = QColor(0xB3, 0xD6, 0xF0);
    p.InactiveText = QColor(0x07, 0x14, 0x69);
    p.TabStrip = p.GapColor = QColor(0xB3, 0xD6, 0xF0);
    p.PageColor = buttonFace();
    p.CornerRadius = 8;
    p.AccentHeight = 3;
    p.TabMargin = 10;
    p.CloseMargin = 3;
    p.FontName = QStringLiteral("Arial");
    p.FontSize = 10;
    p.FontBold = true;
    return p;
}

TPalette SideTabPalette(QTabWidget::TabPosition position) {
    TPalette p = FormTabPalette();
    p.CornerRadius = 0;
    p.TabMargin = 0;
    p.CloseMargin = 0;
    p.FontName.clear();
    p.FontSize = 0;
    p.FontBold = false;
    p.TabPosition = position;
    return p;
}

const TPalette* themeOf(const QTabWidget* pc) {
    if (!pc) return nullptr;
    auto* t = dynamic_cast<TTheme*>(pc->tabBar()->style());
    return t ? &t->palette() : nullptr;
}

void ApplyPageControlTheme(QTabWidget* pc, const TPalette& palette) {
    if (!pc || pc->findChild<QObject*>(QLatin1String(ThemeName), Qt::FindDirectChildrenOnly)) return;
    auto* theme = new TTheme(palette);
    theme->setObjectName(QLatin1String(ThemeName));
    theme->setParent(pc);
    QTabBar* bar = pc->tabBar();
    if (!palette.FontName.isEmpty()) {
        QFont f(palette.FontName);
        f.setPointSize(palette.FontSize > 0 ? palette.FontSize : pc->font().pointSize());
        f.setBold(palette.FontBold);
        pc->setFont(f);
    }
    bar->setStyle(theme);
    bar->setAttribute(Qt::WA_Hover, palette.HotTrack);
    bar->setAutoFillBackground(true);
    bar->setDrawBase(false);
    bar->setExpanding(false);
    QPalette strip = bar->palette();
    strip.setColor(QPalette::Window, palette.TabStrip);
    bar->setPalette(strip);
    pc->setAutoFillBackground(true);
    QPalette page = pc->palette();
    page.setColor(QPalette::Window, palette.TabStrip);
    pc->setPalette(page);
    for (int i = 0; i < pc->count(); ++i) {
        QWidget* sheet = pc->widget(i);
        QPalette sp = sheet->palette();
        sp.setColor(QPalette::Window, palette.PageColor);
        sheet->setPalette(sp);
        sheet->setAutoFillBackground(true);
    }
    // Sheets added later take the page colour too.
    QObject::connect(pc, &QTabWidget::currentChanged, theme, [pc, c = palette.PageColor](int) {
        for (int i = 0; i < pc->count(); ++i) {
            QWidget* sheet = pc->widget(i);
            if (sheet->palette().color(QPalette::Window) == c && sheet->autoFillBackground()) continue;
            QPalette sp = sheet->palette();
            sp.setColor(QPalette::Window, c);
            sheet->setPalette(sp);
            sheet->setAutoFillBackground(true);
        }
    });
    pc->setTabPosition(palette.TabPosition);
    pc->update();
}

void ApplyMainTabTheme(QTabWidget* pc) {
    TPalette p = MainTabPalette();
    p.TabHeight = 32;
    p.TabWidth = 162;
    ApplyPageControlTheme(pc, p);
}

void ApplyFormTabTheme(QTabWidget* pc) {
    ApplyPageControlTheme(pc, FormTabPalette());
}

void ApplySideTabTheme(QTabWidget* pc, QTabWidget::TabPosition position) {
    ApplyPageControlTheme(pc, SideTabPalette(position));
}

} // namespace korvel::ui
