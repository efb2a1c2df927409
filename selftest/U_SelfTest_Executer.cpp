#include "selftest/U_SelfTest_Executer.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QTime>
#include <QWidget>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace korvel::selftest {

namespace {

enum class When { Always, GuideCaptures, LotFile, PerArchive };

struct StepRow {
    const char* name;
    When when;
};

// The run order. "Archive ancienne : " is repeated once per "/archive=" word.
const StepRow kSteps[] = {
    {"Connexion et base", When::Always},
    {"Galerie des styles", When::Always},
    {"Fidelite", When::Always},
    {"Validation partielle", When::Always},
    {"Justification du stock", When::Always},
    {"Ouverture sans ecran bleu", When::Always},
    {"Archive : sauvegarde et restauration", When::Always},
    {"Transfert depuis Zoli tolvane", When::Always},
    {"Mots de passe et partage", When::Always},
    {"Jeu de donnees", When::Always},
    {"Guide captures", When::GuideCaptures},
    {"Caisse de reglement", When::Always},
    {"QR marchandises", When::Always},
    {"Decimales", When::Always},
    {"Ruban", When::Always},
    {"Langue", When::Always},
    {"Langue toutes les fenetres", When::Always},
    {"Archive zip mot de passe", When::Always},
    {"Choix archive fenetre", When::Always},
    {"Achat avec lot", When::Always},
    {"Production", When::Always},
    {"Prix de vente par lot", When::Always},
    {"Prix de lot : un seul prix change, 0 = prix de l'article", When::Always},
    {"Methode Lot : une ligne par lot, comme ZOLI TOLVANE", When::Always},
    {"Methode Prix Moyen (comme ZOLI QUIBET)", When::Always},
    {"Ecrans regroupes, selon les taches", When::Always},
    {"Balance des stocks selon le SCF", When::Always},
    {"Comptabilite generale", When::Always},
    {"Impression de tous les etats", When::Always},
    {"Perlion : lot et TVA de la facture", When::Always},
    {"Facture lot : du fichier a la validation", When::LotFile},
    {"Connexion : ancienne table Facture_Achat", When::Always},
    {"Facture imprimee : le taux de la piece, pas celui du jour", When::Always},
    {"Guide : pages et images", When::Always},
    {"Aide : raccourcis clavier", When::Always},
    {"Utilisateurs : le sens de chaque droit en arabe", When::Always},
    {"Transfert de base : tables et priorite", When::Always},
    {"Recherche : relue au retour sur son onglet", When::Always},
    {"Historique_retour : relu au retour sur son onglet", When::Always},
    {"Historique detail imprime : prix d'achat (fournisseur) ou de vente (client)", When::Always},
    {"TVA_ARTICLE : la fiche, comme ZOLI TOLVANE", When::Always},
    {"Prix d'achat pour information : dernier, CMUP, moyenne", When::Always},
    {"Image principale", When::Always},
    {"Vitesse de recherche", When::Always},
    {"Recherche : un seul cote a la fois", When::Always},
    {"Comptabilite : PDF et Excel dans chaque fiche", When::Always},
    {"Autres ecrans", When::Always},
    {"Dix prix de vente", When::Always},
    {"Dix prix : tous les ecrans", When::Always},
    {"Requetes des prix : toutes ouvertes", When::Always},
    {"Separateurs entre les grilles, dans tout le programme", When::Always},
    {"Archive ancienne : ", When::PerArchive},
    {"Photos : BMP en PNG sans perte", When::Always},
    {"Reparer : compactage d'une copie", When::Always},
    {"Archive par les boutons : sauvegarde puis ouverture", When::Always},
};

const QString kArchivePrefix = QStringLiteral("Archive ancienne : ");

QMap<QString, StepProc>& registry() {
    static QMap<QString, StepProc> r;
    return r;
}

QString exceptionClass(const std::exception& e) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> n(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                             std::free);
    QString name = status == 0 && n ? QString::fromLatin1(n.get()) : QString::fromLatin1(typeid(e).name());
    const int colons = name.lastIndexOf(QStringLiteral("::"));
    return colons >= 0 ? name.mid(colons + 2) : name;
}

StepProc procFor(const QString& name) {
    RegisterBuiltSteps();
    const QString key = name.startsWith(kArchivePrefix) ? kArchivePrefix : name;
    return registry().value(key);
}

} // namespace

QString ExceptionClassName(const std::exception& e) {
    return exceptionClass(e);
}

void RegisterSelfTestStep(const QString& name, StepProc proc) {
    registry().insert(name, std::move(proc));
}

void RegisterSelfTestStepIfAbsent(const QString& name, StepProc proc) {
    if (!registry().contains(name)) registry().insert(name, std::move(proc));
}

bool IsSelfTestStepBuilt(const QString& name) {
    return static_cast<bool>(procFor(name));
}

const QStringList& StepTableNames() {
    static const QStringList names = [] {
        QStringList l;
        for (const StepRow& r : kSteps)
            l << QString::fromUtf8(r.name);
        return l;
    }();
    return names;
}

std::vector<PlannedStep> PlannedSteps() {
    std::vector<PlannedStep> out;
    for (const StepRow& r : kSteps) {
        const QString name = QString::fromUtf8(r.name);
        switch (r.when) {
        case When::Always:
            out.push_back({name, {}});
            break;
        case When::GuideCaptures:
            if (os::hasSwitch(QStringLiteral("guide_captures"))) out.push_back({name, {}});
            break;
        case When::LotFile:
            if (QFileInfo::exists(ProgramFolder() + QStringLiteral("essai_lot/r.csv")))
                out.push_back({name, {}});
            break;
        case When::PerArchive:
            for (const QString& file : os::allValues(QStringLiteral("/archive=")))
                out.push_back({name + QFileInfo(file).fileName(), file});
            break;
        }
    }
    return out;
}

void RunStep(const QString& name, const std::function<void()>& proc) {
    if (!StepSelected(name)) return;
    SelfTestLog(QStringLiteral("--- ") + name + QStringLiteral("   [") +
                QLocale().toString(QTime::currentTime(), QLocale::LongFormat) + QStringLiteral("]"));
    try {
        proc();
        // What the step started ends before the next one.
        WaitPumping(50);
        WaitUntil(
            [] {
                for (const QWidget* w : QApplication::topLevelWidgets())
                    if (!ListsRead(w)) return false;
                return true;
            },
            5000);
    } catch (const std::exception& e) {
        SelfTestResult(name + QStringLiteral(" : ") + exceptionClass(e) + QStringLiteral(" : ") +
                           QString::fromUtf8(e.what()),
                       false);
    }
}

QString ResultLine(int checks, int failures) {
    if (failures == 0 && checks > 0) return QStringLiteral("RESULTAT : %1 / %1 OK").arg(checks);
    return QStringLiteral("RESULTAT : %1 ECHEC(S) sur %2").arg(failures).arg(checks);
}

void Executer() {
    TExecuter state;
    for (const PlannedStep& step : PlannedSteps()) {
        const StepProc proc = procFor(step.name);
        RunStep(step.name, [&] {
            if (!proc) {
                SelfTestLog(
                    QStringLiteral("  NON CONSTRUITE : les ecrans de cette etape n'existent pas encore, "
                                   "etape sautee"));
                return;
            }
            if (!step.archive.isEmpty()) state.Fic = step.archive;
            proc(state);
        });
    }
    SelfTestLog(QString());
    SelfTestLog(ResultLine(SelfTestCheckCount(), SelfTestFailureCount()));
}

} // namespace korvel::selftest
