#include "platform/ui/ScreenKit.h"
#include "shell/U_Guide.h"
#include "shell/U_Guide_Sujets.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace korvel::shell {

namespace {

// Rows of 28 pixels on the list's blue, in bold; a title longer than the list's width
// wraps onto more lines and its row grows, so that no title is cut.
class LigneSujetGuide : public QStyledItemDelegate {
public:
    explicit LigneSujetGuide(QListWidget* liste) : QStyledItemDelegate(liste), m_liste(liste) {}
    static constexpr int Marge = 4;
    static constexpr int Hauteur = 28;
    static QFont police(const QFont& f) {
        QFont g = f;
        g.setBold(true);
        return g;
    }
    // The text's room in a row of the list's width.
    QRect zoneTexte(const QRect& ligne) const { return ligne.adjusted(Marge, 0, -Marge, 0); }
    QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const int largeur = m_liste->viewport()->width();
        const QRect place = zoneTexte(QRect(0, 0, largeur, Hauteur));
        const QRect texte = QFontMetrics(police(o.font))
                                .boundingRect(place.x(), 0, place.width(), 10000, Qt::TextWordWrap,
                                              i.data(Qt::DisplayRole).toString());
        return {largeur, std::max(Hauteur, texte.height() + 8)};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
        const bool choisie = o.state & QStyle::State_Selected;
        p->fillRect(o.rect, choisie ? QColor(0x1E, 0x3C, 0x6E) : QColor(0xDD, 0xE9, 0xF3));
        p->setFont(police(o.font));
        p->setPen(choisie ? Qt::white : QColor(0x1E, 0x3C, 0x6E));
        p->drawText(zoneTexte(o.rect), Qt::AlignVCenter | Qt::AlignLeading | Qt::TextWordWrap,
                    i.data(Qt::DisplayRole).toString());
    }

private:
    QListWidget* m_liste;
};

QTextEdit* texteGuide(QWidget* parent, const QString& name, bool arabe) {
    auto* t = ui::named(new QTextEdit(parent), name);
    t->setReadOnly(true);
    t->setLineWrapMode(QTextEdit::WidgetWidth);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(16);
    t->setFont(f);
    // Margins 12, 8, 8, 12 around the text.
    t->setStyleSheet(QStringLiteral("QTextEdit { padding: 8px 8px 12px 12px; %1 }")
                         .arg(arabe ? QStringLiteral("background: #EFF3F7;") : QString()));
    if (arabe) t->setLayoutDirection(Qt::RightToLeft);
    return t;
}

} // namespace

TFicheGuide::TFicheGuide(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FicheGuide"));
    setWindowTitle(QStringLiteral("Guide du programme  /  دليل البرنامج"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setStyleSheet(QStringLiteral("TFicheGuide, QDialog#FicheGuide { background: white; }"));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(15);
    setFont(f);
    resize(1100, 660);
    buildListe();
    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);
    auto* haut = new QHBoxLayout;
    haut->setSpacing(0);
    haut->addWidget(Liste);
    haut->addWidget(buildDroite(), 1);
    racine->addLayout(haut, 1);
    B_Fermer = ui::button(this, QStringLiteral("B_Fermer"), QStringLiteral("Fermer  /  إغلاق"));
    B_Fermer->setFixedHeight(44);
    racine->addWidget(B_Fermer);
    connect(B_Fermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(Liste, &QListWidget::currentRowChanged, this, &TFicheGuide::AfficherSujet);
    connect(B_Precedente, &QPushButton::clicked, this, &TFicheGuide::ImagePrecedente);
    connect(B_Suivante, &QPushButton::clicked, this, &TFicheGuide::ImageSuivante);
    Photo->installEventFilter(this);
}

void TFicheGuide::buildListe() {
    Liste = ui::named(new QListWidget(this), QStringLiteral("Liste"));
    Liste->setFixedWidth(440);
    Liste->setItemDelegate(new LigneSujetGuide(Liste));
    Liste->setStyleSheet(QStringLiteral("QListWidget { background: #DDE9F3; border: none; }"));
    // Rows take their height from the list's width: laid out again when it changes.
    Liste->setResizeMode(QListView::Adjust);
    Liste->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (const SujetGuide& s : SujetsGuide()) {
        auto* item = new QListWidgetItem(QStringLiteral("  ") + s.Titre(), Liste);
        item->setToolTip(s.Titre());
    }
}

QWidget* TFicheGuide::buildDroite() {
    auto* droite = new QWidget(this);
    auto* v = new QVBoxLayout(droite);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    LTitre = ui::label(droite, QStringLiteral("LTitre"), QString());
    LTitre->setFixedHeight(52);
    LTitre->setAlignment(Qt::AlignCenter);
    LTitre->setWordWrap(true);
    LTitre->setStyleSheet(QStringLiteral("QLabel { background: #1E3C6E; color: white; font-weight: bold; "
                                         "font-size: 19px; }"));
    v->addWidget(LTitre);
    Separateur = ui::named(new QSplitter(Qt::Vertical, droite), QStringLiteral("Separateur"));
    Separateur->setHandleWidth(4);
    auto* image = new QWidget(Separateur);
    auto* vi = new QVBoxLayout(image);
    vi->setContentsMargins(0, 0, 0, 0);
    vi->setSpacing(0);
    Photo = ui::label(image, QStringLiteral("Photo"), QString());
    Photo->setAlignment(Qt::AlignCenter);
    Photo->setCursor(Qt::PointingHandCursor);
    Photo->setMinimumSize(200, 120);
    Photo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    vi->addWidget(Photo, 1);
    vi->addWidget(buildNavigation());
    Separateur->addWidget(image);
    Separateur->addWidget(buildTextes());
    Separateur->setChildrenCollapsible(false);
    v->addWidget(Separateur, 1);
    return droite;
}

QWidget* TFicheGuide::buildNavigation() {
    auto* barre = new QWidget(this);
    barre->setFixedHeight(38);
    auto* h = new QHBoxLayout(barre);
    h->setContentsMargins(4, 2, 4, 2);
    B_Precedente = ui::button(barre, QStringLiteral("B_Precedente"), QStringLiteral("< Image"));
    B_Suivante = ui::button(barre, QStringLiteral("B_Suivante"), QStringLiteral("Image >"));
    B_Precedente->setFixedWidth(160);
    B_Suivante->setFixedWidth(160);
    LNum = ui::label(barre, QStringLiteral("LNum"), QString());
    LNum->setAlignment(Qt::AlignCenter);
    h->addWidget(B_Precedente);
    h->addWidget(LNum, 1);
    h->addWidget(B_Suivante);
    return barre;
}

QWidget* TFicheGuide::buildTextes() {
    Textes = ui::named(new QWidget(this), QStringLiteral("Textes"));
    auto* h = new QHBoxLayout(Textes);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    Fr = texteGuide(Textes, QStringLiteral("Fr"), false);
    Ar = texteGuide(Textes, QStringLiteral("Ar"), true);
    h->addWidget(Fr, 1);
    h->addWidget(Ar, 1);
    return Textes;
}

} // namespace korvel::shell
