// The main window's backup, restore, archive and repair commands.
#include "data/U_Data1.h"
#include "platform/db/DbError.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Ribbon.h"
#include "shell/U_PRINCIPAL.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace korvel::shell {

using data::Data1;

namespace {

QLabel* bandeauLabel(QWidget* panel) {
    auto* l = panel->findChild<QLabel*>(QStringLiteral("L_ARCHIVE"));
    if (l) return l;
    l = new QLabel(panel);
    l->setObjectName(QStringLiteral("L_ARCHIVE"));
    QFont f = l->font();
    f.setBold(true);
    f.setPixelSize(16);
    l->setFont(f);
    if (auto* box = qobject_cast<QHBoxLayout*>(panel->layout())) box->insertWidget(1, l);
    return l;
}

} // namespace

bool TF_PRINCIPAL::executerArchive(const QString& name) {
    if (name == QLatin1String("B_Sauvgarger_Base"))
        B_Sauvgarger_BaseClick();
    else if (name == QLatin1String("B_Restore_base"))
        B_Restore_baseClick();
    else if (name == QLatin1String("B_Repare_Base"))
        B_Repare_BaseClick();
    else if (name == QLatin1String("B_Import_Tolvane"))
        B_Import_TolvaneClick();
    else
        return false;
    return true;
}

void TF_PRINCIPAL::B_Sauvgarger_BaseClick() {
    if (!Data1) return;
    QString folder = Data1->ArchiveDefaultDir();
    if (Data1->IsServerPC()) {
        if (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
            const QString setting = Data1->ArchiveFolder();
            folder = !setting.isEmpty() && QFileInfo(setting).isDir() ? setting : QString();
        }
        QFileDialog dlg(this, QStringLiteral("Choisir le dossier de sauvegarde :"), folder);
        dlg.setObjectName(QStringLiteral("Choisir_Dossier_Sauvegarde"));
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
        folder = dlg.selectedFiles().constFirst();
    }
    if (folder.trimmed().isEmpty()) {
        ui::ShowMessage(
            QStringLiteral("Aucun dossier d'archive n'est configure.\nLe renseigner dans Paramètres / "
                           "Archives."),
            this);
        return;
    }
    QString f = folder.trimmed();
    if (!f.endsWith(QLatin1Char('/'))) f += QLatin1Char('/');
    Data1->Sauvgarger_Base_MSSQL(f);
}

void TF_PRINCIPAL::B_Restore_baseClick() {
    if (Data1) Data1->Restore_base_MSSQL();
}

void TF_PRINCIPAL::B_Import_TolvaneClick() {
    if (!Data1) return;
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("Importer_Tolvane"));
    box.setWindowTitle(QStringLiteral("Importer depuis tolvane"));
    box.setLabelText(QStringLiteral("Nom de la base Zoli tolvane sur ce serveur :"));
    if (box.exec() != QDialog::Accepted) return;
    const QString name = box.textValue().trimmed();
    if (name.isEmpty()) return;
    if (!ui::Confirm(QStringLiteral("Transférer la base ") + name + QStringLiteral(" dans ") +
                         Data1->C1.databaseName() +
                         QStringLiteral(" ?\n\nLa base source n'est pas modifiee. Le transfert est refuse si "
                                        "cette base contient deja des articles ou des operations."),
                     QStringLiteral("Confirmation"), this))
        return;
    QString bilan;
    try {
        bilan = Data1->Importer_Tolvane(name);
    } catch (const db::DbError& e) {
        ui::ShowError(QStringLiteral("Transfert annule, rien n'a change :\n") + e.message(), this);
        return;
    }
    ui::ShowMessage(QStringLiteral("Transfert termine :\n") + bilan +
                        QStringLiteral("\n\nLe programme va se fermer. Rouvrez-le pour travailler sur les "
                                       "donnees transferees."),
                    this);
    Data1->Killer_PID();
}

void TF_PRINCIPAL::B_Fermer_ArchiveClick() {
    if (Data1) Data1->Fermer_Archive();
}

void TF_PRINCIPAL::B_Repare_BaseClick() {
    if (Data1) Data1->Repare_Base();
}

void TF_PRINCIPAL::Archive_Bandeau(bool shown, const QString& caption) {
    connect(B_Fermer_Archive, &QPushButton::clicked, this, &TF_PRINCIPAL::B_Fermer_ArchiveClick,
            Qt::UniqueConnection);
    bandeauLabel(Panel_ARCHIVE)->setText(caption);
    Panel_ARCHIVE->setVisible(shown);
    FormShow_Entree();
    // After the rights: on an archive, no backup of it and no restore over it; back
    // on the working database the user's rights decide again.
    if (shown)
        for (const char* n : {"B_Sauvgarger_Base", "B_Restore_base"})
            if (QToolButton* b = bouton(QString::fromLatin1(n))) b->setEnabled(false);
}

QString TF_PRINCIPAL::ArchiveCaption() const {
    auto* l = Panel_ARCHIVE->findChild<QLabel*>(QStringLiteral("L_ARCHIVE"));
    return l ? l->text() : QString();
}

} // namespace korvel::shell
