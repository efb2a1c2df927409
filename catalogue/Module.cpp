#include "catalogue/Module.h"
#include "catalogue/U_Ajouter_Article.h"
#include "catalogue/U_Marque.h"
#include "data/U_Navigation.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"

#include <QApplication>
#include <QPointer>

namespace korvel::catalogue {

void registerModule() {
    ui::registerFormClass(QStringLiteral("TF_Marque"), [](QWidget* p) { return new TF_Marque(p); });

    // The article editor and its side windows.
    ui::registerFormClass(QStringLiteral("TF_Ajouter_Article"),
                          [](QWidget* p) { return new TF_Ajouter_Article(p); });
    data::navigation().ajouterModifierArticle = [](bool Insert_1, const QString& Ref_0,
                                                   const QString& Designation_0, const QString& Marque_0,
                                                   const QString& Ref_OR_0) {
        // One modal showing; the result is read from the database.
        QPointer<TF_Ajouter_Article> f = new TF_Ajouter_Article(QApplication::activeWindow());
        f->setAttribute(Qt::WA_DeleteOnClose, false);
        f->Insert1 = Insert_1;
        f->Ref_Charger = Ref_0;
        f->Ref_add = Ref_0;
        f->Designation_add = Designation_0;
        f->Marque_add = Marque_0;
        f->Ref_OR_add = Ref_OR_0;
        ui::FinishForm(f);
        f->exec();
        delete f.data();
    };
}

} // namespace korvel::catalogue
