#include "platform/ui/ScreenKit.h"
#include "platform/ui/Translate.h"
#include "shell/U_Passage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace korvel::shell {

namespace {

struct PassageColonne {
    const char* cle;
    const char* titre;
};

const PassageColonne kPassageColonnes[] = {
    {"Col_Base", "Base"},
    {"Col_Logiciel", "Logiciel"},
    {"Col_Articles", "Articles"},
    {"Col_Operations", "Opérations"},
    {"Col_Derniere", "Dernière opération"},
    {"Col_Postes", "Connexions"},
    {"Col_Cible", "Nouvelle base"},
    {"Col_Etat", "État"},
};

} // namespace

void TF_Passage::buildUi() {
    setWindowTitle(QStringLiteral("Passage vers Zoli korvel"));
    resize(980, 460);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 12);
    Titre = ui::label(this, QStringLiteral("Titre"),
                      QStringLiteral("Bases Zoli quibet et Zoli tolvane de ce serveur"));
    QFont f = Titre->font();
    f.setBold(true);
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 1.3);
    else if (f.pixelSize() > 0)
        f.setPixelSize(int(f.pixelSize() * 1.3));
    Titre->setFont(f);
    v->addWidget(Titre);
    Aide =
        ui::label(this, QStringLiteral("Aide"),
                  QStringLiteral("La base importée prend le nom de l'originale suivi de _KORVEL. Son contenu "
                                 "d'origine reste intact."));
    Aide->setWordWrap(true);
    v->addWidget(Aide);
    V1 = ui::named(new QTableWidget(0, int(std::size(kPassageColonnes)), this), QStringLiteral("V1"));
    V1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    V1->setSelectionBehavior(QAbstractItemView::SelectRows);
    V1->setSelectionMode(QAbstractItemView::SingleSelection);
    V1->verticalHeader()->hide();
    V1->horizontalHeader()->setStretchLastSection(true);
    QStringList titres;
    for (const PassageColonne& c : kPassageColonnes)
        titres << ui::Texte(QStringLiteral("TF_Passage"), QString::fromLatin1(c.cle),
                            QString::fromUtf8(c.titre));
    V1->setHorizontalHeaderLabels(titres);
    v->addWidget(V1, 1);
    Progression = ui::label(this, QStringLiteral("Progression"), QString());
    v->addWidget(Progression);
    PP = ui::named(new QProgressBar(this), QStringLiteral("PP"));
    PP->setValue(0);
    v->addWidget(PP);
    auto* bas = new QHBoxLayout;
    bas->addStretch(1);
    B_Transferer = ui::button(this, QStringLiteral("B_Transferer"), QStringLiteral("Transférer"));
    Fermer = ui::button(this, QStringLiteral("Fermer"), QStringLiteral("Fermer"));
    for (QPushButton* b : {B_Transferer, Fermer}) {
        b->setMinimumSize(140, 34);
        bas->addWidget(b);
    }
    v->addLayout(bas);
}

void TF_Passage::remplir() {
    V1->setRowCount(int(M.size()));
    for (int r = 0; r < M.size(); ++r) {
        const data::passage::TBase_Passage& b = M.at(r);
        const QStringList cells = {
            b.Base,
            b.Tolvane ? QStringLiteral("ZOLI TOLVANE") : QStringLiteral("ZOLI QUIBET"),
            QString::number(b.Articles),
            QString::number(b.Operations),
            b.Derniere.isValid() ? b.Derniere.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
            QString::number(b.Postes),
            data::passage::NomCible(b.Base),
            PassageIniString(b.Deja ? QStringLiteral("Deja") : QStringLiteral("A_Faire")),
        };
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells.at(c));
            if (c >= 2 && c <= 5 && c != 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            V1->setItem(r, c, item);
        }
    }
    V1->resizeColumnsToContents();
    if (!M.isEmpty()) V1->selectRow(0);
    B_Transferer->setEnabled(!M.isEmpty());
}

} // namespace korvel::shell
