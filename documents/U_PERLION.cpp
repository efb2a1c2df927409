#include "documents/U_PERLION.h"
#include "data/U_Data1.h"
#include "data/U_Parametres_Societe.h"
#include "documents/U_PERLION_Import.h"
#include "documents/U_SAISIE_AUTO_Regles.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/BackgroundJob.h"
#include "platform/ui/Grid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/GridStyles.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Translate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace korvel::documents {

namespace {

LecteurTableur& lecteurTableur() {
    static LecteurTableur l;
    return l;
}

} // namespace

void setLecteurTableur(LecteurTableur lecteur) {
    lecteurTableur() = std::move(lecteur);
}

TF_PERLION::TF_PERLION(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_PERLION"));
    setWindowTitle(QStringLiteral("PERLION | Import Factures Automatique"));
    resize(1100, 640);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    buildHaut();
    buildGrille();
    buildApercu();
    Outil = OutilParDefaut();
    SiteOutil = SiteOutilParDefaut();
    if (!SiteOutil.isEmpty()) FichierVersions = SiteOutil + QStringLiteral("/LOGICIEL/Version.txt");
    Service.modele = ModeleIAParDefaut();
    connecter();
    FormCreate();
}

TF_PERLION::~TF_PERLION() {
    // The worker's result is dropped once the window is gone.
    if (FThread) {
        FThread->cancel();
        FThread->wait(2000);
    }
}

void TF_PERLION::connecter() {
    connect(BtnChoisir, &QPushButton::clicked, this, &TF_PERLION::BtnChoisirClick);
    connect(BtnAnalyser, &QPushButton::clicked, this, &TF_PERLION::BtnAnalyserClick);
    connect(BtnAnalyserGemini, &QPushButton::clicked, this, &TF_PERLION::BtnAnalyserGeminiClick);
    connect(BtnCleApi, &QPushButton::clicked, this, &TF_PERLION::BtnCleApiClick);
    connect(BtnImporter, &QPushButton::clicked, this, &TF_PERLION::BtnImporterClick);
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnSupprimerLigne, &QPushButton::clicked, this, &TF_PERLION::BtnSupprimerLigneClick);
    connect(BtnVider, &QPushButton::clicked, this, &TF_PERLION::BtnViderClick);
    G_Facture->RowStyle = [this](int row) -> const ui::GridStyle* {
        const QString s =
            Facture->valueAt(row, Facture->FieldByName(QStringLiteral("Status"))->index()).toString();
        if (s.compare(QLatin1String("CONFLICT"), Qt::CaseInsensitive) == 0)
            return ui::sharedGridStyle(QStringLiteral("Style_Quantite_Zero"));
        if (s.compare(QLatin1String("MERGED"), Qt::CaseInsensitive) == 0)
            return ui::sharedGridStyle(QStringLiteral("Style_Prix_Fixe"));
        return nullptr;
    };
}

void TF_PERLION::FormCreate() {
    G_Facture->column(QStringLiteral("G_FactureN_Lot"))->setVisible(false);
    G_Facture->column(QStringLiteral("G_FactureTaxe_tva"))->setVisible(false);
    BtnImporter->setEnabled(false);
    remplirGrille();
}

void TF_PERLION::FormShow() {
    FLotsIA = AvecLots();
    // The mapping grid's headers are written here, in the interface language.
    static const char* const entetes[][2] = {{"GV_Mapping_Ref", "Ref"},
                                             {"GV_Mapping_Designation", "Désignation"},
                                             {"GV_Mapping_Marque", "Marque"},
                                             {"GV_Mapping_Qte", "Qte"},
                                             {"GV_Mapping_Prix_Achat", "Prix Achat"},
                                             {"GV_Mapping_Ref_OR", "Ref OR"},
                                             {"GV_Mapping_Avertissements", "Avertissements"}};
    QStringList h;
    for (const auto& e : entetes)
        h << ui::Texte(QStringLiteral("TF_PERLION"), QString::fromLatin1(e[0]), QString::fromUtf8(e[1]));
    GV_Mapping->setHorizontalHeaderLabels(h);
    G_Facture->column(QStringLiteral("G_FactureN_Lot"))->setVisible(FLotsIA);
    G_Facture->column(QStringLiteral("G_FactureTaxe_tva"))->setVisible(FLotsIA);
}

void TF_PERLION::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void TF_PERLION::closeEvent(QCloseEvent* e) {
    if (FThread) {
        FThread->cancel();
        FThread->wait(2000);
    }
    QDialog::closeEvent(e);
}

bool TF_PERLION::AvecLots() const {
    return data::Parametres().Mode_Lots() && EstSaisieAuto(table1);
}

QString TF_PERLION::utilisateur() const {
    if (!data::Data1 || !data::Data1->utilisateur->Active()) return {};
    return data::Data1->utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString();
}

void TF_PERLION::statut(const QString& texte, const QString& couleur) {
    LblStatus->setText(texte);
    LblStatus->setStyleSheet(couleur.isEmpty()
                                 ? QString()
                                 : QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(couleur));
}

void TF_PERLION::chargement(const QString& texte) {
    LblChargement->setText(texte);
    LblChargement->setVisible(!texte.isEmpty());
}

void TF_PERLION::occupe(bool oui) {
    for (QPushButton* b : {BtnAnalyser, BtnAnalyserGemini, BtnChoisir, BtnAnnuler})
        b->setEnabled(!oui);
    if (oui) {
        BtnImporter->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        chargement({});
        QApplication::restoreOverrideCursor();
    }
}

void TF_PERLION::remplirGrille() {
    Facture->EmptyDataSet();
    int n = 0;
    for (const TFactureLigne& l : std::as_const(FLignes)) {
        Facture->Append();
        Facture->FieldByName(QStringLiteral("N"))->setValue(++n);
        Facture->FieldByName(QStringLiteral("Ref_Four"))->setValue(l.Ref);
        Facture->FieldByName(QStringLiteral("Designation_Four"))->setValue(l.Designation);
        Facture->FieldByName(QStringLiteral("Marque_Four"))->setValue(l.Marque);
        Facture->FieldByName(QStringLiteral("Ref_OR_Four"))->setValue(l.Ref_OR);
        Facture->FieldByName(QStringLiteral("Qte_Four"))->setValue(l.Qte);
        Facture->FieldByName(QStringLiteral("Prix_Achat_Four"))->setValue(l.PrixAchat);
        Facture->FieldByName(QStringLiteral("Total"))->setValue(l.Qte * l.PrixAchat);
        Facture->FieldByName(QStringLiteral("Status"))->setValue(l.Status);
        Facture->FieldByName(QStringLiteral("N_Lot"))->setValue(l.N_Lot);
        Facture->FieldByName(QStringLiteral("Taxe_tva"))->setValue(l.Taxe_Tva);
        Facture->Post();
    }
    if (!FLignes.isEmpty()) Facture->First();
    BtnSupprimerLigne->setVisible(!FLignes.isEmpty());
    BtnVider->setVisible(!FLignes.isEmpty());
}

void TF_PERLION::choisirFichier(const QString& chemin) {
    EdFichier->setText(chemin);
    FLignes.clear();
    FAnalyseOk = false;
    remplirGrille();
    GV_Mapping->clearContents();
    statut({});
    BtnImporter->setEnabled(false);
    Apercu_(chemin);
}

void TF_PERLION::BtnChoisirClick() {
    const QString f = QFileDialog::getOpenFileName(
        this, QStringLiteral("Choisir la facture a importer"), {},
        QStringLiteral("Facture (*.pdf *.xls *.xlsx *.jpg *.jpeg *.png *.bmp *.csv *.txt)"));
    if (!f.isEmpty()) choisirFichier(f);
}

void TF_PERLION::Apercu_(const QString& fichier) {
    const QString ext = QFileInfo(fichier).suffix().toLower();
    static const QStringList images{QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                    QStringLiteral("bmp"), QStringLiteral("gif")};
    if (ext == QLatin1String("pdf")) {
        // The first page drawn by poppler's pdftoppm, given its arguments one by one.
        QTemporaryDir d;
        QProcess p;
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                 QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), fichier,
                 d.filePath(QStringLiteral("p"))});
        const bool fini = p.waitForFinished(20000) && p.exitCode() == 0;
        const QStringList pages = QDir(d.path()).entryList({QStringLiteral("*.png")});
        QPixmap img;
        if (fini && !pages.isEmpty()) img.load(d.filePath(pages.first()));
        if (img.isNull()) {
            ApercuTexte->setText(QStringLiteral("Aperçu PDF indisponible : ") +
                                 (p.error() == QProcess::FailedToStart
                                      ? QStringLiteral("pdftoppm absent")
                                      : QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
            Apercu->setCurrentWidget(ApercuTexte);
        } else {
            ApercuImage->setPixmap(img);
            Apercu->setCurrentIndex(1);
        }
    } else if (ext == QLatin1String("xls") || ext == QLatin1String("xlsx")) {
        QString err = lecteurTableur() ? QString() : QStringLiteral("lecteur absent");
        const QList<QStringList> rows =
            lecteurTableur() ? lecteurTableur()(fichier, err) : QList<QStringList>();
        if (!err.isEmpty()) {
            ApercuTexte->setText(QStringLiteral("Aperçu Excel indisponible : ") + err);
            Apercu->setCurrentWidget(ApercuTexte);
            return;
        }
        int cols = 0;
        for (const QStringList& r : rows)
            cols = std::max(cols, int(r.size()));
        ApercuTableur->clear();
        ApercuTableur->setRowCount(int(rows.size()));
        ApercuTableur->setColumnCount(cols);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                ApercuTableur->setItem(r, c, new QTableWidgetItem(rows[r][c]));
        Apercu->setCurrentWidget(ApercuTableur);
    } else if (images.contains(ext)) {
        QPixmap img(fichier);
        if (img.isNull()) {
            ApercuTexte->setText(QStringLiteral("Erreur de lecture de l'image : ") +
                                 QFileInfo(fichier).fileName());
            Apercu->setCurrentWidget(ApercuTexte);
        } else {
            ApercuImage->setPixmap(img.width() > 900 ? img.scaledToWidth(900, Qt::SmoothTransformation)
                                                     : img);
            Apercu->setCurrentIndex(1);
        }
    } else if (ext == QLatin1String("csv") || ext == QLatin1String("txt")) {
        QFile f(fichier);
        if (!f.open(QIODevice::ReadOnly)) {
            ApercuTexte->setText(QStringLiteral("Erreur de lecture du fichier : ") + f.errorString());
            Apercu->setCurrentWidget(ApercuTexte);
        } else {
            ApercuFichier->setPlainText(QString::fromUtf8(f.read(2 * 1024 * 1024)));
            Apercu->setCurrentWidget(ApercuFichier);
        }
    } else {
        ApercuTexte->setText(QStringLiteral("Aperçu non disponible pour ce type de fichier (") + ext +
                             QStringLiteral(")."));
        Apercu->setCurrentWidget(ApercuTexte);
        statut(QFileInfo(fichier).fileName());
    }
}

void TF_PERLION::ChargerCsv(const QString& fichier) {
    QFile f(fichier);
    FLignes = f.open(QIODevice::ReadOnly) ? LireLignesCsv(f.readAll(), FLotsIA) : QList<TFactureLigne>();
    f.close();
    QFile::remove(fichier);
    remplirGrille();
}

void TF_PERLION::ChargerCsvPourTest(const QString& ACsv) {
    FLotsIA = AvecLots();
    QFile f(ACsv);
    FLignes = f.open(QIODevice::ReadOnly) ? LireLignesCsv(f.readAll(), FLotsIA) : QList<TFactureLigne>();
    remplirGrille();
    ValiderAnalysePourTest();
}

void TF_PERLION::ValiderAnalysePourTest() {
    FAnalyseOk = !FLignes.isEmpty();
    BtnImporter->setEnabled(FAnalyseOk);
}

void TF_PERLION::AppliquerResultat(const TResultatOutil& r, const QString& base) {
    ChargerCsv(base);
    GV_Mapping->clearContents();
    if (r.aMapping) {
        const QStringList& champs = ChampsOutil();
        for (int i = 0; i < champs.size(); ++i) {
            const int col = r.mapping.value(champs[i], -1);
            GV_Mapping->setItem(
                0, i,
                new QTableWidgetItem(col >= 0 && col < r.header_row.size() ? r.header_row[col] : QString()));
        }
    }
    GV_Mapping->setItem(0, 6, new QTableWidgetItem(r.warnings.join(QStringLiteral(" | "))));
    FAnalyseOk = !FLignes.isEmpty();
    if (FAnalyseOk)
        statut(
            QStringLiteral("%1 ligne(s) détectée(s) - vérifiez l'aperçu puis Importer.").arg(FLignes.size()),
            QStringLiteral("green"));
    else
        statut(QStringLiteral("Aucune ligne exploitable détectée."), QStringLiteral("red"));
    BtnImporter->setEnabled(FAnalyseOk);
}

void TF_PERLION::BtnAnalyserClick() {
    const QString fichier = EdFichier->text();
    if (fichier.isEmpty())
        return ui::ShowMessage(QStringLiteral("Choisissez d'abord un fichier (PDF ou Excel)."), this);
    if (!QFileInfo::exists(fichier))
        return ui::ShowMessage(QStringLiteral("Le fichier sélectionné est introuvable."), this);
    if (!VerifierOutil()) return;
    FLignes.clear();
    FAnalyseOk = false;
    remplirGrille();
    statut(QStringLiteral("Analyse en cours (détection automatique des colonnes)..."));
    chargement(QStringLiteral("Détection automatique des colonnes..."));
    occupe(true);
    const QString base = NouvelleBaseSortie();
    const auto fin = qScopeGuard([this] {
        occupe(false);
        emit analyseTerminee();
    });
    TLancementOutil l = LancerOutil(Outil, fichier, base, {}, FLotsIA);
    if (!l.ok) {
        statut(l.erreur.isEmpty() ? QStringLiteral("Échec de l'analyse.") : l.erreur, QStringLiteral("red"));
        return;
    }
    TResultatOutil r = LireResultatOutil(l.resultat.toUtf8());
    if (!r.objet)
        return statut(QStringLiteral("Réponse invalide de l'outil d'import."), QStringLiteral("red"));
    if (!r.ok) return statut(r.error, QStringLiteral("red"));
    if (!r.need_mapping) return AppliquerResultat(r, base);
    if (r.missing_fields.isEmpty() || r.header_row.isEmpty())
        return statut(QStringLiteral("Réponse invalide de l'outil d'import."), QStringLiteral("red"));
    chargement({});
    QMap<QString, int> choix;
    if (!DemanderColonnes(r.missing_fields, r.header_row, choix))
        return statut(QStringLiteral("Analyse annulée (colonnes non renseignées)."));
    const QString overrides = base + QStringLiteral(".overrides.json");
    QFile o(overrides);
    if (o.open(QIODevice::WriteOnly)) o.write(EcrireOverrides(choix));
    o.close();
    statut(QStringLiteral("Nouvelle analyse avec les colonnes indiquées..."));
    chargement(QStringLiteral("Nouvelle analyse avec les colonnes indiquées..."));
    l = LancerOutil(Outil, fichier, base, overrides, FLotsIA);
    QFile::remove(overrides);
    if (!l.ok)
        return statut(l.erreur.isEmpty() ? QStringLiteral("Échec de l'analyse.") : l.erreur,
                      QStringLiteral("red"));
    r = LireResultatOutil(l.resultat.toUtf8());
    if (!r.objet)
        return statut(QStringLiteral("Réponse invalide de l'outil d'import."), QStringLiteral("red"));
    if (r.ok && !r.need_mapping) return AppliquerResultat(r, base);
    statut(r.error, QStringLiteral("red"));
}

void TF_PERLION::BtnSupprimerLigneClick() {
    const int i = G_Facture->currentRow();
    if (i < 0 || i >= FLignes.size())
        return ui::ShowMessage(QStringLiteral("Sélectionnez une ligne a supprimer."), this);
    FLignes.removeAt(i);
    remplirGrille();
    statut(QStringLiteral("Ligne %1 supprimée.").arg(i + 1));
    FAnalyseOk = !FLignes.isEmpty();
    BtnImporter->setEnabled(FAnalyseOk);
}

void TF_PERLION::BtnViderClick() {
    if (!ui::Confirm(QStringLiteral("Supprimer TOUTES les lignes pour cet utilisateur ?"),
                     QStringLiteral("Confirmation"), this))
        return;
    if (data::Data1) TSaisie_Auto::Vider(data::Data1->C1, utilisateur());
    FLignes.clear();
    FAnalyseOk = false;
    remplirGrille();
    BtnImporter->setEnabled(false);
    statut(QStringLiteral("Saisie vidée."));
}

void TF_PERLION::BtnImporterClick() {
    if (!FAnalyseOk || FLignes.isEmpty())
        return ui::ShowMessage(QStringLiteral("Analysez d'abord un fichier valide."), this);
    if (!data::Data1) return;
    db::Connection& c = data::Data1->C1;
    TImportPerlion p;
    p.table = table1;
    p.utilisateur = utilisateur();
    p.code = Code_;
    p.lots = AvecLots();
    // The question comes before the transaction opens: no lock is held while the user reads it.
    if (EstSaisieAuto(table1) && LignesExistantes(c, table1, p.utilisateur) > 0)
        p.supprimer = ui::Confirm(QStringLiteral("Confirmez la suppression des lignes précédents ?"),
                                  QStringLiteral("Confirmation"), this);
    QString erreur;
    try {
        ImporterLignes(c, p, FLignes);
    } catch (const db::DbError& e) {
        erreur = e.message();
    } catch (const std::exception& e) {
        erreur = QString::fromUtf8(e.what());
    }
    if (!erreur.isEmpty()) {
        // The window stays open: nothing was imported and the lines are still there.
        const QString m = QStringLiteral("Erreur lors de l'insertion (aucune ligne importée) : ") + erreur;
        statut(m, QStringLiteral("red"));
        ui::ShowError(m, this);
        return;
    }
    accept();
}

} // namespace korvel::documents
