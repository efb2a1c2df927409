#include "printing/U_T_EXEL.h"
#include "platform/core/NumberType.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/ui/BackgroundJob.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridServerModel.h"
#include "platform/ui/Translate.h"
#include "printing/U_DonneesXLSX.h"
#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>
#include <QUrl>
#include <memory>
#include <optional>
#include <stdexcept>

namespace korvel::printing {

namespace {

// Dates, date-times and booleans go to cells of their own type.
TFormatXLSX formatType(QMetaType t) {
    switch (t.id()) {
    case QMetaType::QDate:
        return TFormatXLSX::fnDate;
    case QMetaType::QDateTime:
        return TFormatXLSX::fnDateHeure;
    case QMetaType::Bool:
        return TFormatXLSX::fnBooleen;
    default:
        return TFormatXLSX::fnDecimal;
    }
}

bool typeEntier(QMetaType t) {
    switch (t.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

TAlignementXLSX alignement(Qt::Alignment a) {
    if (a & Qt::AlignRight) return TAlignementXLSX::alDroite;
    if (a & Qt::AlignHCenter) return TAlignementXLSX::alCentre;
    if (a & Qt::AlignLeft) return TAlignementXLSX::alGauche;
    return TAlignementXLSX::alDefaut;
}

// What one exported column takes from the grid.
struct ColonneGrille {
    int section;             // logical column of the view's model
    ui::GridColumn* colonne; // nullptr when the grid declares no columns
    bool nombre, image, coche;
    QMetaType type;
    int serveur = -1; // its column in the rows read from the server
};

// A list read a page at a time is read whole for its export, on a connection of its own
// away from the screen; the screen keeps painting meanwhile.
db::Result toutesLesLignes(ui::GridServerModel* m) {
    db::Params params;
    const QString sql = m->allRowsSql(params);
    if (!m->connection()) throw std::runtime_error("La liste n'a pas de connexion.");
    auto lignes = std::make_shared<db::Result>();
    ui::BackgroundJob job(m->connection()->params(), [sql, params, lignes](ui::JobContext& j) {
        *lignes = j.connection().exec(sql, params);
    });
    QEventLoop boucle;
    bool ok = false;
    QString erreur;
    QObject::connect(&job, &ui::BackgroundJob::finished, &boucle, [&](bool o, const QString& e) {
        ok = o;
        erreur = e;
        boucle.quit();
    });
    job.start();
    boucle.exec();
    if (!ok) throw std::runtime_error(erreur.toStdString());
    return std::move(*lignes);
}

// The columns shown, in their order, with the type of their cells.
QList<ColonneGrille> colonnesExportees(ui::Grid* grid, const db::Result* lignes) {
    QTableView* view = grid->view();
    QHeaderView* h = view->horizontalHeader();
    db::DatasetModel* source = grid->model();
    QList<ColonneGrille> cols;
    for (int visual = 0; visual < h->count(); ++visual) {
        const int section = h->logicalIndex(visual);
        if (h->isSectionHidden(section) || view->isColumnHidden(section)) continue;
        db::Field* f = source ? source->fieldAt(section) : nullptr;
        QString champ = f ? f->FieldName() : QString();
        QMetaType type = f ? f->type() : QMetaType::fromType<QString>();
        int serveur = -1;
        if (lignes && grid->serverModel()) {
            champ = grid->serverModel()->fieldNameAt(section);
            serveur = lignes->columnIndex(champ);
            if (serveur >= 0 && lignes->rowCount() > 0) type = lignes->value(0, serveur).metaType();
        }
        ui::GridColumn* c = champ.isEmpty() ? nullptr : grid->columnOfField(champ);
        if (!grid->columns().isEmpty() && (!c || !c->isVisible())) continue;
        const bool image = c && c->isImage();
        const bool coche = c && c->isCheckBox();
        if (coche) type = QMetaType::fromType<bool>();
        const bool nombre = !image && (f || serveur >= 0) && !(c && c->hasLookup()) &&
                            (isNumberType(type) || formatType(type) != TFormatXLSX::fnDecimal);
        cols.append({section, c, nombre, image, coche, type, serveur});
    }
    return cols;
}

// A cell as the grid shows it: numbers, dates and flags with their own type, the rest
// as the text shown.
QVariant valeurCellule(const ColonneGrille& c, const QModelIndex& idx, const db::Result* lignes, int r) {
    QVariant v;
    if (c.serveur >= 0)
        v = lignes->value(r, c.serveur);
    else
        v = (c.nombre || c.image) ? idx.data(Qt::EditRole) : idx.data(Qt::DisplayRole);
    if (v.isNull()) return {};
    if (c.coche) return v.typeId() == QMetaType::Bool ? v : QVariant(v.toInt() != 0);
    return c.nombre || c.image ? v : QVariant(v.toString());
}

// "Open file %s?" with the program's message-box conventions, so that the self-test
// could find and answer it.
bool demanderOuvrir(const QString& fichier, QWidget* parent) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Confirm"),
                    QStringLiteral("Open file %1?").arg(fichier), QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setTextFormat(Qt::PlainText);
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setObjectName(QStringLiteral("Message"));
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Oui"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Non"));
    return box.exec() == QMessageBox::Yes;
}

} // namespace

QString Nom_XLSX(const QString& fichier) {
    const QFileInfo fi(fichier);
    const QString nom = fi.fileName();
    const qsizetype point = nom.lastIndexOf(QLatin1Char('.'));
    const QString base = point > 0 ? nom.left(point) : nom;
    return fi.dir().filePath(base + QStringLiteral(".xlsx"));
}

void Exporter_Grid_XLSX(ui::Grid* grid, const QString& titre, const QString& fichier) {
    QTableView* view = grid->view();
    QAbstractItemModel* m = view->model();
    QHeaderView* h = view->horizontalHeader();
    db::DatasetModel* source = grid->model();
    std::optional<db::Result> serveur;
    if (grid->serverModel()) serveur = toutesLesLignes(grid->serverModel());
    const db::Result* lignes = serveur ? &*serveur : nullptr;
    const QList<ColonneGrille> cols = colonnesExportees(grid, lignes);

    // The rows as shown go through an in-memory dataset, one field per column.
    db::Dataset ds;
    TColonnesXLSX colonnes;
    for (int i = 0; i < cols.size(); ++i) {
        const ColonneGrille& c = cols[i];
        const QString champ = QStringLiteral("C%1").arg(i);
        ds.addField(champ, c.image ? QMetaType::fromType<QByteArray>()
                                   : (c.nombre ? c.type : QMetaType::fromType<QString>()));
        TFormatXLSX format = typeEntier(c.type) ? TFormatXLSX::fnEntier : TFormatXLSX::fnDecimal;
        if (db::Field* f = source ? source->fieldAt(c.section) : nullptr; f && !f->DisplayFormat.isEmpty())
            format =
                f->DisplayFormat.contains(QLatin1Char('.')) ? TFormatXLSX::fnDecimal : TFormatXLSX::fnEntier;
        if (c.nombre && formatType(c.type) != TFormatXLSX::fnDecimal) format = formatType(c.type);
        const Qt::Alignment a =
            c.colonne
                ? c.colonne->alignment()
                : Qt::Alignment(m->headerData(c.section, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
        colonnes.append(Colonne_XLSX(m->headerData(c.section, Qt::Horizontal).toString(), champ,
                                     h->sectionSize(c.section), c.image, alignement(a), format));
    }
    ds.CreateDataSet();
    const int n = lignes ? lignes->rowCount() : m->rowCount();
    for (int r = 0; r < n; ++r) {
        ds.Append();
        for (int i = 0; i < cols.size(); ++i) {
            const QVariant v =
                valeurCellule(cols[i], lignes ? QModelIndex() : m->index(r, cols[i].section), lignes, r);
            if (!v.isNull()) ds.Fields(i)->setValue(v);
        }
        ds.Post();
    }
    TDonneesXLSX x;
    x.Capturer(&ds, colonnes);
    x.Ecrire(titre, fichier, view->verticalHeader()->defaultSectionSize());
}

TF_T_EXEL::TF_T_EXEL(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("F_T_EXEL"));
    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setNameFilter(QStringLiteral("*.xlsx"));
    ui::TranslateForm(this, ui::CurrentLanguage() + QStringLiteral(".ini"));
}

void TF_T_EXEL::sam_ExportGridToXLSX(const QString& AFileName, ui::Grid* d1) {
    if (os::IsSelfTestRun()) {
        Exporter_Grid_XLSX(d1, AFileName,
                           QDir(os::dataFolder(QStringLiteral("captures"))).filePath(AFileName + ".xlsx"));
        return;
    }
    SaveDialog1->selectFile(AFileName + QStringLiteral(".xlsx"));
    if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) return;
    const QString fichier = Nom_XLSX(SaveDialog1->selectedFiles().first());
    Exporter_Grid_XLSX(d1, AFileName, fichier);
    if (demanderOuvrir(fichier, d1)) QDesktopServices::openUrl(QUrl::fromLocalFile(fichier));
}

} // namespace korvel::printing
