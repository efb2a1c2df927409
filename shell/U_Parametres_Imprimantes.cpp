#include "shell/U_Parametres_Imprimantes.h"
#include "platform/ui/MessageBox.h"

#include <QHash>
#include <QSet>
#include <dlfcn.h>

namespace korvel::shell {

namespace {

// The few CUPS calls used, looked up in libcups at run time so that the program
// builds and runs without the CUPS development files.
struct CupsOption {
    char* name;
    char* value;
};
struct CupsDest {
    char* name;
    char* instance;
    int is_default;
    int num_options;
    CupsOption* options;
};

class SourceCups : public ISourceImprimantes {
public:
    SourceCups() {
        m_lib = dlopen("libcups.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!m_lib) return;
        getDests2 = reinterpret_cast<decltype(getDests2)>(dlsym(m_lib, "cupsGetDests2"));
        freeDests = reinterpret_cast<decltype(freeDests)>(dlsym(m_lib, "cupsFreeDests"));
        getOption = reinterpret_cast<decltype(getOption)>(dlsym(m_lib, "cupsGetOption"));
        getJobs2 = reinterpret_cast<decltype(getJobs2)>(dlsym(m_lib, "cupsGetJobs2"));
        freeJobs = reinterpret_cast<decltype(freeJobs)>(dlsym(m_lib, "cupsFreeJobs"));
        connect2 = reinterpret_cast<decltype(connect2)>(dlsym(m_lib, "httpConnect2"));
        close = reinterpret_cast<decltype(close)>(dlsym(m_lib, "httpClose"));
        lastError = reinterpret_cast<decltype(lastError)>(dlsym(m_lib, "cupsLastErrorString"));
    }
    bool ok() const {
        return getDests2 && freeDests && getOption && getJobs2 && freeJobs && connect2 && close;
    }

    QStringList imprimantes() override {
        QStringList names;
        if (!ok()) return names;
        CupsDest* dests = nullptr;
        const int n = getDests2(nullptr, &dests);
        for (int i = 0; i < n; ++i)
            names << QString::fromUtf8(dests[i].name) +
                         (dests[i].instance ? QLatin1Char('/') + QString::fromUtf8(dests[i].instance)
                                            : QString());
        freeDests(n, dests);
        return names;
    }

    Lecture lire(const QString& serveur, const QString& imprimante, AttributsCups& a,
                 QString& erreur) override {
        if (!ok()) return Lecture::Inconnu;
        void* http = nullptr;
        if (!serveur.isEmpty()) {
            http = connect2(serveur.toUtf8().constData(), 631, nullptr, 0, 0, 1, 5000, nullptr);
            if (!http) {
                erreur = lastError ? QString::fromUtf8(lastError()) : QStringLiteral("connexion impossible");
                return Lecture::Erreur;
            }
        }
        CupsDest* dests = nullptr;
        const int n = getDests2(http, &dests);
        Lecture r = Lecture::Introuvable;
        const QByteArray nom = imprimante.section(QLatin1Char('/'), 0, 0).toUtf8();
        for (int i = 0; i < n; ++i) {
            if (nom != dests[i].name) continue;
            const char* st = getOption("printer-state", dests[i].num_options, dests[i].options);
            if (!st) {
                r = Lecture::Inconnu;
                break;
            }
            a.etat = QByteArray(st).toInt();
            const char* rs = getOption("printer-state-reasons", dests[i].num_options, dests[i].options);
            a.raisons =
                rs ? QString::fromUtf8(rs).split(QLatin1Char(','), Qt::SkipEmptyParts) : QStringList();
            const char* acc = getOption("printer-is-accepting-jobs", dests[i].num_options, dests[i].options);
            a.accepte = !acc || QByteArray(acc) != "false";
            void* jobs = nullptr;
            const int nj = getJobs2(http, &jobs, nom.constData(), 0, 0);
            a.travaux = std::max(nj, 0);
            if (nj > 0) freeJobs(nj, jobs);
            r = Lecture::Ok;
            break;
        }
        freeDests(n, dests);
        if (http) close(http);
        return r;
    }

private:
    void* m_lib = nullptr;
    int (*getDests2)(void*, CupsDest**) = nullptr;
    void (*freeDests)(int, CupsDest*) = nullptr;
    const char* (*getOption)(const char*, int, CupsOption*) = nullptr;
    int (*getJobs2)(void*, void**, const char*, int, int) = nullptr;
    void (*freeJobs)(int, void*) = nullptr;
    void* (*connect2)(const char*, int, void*, int, int, int, int, int*) = nullptr;
    void (*close)(void*) = nullptr;
    const char* (*lastError)() = nullptr;
};

ISourceImprimantes* g_source = nullptr;

// A reason without its severity suffix.
QString sansSeverite(QString r) {
    r = r.trimmed().toLower();
    for (const char* s : {"-error", "-warning", "-report"})
        if (r.endsWith(QLatin1String(s))) return r.chopped(int(qstrlen(s)));
    return r;
}

} // namespace

ISourceImprimantes& sourceImprimantes() {
    if (g_source) return *g_source;
    static SourceCups cups;
    return cups;
}

void setSourceImprimantes(ISourceImprimantes* source) {
    g_source = source;
}

TEtatImprimante GetPrinterState(const QString& nameIn) {
    TEtatImprimante e;
    const QString name = nameIn.trimmed();
    if (name.isEmpty()) return e;
    ISourceImprimantes& src = sourceImprimantes();
    const QString introuvable = QStringLiteral("Introuvable sur ce poste (") + name + QLatin1Char(')');
    if (!src.imprimantes().contains(name, Qt::CaseInsensitive)) return {introuvable, 2, false};
    QString serveur, imprimante = name;
    if (name.startsWith(QLatin1String("\\\\"))) {
        serveur = name.mid(2).section(QLatin1Char('\\'), 0, 0);
        imprimante = name.mid(2).section(QLatin1Char('\\'), 1);
    }
    AttributsCups a;
    QString erreur;
    switch (src.lire(serveur, imprimante, a, erreur)) {
    case ISourceImprimantes::Lecture::Introuvable:
        return serveur.isEmpty() ? TEtatImprimante{introuvable, 2, false}
                                 : TEtatImprimante{QStringLiteral("Introuvable sur ") + serveur, 2, false};
    case ISourceImprimantes::Lecture::Erreur:
        return serveur.isEmpty() ? TEtatImprimante{introuvable, 2, false}
                                 : TEtatImprimante{serveur + QStringLiteral(" : ") + erreur, 2, true};
    case ISourceImprimantes::Lecture::Inconnu:
        return {QStringLiteral("Etat inconnu"), 1, true};
    case ISourceImprimantes::Lecture::Ok:
        break;
    }
    QSet<QString> r;
    for (const QString& x : a.raisons)
        if (x.trimmed().toLower() != QLatin1String("none")) r.insert(sansSeverite(x));
    auto has = [&r](std::initializer_list<const char*> names) {
        for (const char* n : names)
            if (r.contains(QLatin1String(n))) return true;
        return false;
    };
    if (has({"deleting"})) return {QStringLiteral("En cours de suppression"), 2, false};
    QStringList labels;
    if (has({"offline", "shutdown"})) {
        labels << QStringLiteral("Hors ligne");
        e.Niveau = 2;
    }
    auto add = [&](bool on, const char* label, int niveau) {
        if (!on) return;
        labels << QString::fromUtf8(label);
        e.Niveau = std::max(e.Niveau, niveau);
    };
    add(a.etat == 5 || has({"paused", "moving-to-paused"}), "En pause", 2);
    add(has({"other", "spool-area-full", "cups-missing-filter", "cups-filter-crashed"}), "Erreur", 2);
    add(has({"media-jam"}), "Bourrage papier", 2);
    add(has({"media-empty", "media-needed"}), "Plus de papier", 2);
    add(has({"input-tray-missing", "media-path-failure"}), "Erreur papier", 2);
    add(has({"door-open", "cover-open", "interlock-open"}), "Capot ouvert", 2);
    add(has({"toner-empty", "marker-supply-empty", "developer-empty"}), "Encre/toner vide", 2);
    add(has({"output-area-full", "stopped-partly"}), "Intervention requise", 2);
    add(has({"timed-out", "connecting-to-device"}) || !a.accepte, "Non disponible", 2);
    add(has({"toner-low", "marker-supply-low", "developer-low"}), "Encre/toner faible", 1);
    add(has({"manual-feed"}), "Alimentation manuelle", 1);
    add(a.etat == 4, "Impression en cours", 0);
    e.Texte = labels.isEmpty() ? QStringLiteral("En ligne") : labels.join(QStringLiteral(", "));
    if (a.travaux > 0)
        e.Texte +=
            QStringLiteral(" - ") + QString::number(a.travaux) + QStringLiteral(" document(s) en attente");
    return e;
}

bool CheckPrinterBeforePrint(const QString& name, QWidget* parent) {
    const TEtatImprimante e = GetPrinterState(name);
    if (e.Niveau < 2) return true;
    QString msg = name.trimmed() + QLatin1Char('\n') + e.Texte;
    if (e.Tenter) {
        msg += QStringLiteral("\n\nContinuer l'impression ?");
        return ui::Ask(msg, QStringLiteral("Imprimante"), QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                       parent) == QMessageBox::Yes;
    }
    ui::ShowWarning(msg, QStringLiteral("Imprimante"), parent);
    return false;
}

} // namespace korvel::shell
