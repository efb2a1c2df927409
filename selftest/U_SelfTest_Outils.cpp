#include "selftest/U_SelfTest_Outils.h"
#include "data/U_Data1.h"
#include "data/U_Impression_Module.h"
#include "data/U_MainWindowLink.h"
#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "platform/ui/FormFactory.h"
#include "printing/U_Data_Imprission.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QSplitter>
#include <QTabWidget>
#include <QWindow>
#include <algorithm>
#include <memory>

namespace korvel::selftest {

data::TData1& data1() {
    if (!data::Data1 || !data::Data1->C1.isOpen())
        throw db::DbError(QStringLiteral("Data1.C1 n'est pas connecte"));
    return *data::Data1;
}

db::Connection& c1() {
    return data1().C1;
}

namespace {
QWidget* focusTarget() {
    QWidget* main = MainWindow();
    QWidget* f = QApplication::focusWidget();
    if (main && f && main->isAncestorOf(f)) return f;
    return f ? f : main;
}
} // namespace

QVariant SelfTestScalar(const QString& sql, const QVariantHash& params) {
    db::Params p;
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        p.push_back({it.key(), it.value()});
    return data1().C1.scalar(sql, p);
}

Money ArticleStock(const QString& ref) {
    const QVariant v = SelfTestScalar(QStringLiteral("SELECT Qte FROM Article WHERE Ref = :r"), {{"r", ref}});
    if (!v.isValid() || v.isNull()) return Money::fromInt(NoArticleStock);
    return Money::fromVariant(v);
}

Money LotStock(const QString& ref, const QString& lot) {
    return Money::fromVariant(SelfTestScalar(
        QStringLiteral("SELECT coalesce(sum(Qte), 0) FROM Article_Lot WHERE Ref = :r AND N_Lot = :l"),
        {{"r", ref}, {"l", lot}}));
}

int CountStockMismatches() {
    return SelfTestScalar(
               QStringLiteral("SELECT count(*) FROM Article A WHERE coalesce(A.Qte, 0) <> "
                              "coalesce((SELECT sum(L.Qte) FROM Article_Lot L WHERE L.Ref = A.Ref), 0)"))
        .toInt();
}

void SetPurchasePriceMethod(const QString& method) {
    db::Dataset* p = data1().Societe_Parametres;
    p->Edit();
    p->FieldByName(QStringLiteral("Methode_Prix_Achat"))->setValue(method);
    p->Post();
    if (QWidget* main = MainWindow()) QMetaObject::invokeMethod(main, "Appliquer_Methode");
}

QWidget* MainWindow() {
    if (data::IMainWindowLink* link = data::mainWindowLink())
        if (QWidget* w = link->mainWidget()) return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (ui::formClassName(w) == QLatin1String("TF_PRINCIPAL")) return w;
    return nullptr;
}

QTabWidget* MainTabs() {
    data::IMainWindowLink* link = data::mainWindowLink();
    return link ? link->PAGE_PR() : nullptr;
}

QWidget* TabPageOf(QWidget* w) {
    QTabWidget* p = MainTabs();
    if (!p || !w) return nullptr;
    for (int i = 0; i < p->count(); ++i)
        if (p->widget(i) == w || p->widget(i)->isAncestorOf(w)) return p->widget(i);
    return nullptr;
}

void ShowTabPage(QWidget* page) {
    if (QTabWidget* p = MainTabs(); p && page) p->setCurrentWidget(page);
}

QWidget* FindOpenForm(const QString& formClass) {
    // Top-level widgets come in no particular order; their native windows come in the
    // order they were made, which stands for the order of the program's form list.
    const QWindowList order = QGuiApplication::topLevelWindows();
    QList<QWidget*> tops = QApplication::topLevelWidgets();
    auto rank = [&](QWidget* w) {
        QWindow* h = w->windowHandle();
        return h ? order.indexOf(h) : -1;
    };
    std::stable_sort(tops.begin(), tops.end(), [&](QWidget* a, QWidget* b) { return rank(a) < rank(b); });
    QWidget* found = nullptr;
    for (QWidget* top : tops) {
        if (ui::formClassName(top) == formClass) found = top;
        // Screens shown as tabs of the main window are children of it.
        for (QWidget* w : top->findChildren<QWidget*>())
            if (ui::formClassName(w) == formClass) found = w;
    }
    return found;
}

void OpenScreen(const QString& formClass, const QString& name, bool show) {
    std::unique_ptr<QWidget> form(ui::createForm(formClass, nullptr));
    if (!form) throw std::runtime_error(("Classe d'ecran inconnue : " + formClass).toStdString());
    if (show) {
        form->show();
        WaitUntil([&] { return form->isVisible() && ListsRead(form.get()); });
        WaitPumping(200); // the picture only: the screen paints
        CaptureControlToFile(form.get(), name);
    }
    // Opened without an error, and showing when asked to.
    SelfTestResult(QStringLiteral("Ecran ") + name, !show || form->isVisible());
}

void PressKey(int key) {
    if (QWidget* w = focusTarget()) {
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    }
    WaitPumping(400);
}

void TypeChar(QChar c) {
    if (QWidget* w = focusTarget())
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)));
    WaitPumping(300);
}

bool HasFocusIn(QWidget* control) {
    if (!control) return false;
    QWidget* f = control->window()->focusWidget();
    return f && (f == control || control->isAncestorOf(f));
}

bool ShownOnItsTab(QWidget* control) {
    if (!control) return false;
    for (QWidget* w = control; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(control)) tabs->setCurrentIndex(i);
        }
    return control->isVisible();
}

bool HasSplitterFor(QWidget* form, QWidget* control) {
    if (!form || !control) return false;
    for (QSplitter* s : form->findChildren<QSplitter*>())
        if (s->isVisible() && s->indexOf(control) >= 0) return true;
    return false;
}

bool TvaColumnBetween(const report::Report& r) {
    const report::View* prix = r.findView(QStringLiteral("Prix_Vente"));
    const report::View* tva = r.findView(QStringLiteral("Taxe_Tva"));
    const report::View* montant = r.findView(QStringLiteral("Montant"));
    if (!prix || !tva || !montant) return false;
    return tva->Left >= prix->right() && montant->Left >= tva->right() && tva->Width >= 30;
}

TVenteTemporaire::TVenteTemporaire()
    : n(SelfTestScalar(QStringLiteral("SELECT coalesce(max(Num), 0) + 1 FROM Operation WHERE F_C = 'C' "
                                      "AND Op = 'F'"))
            .toInt()) {}

TVenteTemporaire::~TVenteTemporaire() {
    try {
        data::Data1->C1.exec(
            QStringLiteral("DELETE FROM Operation WHERE F_C = 'C' AND Op = 'F' AND Num = :n AND Valide = 0"),
            {{QStringLiteral("n"), n}});
    } catch (const std::exception& e) {
        SelfTestLog(QStringLiteral("  facture non supprimee : ") + QString::fromUtf8(e.what()));
    }
}

namespace {
printing::TData_Imprission* moduleImpression() {
    data::Creer_Module_Impression();
    return printing::Data_Imprission;
}
} // namespace

TVenteImprimee::TVenteImprimee() : m(moduleImpression()) {}

TVenteImprimee::~TVenteImprimee() {
    if (!m) return;
    data::Data1->Sortie_PDF = false;
    m->Operation_Lig_->Close();
    m->Operation_->Close();
}

void TVenteImprimee::imprimer(int num, const QString& store, const QString& mode) {
    m->Preparer_Operation(QStringLiteral("C"), QStringLiteral("F"), num);
    m->Operation_->Open();
    m->Operation_Lig_->Open();
    m->Imprission_save_Store(QStringLiteral("Store"), store);
    data::Data1->Sortie_PDF = true;
    data::Data1->Imprimer_model_ALL(*m->R_, false, mode);
}

} // namespace korvel::selftest
