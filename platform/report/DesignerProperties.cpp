#include "platform/report/DesignerProperties.h"
#include "platform/report/DesignerDocument.h"
#include "platform/report/Expression.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cmath>

namespace korvel::report {

namespace {
constexpr int kMmDecimals = 2;

double toMm(double units) {
    const double k = std::pow(10.0, kMmDecimals);
    return std::round(units / kUnitsPerMm * k) / k;
}

void setButtonColor(QPushButton* b, const QColor& c) {
    b->setText(c.name());
    b->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2")
            .arg(c.name(), c.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black")));
}

bool hasText(ViewKind k) {
    return k != ViewKind::Line && k != ViewKind::Shape;
}
bool hasFont(ViewKind k) {
    return k == ViewKind::Memo || k == ViewKind::RichText || k == ViewKind::Barcode;
}
} // namespace

DesignerProperties::DesignerProperties(DesignerDocument* doc, QWidget* parent) : QWidget(parent), m_doc(doc) {
    setObjectName("properties");
    m_form = new QFormLayout(this);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    addPlaceRows();
    addTextRows();
    addFontRows();
    addAlignRows();
    addFrameRows();
    addFillRows();

    connect(doc, &DesignerDocument::changed, this, &DesignerProperties::refresh);
    connect(doc, &DesignerDocument::selectionChanged, this, &DesignerProperties::refresh);
    refresh();
}

// The object's kind, name and place on the page.
void DesignerProperties::addPlaceRows() {
    m_kind = new QLabel(this);
    m_kind->setObjectName("kind");
    m_form->addRow(label("kindLabel", QStringLiteral("Objet")), m_kind);

    m_name = new QLineEdit(this);
    m_name->setObjectName("name");
    m_form->addRow(label("nameLabel", QStringLiteral("Nom")), m_name);
    connect(m_name, &QLineEdit::editingFinished, this, &DesignerProperties::commitName);

    m_left = mmBox("left");
    m_form->addRow(label("leftLabel", QStringLiteral("Gauche (mm)")), m_left);
    m_top = mmBox("top");
    m_form->addRow(label("topLabel", QStringLiteral("Haut (mm)")), m_top);
    m_width = mmBox("width");
    m_form->addRow(label("widthLabel", QStringLiteral("Largeur (mm)")), m_width);
    m_height = mmBox("height");
    m_form->addRow(label("heightLabel", QStringLiteral("Hauteur (mm)")), m_height);
}

// Its text or expression, the field inserted in it, its format and the band's data.
void DesignerProperties::addTextRows() {
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName("text");
    m_text->setTabChangesFocus(true);
    m_text->setMaximumHeight(90);
    m_text->installEventFilter(this);
    m_form->addRow(label("textLabel", QStringLiteral("Texte / expression")), m_text);

    m_field = new QComboBox(this);
    m_field->setObjectName("field");
    m_form->addRow(label("fieldLabel", QStringLiteral("Champ")), m_field);
    connect(m_field, &QComboBox::activated, this, [this](int i) {
        if (i <= 0) return;
        m_text->insertPlainText(m_field->itemText(i));
        m_field->setCurrentIndex(0);
        commitText();
    });
    setFields({});

    m_format = new QLineEdit(this);
    m_format->setObjectName("displayFormat");
    m_form->addRow(label("displayFormatLabel", QStringLiteral("Format d'affichage")), m_format);
    connect(m_format, &QLineEdit::editingFinished, this, [this] {
        const QString f = m_format->text();
        applyView(QStringLiteral("Format"), [&](View& v) { v.displayFormat = f; });
    });

    m_dataset = new QComboBox(this);
    m_dataset->setObjectName("dataset");
    m_dataset->setEditable(true);
    m_form->addRow(label("datasetLabel", QStringLiteral("Données")), m_dataset);
    connect(m_dataset->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const QString d = m_dataset->currentText().trimmed();
        applyBand(QStringLiteral("Données"), [&](Band& b) { b.datasetName = d; });
    });
    connect(m_dataset, &QComboBox::activated, this, [this](int) {
        const QString d = m_dataset->currentText().trimmed();
        applyBand(QStringLiteral("Données"), [&](Band& b) { b.datasetName = d; });
    });
}

// Its font, style and colour.
void DesignerProperties::addFontRows() {
    m_fontName = new QFontComboBox(this);
    m_fontName->setObjectName("fontName");
    m_form->addRow(label("fontNameLabel", QStringLiteral("Police")), m_fontName);
    connect(m_fontName, &QFontComboBox::currentFontChanged, this, [this](const QFont& f) {
        const QString family = f.family();
        applyView(QStringLiteral("Police"), [&](View& v) { v.font.name = family; });
    });
    m_fontSize = new QDoubleSpinBox(this);
    m_fontSize->setObjectName("fontSize");
    m_fontSize->setRange(1, 200);
    m_fontSize->setDecimals(1);
    m_form->addRow(label("fontSizeLabel", QStringLiteral("Taille")), m_fontSize);
    connect(m_fontSize, &QDoubleSpinBox::editingFinished, this, [this] {
        const double s = m_fontSize->value();
        applyView(QStringLiteral("Taille"), [&](View& v) { v.font.size = s; });
    });

    auto* styleBox = new QWidget(this);
    auto* styleRow = new QHBoxLayout(styleBox);
    styleRow->setContentsMargins(0, 0, 0, 0);
    m_bold = check("bold", QStringLiteral("Gras"));
    m_italic = check("italic", QStringLiteral("Italique"));
    m_underline = check("underline", QStringLiteral("Souligné"));
    for (QWidget* w :
         {static_cast<QWidget*>(m_bold), static_cast<QWidget*>(m_italic), static_cast<QWidget*>(m_underline)})
        styleRow->addWidget(w);
    styleRow->addStretch(1);
    m_form->addRow(label("fontStyleLabel", QStringLiteral("Style")), styleBox);
    m_fontColor = new QPushButton(this);
    m_fontColor->setObjectName("fontColor");
    m_fontColor->setAutoDefault(false);
    m_form->addRow(label("fontColorLabel", QStringLiteral("Couleur du texte")), m_fontColor);
    connect(m_bold, &QCheckBox::clicked, this,
            [this](bool on) { applyView(QStringLiteral("Gras"), [&](View& v) { v.font.bold = on; }); });
    connect(m_italic, &QCheckBox::clicked, this,
            [this](bool on) { applyView(QStringLiteral("Italique"), [&](View& v) { v.font.italic = on; }); });
    connect(m_underline, &QCheckBox::clicked, this, [this](bool on) {
        applyView(QStringLiteral("Souligné"), [&](View& v) { v.font.underline = on; });
    });
    connect(m_fontColor, &QPushButton::clicked, this, [this] { chooseColor(false); });
}

// The text's alignment and the shape drawn.
void DesignerProperties::addAlignRows() {
    m_hAlign = new QComboBox(this);
    m_hAlign->setObjectName("hAlign");
    m_hAlign->addItems({QStringLiteral("Gauche"), QStringLiteral("Centre"), QStringLiteral("Droite"),
                        QStringLiteral("Justifié")});
    m_form->addRow(label("hAlignLabel", QStringLiteral("Alignement")), m_hAlign);
    connect(m_hAlign, &QComboBox::activated, this, [this](int i) {
        applyView(QStringLiteral("Alignement"), [&](View& v) { v.hAlign = HAlign(i); });
    });
    m_vAlign = new QComboBox(this);
    m_vAlign->setObjectName("vAlign");
    m_vAlign->addItems({QStringLiteral("Haut"), QStringLiteral("Milieu"), QStringLiteral("Bas")});
    m_form->addRow(label("vAlignLabel", QStringLiteral("Alignement vertical")), m_vAlign);
    connect(m_vAlign, &QComboBox::activated, this, [this](int i) {
        applyView(QStringLiteral("Alignement vertical"), [&](View& v) { v.vAlign = VAlign(i); });
    });

    m_shape = new QComboBox(this);
    m_shape->setObjectName("shape");
    m_shape->addItems({QStringLiteral("Rectangle"), QStringLiteral("Rectangle arrondi"),
                       QStringLiteral("Ellipse"), QStringLiteral("Triangle"), QStringLiteral("Losange")});
    m_form->addRow(label("shapeLabel", QStringLiteral("Forme")), m_shape);
    connect(m_shape, &QComboBox::activated, this,
            [this](int i) { applyView(QStringLiteral("Forme"), [&](View& v) { v.shape = ShapeKind(i); }); });
}

// The frame's sides and width.
void DesignerProperties::addFrameRows() {
    m_frameBox = new QWidget(this);
    auto* frameGrid = new QGridLayout(m_frameBox);
    frameGrid->setContentsMargins(0, 0, 0, 0);
    m_frameLeft = check("frameLeft", QStringLiteral("Gauche"));
    m_frameTop = check("frameTop", QStringLiteral("Haut"));
    m_frameRight = check("frameRight", QStringLiteral("Droite"));
    m_frameBottom = check("frameBottom", QStringLiteral("Bas"));
    frameGrid->addWidget(m_frameLeft, 0, 0);
    frameGrid->addWidget(m_frameTop, 0, 1);
    frameGrid->addWidget(m_frameRight, 1, 0);
    frameGrid->addWidget(m_frameBottom, 1, 1);
    m_form->addRow(label("frameLabel", QStringLiteral("Cadre")), m_frameBox);
    m_frameWidth = new QDoubleSpinBox(this);
    m_frameWidth->setObjectName("frameWidth");
    m_frameWidth->setRange(0, 20);
    m_frameWidth->setDecimals(1);
    m_frameWidth->setSingleStep(0.5);
    m_form->addRow(label("frameWidthLabel", QStringLiteral("Épaisseur du cadre")), m_frameWidth);
    const auto side = [this](QCheckBox* c, bool Frame::*member) {
        connect(c, &QCheckBox::clicked, this, [this, member](bool on) {
            applyView(QStringLiteral("Cadre"), [&](View& v) { v.frame.*member = on; });
        });
    };
    side(m_frameLeft, &Frame::left);
    side(m_frameTop, &Frame::top);
    side(m_frameRight, &Frame::right);
    side(m_frameBottom, &Frame::bottom);
    connect(m_frameWidth, &QDoubleSpinBox::editingFinished, this, [this] {
        const double w = m_frameWidth->value();
        applyView(QStringLiteral("Cadre"), [&](View& v) { v.frame.width = w; });
    });
}

// The background, the visibility and the picture.
void DesignerProperties::addFillRows() {
    auto* fillBox = new QWidget(this);
    auto* fillRow = new QHBoxLayout(fillBox);
    fillRow->setContentsMargins(0, 0, 0, 0);
    m_fill = check("fill", QStringLiteral("Fond"));
    m_fillColor = new QPushButton(this);
    m_fillColor->setObjectName("fillColor");
    m_fillColor->setAutoDefault(false);
    fillRow->addWidget(m_fill);
    fillRow->addWidget(m_fillColor);
    m_form->addRow(label("fillLabel", QStringLiteral("Couleur")), fillBox);
    connect(m_fill, &QCheckBox::clicked, this, [this](bool on) {
        if (on) {
            chooseColor(true);
            return;
        }
        applyView(QStringLiteral("Fond"), [&](View& v) { v.fill = Fill(); });
        applyBand(QStringLiteral("Fond"), [&](Band& b) { b.fill = Fill(); });
    });
    connect(m_fillColor, &QPushButton::clicked, this, [this] { chooseColor(true); });

    m_visible = check("visible", QStringLiteral("Visible"));
    m_form->addRow(label("visibleLabel", QString()), m_visible);
    connect(m_visible, &QCheckBox::clicked, this, [this](bool on) {
        applyView(QStringLiteral("Visible"), [&](View& v) { v.Visible = on; });
        applyBand(QStringLiteral("Visible"), [&](Band& b) { b.Visible = on; });
    });

    m_picture = new QPushButton(QStringLiteral("Charger une image…"), this);
    m_picture->setObjectName("loadPicture");
    m_picture->setAutoDefault(false);
    m_form->addRow(label("pictureLabel", QStringLiteral("Image")), m_picture);
    connect(m_picture, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("Image"), QString(), QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp)"));
        if (path.isEmpty()) return;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            emit message(QStringLiteral("Image illisible : %1").arg(path), true);
            return;
        }
        const QByteArray data = f.readAll();
        applyView(QStringLiteral("Image"), [&](View& v) { v.pictureData = data; });
    });
}

QLabel* DesignerProperties::label(const char* name, const QString& text) {
    auto* l = new QLabel(text, this);
    l->setObjectName(name);
    return l;
}

QDoubleSpinBox* DesignerProperties::mmBox(const char* name) {
    auto* b = new QDoubleSpinBox(this);
    b->setObjectName(name);
    b->setRange(-2000, 2000);
    b->setDecimals(kMmDecimals);
    b->setKeyboardTracking(false);
    connect(b, &QDoubleSpinBox::editingFinished, this, &DesignerProperties::commitGeometry);
    return b;
}

QCheckBox* DesignerProperties::check(const char* name, const QString& text) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(name);
    return c;
}

void DesignerProperties::setFields(const QStringList& fields) {
    m_field->clear();
    m_field->addItem(QStringLiteral("Insérer un champ…"));
    m_field->addItems(fields);
}

void DesignerProperties::setDatasets(const QStringList& names) {
    const QString now = m_dataset->currentText();
    m_dataset->clear();
    m_dataset->addItem(QString());
    m_dataset->addItems(names);
    m_dataset->setCurrentText(now);
}

void DesignerProperties::rows(const QList<QWidget*>& fields, bool visible) {
    for (QWidget* w : fields)
        m_form->setRowVisible(w, visible);
}

void DesignerProperties::refresh() {
    m_refreshing = true;
    const ObjectRef ref = m_doc->selectedRef();
    const View* v = ref.view;
    const Band* b = v ? nullptr : ref.band;
    const bool any = v || b;
    setEnabled(any);
    const QList<QWidget*> all = {m_name,
                                 m_left,
                                 m_top,
                                 m_width,
                                 m_height,
                                 m_text,
                                 m_field,
                                 m_format,
                                 m_dataset,
                                 m_fontName,
                                 m_fontSize,
                                 m_bold->parentWidget(),
                                 m_fontColor,
                                 m_hAlign,
                                 m_vAlign,
                                 m_shape,
                                 m_frameBox,
                                 m_frameWidth,
                                 m_fill->parentWidget(),
                                 m_visible,
                                 m_picture};
    rows(all, false);
    rows({m_name}, any);
    if (v) {
        showView(*v);
    } else if (b) {
        showBand(*b);
    } else {
        m_kind->setText(QString());
        m_name->clear();
        m_text->clear();
    }
    m_refreshing = false;
}

// The rows of a view's kind, with its values.
void DesignerProperties::showView(const View& v) {
    m_kind->setText(viewKindName(v.kind));
    m_name->setText(v.Name);
    m_left->setValue(toMm(v.Left));
    m_top->setValue(toMm(v.Top));
    m_width->setValue(toMm(v.Width));
    m_height->setValue(toMm(v.Height));
    rows({m_left, m_top, m_width, m_height, m_frameBox, m_frameWidth, m_fill->parentWidget(), m_visible},
         true);
    if (hasText(v.kind)) {
        if (m_text->toPlainText() != v.Text) m_text->setPlainText(v.Text);
        rows({m_text, m_field}, true);
    }
    if (v.kind == ViewKind::Memo) rows({m_format, m_vAlign}, true);
    if (hasFont(v.kind)) {
        QFont f(v.font.name);
        m_fontName->setCurrentFont(f);
        m_fontSize->setValue(v.font.size);
        m_bold->setChecked(v.font.bold);
        m_italic->setChecked(v.font.italic);
        m_underline->setChecked(v.font.underline);
        setButtonColor(m_fontColor, v.font.color);
        rows({m_fontName, m_fontSize, m_bold->parentWidget(), m_fontColor, m_hAlign}, true);
        m_hAlign->setCurrentIndex(int(v.hAlign));
        m_vAlign->setCurrentIndex(int(v.vAlign));
    }
    if (v.kind == ViewKind::Shape) {
        m_shape->setCurrentIndex(int(v.shape));
        rows({m_shape}, true);
    }
    if (v.kind == ViewKind::Picture) rows({m_picture}, true);
    m_format->setText(v.displayFormat);
    m_frameLeft->setChecked(v.frame.left);
    m_frameTop->setChecked(v.frame.top);
    m_frameRight->setChecked(v.frame.right);
    m_frameBottom->setChecked(v.frame.bottom);
    m_frameWidth->setValue(v.frame.width);
    m_fill->setChecked(!v.fill.isNone());
    setButtonColor(m_fillColor, v.fill.color);
    m_visible->setChecked(v.Visible);
}

void DesignerProperties::showBand(const Band& b) {
    m_kind->setText(bandKindName(b.kind));
    m_name->setText(b.Name);
    m_height->setValue(toMm(b.Height));
    m_dataset->setCurrentText(b.datasetName);
    m_fill->setChecked(!b.fill.isNone());
    setButtonColor(m_fillColor, b.fill.color);
    m_visible->setChecked(b.Visible);
    rows({m_height, m_fill->parentWidget(), m_visible}, true);
    if (b.kind == BandKind::MasterData || b.kind == BandKind::DetailData) rows({m_dataset}, true);
}

bool DesignerProperties::applyView(const QString& what, const std::function<void(View&)>& change) {
    if (m_refreshing || !m_doc->selectedView()) return false;
    const QString name = m_doc->selected();
    return m_doc->edit(what + QStringLiteral(" de ") + name, [&](Report& r) {
        View* v = r.findView(name);
        if (!v) return false;
        change(*v);
        return true;
    });
}

bool DesignerProperties::applyBand(const QString& what, const std::function<void(Band&)>& change) {
    const ObjectRef ref = m_doc->selectedRef();
    if (m_refreshing || ref.view || !ref.band) return false;
    const QString name = m_doc->selected();
    return m_doc->edit(what + QStringLiteral(" de ") + name, [&](Report& r) {
        Band* b = r.findBand(name);
        if (!b) return false;
        change(*b);
        return true;
    });
}

void DesignerProperties::commitGeometry() {
    if (m_refreshing) return;
    const ObjectRef ref = m_doc->selectedRef();
    // Only what the user changed: the boxes show rounded millimetres.
    const auto pick = [](QDoubleSpinBox* box, double units) {
        return std::abs(box->value() - toMm(units)) < 1e-9 ? units : box->value() * kUnitsPerMm;
    };
    if (ref.view) {
        const View& v = *ref.view;
        const QRectF g(pick(m_left, v.Left), pick(m_top, v.Top), pick(m_width, v.Width),
                       pick(m_height, v.Height));
        m_doc->setGeometry(v.Name, g);
    } else if (ref.band) {
        const double h = pick(m_height, ref.band->Height);
        applyBand(QStringLiteral("Hauteur"), [&](Band& b) { b.Height = std::max(0.0, h); });
    }
}

void DesignerProperties::commitText() {
    const View* v = m_doc->selectedView();
    if (m_refreshing || !v) return;
    const QString text = m_text->toPlainText();
    if (text == v->Text) return;
    if (v->kind != ViewKind::Picture) {
        QString err;
        parseText(text, &err);
        if (!err.isEmpty()) {
            emit message(QStringLiteral("Expression invalide : %1").arg(err), true);
            return;
        }
    }
    applyView(QStringLiteral("Texte"), [&](View& view) { view.Text = text; });
}

void DesignerProperties::commitName() {
    if (m_refreshing || m_doc->selected().isEmpty()) return;
    const QString to = m_name->text().trimmed();
    QString err;
    if (!m_doc->rename(m_doc->selected(), to, &err) && !err.isEmpty()) {
        emit message(err, true);
        refresh();
    }
}

void DesignerProperties::chooseColor(bool fill) {
    const ObjectRef ref = m_doc->selectedRef();
    if (!ref) return;
    QColor now = fill ? (ref.view   ? ref.view->fill.color
                         : ref.band ? ref.band->fill.color
                                    : QColor())
                      : (ref.view ? ref.view->font.color : QColor());
    const QColor c = QColorDialog::getColor(now, this);
    if (!c.isValid()) {
        refresh();
        return;
    }
    if (fill) {
        applyView(QStringLiteral("Fond"), [&](View& v) { v.fill = Fill::solid(c); });
        applyBand(QStringLiteral("Fond"), [&](Band& b) { b.fill = Fill::solid(c); });
    } else {
        applyView(QStringLiteral("Couleur"), [&](View& v) { v.font.color = c; });
    }
}

bool DesignerProperties::eventFilter(QObject* o, QEvent* e) {
    if (o == m_text) {
        if (e->type() == QEvent::FocusOut) {
            commitText();
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                (k->modifiers() & Qt::ControlModifier)) {
                commitText();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                refresh();
                if (const View* v = m_doc->selectedView()) m_text->setPlainText(v->Text);
                return true;
            }
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace korvel::report
