#include "printing/U_T_EXEL.h"
#include "platform/core/NumberType.h"
#include "platform/db/Dataset.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Paths.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Translate.h"
#include "printing/U_DonneesXLSX.h"
#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTableView>
#include <QUrl>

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
    bool nombre, image;
    QMetaType type;
};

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

    QList<ColonneGrille> cols;
    for (int visual = 0; visual < h->count(); ++visual) {
        const int section = h->logicalIndex(visual);
        if (h->isSectionHidden(section) || view->isColumnHidden(section)) continue;
        db::Field* f = source ? source->fieldAt(section) : nullptr;
        ui::GridColumn* c = f ? grid->columnOfField(f->FieldName()) : nullptr;
        if (!grid->columns().isEmpty() && (!c || !c->isVisible())) continue;
        const bool image = c && c->isImage();
        const bool nombre = !image && f && !(c && c->hasLookup()) &&
                            (isNumberType(f->type()) || formatType(f->type()) != TFormatXLSX::fnDecimal);
        cols.append({section, c, nombre, image, f ? f->type() : QMetaType::fromType<QString>()});
    }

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
    for (int r = 0; r < m->rowCount(); ++r) {
        ds.Append();
        for (int i = 0; i < cols.size(); ++i) {
            const QModelIndex idx = m->index(r, cols[i].section);
            const QVariant v =
                (cols[i].nombre || cols[i].image) ? idx.data(Qt::EditRole) : idx.data(Qt::DisplayRole);
            if (!v.isNull())
                ds.Fields(i)->setValue(cols[i].nombre || cols[i].image ? v : QVariant(v.toString()));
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
