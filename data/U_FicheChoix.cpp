#include "data/U_FicheChoix.h"
#include "platform/ui/ScreenKit.h"
#include "platform/zip/ZipMdp.h"
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace korvel::data {

QList<TArchiveListee> Lister_Archives(const QString& dir) {
    const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.zip"), QStringLiteral("*.qxbak")},
                                                        QDir::Files, QDir::NoSort);
    QList<TArchiveListee> out;
    for (const QFileInfo& fi : files)
        out.append({fi.fileName(), zip::Libelle_Type_Archive(fi.fileName()), fi.lastModified(), fi.size()});
    std::stable_sort(out.begin(), out.end(),
                     [](const TArchiveListee& a, const TArchiveListee& b) { return a.Date > b.Date; });
    return out;
}

QString Taille_Ko(qint64 bytes) {
    QString digits = QString::number((bytes + 1023) / 1024);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(' '));
    return digits + QStringLiteral(" Ko");
}

TFicheChoix::TFicheChoix(const QString& ADir, QWidget* parent) : QDialog(parent), FDir(ADir) {
    setObjectName(QStringLiteral("FicheChoix"));
    setWindowTitle(QStringLiteral("Ouvrir une archive"));
    setFont(QFont(QStringLiteral("Segoe UI"), 10));
    setSizeGripEnabled(true);
    resize(1060, 480);

    auto* haut = new QWidget(this);
    haut->setFixedHeight(44);
    auto* hl = new QHBoxLayout(haut);
    FDossier = new QLabel(haut);
    FDossier->setObjectName(QStringLiteral("FDossier"));
    FDossier->setMinimumWidth(100);
    FDossier->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    FAutre = ui::button(haut, QStringLiteral("FAutre"), QStringLiteral("Autre dossier..."));
    hl->addWidget(FDossier, 1);
    hl->addWidget(FAutre);

    FListe = new QTableWidget(0, 4, this);
    FListe->setObjectName(QStringLiteral("FListe"));
    FListe->setHorizontalHeaderLabels({QStringLiteral("Fichier"), QStringLiteral("Type"),
                                       QStringLiteral("Date"), QStringLiteral("Taille")});
    FListe->horizontalHeaderItem(3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int widths[] = {400, 290, 160, 110};
    for (int c = 0; c < 4; ++c)
        FListe->setColumnWidth(c, widths[c]);
    FListe->setSelectionBehavior(QAbstractItemView::SelectRows);
    FListe->setSelectionMode(QAbstractItemView::SingleSelection);
    FListe->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListe->setShowGrid(true);
    FListe->verticalHeader()->hide();
    FListe->setWordWrap(false);

    FVide = new QLabel(this);
    FVide->setObjectName(QStringLiteral("FVide"));
    FVide->setAlignment(Qt::AlignCenter);
    FVide->setWordWrap(true);
    QFont bold = font();
    bold.setBold(true);
    FVide->setFont(bold);
    FVide->setStyleSheet(QStringLiteral("color: #800000;"));
    FVide->hide();

    auto* bas = new QWidget(this);
    bas->setFixedHeight(52);
    auto* bl = new QHBoxLayout(bas);
    bl->addStretch(1);
    FOk = new QPushButton(QStringLiteral("Ouvrir"), bas);
    FOk->setObjectName(QStringLiteral("FOk"));
    FOk->setDefault(true);
    FOk->setEnabled(false);
    FAnnuler = ui::button(bas, QStringLiteral("FAnnuler"), QStringLiteral("Annuler"));
    bl->addWidget(FOk);
    bl->addWidget(FAnnuler);

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(haut);
    v->addWidget(FListe, 1);
    v->addWidget(FVide);
    v->addWidget(bas);

    connect(FAutre, &QPushButton::clicked, this, &TFicheChoix::AutreDossierClick);
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(FAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(FListe, &QTableWidget::itemSelectionChanged, this, &TFicheChoix::SelectionChange);
    connect(FListe, &QTableWidget::cellDoubleClicked, this, &TFicheChoix::ListeDblClick);

    Remplir();
}

void TFicheChoix::afficherDossier() {
    FDossier->setToolTip(FDir);
    FDossier->setText(FDossier->fontMetrics().elidedText(FDir, Qt::ElideMiddle, qMax(40, FDossier->width())));
}

void TFicheChoix::Remplir() {
    FListe->clearSelection();
    FListe->setRowCount(0);
    FOk->setEnabled(false);
    Choix.clear();
    FVide->hide();
    afficherDossier();
    if (!QDir(FDir).exists()) {
        FVide->setText(QStringLiteral("Dossier introuvable : ") + FDir +
                       QStringLiteral(". Choisir un autre dossier."));
        FVide->show();
        return;
    }
    const QList<TArchiveListee> archives = Lister_Archives(FDir);
    if (archives.isEmpty()) {
        FVide->setText(QStringLiteral(
            "Aucune archive (.zip ou .qxbak) dans ce dossier. Utiliser « Autre dossier... »."));
        FVide->show();
        return;
    }
    FListe->setRowCount(int(archives.size()));
    for (int r = 0; r < archives.size(); ++r) {
        const TArchiveListee& a = archives[r];
        FListe->setItem(r, 0, new QTableWidgetItem(a.Fichier));
        FListe->setItem(r, 1, new QTableWidgetItem(a.Type));
        FListe->setItem(r, 2, new QTableWidgetItem(a.Date.toString(QStringLiteral("dd/MM/yyyy hh:mm"))));
        auto* taille = new QTableWidgetItem(Taille_Ko(a.Taille));
        taille->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FListe->setItem(r, 3, taille);
    }
    FListe->selectRow(0);
}

void TFicheChoix::SelectionChange() {
    const QList<QTableWidgetItem*> sel = FListe->selectedItems();
    if (sel.isEmpty()) {
        FOk->setEnabled(false);
        Choix.clear();
        return;
    }
    const QTableWidgetItem* nom = FListe->item(sel.first()->row(), 0);
    QString dir = FDir;
    if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    Choix = dir + nom->text();
    FOk->setEnabled(true);
}

void TFicheChoix::ListeDblClick() {
    if (!FListe->selectedItems().isEmpty()) accept();
}

void TFicheChoix::AutreDossierClick() {
    QFileDialog dlg(this, QStringLiteral("Dossier des archives"), FDir);
    dlg.setObjectName(QStringLiteral("Dossier_Archives"));
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    FDir = dlg.selectedFiles().first();
    Remplir();
}

void TFicheChoix::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    afficherDossier();
}

void TFicheChoix::showEvent(QShowEvent* e) {
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
    afficherDossier();
}

std::unique_ptr<TFicheChoix> Creer_Fiche_Choix(const QString& folder, QWidget* parent) {
    return std::make_unique<TFicheChoix>(folder, parent);
}

bool Choisir_Archive(const QString& folder, QString& path, QWidget* parent) {
    const std::unique_ptr<TFicheChoix> f = Creer_Fiche_Choix(folder, parent);
    if (f->exec() != QDialog::Accepted || f->Choix.isEmpty()) return false;
    path = f->Choix;
    return true;
}

} // namespace korvel::data
