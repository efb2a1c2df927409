#pragma once
// The smart purchase entry: a supplier's file read by the analysis tool or the AI
// service, its lines checked and written to the staging table of the caller.
#include "documents/U_PERLION_IA.h"
#include "documents/U_PERLION_Outil.h"
#include "documents/U_PERLION_Regles.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QPlainTextEdit;
class QTableWidget;
class QTableView;

namespace korvel::db {
class Dataset;
}
namespace korvel::ui {
class Grid;
class BackgroundJob;
} // namespace korvel::ui

namespace korvel::documents {

// The rows of a workbook's first sheet, for the preview (filled by the printing module).
using LecteurTableur = std::function<QList<QStringList>(const QString& fichier, QString& erreur)>;
void setLecteurTableur(LecteurTableur lecteur);

class TF_PERLION : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString Table_Cible MEMBER table1)
    Q_PROPERTY(int Code_ MEMBER Code_)
public:
    explicit TF_PERLION(QWidget* parent = nullptr);
    ~TF_PERLION() override;

    QString table1 = QStringLiteral("Facture_SAISIE_AUTO");
    int Code_ = 0;

    QLineEdit* EdFichier;
    QPushButton *BtnChoisir, *BtnAnalyser, *BtnAnalyserGemini, *BtnCleApi, *BtnImporter, *BtnAnnuler,
        *BtnSupprimerLigne, *BtnVider;
    QLabel* LblStatus;
    QLabel* LblChargement; // the loading text
    db::Dataset* Facture;
    ui::Grid* G_Facture;
    QTableWidget* GV_Mapping;
    QStackedWidget* Apercu;
    QLabel* ApercuTexte;
    QLabel* ApercuImage;
    QPlainTextEdit* ApercuFichier;
    QTableWidget* ApercuTableur;

    bool AvecLots() const;
    bool analyseOk() const { return FAnalyseOk; }
    const QList<TFactureLigne>& lignes() const { return FLignes; }
    // The settings the window works with (tests give their own).
    TOutilPerlion Outil;
    TServiceIA Service;
    QString SiteOutil;       // the maker's download endpoint
    QString FichierVersions; // the update server's version file
    // Selects a file as "Ajouter" does, without the dialog.
    void choisirFichier(const QString& chemin);
    static void oublierVerification(); // the per-run check, for tests

public slots:
    void FormCreate();
    void FormShow();
    void BtnChoisirClick();
    void BtnAnalyserClick();
    void BtnAnalyserGeminiClick();
    void BtnCleApiClick();
    void BtnImporterClick();
    void BtnSupprimerLigneClick();
    void BtnViderClick();
    bool ChargerLignesFromGeminiJSON(const QString& InnerJson, QString& ErrorMsg);
    void ChargerCsvPourTest(const QString& ACsv);
    void ValiderAnalysePourTest();

signals:
    void analyseTerminee(); // an analysis has ended, with or without lines

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildHaut();
    void buildGrille();
    void buildApercu();
    void connecter();
    void statut(const QString& texte, const QString& couleur = {});
    void chargement(const QString& texte); // empty hides it
    void occupe(bool oui);
    void remplirGrille();
    void ChargerCsv(const QString& fichier);
    void AppliquerResultat(const TResultatOutil& r, const QString& base);
    bool DemanderColonnes(const QStringList& manquants, const QStringList& entetes,
                          QMap<QString, int>& choix);
    bool VerifierOutil();
    // OK and Annuler at the foot of a small dialog; Annuler rejects it, OK is the caller's.
    static QPushButton* OkAnnuler(QDialog& d, QLayout* lay);
    bool TelechargerOutil(const QString& version);
    void Apercu_(const QString& fichier);
    bool DemanderCle(QString& cle, QString& modele);
    void TerminerAnalyseIA(const TEnvoiIA& envoi);
    QString utilisateur() const;
    QString cleStockee() const;
    QString modeleStocke() const;

    QList<TFactureLigne> FLignes;
    bool FAnalyseOk = false;
    bool FLotsIA = false;
    QPointer<ui::BackgroundJob> FThread;
};

} // namespace korvel::documents
