#pragma once
// The shared frame of the journals and the period statements: the period D1 - D2,
// "OK" (Valider) computing an upper grid G1 and a lower grid G2 (the documents not
// validated), the print of the upper grid with its stored template, one Excel
// button per grid, and Fermer. Both queries open without blocking the window,
// one after the other under the loading splash.
#include "platform/ui/FinishForm.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/ScreenTypes.h"
#include <QDate>
#include <QPointer>
#include <QWidget>

namespace korvel::report {
class Report;
}

namespace korvel::accounting {

class TDateBox;

// One grid column: the field, its caption, its kind ('t' text, 'm' money, 'q' quantity,
// 'd' date, 'i' whole number) and its footer.
struct TColonneEtat {
    const char* field;
    const char* caption;
    char kind;
    ui::SummaryKind summary = ui::SummaryKind::None;
    const char* nom = nullptr; // the column's name after the view's, when not the field
};

// The statement's columns on a grid, read only, money right-aligned, with their footers.
void colonnesEtat(ui::Grid* g, const QString& viewName, const QList<TColonneEtat>& cols);

class TF_Etat_Base : public QWidget, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Etat_Base(QWidget* parent = nullptr);
    ~TF_Etat_Base() override;

    QLabel* L_Titre;  // the title of the upper panel
    QLabel* L_Titre2; // the title of the lower panel
    TDateBox* D1;
    TDateBox* D2;
    QLabel* L_D1;
    QLabel* L_D2;
    QPushButton* Valider;
    QPushButton* B_Imprime;
    QPushButton* B_Excel;
    QPushButton* cxButton1; // Excel of the lower grid
    QPushButton* Fermer;
    ui::Grid* G1;
    ui::Grid* G2;
    db::Dataset* Haut; // the upper query (named after the statement)
    db::Dataset* Bas;  // the lower query

    // The dashboard embeds the form: its own show does nothing and it cannot close.
    void setEmbedded(bool on) { m_embedded = on; }
    bool embedded() const { return m_embedded; }
    // Both queries have been opened for the last "OK" and none is still running.
    bool calcule() const;
    // Waits (pumping events) until the running computation has ended.
    void attendre();
    // The workbook names of the upper and lower grids for the current dates.
    virtual QString NomExcelHaut() const = 0;
    virtual QString NomExcelBas() const = 0;
    // The database's name in workbook names.
    static QString NomBase();

public slots:
    virtual void FormShow();
    void ValiderClick();
    void B_ImprimeClick();
    void B_ExcelClick();
    void cxButton1Click();
    void FermerClick();

signals:
    // Both grids hold the computation of the last "OK".
    void Calcule();

protected:
    // Set up by each statement in its constructor.
    void definirRequetes(const QString& nomHaut, const QString& sqlHaut, const QString& nomBas,
                         const QString& sqlBas);
    void definirColonnes(ui::Grid* g, const QString& viewName, const QList<TColonneEtat>& cols);
    virtual void parametres(db::Dataset* ds, bool haut);
    // The print: the template, its dataset name and whether "D2" of the template takes the
    // year of D2 (else that of D1).
    QString m_modele, m_datasetRapport;
    bool m_anneeD2 = false;
    // The names the stored templates give some fields (field, name in the template).
    QList<QPair<QString, QString>> m_alias;
    bool m_layouts = true;
    // Extra work of the print on the working report before it prints.
    virtual void avantImpression(report::Report& /*R*/) {}

    void showEvent(class QShowEvent* e) override;
    void closeEvent(class QCloseEvent* e) override;

private:
    void buildHaut();
    void buildGrilles();
    void ouvrirBas();
    void finir();
    void exporter(ui::Grid* g, const QString& nom);
    bool m_embedded = false;
    bool m_shown = false;
    bool m_enCours = false;
    bool m_calcule = false;
};

} // namespace korvel::accounting
