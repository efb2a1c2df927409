#include "platform/report/Report.h"
#include "platform/report/ReportData.h"

namespace korvel::report {

Report::Report(QObject* parent) : QObject(parent) {}
Report::~Report() = default;

void Report::clear() {
    m_pages.clear();
    m_prepared.clear();
    errors.clear();
}

Page* Report::addPage(std::unique_ptr<Page> p) {
    if (!p) p = std::make_unique<Page>(uniqueName("Page"));
    m_pages.push_back(std::move(p));
    return m_pages.back().get();
}

ObjectRef Report::findObject(const QString& name) const {
    for (const auto& p : m_pages) {
        if (p->Name.compare(name, Qt::CaseInsensitive) == 0) return {p.get(), nullptr, nullptr};
        for (const auto& b : p->bands()) {
            if (b->Name.compare(name, Qt::CaseInsensitive) == 0) return {p.get(), b.get(), nullptr};
            if (View* v = b->findView(name)) return {p.get(), b.get(), v};
        }
    }
    return {};
}

View* Report::findView(const QString& name) const {
    return findObject(name).view;
}

Band* Report::findBand(const QString& name) const {
    const ObjectRef r = findObject(name);
    return r.view ? nullptr : r.band;
}

QList<View*> Report::allViews() const {
    QList<View*> out;
    for (const auto& p : m_pages)
        for (const auto& b : p->bands())
            for (const auto& v : b->views())
                out.append(v.get());
    return out;
}

QList<Band*> Report::allBands() const {
    QList<Band*> out;
    for (const auto& p : m_pages)
        for (const auto& b : p->bands())
            out.append(b.get());
    return out;
}

bool Report::nameTaken(const QString& name) const {
    return bool(findObject(name));
}

QString Report::uniqueName(const QString& prefix) const {
    for (int i = 1;; ++i) {
        const QString n = prefix + QString::number(i);
        if (!nameTaken(n)) return n;
    }
}

View* Report::createView(Band* band, ViewKind kind, const QString& name) {
    if (!band) return nullptr;
    const QString n = name.isEmpty() ? uniqueName(viewKindName(kind)) : name;
    if (nameTaken(n)) return nullptr;
    return band->addView(std::make_unique<View>(kind, n));
}

bool Report::deleteObject(const QString& name) {
    const ObjectRef r = findObject(name);
    if (!r) return false;
    if (r.view) return r.band->removeView(r.view->Name);
    if (r.band) return r.page->removeBand(r.band->Name);
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i].get() == r.page) {
            m_pages.erase(m_pages.begin() + i);
            return true;
        }
    return false;
}

bool Report::assignFrom(const Report& other) {
    m_pages.clear();
    for (const auto& p : other.m_pages)
        m_pages.push_back(p->clone());
    setObjectName(other.objectName());
    m_prepared.clear();
    return true;
}

void Report::addDataset(ReportDataset* ds) {
    if (ds && !m_datasets.contains(ds)) m_datasets.append(ds);
}

void Report::removeDataset(ReportDataset* ds) {
    m_datasets.removeAll(ds);
}

ReportDataset* Report::findDataset(const QString& userName) const {
    for (const auto& d : m_datasets)
        if (d && d->userName().compare(userName, Qt::CaseInsensitive) == 0) return d;
    return nullptr;
}

QList<ReportDataset*> Report::datasets() const {
    QList<ReportDataset*> out;
    for (const auto& d : m_datasets)
        if (d) out.append(d);
    return out;
}

void Report::addBeforePrint(const QString& bandName, std::function<void(Band&)> hook) {
    m_hooks[bandName.toUpper()].push_back(std::move(hook));
}

bool Report::hasDataErrors() const {
    for (const auto& e : errors)
        if (e.kind == ReportError::Kind::Data) return true;
    return false;
}

} // namespace korvel::report
