#include "catalogue/U_Marque.h"
#include "catalogue/U_Marque_Liste.h"
#include "data/U_Data1.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/SearchBinding.h"
#include "platform/ui/Splash.h"

#include <QAction>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace korvel::catalogue {

TF_Marque::TF_Marque(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Marque"));
    setWindowTitle(QStringLiteral("Marques"));
    resize(520, 560);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    Marque = new db::Dataset(this, data::Data1 ? &data::Data1->C1 : nullptr);
    Marque->setObjectName(QStringLiteral("Marque"));
    Marque->setUpdateTable(QStringLiteral("Marque"));
    Marque->setKeyFields(QStringLiteral("Marque"));

    buildRecherche();
    buildGrille();
    buildBas();
    G_Marque->setDataset(Marque);

    m_recherche = new ui::SearchBinding(
        Recherche, DelaiRechercheMs, [this] { Rechercher(); }, this);
    connect(Fermer, &QPushButton::clicked, this, &TF_Marque::FermerClick);
    connect(Photo_Charger, &QAction::triggered, this, &TF_Marque::Photo_ChargerClick);
    connect(Photo_Coller, &QAction::triggered, this, &TF_Marque::Photo_CollerClick);
    connect(Photo_Effacer, &QAction::triggered, this, &TF_Marque::Photo_EffacerClick);
    connect(Marque, &db::Dataset::openFailed, this,
            [this](const db::DbError& e) { ui::ShowError(e.message(), this); });
}

TF_Marque::~TF_Marque() = default;

void TF_Marque::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Marque::FormShow() {
    if (!Marque->connection()) return;
    // The brands typed in articles join the list first; the list opens once they have.
    ui::ShowSplash(QStringLiteral("Chargement...."));
    m_ajoutEnCours = true;
    auto* attente = new QObject(this);
    db::Connection* c1 = Marque->connection();
    const quint64 ajout = c1->execAsync(TMarque_Liste::SqlAjouterMarques());
    connect(c1, &db::Connection::asyncFinished, attente,
            [this, attente, ajout](quint64 r, const db::Result&) {
                if (r != ajout) return;
                delete attente;
                m_ajoutEnCours = false;
                ui::HideSplash();
                ouvrirListe();
            });
    connect(c1, &db::Connection::asyncFailed, attente,
            [this, attente, ajout](quint64 r, const db::DbError& e) {
                if (r != ajout) return;
                delete attente;
                m_ajoutEnCours = false;
                ui::HideSplash();
                ui::ShowError(e.message(), this);
            });
}

void TF_Marque::ouvrirListe() {
    const QString texte = Recherche->text();
    // The rows shown stay until the new ones arrive.
    const QString sql = TMarque_Liste::SqlListe(texte);
    if (sql != Marque->SQL()) Marque->setSQL(sql);
    for (const auto& [name, value] : TMarque_Liste::ParamsListe(texte))
        Marque->ParamByName(name).setValue(value);
    Marque->OpenAsync();
}

void TF_Marque::RechercheChange() {
    m_recherche->schedule();
}

void TF_Marque::Rechercher() {
    m_recherche->cancel();
    if (Marque->connection() && !m_ajoutEnCours) ouvrirListe();
}

void TF_Marque::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Marque"), Qt::CaseInsensitive) == 0)
        data::TDATA_EV::RefreshDataSet(Marque);
}

void TF_Marque::FermerClick() {
    close();
}

void TF_Marque::SupprimerClick() {
    if (!Marque->Active() || Marque->IsEmpty()) return;
    Marque->Delete();
}

void TF_Marque::DefinirPhoto(const QByteArray& bytes) {
    if (!Marque->Active() || Marque->IsEmpty()) return;
    Marque->Edit();
    Marque->FieldByName(QStringLiteral("Photo"))->setValue(bytes.isEmpty() ? QVariant() : QVariant(bytes));
    try {
        Marque->Post();
    } catch (...) {
        // A refused picture leaves the row as it was; the error goes on to be shown.
        Marque->Cancel();
        throw;
    }
}

void TF_Marque::Photo_ChargerClick() {
    const QString file = QFileDialog::getOpenFileName(
        this, Photo_Charger->text(), QString(), QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (file.isEmpty()) return;
    const QImage image(file);
    if (image.isNull()) return ui::ShowError(QStringLiteral("Image illisible : ") + file, this);
    DefinirPhoto(TMarque_Liste::Photo(image));
}

void TF_Marque::Photo_CollerClick() {
    const QImage image = QGuiApplication::clipboard()->image();
    if (!image.isNull()) DefinirPhoto(TMarque_Liste::Photo(image));
}

void TF_Marque::Photo_EffacerClick() {
    DefinirPhoto({});
}

bool TF_Marque::eventFilter(QObject* o, QEvent* e) {
    if (o == G_Marque->view() && e->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_Delete && ke->modifiers() == Qt::ControlModifier) {
            SupprimerClick();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace korvel::catalogue
