#include "documents/CommandesArticle.h"
#include "data/U_Data1.h"
#include "data/U_MainWindowLink.h"
#include "data/U_Navigation.h"
#include "documents/Commandes.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace korvel::documents {

void DerniereEntreeArticle(QWidget* owner, const QString& ref) {
    if (ref.isEmpty()) return;
    std::unique_ptr<QDialog> d = DialogueParNom(QStringLiteral("TF_Derniere_Entree"), owner);
    if (!d) return;
    d->setProperty("Ref1", ref);
    d->exec();
}

void CommanderArticle(QWidget* owner, const QString& ref) {
    if (ref.isEmpty() || !EcranDisponible(QStringLiteral("TF_Commande_Fournisseur_Existe"), owner)) return;
    data::Data1->Commander_Qte(ref, QString(), true);
}

void HistoriqueArticle(QWidget* owner, const QString& ref) {
    if (ref.isEmpty() || !EcranDisponible(QStringLiteral("TF_Article_Operation"), owner)) return;
    data::Data1->Article_Operation(ref, false);
}

void ModifierArticle(QWidget* owner, bool nouveau, const QString& ref) {
    if (!data::navigation().ajouterModifierArticle) {
        ui::ShowMessage(MessageEcranAbsent(QStringLiteral("TF_Article")), owner);
        return;
    }
    data::Data1->Ajouter_Modifier_Article(nouveau, ref);
}

QWidget* FenetreLaterale(const QString& name, const QString& className, bool creer) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name) return w;
    if (!creer || !ui::isFormClassRegistered(className)) return nullptr;
    data::IMainWindowLink* link = data::mainWindowLink();
    QWidget* w = ui::createForm(className, link ? link->mainWidget() : nullptr);
    if (w) {
        w->setWindowFlag(Qt::Tool, true);
        w->setObjectName(name);
    }
    return w;
}

void LierFenetre(QWidget* w, db::Dataset* ds, const QString& champQte) {
    if (!w) return;
    w->setProperty("D", QVariant::fromValue<QObject*>(ds));
    if (!champQte.isEmpty()) w->setProperty("Champ_QTE", champQte);
}

void MontrerInfoArticle(QWidget* owner, db::Dataset* ds) {
    if (!EcranDisponible(QStringLiteral("TF_Info_Article"), owner)) return;
    QWidget* w = FenetreLaterale(QStringLiteral("F_Info_Article"), QStringLiteral("TF_Info_Article"), true);
    LierFenetre(w, ds);
    if (w && !w->isVisible()) w->show();
}

void ExporterGrille(QWidget* owner, ui::Grid* g, const QString& nom) {
    if (!EcranDisponible(QStringLiteral("TF_T_EXEL"), owner)) return;
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_T_EXEL"), owner));
    if (!w || !QMetaObject::invokeMethod(w.get(), "sam_ExportGridToXLSX", Q_ARG(QString, nom),
                                         Q_ARG(korvel::ui::Grid*, g)))
        ui::ShowMessage(MessageEcranAbsent(QStringLiteral("TF_T_EXEL")), owner);
}

void RemplirSites(QMenu* menu, db::Dataset* sites, QObject* contexte,
                  const std::function<void(const QString& caption)>& choisi) {
    menu->clear();
    if (!sites || !sites->Active()) return;
    const int name = sites->FieldByName(QStringLiteral("Name_Grid"))->index();
    for (int r = 0; r < sites->RecordCount(); ++r) {
        const QString caption = sites->valueAt(r, name).toString();
        QAction* a = menu->addAction(caption);
        QObject::connect(a, &QAction::triggered, contexte, [choisi, caption] { choisi(caption); });
    }
}

void OuvrirSite(db::Dataset* sites, const QString& caption, const QStringList& refs, QObject* contexte) {
    QString nom = caption;
    nom.remove(QLatin1Char('&'));
    if (!sites || !sites->Active() || !sites->Locate(QStringLiteral("Name_Grid"), {nom}, true)) return;
    const QString modele = sites->FieldByName(QStringLiteral("Configuration"))->AsString();
    QTimer::singleShot(50, contexte, [modele, refs] {
        for (const QString& r : refs) {
            if (r.isEmpty()) continue;
            const QUrl u = PageRecherche(modele, r);
            if (u.isValid()) ouvrirPageWeb()(u);
        }
    });
}

} // namespace korvel::documents
