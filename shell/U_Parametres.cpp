#include "shell/U_Parametres.h"
#include "data/U_Data1.h"
#include "data/U_Data1_Prix.h"
#include "data/U_Nombres.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/os/CommandLine.h"
#include "platform/ui/Grid.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/NumberInput.h"
#include "platform/ui/Translate.h"
#include "shell/U_PRINCIPAL.h"
#include "shell/U_Parametres_Imprimantes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QUrl>

namespace korvel::shell {

using data::Data1;

namespace {

const QStringList Choix = {QStringLiteral("Lot"), QStringLiteral("Prix moyen"),
                           QStringLiteral("Dernier prix")};

// A stored number without its trailing zeros ("19.0000" shows "19").
QString texteNombre(const QString& s) {
    if (!s.contains(QLatin1Char('.'))) return s;
    QString t = s;
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.'))) t.chop(1);
    return t;
}

} // namespace

std::function<QString(QWidget*)>& TF_Parametres::choisirDossier() {
    static std::function<QString(QWidget*)> f = [](QWidget* parent) {
        return QFileDialog::getExistingDirectory(parent, QStringLiteral("Choisire un Repertoire"));
    };
    return f;
}

QString TF_Parametres::QuestionMethode(const QString& ancienne, const QString& nouvelle) {
    return QStringLiteral("Passer de la méthode \"") + ancienne + QStringLiteral("\" à \"") + nouvelle +
           QStringLiteral(
               "\" ?\n\nLes opérations déjà passées gardent leur méthode. La nouvelle s'applique à "
               "partir de maintenant.\nFermez puis rouvrez les factures déjà ouvertes.");
}

QString TF_Parametres::TexteMethode(const QString& methode) {
    const QString m = methode.trimmed().toLower();
    if (m == QLatin1String("lot")) return QStringLiteral("Balance : coût des lots réellement sortis");
    if (m == QLatin1String("prix moyen")) return QStringLiteral("Balance : CMUP (SCF)");
    return QStringLiteral("Gestion seulement. Balance : CMUP (SCF)");
}

QString TF_Parametres::MethodeStockee(const QString& choix) {
    const QString m = choix.trimmed().toLower();
    if (m == QLatin1String("lot")) return QStringLiteral("Lot");
    if (m == QLatin1String("prix moyen")) return QStringLiteral("Prix Moyen");
    return QStringLiteral("Dernier Prix");
}

TF_Parametres::TF_Parametres(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Parametres"));
    setWindowTitle(QStringLiteral("Paramètres"));
    resize(760, 560);
    m_cache = new QHash<QString, TEtatImprimante>;
    D_Societe_Parametres = Data1 ? Data1->Societe_Parametres : nullptr;
    Liste_Print = new db::Dataset(this);
    Liste_Print->setObjectName(QStringLiteral("Liste_Print"));
    Liste_Print->addField(QStringLiteral("Imprimante"), QMetaType::fromType<QString>());
    Liste_Print->addField(QStringLiteral("Index1"), QMetaType::fromType<int>());
    Liste_Print->CreateDataSet();
    if (Data1 && !Data1->Imprimante->property("korvelEtat").toBool()) {
        // The state column of the printers grid.
        Data1->Imprimante->addCalcField(QStringLiteral("Etat"), QMetaType::fromType<QString>());
        Data1->Imprimante->setProperty("korvelEtat", true);
    }
    if (Data1)
        Data1->Imprimante->OnCalcFields = [this](db::Dataset& d) {
            d.FieldByName(QStringLiteral("Etat"))
                ->setValue(EtatDe(d.FieldByName(QStringLiteral("Imprimante"))->AsString()).Texte);
        };
    buildGeneral();
    buildPrix();
    buildOptions();
    buildArchive();
    buildObservation();
    buildImprimantes();
    buildBas();
    connect(C_Decimales, &QComboBox::activated, this, &TF_Parametres::C_DecimalesChange);
    connect(B_Valider, &QPushButton::clicked, this, &TF_Parametres::ValiderClick);
    connect(B_Fermer, &QPushButton::clicked, this, &TF_Parametres::FermerClick);
    connect(B_Archive, &QPushButton::clicked, this, &TF_Parametres::B_ArchiveClick);
    // A Windows folder (the seeded one) is not written as it stands: the folder used is shown.
    connect(ARCHIVE_DIRECTORY_1, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString used = data::TData1::ArchiveFolderOf(t);
        const QString fr = QStringLiteral("Dossier utilisé");
        const QString libelle = ui::CurrentLanguage() == QLatin1String("FR")
                                    ? fr
                                    : ui::LanguageIni().value(QStringLiteral("TF_Parametres"),
                                                              QStringLiteral("Texte_Dossier_Utilise"), fr);
        // A path reads left to right, also in a right-to-left screen.
        QString chemin = QDir::toNativeSeparators(used);
        if (layoutDirection() == Qt::RightToLeft) chemin = QChar(0x2066) + chemin + QChar(0x2069);
        L_Dossier_Utilise->setText(used.isEmpty() ? QString() : libelle + QStringLiteral(" : ") + chemin);
    });
    connect(B_Actualiser, &QPushButton::clicked, this, &TF_Parametres::ActualiserClick);
    connect(B_Peripheriques, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(QStringLiteral("http://localhost:631/printers/"))); });
    connect(Fact_BL, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_loading)
            ecrire(QStringLiteral("methode_prix_achat"), MethodeStockee(Fact_BL->currentData().toString()));
        Fact_BLChange();
    });
    connect(Nombre_Prix1, &QSpinBox::valueChanged, this, [this](int v) {
        ecrire(QStringLiteral("nombre_prix"), v);
        Nombre_PrixChange();
    });
    if (D_Societe_Parametres)
        connect(D_Societe_Parametres, &db::Dataset::stateChanged, this, &TF_Parametres::majValider);
}

TF_Parametres::~TF_Parametres() {
    if (Data1) Data1->Imprimante->OnCalcFields = nullptr;
    delete m_cache;
}

QLineEdit* TF_Parametres::edit(QWidget* parent, const QString& column, bool jours) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(column);
    if (jours) ui::setNumberInput(e, false, true);
    champs.insert(column.toLower(), e);
    connect(e, &QLineEdit::textEdited, this, [this, column](const QString& t) { ecrire(column, t); });
    return e;
}

QCheckBox* TF_Parametres::coche(QWidget* parent, const QString& column, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(column);
    champs.insert(column.toLower(), c);
    connect(c, &QCheckBox::toggled, this, [this, column](bool on) { ecrire(column, on ? 1 : 0); });
    return c;
}

void TF_Parametres::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Parametres::FormShow() {
    // The decimals choice shows below "Nbr Jours Crédit" once the window shows.
    if (!C_Decimales->isVisibleTo(this)) {
        C_Decimales->show();
        L_Decimales->show();
        if (Data1 && Data1->C1.isOpen()) {
            const int n = Data1->C1
                              .scalar(QStringLiteral(
                                  "SELECT coalesce(max(nb_decimales), 2) FROM F_Societe_Parametres()"))
                              .toInt();
            C_Decimales->setCurrentIndex(n == 4 ? 1 : 0);
        }
    }
    charger();
    secPC->setCurrentIndex(0);
    m_cache->clear();
    chargerImprimantes();
}

void TF_Parametres::chargerImprimantes() {
    Liste_Print->EmptyDataSet();
    int i = 0;
    for (const QString& n : sourceImprimantes().imprimantes()) {
        Liste_Print->Append();
        Liste_Print->FieldByName(QStringLiteral("Imprimante"))->setValue(n);
        Liste_Print->FieldByName(QStringLiteral("Index1"))->setValue(i++);
        Liste_Print->Post();
    }
    if (Data1 && Data1->C1.isOpen()) {
        Data1->Imprimante->Close();
        Data1->Imprimante->Open();
    }
}

void TF_Parametres::charger() {
    db::Dataset* d = D_Societe_Parametres;
    if (!d || !d->Active() || d->IsEmpty()) return;
    m_loading = true;
    for (auto it = champs.cbegin(); it != champs.cend(); ++it) {
        db::Field* f = d->FindField(it.key());
        if (!f) continue;
        if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            e->setText(f->isNumeric() ? texteNombre(f->AsString()) : f->AsString());
        else if (auto* c = qobject_cast<QCheckBox*>(it.value()))
            c->setChecked(f->AsString().trimmed() == QLatin1String("1"));
        else if (auto* p = qobject_cast<QPlainTextEdit*>(it.value()))
            p->setPlainText(f->AsString());
    }
    const bool lots = data::Mode_Lots(d->FieldByName(QStringLiteral("methode_prix_achat"))->AsString());
    for (const char* c : {"prix_lot_achat_ttc", "prix_lot_ttc", "prix_vente_par_lot"})
        champs.value(QString::fromLatin1(c))->setEnabled(lots);
    const QString m = MethodeStockee(d->FieldByName(QStringLiteral("methode_prix_achat"))->AsString());
    Fact_BL->setCurrentIndex(m == QLatin1String("Lot") ? 0 : m == QLatin1String("Prix Moyen") ? 1 : 2);
    Nombre_Prix1->setValue(data::Prix_Utilises(*d));
    m_loading = false;
    Fact_BLChange();
    Nombre_PrixChange();
    majValider();
}

void TF_Parametres::ecrire(const QString& column, const QVariant& v) {
    db::Dataset* d = D_Societe_Parametres;
    if (m_loading || !d || !d->Active() || d->IsEmpty()) return;
    db::Field* f = d->FindField(column);
    if (!f) return;
    if (!d->isEditing()) d->Edit();
    QVariant value = v;
    // A number box left blank stores nothing; a comma is read as the point.
    if (f->isNumeric() && v.typeId() == QMetaType::QString)
        value = v.toString().trimmed().isEmpty() ? QVariant() : QVariant(ui::numberText(v.toString()));
    f->setValue(value);
    majValider();
}

void TF_Parametres::majValider() {
    B_Valider->setEnabled(D_Societe_Parametres && D_Societe_Parametres->isEditing());
}

void TF_Parametres::Fact_BLChange() {
    const QString m = MethodeStockee(Fact_BL->currentData().toString());
    const bool lots = m == QLatin1String("Lot");
    P_Lots->setVisible(lots);
    for (const char* c : {"prix_lot_achat_ttc", "prix_lot_ttc", "prix_vente_par_lot"})
        champs.value(QString::fromLatin1(c))->setEnabled(lots);
    L_Methode->setText(TexteMethode(m));
}

void TF_Parametres::Nombre_PrixChange() {
    const int n = std::clamp(Nombre_Prix1->value(), 1, 10);
    for (int i = 0; i < 10; ++i) {
        L_Prix[i]->setVisible(i < n);
        Libelle_Prix[i]->setVisible(i < n);
        Marge_Prix[i]->setVisible(i < n);
    }
}

void TF_Parametres::C_DecimalesChange(int index) {
    if (!Data1) return;
    data::SaveDecimalPlaces(Data1->C1, index == 1 ? 4 : 2);
    ui::ShowMessage(
        QStringLiteral("Le nouveau nombre de chiffres s'applique après avoir fermé et rouvert le programme."),
        this);
}

void TF_Parametres::B_ArchiveClick() {
    const QString dir = choisirDossier()(this);
    if (dir.isEmpty()) return;
    const QString v = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    ARCHIVE_DIRECTORY_1->setText(v);
    ecrire(QStringLiteral("archive_directory_1"), v);
}

void TF_Parametres::ValiderClick() {
    db::Dataset* d = D_Societe_Parametres;
    if (!d || !d->isEditing()) return;
    db::Field* stock = d->FieldByName(QStringLiteral("default_stock_min"));
    if (stock->IsNull() || stock->AsString().trimmed().isEmpty()) {
        stock->setValue(QStringLiteral("0"));
        if (auto* e = qobject_cast<QLineEdit*>(champs.value("default_stock_min")))
            e->setText(QStringLiteral("0"));
    }
    db::Field* methode = d->FieldByName(QStringLiteral("methode_prix_achat"));
    const QString ancienne = methode->OldValue().toString().trimmed();
    const QString nouvelle = methode->AsString().trimmed();
    bool change = ancienne.compare(nouvelle, Qt::CaseInsensitive) != 0;
    if (change && !os::IsSelfTestRun() &&
        !ui::Confirm(QuestionMethode(ancienne, nouvelle), QStringLiteral("Confirmation"), this)) {
        methode->setValue(methode->OldValue());
        m_loading = true;
        const QString m = MethodeStockee(ancienne);
        Fact_BL->setCurrentIndex(m == QLatin1String("Lot") ? 0 : m == QLatin1String("Prix Moyen") ? 1 : 2);
        m_loading = false;
        Fact_BLChange();
        change = false;
    }
    const QString user = Data1->currentUser();
    try {
        // The row and the record of the method change are written together or not at all.
        db::Transaction t(Data1->C1);
        d->Post();
        if (change)
            Data1->C1.exec(QStringLiteral("SELECT P_Methode_Noter(:a, :n, :u)"),
                           {{QStringLiteral("a"), ancienne},
                            {QStringLiteral("n"), nouvelle},
                            {QStringLiteral("u"), user}});
        t.commit();
    } catch (const db::DbError& e) {
        if (!d->isEditing()) d->Refresh();
        majValider();
        // A number its column refuses is named; what was typed stays to be put right.
        if (ui::isValueRefusal(e) && d->isEditing()) {
            QString valeur;
            const QString champ = champRefuse(&valeur);
            if (!champ.isEmpty()) throw ui::valueRefused(e, champ, valeur);
        }
        throw;
    } catch (...) {
        if (!d->isEditing()) d->Refresh();
        majValider();
        throw;
    }
    majValider();
    if (F_PRINCIPAL) {
        F_PRINCIPAL->AppliquerMenuFixe(d->FieldByName(QStringLiteral("menu_fixe"))->AsInteger() == 1);
        if (change) F_PRINCIPAL->Appliquer_Methode();
    }
    Data1->Appliquer_Rech_Ref_OR();
}

QString TF_Parametres::champRefuse(QString* valeur) const {
    db::Dataset* d = D_Societe_Parametres;
    QList<QPair<QString, QString>> nombres;
    for (auto it = m_libelles.cbegin(); it != m_libelles.cend(); ++it)
        if (db::Field* f = d->FindField(it.key()); f && f->isNumeric() && !f->IsNull())
            nombres.append({it.key(), f->AsString()});
    const int i = ui::refusedColumn(Data1->C1, QStringLiteral("societe_parametres"), nombres);
    if (i < 0) return {};
    if (valeur) *valeur = qobject_cast<QLineEdit*>(champs.value(nombres[i].first))->text();
    return m_libelles.value(nombres[i].first);
}

void TF_Parametres::FermerClick() {
    if (D_Societe_Parametres && D_Societe_Parametres->isEditing()) D_Societe_Parametres->Cancel();
    close();
}

void TF_Parametres::done(int r) {
    if (Data1) {
        Data1->Imprimante->CheckBrowseMode();
        Data1->Imprimante->Close();
    }
    if (D_Societe_Parametres && D_Societe_Parametres->isEditing()) D_Societe_Parametres->Cancel();
    QDialog::done(r);
}

TEtatImprimante TF_Parametres::EtatDe(const QString& imprimante) {
    const QString k = imprimante.trimmed();
    auto it = m_cache->constFind(k);
    if (it != m_cache->cend()) return *it;
    const TEtatImprimante e = GetPrinterState(k);
    m_cache->insert(k, e);
    return e;
}

void TF_Parametres::ActualiserClick() {
    m_cache->clear();
    chargerImprimantes();
    G_Imprimante->refreshStyles();
}

void TF_Parametres::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Societe_Parametres"), Qt::CaseInsensitive) != 0 ||
        !D_Societe_Parametres)
        return;
    data::TDATA_EV::RefreshDataSet(D_Societe_Parametres);
    if (!D_Societe_Parametres->isEditing()) charger();
}

void TF_Parametres::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_W && (e->modifiers() & Qt::ControlModifier)) {
        Fact_BL->setEnabled(!Fact_BL->isEnabled());
        champs.value("solde_ttc")->setEnabled(!champs.value("solde_ttc")->isEnabled());
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace korvel::shell
