#include "catalogue/U_Rupture.h"
#include "catalogue/U_Derniere_Entree.h"
#include "catalogue/U_Info_Article.h"
#include "catalogue/U_Lecture.h"
#include "catalogue/U_Stocks_Listes.h"
#include "data/U_Data1.h"
#include "data/U_Recherche.h"
#include "platform/db/Dataset.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridServerModel.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

namespace korvel::catalogue {

TF_Rupture::TF_Rupture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("F_Rupture"));
    setWindowTitle(QStringLiteral("Rupture D'Article"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    buildOutils();
    buildGrille();
    buildCotes();
    auto liste = [this](const QString& nom, const QString& sql, ui::Grid* g) {
        auto* d = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
        d->setObjectName(nom);
        d->setSQL(sql);
        g->setDataset(d);
        return d;
    };
    Q_Ref_OR = liste(QStringLiteral("Q_Ref_OR"), TStocks_Listes::SqlRupture_Ref_OR(), G_Ref_OR);
    Q_Facture_Fournisseur = liste(QStringLiteral("Q_Facture_Fournisseur"),
                                  TStocks_Listes::SqlRupture_Fournisseur(), G_Facture_Fournisseur);
    Q_Facture_Client =
        liste(QStringLiteral("Q_Facture_Client"), TStocks_Listes::SqlRupture_Client(), G_Facture_Client);
    Q_Article = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    Q_Article->setObjectName(QStringLiteral("Q_Article"));
    Q_Article->setSQL(QStringLiteral("SELECT Ref, Designation FROM Article WHERE Ref = :Ref"));
    buildMenu();
    connect(G_Rupture, &ui::Grid::currentRowChanged, this, &TF_Rupture::G_RuptureFocusedRecordChanged);
    connect(Commander, &QAction::triggered, this, &TF_Rupture::CommanderClick);
    connect(Historique_Article, &QAction::triggered, this, &TF_Rupture::Historique_ArticleClick);
    connect(Derniere_Entree, &QAction::triggered, this, &TF_Rupture::Derniere_EntreeClick);
    connect(Ajouter_Article, &QAction::triggered, this, &TF_Rupture::Ajouter_ArticleClick);
    connect(Modifier_Article, &QAction::triggered, this, &TF_Rupture::Modifier_ArticleClick);
    connect(Photo, &QAction::triggered, this, &TF_Rupture::PhotoClick);
    connect(Exporter_Excel, &QAction::triggered, this, &TF_Rupture::Exporter_ExcelClick);
    G_Ref_OR->view()->installEventFilter(this);
    connect(Recherche, &QLineEdit::textChanged, this, &TF_Rupture::Reconstruire);
    connect(Recherche, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString u = t.toUpper();
        if (u != t) {
            const int pos = Recherche->cursorPosition();
            Recherche->setText(u);
            Recherche->setCursorPosition(pos);
        }
    });
    connect(Radion, &QComboBox::currentIndexChanged, this, &TF_Rupture::Reconstruire);
    connect(Excel, &QPushButton::clicked, this, &TF_Rupture::ExcelClick);
    Recherche->installEventFilter(this);
    G_Rupture->view()->installEventFilter(this);
}

TF_Rupture::~TF_Rupture() {
    // The side lists and their grids go before the connection they read on.
    for (db::Dataset* d : {Q_Ref_OR, Q_Facture_Fournisseur, Q_Facture_Client, Q_Article})
        d->disconnect(this);
    // The photo window no longer follows this screen's lists.
    if (TF_Info_Article* i = F_Info_Article())
        if (i->D() == Q_Ref_OR || i->D() == Q_Article) i->setD(nullptr);
    delete G_Ref_OR;
    delete G_Facture_Fournisseur;
    delete G_Facture_Client;
    delete Q_Ref_OR;
    delete Q_Facture_Fournisseur;
    delete Q_Facture_Client;
    delete Q_Article;
}

void TF_Rupture::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Rupture::FormShow() {
    if (data::Data1) {
        Excel->setVisible(data::Data1->Export_XLS);
        Exporter_Excel->setEnabled(data::Data1->Export_XLS);
        Derniere_Entree->setEnabled(data::Data1->Dernire_Entree);
    }
    Reconstruire();
    Recherche->setFocus();
}

void TF_Rupture::Reconstruire() {
    if (!data::Data1 || !data::Data1->C1.isOpen()) return;
    const data::ConditionRecherche q =
        data::REch_SERVER(Recherche->text(), TStocks_Listes::SqlRupture(Radion->currentIndex()),
                          QStringLiteral("T"), true, 50000000, data::Data1->Filter_Article_user);
    G_Rupture->setServerQuery(&data::Data1->C1, q.sql, q.params, QStringLiteral("Ref"));
}

void TF_Rupture::G_RuptureFocusedRecordChanged() {
    const ui::GridServerModel* m = G_Rupture->serverModel();
    const int r = G_Rupture->currentRow();
    const QString ref = m && r >= 0 ? m->value(r, QStringLiteral("Ref")).toString() : QString();
    if (ref == Ref_Rupture) return;
    Ref_Rupture = ref;
    ouvrirCotes();
}

void TF_Rupture::ouvrirCotes() {
    if (!data::Data1 || !data::Data1->C1.isOpen()) return;
    // The side lists read on a connection of their own, so that the list's pages never wait for them.
    if (!m_lecture) {
        m_lecture = ConnexionLecture();
        for (db::Dataset* d : {Q_Ref_OR, Q_Facture_Fournisseur, Q_Facture_Client, Q_Article})
            d->setConnection(m_lecture.get());
    }
    for (db::Dataset* d : {Q_Ref_OR, Q_Facture_Fournisseur, Q_Facture_Client, Q_Article}) {
        d->ParamByName(QStringLiteral("Ref")).setValue(Ref_Rupture);
        d->OpenAsync();
    }
}

void TF_Rupture::CommanderClick() {
    if (!Ref_Rupture.isEmpty() && data::Data1) data::Data1->Commander_Qte(Ref_Rupture, QString(), true);
}

void TF_Rupture::Historique_ArticleClick() {
    if (!Ref_Rupture.isEmpty() && data::Data1) data::Data1->Article_Operation(Ref_Rupture, false);
}

void TF_Rupture::Derniere_EntreeClick() {
    if (Ref_Rupture.isEmpty() || !data::Data1 || !data::Data1->Dernire_Entree) return;
    TF_Derniere_Entree d(this);
    d.Ref1 = Ref_Rupture;
    ui::FinishForm(&d);
    d.exec();
}

void TF_Rupture::Ajouter_ArticleClick() {
    if (!data::Data1) return;
    data::Data1->Ajouter_Modifier_Article(true, QString());
    G_Rupture->view()->setFocus();
}

void TF_Rupture::Modifier_ArticleClick() {
    if (Ref_Rupture.isEmpty() || !data::Data1) return;
    data::Data1->Ajouter_Modifier_Article(false, Ref_Rupture);
    G_Rupture->view()->setFocus();
}

void TF_Rupture::PhotoClick() {
    TF_Info_Article* i = F_Info_Article();
    if (!i) return;
    i->setD(Q_Article);
    i->show();
}

void TF_Rupture::Exporter_ExcelClick() {
    if (!data::Data1 || !data::Data1->Export_XLS) return;
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_T_EXEL"), this));
    if (w)
        QMetaObject::invokeMethod(w.get(), "sam_ExportGridToXLSX", Q_ARG(QString, QStringLiteral("Article")),
                                  Q_ARG(korvel::ui::Grid*, G_Rupture));
}

void TF_Rupture::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Article"), Qt::CaseInsensitive) == 0 ||
        ATable.compare(QLatin1String("Operation"), Qt::CaseInsensitive) == 0) {
        Reconstruire();
        if (!Ref_Rupture.isEmpty()) ouvrirCotes();
    }
}

void TF_Rupture::ExcelClick() {
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_T_EXEL"), this));
    if (w)
        QMetaObject::invokeMethod(w.get(), "sam_ExportGridToXLSX",
                                  Q_ARG(QString, QStringLiteral("Stock_Rupture")),
                                  Q_ARG(korvel::ui::Grid*, G_Rupture));
}

bool TF_Rupture::eventFilter(QObject* o, QEvent* e) {
    // Entering the list or the equivalents binds the photo window to their article.
    if (e->type() == QEvent::FocusIn && (o == G_Rupture->view() || o == G_Ref_OR->view()))
        if (TF_Info_Article* i = F_Info_Article()) i->setD(o == G_Ref_OR->view() ? Q_Ref_OR : Q_Article);
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (o == Recherche && k == Qt::Key_Escape) {
            Recherche->clear();
            return true;
        }
        if (o == Recherche && k == Qt::Key_Down) {
            G_Rupture->view()->setFocus();
            return true;
        }
        if ((o == G_Rupture->view() || o == G_Ref_OR->view()) && k == Qt::Key_Escape) {
            Recherche->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace korvel::catalogue
