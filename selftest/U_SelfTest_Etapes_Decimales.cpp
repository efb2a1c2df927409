// Step "Decimales": four decimals chosen, saved and loaded again, then seen on a
// purchase invoice and in the settings window; back to two at the end. Step "Image
// principale": the main window's background picture.
#include "data/U_Data1.h"
#include "data/U_Decimales.h"
#include "data/U_Nombres.h"
#include "documents/U_Operation.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/report/Report.h"
#include "platform/report/ReportModel.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/GridColumn.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <memory>
#include <vector>

namespace korvel::selftest {

namespace {

const QString kFormatDeuxDecimales = QStringLiteral("### ##0.00");

db::Connection& connexionDecimales() {
    if (!data::Data1 || !data::Data1->C1.isOpen())
        throw db::DbError(QStringLiteral("Data1.C1 n'est pas connecte"));
    return data::Data1->C1;
}

// The last open purchase-invoice editor of that number.
documents::TF_Operation* editeurAchatDecimales(int num) {
    documents::TF_Operation* found = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<documents::TF_Operation*>(w))
            if (f->Operation->Active() && !f->Operation->IsEmpty() &&
                f->Operation->FieldByName(QStringLiteral("F_C"))->AsString() == QLatin1String("F") &&
                f->Operation->FieldByName(QStringLiteral("Op"))->AsString() == QLatin1String("F") &&
                f->Operation->FieldByName(QStringLiteral("Num"))->AsInteger() == num)
                found = f;
    return found;
}

// A numeric field of the form, or a money column of one of its grids, that shows four decimals.
bool formatQuatreDecimales(QObject* form) {
    for (const db::Field* f : form->findChildren<db::Field*>())
        if (f->isNumeric() && f->DisplayFormat.contains(QLatin1String(".0000"))) return true;
    for (const ui::GridColumn* c : form->findChildren<ui::GridColumn*>())
        if (c->isCurrency() && c->currencyProperties().DisplayFormat.contains(QLatin1String(".0000")))
            return true;
    return false;
}

// Two decimals again, whatever happened in the step.
struct DeuxDecimalesALaFin {
    ~DeuxDecimalesALaFin() {
        try {
            if (data::Data1 && data::Data1->C1.isOpen()) data::SaveDecimalPlaces(data::Data1->C1, 2);
        } catch (...) {
        }
        data::setNbDecimales(2);
    }
};

// The formats of the screens and data modules present before four decimals load, put back
// when the step ends: the program takes its decimals once, at the login, and the run goes
// on with two; only the invoice the step opens keeps four.
class FormatsAvantDecimales {
public:
    FormatsAvantDecimales() {
        for (QObject* o : data::TSuivi::formesEtModules()) {
            garder(o);
            for (QObject* enfant : o->findChildren<QObject*>())
                garder(enfant);
        }
    }
    ~FormatsAvantDecimales() {
        for (const Champ& c : m_champs)
            if (c.f) {
                c.f->DisplayFormat = c.affichage;
                c.f->EditFormat = c.saisie;
            }
        for (const Colonne& c : m_colonnes) {
            if (!c.c) continue;
            if (c.c->isCurrency() && !(c.c->currencyProperties() == c.monnaie))
                c.c->setCurrencyProperties(c.monnaie);
            if (c.c->summaryFormat() != c.resume) c.c->setSummary(c.c->summaryKind(), c.resume);
        }
        for (const Rapport& r : m_rapports) {
            if (!r.r) continue;
            const QList<report::View*> vues = r.r->allViews();
            if (vues.size() != r.formats.size()) continue;
            for (qsizetype i = 0; i < vues.size(); ++i)
                vues[i]->displayFormat = r.formats[i];
        }
    }
    FormatsAvantDecimales(const FormatsAvantDecimales&) = delete;
    FormatsAvantDecimales& operator=(const FormatsAvantDecimales&) = delete;

private:
    void garder(QObject* o) {
        if (auto* f = qobject_cast<db::Field*>(o)) {
            m_champs.push_back({f, f->DisplayFormat, f->EditFormat});
        } else if (auto* c = qobject_cast<ui::GridColumn*>(o)) {
            m_colonnes.push_back({c, c->currencyProperties(), c->summaryFormat()});
        } else if (auto* r = qobject_cast<report::Report*>(o)) {
            Rapport g{r, {}};
            for (const report::View* v : r->allViews())
                g.formats << v->displayFormat;
            m_rapports.push_back(std::move(g));
        }
    }
    struct Champ {
        QPointer<db::Field> f;
        QString affichage, saisie;
    };
    struct Colonne {
        QPointer<ui::GridColumn> c;
        ui::CurrencyProperties monnaie;
        QString resume;
    };
    struct Rapport {
        QPointer<report::Report> r;
        QStringList formats;
    };
    std::vector<Champ> m_champs;
    std::vector<Colonne> m_colonnes;
    std::vector<Rapport> m_rapports;
};

} // namespace

void Etape_Decimales() {
    db::Connection& c = connexionDecimales();
    DeuxDecimalesALaFin fin;
    FormatsAvantDecimales formats;
    // 1. Two by default.
    data::setNbDecimales(2);
    SelfTestResult(
        QStringLiteral("Decimales : 2 par defaut, format inchange"),
        SelfTestScalar(QStringLiteral("SELECT coalesce(max(Nb_Decimales), 2) FROM F_Societe_Parametres()"))
                    .toInt() == 2 &&
            data::AdjustFormatForDecimals(kFormatDeuxDecimales) == kFormatDeuxDecimales);

    // 2. Four saved and loaded again.
    data::SaveDecimalPlaces(c, 4);
    data::LoadDecimalPlaces(&c);
    SelfTestResult(QStringLiteral("Decimales : 4 choisi"),
                   data::NbDecimales() == 4 &&
                       data::AdjustFormatForDecimals(kFormatDeuxDecimales) == QLatin1String("### ##0.0000"));

    // 3. A purchase invoice takes them.
    int n = 0;
    data::Data1->Cree_Operation(true, QStringLiteral("F"), QStringLiteral("F"), n);
    documents::TF_Operation* achat = nullptr;
    WaitUntil([&] { return (achat = editeurAchatDecimales(n)) && ListsRead(achat); });
    if (achat) {
        data::ApplyDecimalsToForm(achat);
        WaitPumping(500);
    }
    SelfTestResult(QStringLiteral("Decimales : les champs de la facture passent a 4 chiffres"),
                   achat && formatQuatreDecimales(achat));
    CaptureGuidePhoto(QStringLiteral("decimales_achat"), MainWindow());

    // 4. The choice in the settings window.
    std::unique_ptr<QWidget> param(ui::createForm(QStringLiteral("TF_Parametres"), nullptr));
    if (!param) throw db::DbError(QStringLiteral("Classe d'ecran inconnue : TF_Parametres"));
    param->show();
    WaitUntil([&] { return param->isVisible() && ListsRead(param.get()); });
    WaitPumping(300);
    auto* choix = param->findChild<QComboBox*>(QStringLiteral("C_Decimales"));
    SelfTestResult(QStringLiteral("Decimales : choix dans les parametres"),
                   choix && choix->isVisible() && choix->currentText() == QLatin1String("4") &&
                       choix->parentWidget() && choix->parentWidget()->rect().contains(choix->geometry()));
    CaptureGuidePhoto(QStringLiteral("decimales_param"), param.get());
    // 5. Two again (the guard).
}

void Etape_Image_principale() {
    shell::TF_PRINCIPAL* w = shell::F_PRINCIPAL;
    const QPixmap image = w && w->background ? w->background->pixmap() : QPixmap();
    SelfTestResult(QStringLiteral("Image principale : chargee, 1600 x 900"),
                   image.width() == 1600 && image.height() == 900);
}

} // namespace korvel::selftest
