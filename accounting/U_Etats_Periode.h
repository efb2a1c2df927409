#pragma once
// The four period statements: clients (104), sales per client, stock quantities per
// article, and the stock balance valued by the stock valuation engine. Each shows the
// documents of the period in its upper grid and, below, the documents not validated.
#include "accounting/U_Etat_Base.h"
#include "platform/ui/ScreenTypes.h"

namespace korvel::accounting {

class TF_COMPTABILITE_104 : public TF_Etat_Base {
    Q_OBJECT
public:
    explicit TF_COMPTABILITE_104(QWidget* parent = nullptr);
    QString NomExcelHaut() const override;
    QString NomExcelBas() const override;

protected:
    void parametres(db::Dataset* ds, bool haut) override;
    void keyPressEvent(class QKeyEvent* e) override;
};

class TF_Etat_vente : public TF_Etat_Base {
    Q_OBJECT
public:
    explicit TF_Etat_vente(QWidget* parent = nullptr);
    QString NomExcelHaut() const override;
    QString NomExcelBas() const override;

protected:
    void parametres(db::Dataset* ds, bool haut) override;
};

// The stock and the balance share the article menu of their upper grid.
class TF_Etat_Articles_Base : public TF_Etat_Base {
    Q_OBJECT
public:
    explicit TF_Etat_Articles_Base(QWidget* parent = nullptr);
    QAction* Commander;
    QAction* Historique_Article;
    QAction* Derniere_Entree;
    QString NomExcelBas() const override;

public slots:
    void CommanderClick();
    void Historique_ArticleClick();
    void Derniere_EntreeClick();

protected:
    void menuArticles(const QString& champRef);
    QString refCourante() const;

private:
    QString m_champRef;
};

class TF_COMPTABILITE_Articles : public TF_Etat_Articles_Base {
    Q_OBJECT
public:
    explicit TF_COMPTABILITE_Articles(QWidget* parent = nullptr);
    QString NomExcelHaut() const override;
};

class TF_BALANCE_DES_STOCKS : public TF_Etat_Articles_Base {
    Q_OBJECT
public:
    explicit TF_BALANCE_DES_STOCKS(QWidget* parent = nullptr);
    QCheckBox* GLOBAL;
    QString NomExcelHaut() const override;
    // "BALANCE DES STOCKS PAR ARTICLE  -  Valorisation : " and the company's valuation.
    static QString Titre();

public slots:
    void FormShow() override;

protected:
    void avantImpression(report::Report& R) override;
};

} // namespace korvel::accounting
