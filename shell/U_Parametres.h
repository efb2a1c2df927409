#pragma once
// The settings screen (TF_Parametres, "Paramètres"), opened modally from the ribbon:
// the options of the company row of Societe_Parametres, the price levels with their
// labels and margins, the purchase-price method, the archive folder, the free texts
// and this workstation's printers with their state.
#include "data/U_DATA_EV.h"
#include "platform/ui/FinishForm.h"
#include <QDialog>
#include <QHash>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QWidget;

namespace korvel::db {
class Dataset;
}
namespace korvel::ui {
class Grid;
class GridColumn;
} // namespace korvel::ui

namespace korvel::shell {

struct TEtatImprimante;

class TF_Parametres : public QDialog, public data::IRefreshable, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Parametres(QWidget* parent = nullptr);
    ~TF_Parametres() override;

    // The method question, word for word.
    static QString QuestionMethode(const QString& ancienne, const QString& nouvelle);
    // The label under the method.
    static QString TexteMethode(const QString& methode);
    // The stored form of a method choice ("Prix moyen" -> "Prix Moyen").
    static QString MethodeStockee(const QString& choix);

    db::Dataset* D_Societe_Parametres; // the data module's settings row
    db::Dataset* Liste_Print;
    QTabWidget* secPC;
    QPushButton* B_Valider;
    QPushButton* B_Fermer;
    QSpinBox* Nombre_Prix1;
    QComboBox* Fact_BL;
    QLabel* L_Methode;
    QWidget* P_Lots;
    QComboBox* C_Decimales;
    QLabel* L_Decimales;
    QLineEdit* ARCHIVE_DIRECTORY_1;
    QPushButton* B_Archive;
    QLabel* L_Dossier_Utilise; // the folder this workstation really writes into
    ui::Grid* G_Imprimante;
    ui::GridColumn* G_ImprimanteEtat;
    QPushButton* B_Peripheriques;
    QPushButton* B_Actualiser;
    QHash<QString, QWidget*> champs; // column (lower case) -> its control
    QList<QLabel*> L_Prix;
    QList<QLineEdit*> Libelle_Prix;
    QList<QLineEdit*> Marge_Prix;

    void RefreshFor(const QString& ATable) override;
    // The state shown for a printer, from the cache.
    TEtatImprimante EtatDe(const QString& imprimante);
    // Replaces the folder dialog (tests).
    static std::function<QString(QWidget*)>& choisirDossier();

public slots:
    void FormShow();
    void ValiderClick();
    void FermerClick();
    void Fact_BLChange();
    void Nombre_PrixChange();
    void B_ArchiveClick();
    void ActualiserClick();
    void C_DecimalesChange(int index);
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildGeneral();
    void buildPrix();
    void buildOptions();
    void buildArchive();
    void buildObservation();
    void buildImprimantes();
    void buildBas();
    QLineEdit* edit(QWidget* parent, const QString& column, bool jours = false);
    QCheckBox* coche(QWidget* parent, const QString& column, const QString& caption);
    void charger(); // controls from the row
    void ecrire(const QString& column, const QVariant& v);
    void majValider();
    void chargerImprimantes();
    // The caption of the number box whose value the settings table refuses, empty when none.
    QString champRefuse(QString* valeur) const;

    bool m_shown = false;
    bool m_loading = false;
    QHash<QString, TEtatImprimante>* m_cache;
    QHash<QString, QString> m_libelles; // number boxes: column (lower case) -> French caption
};

} // namespace korvel::shell
