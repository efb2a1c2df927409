#include "data/U_Data1_Grilles.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Translate.h"

#include <QHeaderView>
#include <QSplitter>
#include <QTableView>

namespace korvel::data {

namespace {

QString nomPrix(int i) {
    return QStringLiteral("Prix_") + Format_Deux_Chiffres(i);
}

ui::GridColumn* colonneInfo(ui::Grid* V, const QString& champ, const QString& titre) {
    ui::GridColumn* c = V->addColumn(V->objectName() + champ, champ, titre);
    c->setHeaderAlignment(Qt::AlignCenter);
    c->setReadOnly(true);
    c->setWidth(95);
    return c;
}

} // namespace

bool Prix_Vente_Par_Lot(const db::Dataset& parametres) {
    return TParametres_Societe(&parametres).PRIX_VENTE_PAR_LOT();
}

const ui::GridStyle* Prix_Info_Style() {
    static const ui::GridStyle style{QStringLiteral("Prix_Info_Style"), QColor(Qt::yellow), {}, {}, false};
    return &style;
}

void Ajuster_Largeur_Grille(ui::Grid* AVue) {
    if (!AVue) return;
    // The columns count whether or not their dataset is open yet.
    int w = 25;
    const QHeaderView* h = AVue->view()->horizontalHeader();
    for (ui::GridColumn* c : AVue->columns())
        if (c->isVisible()) w += c->width() > 0 ? c->width() : h->defaultSectionSize();
    ui::setAlignedRightWidth(AVue, w);
}

void Colonnes_Prix_Lot(ui::Grid* AVue, db::Dataset* ALots, const db::Dataset& parametres) {
    if (!AVue) return;
    const bool parLot = Prix_Vente_Par_Lot(parametres);
    const int utilises = Prix_Utilises(parametres);
    for (int i = 1; i <= 10; ++i) {
        const QString champ = nomPrix(i);
        if (ALots && !ALots->Active() && !ALots->FindField(champ))
            ALots->addField(champ, QMetaType::fromType<Money>());
        ui::GridColumn* c = AVue->columnOfField(champ);
        if (!c) {
            c = AVue->addColumn(AVue->objectName() + champ, champ);
            c->setHeaderAlignment(Qt::AlignCenter);
            c->setWidth(90);
            c->setReadOnly(true);
            if (ui::GridColumn* qte = AVue->columnOfField(QStringLiteral("Qte")))
                AVue->setColumnIndex(c, AVue->columnIndex(qte));
        }
        c->setCaption(Libelle_Prix(parametres, i));
        c->setVisible(parLot && i <= utilises);
    }
    Ajuster_Largeur_Grille(AVue);
}

void Prix_Lot_Client(ui::Grid* AVue, const QString& ACategorie, const db::Dataset& parametres) {
    if (!AVue) return;
    const bool parLot = Prix_Vente_Par_Lot(parametres);
    const int utilises = Prix_Utilises(parametres);
    // The category's level, written as Num_Prix reads it ("Prix_03", " prix_3 ").
    const int niveau = Num_Prix(ACategorie);
    for (int i = 1; i <= 10; ++i) {
        ui::GridColumn* c = AVue->columnOfField(nomPrix(i));
        if (!c) continue;
        c->setVisible(parLot && i <= utilises && (niveau < 1 || i == niveau));
    }
    Ajuster_Largeur_Grille(AVue);
}

void Lot_Layout(ui::Grid* AVue, ui::GridLayoutStore* store, const QString& ANom, const QString& ACle,
                const QString& ACategorie, const db::Dataset& parametres) {
    if (!AVue) return;
    AVue->attachLayoutMenu(store, ANom, ACle);
    Prix_Lot_Client(AVue, ACategorie, parametres);
}

void Prix_Info_Grille(db::Dataset* Q, ui::Grid* V, db::Dataset* AModele, const db::Dataset& parametres) {
    if (!Q || !V || V->columnOfField(QStringLiteral("Prix_Dernier"))) return;
    const QString texte = Prix_Info_Elargir(Q->SQL());
    if (texte.isEmpty()) return;
    QString modele;
    if (AModele) {
        modele = Prix_Info_Elargir(AModele->SQL());
        if (modele.isEmpty()) return;
    }
    const bool ouvert = Q->Active();
    const bool avaitChamps = Q->FieldCount() > 0;
    if (texte != Q->SQL() || avaitChamps) Q->Close();
    if (texte != Q->SQL()) Q->setSQL(texte);
    if (AModele && modele != AModele->SQL()) AModele->setSQL(modele);

    const QString utilise = Prix_Info_Utilise(TParametres_Societe(&parametres).Methode_Prix_Achat());
    ui::GridColumn* achat = V->columnOfField(QStringLiteral("Prix_Achat"));
    ui::GridColumn* avant = achat;
    static const std::pair<const char*, const char*> infos[] = {{"Prix_Dernier", "Dernier prix"},
                                                                {"Prix_CMUP", "Prix moyen"}};
    for (const auto& [nom, titre] : infos) {
        const QString champ = QString::fromLatin1(nom);
        if (avaitChamps && !Q->FindField(champ)) Q->addField(champ, QMetaType::fromType<Money>());
        // Columns added once the screen is translated take their text here.
        QWidget* form = V;
        while (form && !ui::isTranslatedForm(form))
            form = form->parentWidget();
        const QString francais = QString::fromUtf8(titre);
        const QString texte =
            form ? ui::Texte(ui::FormTranslationSection(form), V->objectName() + champ, francais) : francais;
        ui::GridColumn* c = colonneInfo(V, champ, texte);
        if (achat) c->setVisible(achat->isVisible());
        if (avant) V->setColumnIndex(c, V->columnIndex(avant) + 1);
        avant = c;
        if (champ == utilise) c->ContentStyle = [](int) { return Prix_Info_Style(); };
    }
    if (!ouvert) return;
    Q->Open();
    for (const char* nom : {"Prix_Dernier", "Prix_CMUP"})
        if (db::Field* f = Q->FindField(QString::fromLatin1(nom))) f->ReadOnly = true;
}

void Separateur_Lot(ui::Grid* AGrille, QPointer<ui::SplitterBar>& APanel) {
    if (!AGrille) return;
    QWidget* parent = AGrille->parentWidget();
    // A grid already inside a splitter shares its room through it.
    if (!APanel && !AGrille->isHidden() && parent && !qobject_cast<QSplitter*>(parent)) {
        APanel = new ui::SplitterBar(AGrille);
        APanel->setObjectName(AGrille->objectName() + QStringLiteral("_Separateur"));
        APanel->setMinSize(150);
        if (parent->width() > 600) ui::setAlignedRightWidth(AGrille, qRound(parent->width() * 0.35));
    }
    if (APanel) APanel->follow();
}

} // namespace korvel::data
