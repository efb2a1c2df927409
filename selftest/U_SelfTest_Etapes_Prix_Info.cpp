// Step "Prix d'achat pour information : dernier, CMUP, moyenne", its article list: in
// "Dernier Prix" both informative prices read-only, the method's one in the yellow of
// the data module, the values of the base shown.
#include "catalogue/U_Article.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Grilles.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/TabArea.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"

#include <QLineEdit>
#include <QPointer>

namespace korvel::selftest {

void Etape_Prix_info_liste() {
    const QString avant =
        data::Data1->Societe_Parametres->FieldByName(QStringLiteral("Methode_Prix_Achat"))->AsString();
    struct Fin {
        QString methode;
        ~Fin() {
            try {
                SetPurchasePriceMethod(methode);
            } catch (const std::exception& e) {
                SelfTestLog(QStringLiteral("  methode non remise : ") + QString::fromUtf8(e.what()));
            }
        }
    } fin{avant};
    SetPurchasePriceMethod(QStringLiteral("Dernier Prix"));
    shell::TF_PRINCIPAL* principal = shell::F_PRINCIPAL;
    const QString titre = QStringLiteral("Prix info articles");
    QPointer<QWidget> w = principal
                              ? data::Data1->Afficher(QStringLiteral("TF_Article"), data::TAffichMode::amPage,
                                                      principal->PAGE_PR, titre)
                              : nullptr;
    const auto pret = [&w] {
        auto* a = qobject_cast<catalogue::TF_Article*>(w.data());
        return !a || (!a->rechercheEnCours() && ListsRead(a));
    };
    WaitUntil(pret);
    auto* f = qobject_cast<catalogue::TF_Article*>(w.data());
    const ui::GridColumn* dernier = f ? f->G_Article->columnOfField(QStringLiteral("Prix_Dernier")) : nullptr;
    const ui::GridColumn* cmup = f ? f->G_Article->columnOfField(QStringLiteral("Prix_CMUP")) : nullptr;
    SelfTestResult(QStringLiteral("Prix info : liste des articles, deux colonnes en lecture seule"),
                   dernier && cmup && cmup->isReadOnly() && dernier->isReadOnly());
    SelfTestResult(QStringLiteral("Prix info : liste des articles, dernier prix en jaune"),
                   dernier && dernier->ContentStyle && dernier->ContentStyle(0) == data::Prix_Info_Style());
    if (!f) return;
    if (!f->Article->Active() || !f->Article->Locate(QStringLiteral("Ref"), {QStringLiteral("ST_L")}, true)) {
        MainWindow()->activateWindow();
        f->Recherche1->setFocus();
        WaitUntil([f] { return f->Recherche1->hasFocus(); });
        f->Recherche1->selectAll();
        for (QChar ch : QStringLiteral("ST lot"))
            TypeChar(ch);
    }
    // The search starts after its pause: wait for the article, not for the list to be idle.
    const auto trouveST = [&] {
        return w && pret() && f->Article->Active() &&
               f->Article->Locate(QStringLiteral("Ref"), {QStringLiteral("ST_L")}, true);
    };
    WaitUntil([&] { return !w || trouveST(); });
    const bool trouve = trouveST();
    const QVariant base = SelfTestScalar(QStringLiteral("SELECT Prix_Dernier FROM Article WHERE Ref='ST_L'"));
    SelfTestResult(QStringLiteral("Prix info : liste des articles, valeurs affichees"),
                   trouve && !f->Article->FieldByName(QStringLiteral("Prix_Dernier"))->IsNull() &&
                       f->Article->FieldByName(QStringLiteral("Prix_Dernier"))->AsMoney() ==
                           Money::fromVariant(base) &&
                       !f->Article->FieldByName(QStringLiteral("Prix_CMUP"))->IsNull());
    CaptureControlToFile(MainWindow(), QStringLiteral("prix_info_liste"));
    for (int i = principal->PAGE_PR->indexOfCaption(titre); i >= 0;
         i = principal->PAGE_PR->indexOfCaption(titre))
        principal->PAGE_PR->closeTabDirect(i);
    WaitUntil([&w] { return w.isNull(); });
}

} // namespace korvel::selftest
