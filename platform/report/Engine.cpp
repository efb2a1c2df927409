// Preparing a report: bands are laid out page by page over their datasets; memo texts
// are evaluated, aggregates gathered, highlights and visibility applied.
#include "platform/report/DisplayFormat.h"
#include "platform/report/Expression.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include <QDateTime>
#include <unordered_map>

namespace korvel::report {

namespace {
struct Abort {};
// Stands for the page total until the last page is known.
const QString kTotalPagesMark = QStringLiteral("\uE000TP\uE001");

struct DataGroup {
    Band* master = nullptr;
    std::vector<Band*> headers, groupHeaders, details, groupFooters, footers;
};

bool isTextView(const View& v) {
    return v.kind == ViewKind::Memo || v.kind == ViewKind::RichText || v.kind == ViewKind::Barcode ||
           v.kind == ViewKind::QR;
}
} // namespace

class Engine : public ExprContext {
public:
    Engine(Report& r, int totalPages) : R(r), m_totalPages(totalPages) {
        for (auto it = r.variables.cbegin(); it != r.variables.cend(); ++it)
            m_vars.insert(it.key().toUpper(), it.value());
    }

    PreparedReport out;

    bool run() {
        try {
            for (const auto& p : R.pages())
                runPage(*p);
            if (m_cur) finishPage();
        } catch (const Abort&) {
            return false;
        } catch (const std::exception& e) {
            // not the template's fault: closed datasets, lost connections, code hooks
            R.errors.append({ReportError::Kind::Data, QString::fromUtf8(e.what())});
            return false;
        }
        return true;
    }

    // ExprContext
    QVariant field(const QString& dsName, const QString& fieldName, QString& error) override {
        ReportDataset* ds = R.findDataset(dsName);
        if (!ds) {
            error = QStringLiteral("Jeu de données inconnu : %1").arg(dsName);
            return {};
        }
        const QString f = ds->resolveField(fieldName);
        if (f.isEmpty()) {
            if (!ds->isOpen())
                throw DataUnavailable(
                    QStringLiteral("Le jeu de données %1 est fermé").arg(dsName).toStdString());
            error = QStringLiteral("Champ inconnu : %1.\"%2\"").arg(dsName, fieldName);
            return {};
        }
        return ds->value(f);
    }
    QVariant objectProperty(const QString& obj, const QString& prop, QString& error) override {
        View* v = R.findView(obj);
        if (!v) {
            error = QStringLiteral("Objet inconnu : %1").arg(obj);
            return {};
        }
        const QString key = v->Name.toUpper();
        if (prop.compare("Text", Qt::CaseInsensitive) == 0) return m_printedText.value(key, v->Text);
        if (prop.compare("Value", Qt::CaseInsensitive) == 0) return m_printedValue.value(key);
        error = QStringLiteral("Propriété inconnue : %1.%2").arg(obj, prop);
        return {};
    }
    QVariant variable(const QString& name, QString& error) override {
        const auto it = m_vars.constFind(name.toUpper());
        if (it != m_vars.cend()) return it.value();
        QVariant v;
        if (R.onGetValue && R.onGetValue(name, v)) return v;
        if (name.compare("DATE", Qt::CaseInsensitive) == 0) return QDate::currentDate();
        if (name.compare("TIME", Qt::CaseInsensitive) == 0) return QTime::currentTime().toString("hh:mm:ss");
        error = QStringLiteral("Variable inconnue : %1").arg(name);
        return {};
    }
    QVariant special(const QString& name, QString& error) override {
        if (name == "PAGE#") return m_pageNo;
        if (name == "TOTALPAGES#")
            return m_totalPages < 0 ? QVariant(kTotalPagesMark) : QVariant(m_totalPages);
        if (name == "LINE#") return m_line;
        error = QStringLiteral("Nom inconnu : %1").arg(name);
        return {};
    }
    QVariant aggregate(const Node& call, QString& error) override {
        const auto it = m_aggs.find(&call);
        if (it == m_aggs.end()) {
            error = QStringLiteral("%1 hors d'une bande de totaux").arg(call.a);
            return {};
        }
        const Agg& a = it->second;
        if (call.a == "COUNT") return a.count;
        if (call.a == "MIN") return a.any ? QVariant(a.min) : QVariant(0.0);
        if (call.a == "MAX") return a.any ? QVariant(a.max) : QVariant(0.0);
        if (call.a == "AVG") return a.count ? QVariant(a.sum / a.count) : QVariant(0.0);
        return a.sum;
    }

private:
    struct Agg {
        NodePtr node;
        Band* target = nullptr;
        Band* owner = nullptr;
        double sum = 0, min = 0, max = 0;
        int count = 0;
        bool any = false;
        void reset() {
            sum = min = max = 0;
            count = 0;
            any = false;
        }
    };

    void fail(ReportError::Kind kind, const QString& text) {
        R.errors.append({kind, text});
        throw Abort{};
    }

    const ParsedText& parsed(const QString& owner, const QString& text) {
        auto it = m_texts.find(text);
        if (it == m_texts.end()) {
            QString err;
            ParsedText t = parseText(text, &err);
            if (!err.isEmpty()) fail(ReportError::Kind::Template, owner + " : " + err);
            it = m_texts.emplace(text, std::move(t)).first;
        }
        return it->second;
    }
    NodePtr expr(const QString& owner, QString text) {
        text = text.trimmed();
        if (text.startsWith('[') && text.endsWith(']')) text = text.mid(1, text.size() - 2);
        auto it = m_exprs.find(text);
        if (it == m_exprs.end()) {
            QString err;
            NodePtr n = parseExpression(text, &err);
            if (!n) fail(ReportError::Kind::Template, owner + " : " + err);
            it = m_exprs.emplace(text, n).first;
        }
        return it->second;
    }
    QVariant eval(const QString& owner, const Node& n) {
        QString err;
        QVariant v = evaluate(n, *this, err);
        if (!err.isEmpty()) fail(ReportError::Kind::Template, owner + " : " + err);
        return v;
    }
    QString evalText(const View& v, QVariant* last = nullptr) {
        const ParsedText& t = parsed(v.Name, v.Text);
        if (!t.hasExpressions()) return v.Text;
        QString s;
        for (const TextPart& p : t.parts) {
            if (!p.expr) {
                s += p.literal;
                continue;
            }
            const QVariant val = eval(v.Name, *p.expr);
            if (last) *last = val;
            s += formatValue(val, v.displayFormat);
        }
        return s;
    }
    // An expression given as memo text ("[DS."F"]") or as a bare expression.
    QVariant evalCondition(const QString& owner, const QString& text) {
        if (text.contains('[') && !text.trimmed().startsWith('[')) {
            View tmp(ViewKind::Memo, owner);
            tmp.Text = text;
            return evalText(tmp);
        }
        return eval(owner, *expr(owner, text));
    }

    // Page structure
    std::vector<DataGroup> groupsOf(const Page& page) {
        std::vector<DataGroup> groups;
        std::vector<Band*> pendingHeaders, pendingGroups;
        bool open = false;
        for (const auto& bp : page.bands()) {
            Band* b = bp.get();
            switch (b->kind) {
            case BandKind::Header:
                pendingHeaders.push_back(b);
                open = false;
                break;
            case BandKind::GroupHeader:
                pendingGroups.push_back(b);
                open = false;
                break;
            case BandKind::MasterData: {
                DataGroup g;
                g.master = b;
                g.headers = std::move(pendingHeaders);
                g.groupHeaders = std::move(pendingGroups);
                pendingHeaders.clear();
                pendingGroups.clear();
                groups.push_back(std::move(g));
                open = true;
                break;
            }
            case BandKind::DetailData:
                if (open) groups.back().details.push_back(b);
                break;
            case BandKind::GroupFooter:
                if (open) groups.back().groupFooters.push_back(b);
                break;
            case BandKind::Footer:
                if (open) groups.back().footers.push_back(b);
                break;
            default:
                break;
            }
        }
        return groups;
    }

    void registerAggregates(const Page& page, const std::vector<DataGroup>& groups) {
        Band* firstMaster = groups.empty() ? nullptr : groups.front().master;
        const auto groupOf = [&](Band* b) -> Band* {
            for (const auto& g : groups) {
                for (Band* x : g.footers)
                    if (x == b) return g.master;
                for (Band* x : g.groupFooters)
                    if (x == b) return g.master;
                for (Band* x : g.details)
                    if (x == b) return b;
                if (g.master == b) return b;
            }
            return firstMaster;
        };
        for (const auto& bp : page.bands()) {
            Band* b = bp.get();
            std::vector<NodePtr> found;
            for (const auto& v : b->views()) {
                if (isTextView(*v) && v->Text.contains('[')) {
                    for (const TextPart& p : parsed(v->Name, v->Text).parts)
                        collectAggregates(p.expr, found);
                }
                if (v->highlight && !v->highlight->condition.isEmpty())
                    collectAggregates(expr(v->Name, v->highlight->condition), found);
            }
            for (const NodePtr& n : found) {
                if (m_aggs.count(n.get())) continue;
                Agg a;
                a.node = n;
                a.owner = b;
                a.target = groupOf(b);
                for (size_t i = 1; i < n->args.size(); ++i)
                    if (n->args[i] && n->args[i]->type == Node::Type::Literal) {
                        if (Band* t = page.findBand(n->args[i]->value.toString())) a.target = t;
                    }
                m_aggs.emplace(n.get(), a);
            }
        }
        for (auto& [node, a] : m_aggs) {
            if (a.target) m_byTarget[a.target].push_back(node);
            m_byOwner[a.owner].push_back(node);
        }
    }

    void accumulate(Band* target) {
        const auto it = m_byTarget.find(target);
        if (it == m_byTarget.end()) return;
        for (const Node* n : it->second) {
            Agg& a = m_aggs.at(n);
            ++a.count;
            if (a.node->a == "COUNT" || a.node->args.empty()) continue;
            const QVariant v = eval(target->Name, *a.node->args[0]);
            if (!isNumber(v) && isEmptyValue(v)) continue;
            const double d = toNumber(v);
            a.sum += d;
            a.min = a.any ? std::min(a.min, d) : d;
            a.max = a.any ? std::max(a.max, d) : d;
            a.any = true;
        }
    }
    void resetOwned(Band* owner) {
        const auto it = m_byOwner.find(owner);
        if (it == m_byOwner.end()) return;
        if (owner->kind != BandKind::GroupFooter && owner->kind != BandKind::Footer &&
            owner->kind != BandKind::PageFooter)
            return;
        for (const Node* n : it->second)
            m_aggs.at(n).reset();
    }

    // Pages
    void runPage(const Page& page) {
        if (m_cur) finishPage();
        m_page = &page;
        m_aggs.clear();
        m_byTarget.clear();
        m_byOwner.clear();
        const auto groups = groupsOf(page);
        registerAggregates(page, groups);
        newPage(true);
        for (const auto& g : groups)
            runGroup(g);
        for (const auto& b : page.bands())
            if (b->kind == BandKind::ReportSummary) printBand(b.get());
    }

    void newPage(bool first) {
        if (m_cur) finishPage();
        const Page& pg = *m_page;
        out.pages.emplace_back();
        m_cur = &out.pages.back();
        m_cur->widthMm = pg.paperWidth;
        m_cur->heightMm = pg.paperHeight;
        m_cur->orientation = pg.orientation;
        m_cur->paperSize = pg.paperSize;
        m_cur->printMode = pg.printMode;
        m_cur->printOnSheet = pg.printOnSheet;
        m_cur->frame = pg.frame;
        m_cur->frameLeft = pg.leftMargin * kUnitsPerMm;
        m_cur->frameTop = pg.topMargin * kUnitsPerMm;
        m_cur->frameWidth = pg.bandWidth();
        m_cur->frameHeight = pg.bandHeight();
        ++m_pageNo;
        m_y = pg.topMargin * kUnitsPerMm;
        double footer = 0;
        for (const auto& b : pg.bands())
            if (b->kind == BandKind::PageFooter && b->Visible) footer += b->Height;
        m_limit = pg.endlessHeight ? 1e9 : (pg.paperHeight - pg.bottomMargin) * kUnitsPerMm - footer;
        if (first)
            for (const auto& b : pg.bands())
                if (b->kind == BandKind::ReportTitle) printBand(b.get(), true);
        for (const auto& b : pg.bands())
            if (b->kind == BandKind::PageHeader) printBand(b.get(), true);
        for (const auto& b : pg.bands())
            if (b->kind == BandKind::ColumnHeader) printBand(b.get(), true);
        // The header rows of the data under way, again on each new page.
        if (!first)
            for (Band* h : m_openHeaders)
                if (h->reprintOnNewPage) printBand(h, true);
        m_contentTop = m_y;
    }

    void finishPage() {
        if (m_page->endlessHeight) {
            double footer = 0;
            for (const auto& b : m_page->bands())
                if (b->kind == BandKind::PageFooter && b->Visible) footer += b->Height;
            const double used = (m_y + footer) / kUnitsPerMm + m_page->bottomMargin;
            m_cur->heightMm = std::max(m_page->paperHeight, used);
            m_cur->frameHeight =
                m_cur->heightMm * kUnitsPerMm - m_cur->frameTop - m_page->bottomMargin * kUnitsPerMm;
        } else {
            m_y = m_limit;
        }
        for (const auto& b : m_page->bands())
            if (b->kind == BandKind::PageFooter) printBand(b.get(), true);
        for (const auto& b : m_page->bands())
            if (b->kind == BandKind::PageFooter) resetOwned(b.get());
        m_cur = nullptr;
    }

    void runHooks(Band& b) {
        const auto it = R.m_hooks.constFind(b.Name.toUpper());
        if (it == R.m_hooks.cend()) return;
        for (const auto& h : it.value())
            h(b);
    }

    struct Laid {
        std::vector<View> items;
        double height = 0;
    };

    Laid layout(Band& b) {
        Laid l;
        l.height = b.Height;
        const double width = m_page->bandWidth();
        bool maxHeight = false;
        for (const auto& vp : b.views()) {
            const View& v = *vp;
            if (!v.Visible) continue;
            if (!v.hideIfEmpty.isEmpty() && isEmptyValue(evalCondition(v.Name, v.hideIfEmpty))) continue;
            View it = v;
            if (v.align == Align::Width || v.align == Align::Client) {
                it.Left = 0;
                it.Width = width;
            }
            if (v.align == Align::Client) {
                it.Top = 0;
                it.Height = b.Height;
            }
            if (isTextView(v)) {
                QVariant last;
                it.Text = evalText(v, &last);
                m_printedText.insert(v.Name.toUpper(), it.Text);
                m_printedValue.insert(v.Name.toUpper(), last);
                // A code that cannot be read is refused rather than printed blank or squeezed.
                if (const QString why = barcodeProblem(it); !why.isEmpty())
                    fail(ReportError::Kind::Data, why);
            } else if (v.kind == ViewKind::Picture && !v.Text.isEmpty()) {
                const QVariant pic = evalCondition(v.Name, v.Text);
                if (pic.typeId() == QMetaType::QByteArray) it.pictureData = pic.toByteArray();
            }
            if (v.highlight && !v.highlight->condition.isEmpty()) {
                const QVariant c = eval(v.Name, *expr(v.Name, v.highlight->condition));
                if (c.toBool() || (isNumber(c) && toNumber(c) != 0)) {
                    if (v.highlight->applyFill) it.fill = v.highlight->fill;
                    if (v.highlight->applyFontColor) it.font.color = v.highlight->fontColor;
                }
            }
            if ((v.kind == ViewKind::Memo || v.kind == ViewKind::RichText) &&
                v.stretch != StretchMode::None) {
                const double need = measureTextHeight(it, it.Text);
                if (need > it.Height) it.Height = need;
                if (v.stretch == StretchMode::MaxHeight) maxHeight = true;
            }
            l.height = std::max(l.height, it.bottom());
            l.items.push_back(std::move(it));
        }
        if (!b.stretched && !hasStretch(b)) l.height = b.Height;
        if (maxHeight)
            for (View& it : l.items)
                if (it.stretch == StretchMode::MaxHeight) it.Height = l.height - it.Top;
        return l;
    }
    static bool hasStretch(const Band& b) {
        for (const auto& v : b.views())
            if (v->stretch != StretchMode::None) return true;
        return false;
    }

    void printBand(Band* b, bool pageBand = false) {
        runHooks(*b);
        if (!b->Visible) return;
        if (!pageBand && b->startNewPage && m_y > m_contentTop) newPage(false);
        Laid l = layout(*b);
        if (!pageBand && m_y + l.height > m_limit + 0.01 && m_y > m_contentTop) {
            newPage(false);
            l = layout(*b);
        }
        const double x0 = m_page->leftMargin * kUnitsPerMm;
        if (!b->fill.isNone()) {
            View bg(ViewKind::Shape, b->Name);
            bg.Left = x0;
            bg.Top = m_y;
            bg.Width = m_page->bandWidth();
            bg.Height = l.height;
            bg.fill = b->fill;
            bg.frame.width = 0;
            m_cur->items.push_back(std::move(bg));
        }
        for (View& v : l.items) {
            v.Left += x0;
            v.Top += m_y;
            m_cur->items.push_back(std::move(v));
        }
        m_y += l.height;
        resetOwned(b);
    }

    QVariant groupValue(Band* gh) { return evalCondition(gh->Name, gh->condition); }

    void runGroup(const DataGroup& g) {
        Band* m = g.master;
        ReportDataset* ds = nullptr;
        if (!m->datasetName.isEmpty()) {
            ds = R.findDataset(m->datasetName);
            if (!ds)
                fail(ReportError::Kind::Template,
                     QStringLiteral("%1 : jeu de données inconnu : %2").arg(m->Name, m->datasetName));
        }
        const int n = ds ? ds->recordCount() : m->rowCount;
        if (n <= 0) return;
        for (Band* h : g.headers)
            printBand(h);
        m_openHeaders = g.headers;
        const int levels = int(g.groupHeaders.size());
        std::vector<QVariant> current(static_cast<size_t>(levels));
        bool firstRow = true;
        int line = 0, i = 0;
        if (ds) ds->first();
        while (ds ? !ds->eof() : i < n) {
            int changed = levels;
            for (int k = 0; k < levels; ++k) {
                const QVariant v = groupValue(g.groupHeaders[size_t(k)]);
                if (firstRow || v.toString() != current[size_t(k)].toString()) {
                    changed = std::min(changed, k);
                }
                if (changed <= k) current[size_t(k)] = v;
            }
            if (!firstRow)
                for (int k = levels - 1; k >= changed; --k)
                    printGroupFooter(g, k);
            for (int k = changed; k < levels; ++k)
                printBand(g.groupHeaders[size_t(k)]);
            firstRow = false;
            if (!ds) fixedRow(m);
            m_line = ++line;
            accumulate(m);
            printBand(m);
            for (Band* d : g.details)
                runDetail(d, line);
            m_line = line;
            if (ds) ds->next();
            ++i;
        }
        m_openHeaders.clear();
        for (int k = levels - 1; k >= 0; --k)
            printGroupFooter(g, k);
        for (Band* f : g.footers)
            printBand(f);
    }

    // Rows of bands without dataset multiply (a master's rows times its details'):
    // the report stops before they fill the memory.
    void fixedRow(const Band* b) {
        if (++m_fixedRows > kMaxFixedRows)
            fail(
                ReportError::Kind::Template,
                QStringLiteral("%1 : plus de %2 lignes sans jeu de données").arg(b->Name).arg(kMaxFixedRows));
    }

    void printGroupFooter(const DataGroup& g, int level) {
        const int idx = int(g.groupHeaders.size()) - 1 - level;
        if (idx >= 0 && idx < int(g.groupFooters.size())) printBand(g.groupFooters[size_t(idx)]);
    }

    void runDetail(Band* d, int masterLine) {
        ReportDataset* ds = d->datasetName.isEmpty() ? nullptr : R.findDataset(d->datasetName);
        if (!d->datasetName.isEmpty() && !ds)
            fail(ReportError::Kind::Template,
                 QStringLiteral("%1 : jeu de données inconnu : %2").arg(d->Name, d->datasetName));
        int line = 0;
        if (ds) {
            ds->first();
            while (!ds->eof()) {
                m_line = ++line;
                accumulate(d);
                printBand(d);
                ds->next();
            }
        } else {
            for (int k = 0; k < d->rowCount; ++k) {
                fixedRow(d);
                m_line = ++line;
                accumulate(d);
                printBand(d);
            }
        }
        m_line = masterLine;
    }

    Report& R;
    QHash<QString, QVariant> m_vars;
    const Page* m_page = nullptr;
    PreparedPage* m_cur = nullptr;
    double m_y = 0, m_limit = 0, m_contentTop = 0;
    int m_pageNo = 0;
    int m_totalPages = 0;
    int m_line = 0;
    int m_fixedRows = 0;
    std::vector<Band*> m_openHeaders;
    std::unordered_map<QString, ParsedText> m_texts;
    std::unordered_map<QString, NodePtr> m_exprs;
    std::unordered_map<const Node*, Agg> m_aggs;
    std::unordered_map<Band*, std::vector<const Node*>> m_byTarget, m_byOwner;
    QHash<QString, QString> m_printedText;
    QHash<QString, QVariant> m_printedValue;
};

bool Report::prepare() {
    errors.clear();
    m_prepared.clear();
    // One pass: the page total is written in once the last page is known, so that
    // hooks run once per printed band.
    Engine e(*this, -1);
    const bool ok = e.run();
    m_prepared = std::move(e.out);
    if (!ok) m_prepared.clear();
    const QString total = QString::number(m_prepared.pages.size());
    for (auto& pg : m_prepared.pages)
        for (View& v : pg.items)
            if (v.Text.contains(kTotalPagesMark)) v.Text.replace(kTotalPagesMark, total);
    if (!ok && !silentMode && !errors.isEmpty()) throw std::runtime_error(errors.first().text.toStdString());
    return ok;
}

QVariant Report::evaluate(const QString& expression, QString* error) {
    Engine e(*this, preparedPageCount());
    QString err;
    NodePtr n = parseExpression(expression, &err);
    QVariant v;
    if (n) v = korvel::report::evaluate(*n, e, err);
    if (error) *error = err;
    return v;
}

} // namespace korvel::report
