#pragma once
// The staged supplier lines of the user, linked to the catalogue's articles, checked
// against the paper invoice and moved into the document the screen was opened from.
#include "platform/ui/ScreenTypes.h"
#include <QPointer>
#include <QWidget>

class QCompleter;
class QStandardItemModel;

namespace korvel::documents {

class TF_SAISIE_AUTO : public QWidget {
    Q_OBJECT
public:
    explicit TF_SAISIE_AUTO(QWidget* parent = nullptr);

    db::Dataset* Operation;
    db::Dataset* Facture_1;
    ui::Grid* G_Facture;
    QLineEdit* Recherche1;
    QCheckBox* Stock_Null;
    QCheckBox* Avec_Taux1;
    QDoubleSpinBox* NET_A_PAYER;
    QDoubleSpinBox* Remise;
    QLabel* DIFF;
    QPushButton *B_Transfer, *B_Integrer_Tous, *B_Vider, *Perlion;
    // The side lists of the current row.
    db::Dataset *FF, *CF, *Article_OR;
    ui::Grid *G_FF, *G_CF, *G_Article_OR;
    QMenu *PopupMenu1, *MyPopup;
    QAction *AjouterArticle1, *Photo2, *RechrcheSites1, *ExportExcel1;
    // The lookup of the Ref_Four and Designation cells.
    db::Dataset* FArticleList;
    QTimer* FSearchTimer;
    QCompleter* listeArticles() const { return m_completer; }

    // The grid shows the staged rows (it is detached while they reload).
    bool D_Facture_1() const;
    double diff() const { return m_diff; }

public slots:
    void FormShow();
    void B_TransferClick();
    void B_Integrer_TousClick();
    void B_ViderClick();
    void PerlionClick();
    void REch();
    void NET_A_PAYERPropertiesChange();
    void AjouterArticle1Click();
    void Photo2Click();
    void RechrcheSites1Click();
    void ExportExcel1Click();
    void GGEnter();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildEntete();
    void buildGrille();
    void buildListes();
    void buildMenu();
    void connecter();
    void connecterListes();
    void connecterLookup();
    void suivreLigne();
    QString champCourant(const char* champ) const;
    void remplirSites();
    // The lookup: an editor opened, a key released in it, the list reloaded.
    friend class TLookupArticle;
    void editeurOuvert(QLineEdit* e, int row, bool parDesignation);
    void lookupTape();
    void rechargerListe(bool ouvrir);
    void listeChargee();
    QString lierCellule(int row, bool parDesignation, const QString& texte);
    void lireCible();
    QString utilisateur() const;
    void ecrireLigne(db::Dataset& d);
    bool lots() const;

    QString m_fc, m_op;
    int m_num = 0;
    double m_diff = 0;
    bool m_montre = false;
    bool m_filtre = false;
    QString FSearchText, FListText;
    bool FSearchByDesignation = false, FListByDesignation = false, m_ouvrirListe = false;
    QPointer<QLineEdit> m_editeur;
    QList<QPair<QString, QString>> m_liste;
    QStandardItemModel* m_listeModele = nullptr;
    QCompleter* m_completer = nullptr;
    QString m_refSuivie, m_orSuivie;
};

} // namespace korvel::documents
