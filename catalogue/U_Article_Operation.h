#pragma once
// The article history (TF_Article_Operation), "Historique d'Article": every document
// line of one article by kind of document, the client and supplier orders waiting
// for it, the lines whose stock state disagrees with their document, and the stock
// the documents started from. A double click returns the chosen line; the caller
// opens its document.
#include "data/U_Data1_Dialogues.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <QHash>

namespace korvel::catalogue {

class TF_Article_Operation : public QDialog, public data::IArticle_Operation {
    Q_OBJECT
public:
    explicit TF_Article_Operation(QWidget* parent = nullptr);

    // The statements of the lists, for `Ref1`.
    static QString SqlListe(const QString& name);

    QString Ref1;
    QString Tab5_;
    int Tag_ = 0;
    QTabWidget* secPC_;
    db::Dataset* Article;
    QHash<QString, db::Dataset*> Listes; // FF, FA, CF, CA, CC, FC, Dephasage
    QHash<QString, ui::Grid*> Grilles;   // GG_FF ... GG_Dephasage
    QLineEdit *ArticleRef, *ArticleDesignation, *ArticleQte, *ArticleQte_Ini;

    // data::IArticle_Operation
    void Preparer(const QString& Ref1, int Tag) override;
    int Tag() const override { return Tag_; }
    QString Tab5() const override { return Tab5_; }
    QTabWidget* secPC() const override { return secPC_; }
    QWidget* GG_CC() const override;
    QWidget* GG_FC() const override;
    db::Dataset* Liste(const QString& name) const override { return Listes.value(name); }

public slots:
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The list's grid under its title.
    QWidget* grille(QWidget* parent, const QString& liste, const QString& titre);
    void buildPages();
    // The header from the article read.
    void afficherArticle();
    bool m_shown = false;
};

// The purchases or sales of one article with one partner (TF_Historiquie_Article_FC).
class TF_Historiquie_Article_FC : public QDialog,
                                  public data::IHistoriquie_Article_FC,
                                  public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Historiquie_Article_FC(QWidget* parent = nullptr);
    static QString SqlQ();

    QString F_C1, Ref1;
    int Code1 = 0;
    db::Dataset* Q_;
    ui::Grid* G_Q;
    QCheckBox* Prix_Achat;
    QLineEdit *Nom, *Ref;
    QPushButton *Consulter, *Fermer;

    void Preparer(const QString& F_C1, const QString& Ref1, int Code1, bool Prix_Achat) override;
    db::Dataset* Q() const override { return Q_; }

public slots:
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;

private:
    db::Dataset* m_partenaire; // the partner's name of the header
    bool m_shown = false;
};

} // namespace korvel::catalogue
