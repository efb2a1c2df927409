#pragma once
// The archive chooser: lists the backup archives (.zip and .qxbak) of one folder,
// newest first, and returns the one the user picks.
#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;

namespace korvel {

// One archive of a folder as the chooser lists it.
struct TArchiveListee {
    QString Fichier; // file name without folder
    QString Type;    // Libelle_Type_Archive
    QDateTime Date;  // last write
    qint64 Taille = 0;
};

// The archives of `dir` (not its subfolders), newest first.
QList<TArchiveListee> Lister_Archives(const QString& dir);
// Size in kilobytes rounded up, thousands separated by a blank: "1 954 Ko".
QString Taille_Ko(qint64 bytes);

class TFicheChoix : public QDialog {
    Q_OBJECT
public:
    // Creer: builds the window for the folder `ADir` and fills it.
    explicit TFicheChoix(const QString& ADir, QWidget* parent = nullptr);

    QString Choix; // full path of the selected file
    const QString& Dossier() const { return FDir; }

public slots:
    void Remplir();
    void AutreDossierClick();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void SelectionChange();
    void ListeDblClick();
    void afficherDossier();

    QString FDir;
    QLabel* FDossier;
    QPushButton* FAutre;
    QTableWidget* FListe;
    QLabel* FVide;
    QPushButton* FOk;
    QPushButton* FAnnuler;
};

std::unique_ptr<TFicheChoix> Creer_Fiche_Choix(const QString& folder, QWidget* parent = nullptr);
// Shows a chooser modally; true with the path when the user confirmed a file.
bool Choisir_Archive(const QString& folder, QString& path, QWidget* parent = nullptr);

} // namespace korvel
