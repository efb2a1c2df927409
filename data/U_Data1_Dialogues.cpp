// The article history dialogs and the reorder dialog belong to higher layers: they are
// created by class name and reached through their interfaces (U_Data1_Dialogues.h).
#include "data/U_Data1_Dialogues.h"
#include "data/U_Data1.h"
#include "data/U_Navigation.h"
#include "data/U_Parametres_Societe.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTableView>

namespace korvel::data {

namespace {

// A dialog and its interface.
template <class I> struct Dialogue {
    std::unique_ptr<QDialog> form;
    I* it = nullptr;
    explicit operator bool() const { return it != nullptr; }
    void reset() {
        it = nullptr;
        form.reset();
    }
};

// A finished dialog of a registered class; nothing for a class that no layer
// registered or that lacks the interface.
template <class I> Dialogue<I> createDialog(const QString& className) {
    std::unique_ptr<QWidget> w(ui::createForm(className, nullptr));
    auto* dlg = qobject_cast<QDialog*>(w.get());
    I* it = dynamic_cast<I*>(w.get());
    if (!dlg || !it) return {};
    w.release();
    ui::FinishForm(dlg);
    return {std::unique_ptr<QDialog>(dlg), it};
}

bool hasCurrentRow(const db::Dataset* ds) {
    return ds && ds->Active() && !ds->IsEmpty();
}

// An integer of the current row; `fallback` when there is no row or it cannot be read.
int currentInt(const db::Dataset* ds, const QString& field, int fallback) {
    if (!hasCurrentRow(ds)) return fallback;
    const db::Field* f = ds->FindField(field);
    if (!f || f->IsNull()) return fallback;
    if (f->isNumeric()) return f->AsInteger();
    bool ok = false;
    const int v = f->Value().toInt(&ok);
    return ok ? v : fallback;
}

// OnActivate that runs once: removes itself at the dialog's first show or activation.
class FirstActivation : public QObject {
public:
    FirstActivation(QWidget* form, std::function<void()> handler)
        : QObject(form), m_handler(std::move(handler)) {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (m_handler && (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate)) {
            o->removeEventFilter(this);
            const auto handler = std::move(m_handler);
            m_handler = nullptr;
            handler();
        }
        return false;
    }

private:
    std::function<void()> m_handler;
};

// The control that held the focus when the dialog closed: hiding the dialog moves the
// focus on to the next control.
class FocusAtClose : public QObject {
public:
    explicit FocusAtClose(QWidget* form) : QObject(form) { form->installEventFilter(this); }
    QWidget* focus() const { return m_focus; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Hide) m_focus = static_cast<QWidget*>(o)->focusWidget();
        return false;
    }

private:
    QPointer<QWidget> m_focus;
};

} // namespace

void TData1::Appel_Historiquie_Article_FC(const QString& F_C1, const QString& Ref1, int Code1,
                                          bool Prix_Achat) {
    NavigationResult& r = navigationResult();
    r.accepted = false;
    auto d = createDialog<IHistoriquie_Article_FC>(QStringLiteral("TF_Historiquie_Article_FC"));
    if (!d) return;
    d.it->Preparer(F_C1, Ref1, Code1, Prix_Achat);
    if (d.form->exec() == QDialog::Accepted) {
        const db::Dataset* q = d.it->Q();
        // The chosen line may be a return: it opens as a return, not as the invoice of that number.
        const db::Field* op = hasCurrentRow(q) ? q->FindField(QStringLiteral("Op")) : nullptr;
        r.accepted = true;
        r.tab =
            F_C1 + (op && op->AsString() == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("F"));
        r.partnerCode = Code1;
        r.number = currentInt(q, QStringLiteral("Num"), -1);
    }
    Appel_Tab(r.accepted, r.tab, r.number, r.partnerCode);
}

void TData1::Article_Operation_Activate(QObject* Sender) {
    auto* form = dynamic_cast<IArticle_Operation*>(Sender);
    if (!form || form->Tag() != 1) return;
    if (QTabWidget* pc = form->secPC()) pc->setCurrentIndex(1);
    if (auto* grid = qobject_cast<ui::Grid*>(form->GG_CC()))
        grid->view()->setFocus(Qt::OtherFocusReason);
    else if (QWidget* w = form->GG_CC())
        w->setFocus(Qt::OtherFocusReason);
}

void TData1::Article_Operation(const QString& Ref, bool Commande) {
    NavigationResult& r = navigationResult();
    r.accepted = false;
    auto d = createDialog<IArticle_Operation>(QStringLiteral("TF_Article_Operation"));
    if (!d) return;
    d.it->Preparer(Ref, Commande ? 1 : 0);
    new FirstActivation(d.form.get(), [this, f = d.form.get()] { Article_Operation_Activate(f); });
    const auto* closing = new FocusAtClose(d.form.get());
    if (d.form->exec() == QDialog::Accepted) {
        const QString tab5 = d.it->Tab5();
        const QTabWidget* pc = d.it->secPC();
        const int page = pc ? pc->currentIndex() : 0;
        QString list;
        QString numberField = QStringLiteral("N_Facture");
        if (page == 0) {
            static const QStringList lists = {"FF", "FA", "CF", "CA"};
            if (lists.contains(tab5)) list = tab5;
        } else if (page == 1) {
            const QWidget* fc = d.it->GG_FC();
            const QWidget* focus = closing->focus();
            list = fc && focus && (focus == fc || fc->isAncestorOf(focus)) ? QStringLiteral("FC")
                                                                           : QStringLiteral("CC");
        } else if (page == 2) {
            list = QStringLiteral("Dephasage");
            numberField = QStringLiteral("Num");
        }
        const db::Dataset* ds = list.isEmpty() ? nullptr : d.it->Liste(list);
        if (hasCurrentRow(ds)) {
            r.accepted = true;
            r.tab = tab5;
            r.number = currentInt(ds, numberField, -1);
            const QVariant code = C1.scalar(
                QStringLiteral("SELECT Code FROM Operation WHERE F_C = :F AND Op = :O AND Num = :N"),
                {{QStringLiteral("F"), tab5.left(1)},
                 {QStringLiteral("O"), tab5.mid(1, 1)},
                 {QStringLiteral("N"), r.number}});
            r.partnerCode = code.isNull() ? 0 : code.toInt();
        }
    }
    d.reset();
    if (r.accepted && ((r.tab.startsWith(QLatin1Char('F')) && !B_Fournisseurs) ||
                       (r.tab.startsWith(QLatin1Char('C')) && !B_Clients)))
        return;
    Appel_Tab(r.accepted, r.tab, r.number, r.partnerCode);
}

namespace {

void openFor(db::Dataset* ds, db::Connection* c1, const QString& ref) {
    ds->Close();
    if (!ds->connection()) ds->setConnection(c1);
    ds->ParamByName(QStringLiteral("Ref1")).setValue(ref);
    ds->Open();
}

} // namespace

void TData1::Commander_Qte(const QString& Ref1, const QString& Code_Four, bool direct) {
    NavigationResult& r = navigationResult();
    auto chooser =
        createDialog<ICommande_Fournisseur_Existe>(QStringLiteral("TF_Commande_Fournisseur_Existe"));
    // Without the chooser nobody can tell whether an order already holds the article.
    if (!chooser) {
        r.accepted = false;
        return;
    }
    db::Dataset* lignes = chooser.it->Table_Commande();
    if (lignes) openFor(lignes, &C1, Ref1);
    if (!hasCurrentRow(lignes)) {
        chooser.reset();
        r.accepted = false;
        if (!direct && !TParametres_Societe(Societe_Parametres).Commande_Auto()) return;
        auto d = createDialog<ICommande_Qte_Min>(QStringLiteral("TF_Commande_Qte_Min"));
        if (!d) return;
        db::Dataset* q = d.it->Q();
        if (q) q->Close();
        if (QLabel* label = d.it->L_Ref()) label->setText(Ref1);
        if (db::Dataset* article = d.it->Article()) openFor(article, &C1, Ref1);
        if (q) {
            q->ParamByName(QStringLiteral("Ref1")).setValue(Ref1);
            q->ParamByName(QStringLiteral("Ref2")).setValue(Ref1);
        }
        bool isNumber = false;
        const int code = Code_Four.trimmed().toInt(&isNumber);
        d.it->Preparer(Code_Four, isNumber ? std::optional<int>(code) : std::nullopt);
        d.form->exec();
        return;
    }
    r.accepted = chooser.form->exec() == QDialog::Accepted;
    if (r.accepted) {
        r.tab = QStringLiteral("FC");
        r.partnerCode = currentInt(lignes, QStringLiteral("Code"), 0);
        r.number = currentInt(lignes, QStringLiteral("Num"), -1);
    }
    chooser.reset();
    Appel_Tab(r.accepted, QStringLiteral("FC"), r.number, r.partnerCode);
}

} // namespace korvel::data
