// The style chooser of the report preview: the preview changes at once, the choice is kept.
#include "platform/db/DbError.h"
#include "platform/report/ReportPreview.h"
#include "printing/U_Style_Impression.h"
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

namespace korvel::printing {

using namespace korvel::report;

namespace {

void choisirStyle(ReportPreview* preview, int index) {
    Report* r = preview ? preview->report() : nullptr;
    if (!r || index < 0) return;
    StyleState& st = styleState();
    const StyleState::Kept* k = st.find(r);
    if (!k) return;
    const QString xml = k->xml;
    const QString name = k->templateName;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    // The base is always the unstyled copy, so that styles never pile up.
    Report tmp;
    if (!tmp.loadFromXml(xml)) return;
    const QString objName = r->objectName();
    r->assignFrom(tmp);
    r->setObjectName(objName);
    st.Modele_Courant = name;
    st.Rechargement_Style = true;
    try {
        ApplyStyleToReport(*r, index);
    } catch (...) {
        st.Rechargement_Style = false;
        throw;
    }
    st.Rechargement_Style = false;
    // The choice is kept when it can be; the preview changes anyway.
    try {
        Enregistrer_Style(name, index);
        if (st.Partenaire_Code > 0)
            Enregistrer_Style_Partenaire(st.Partenaire_F_C, st.Partenaire_Code, index);
    } catch (const db::DbError& e) {
        qWarning().noquote() << "Style_Impression:" << e.message();
    }
    preview->reprepare();
}

class ApercuStyles : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && qobject_cast<ReportPreview*>(o) && !m_pending) {
            m_pending = true;
            QTimer::singleShot(0, this, [this] {
                m_pending = false;
                AjouterChoixStyleApercus();
            });
        }
        return false;
    }

private:
    bool m_pending = false;
};

} // namespace

void Remplir_Noms_Styles(QComboBox* combo) {
    QStringList l;
    Remplir_Noms_Styles(l);
    combo->clear();
    combo->addItems(l);
}

void AjouterChoixStyleApercus() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* preview = qobject_cast<ReportPreview*>(w);
        if (!preview || !preview->isVisible()) continue;
        if (preview->findChild<QComboBox*>(kChoixStyleApercu)) continue;
        Report* r = preview->report();
        if (!r || !styleState().find(r)) continue;
        auto* combo = new QComboBox(preview->toolBar());
        combo->setObjectName(kChoixStyleApercu);
        combo->setFixedWidth(290);
        combo->setMaxVisibleItems(8);
        combo->setEditable(false);
        Remplir_Noms_Styles(combo);
        combo->setCurrentIndex(StyleApplique(*r));
        combo->setToolTip(QStringLiteral(
            "Style d'impression de ce document : l'aperçu change tout de suite, le choix est gardé"));
        preview->toolBar()->addWidget(combo);
        QPointer<ReportPreview> p(preview);
        // Any change of the selection restyles, by the mouse, the keys or the program.
        QObject::connect(combo, &QComboBox::currentIndexChanged, preview,
                         [p](int index) { choisirStyle(p, index); });
    }
}

void InstallerApercuStyles() {
    static QPointer<ApercuStyles> hook;
    if (hook || !qApp) return;
    hook = new ApercuStyles(qApp);
    qApp->installEventFilter(hook);
}

} // namespace korvel::printing
