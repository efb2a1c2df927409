#pragma once
// The credit follow-up without its windows: the overdue lists, the balance of every
// partner, the SMS reminder's recipients, and the pivot of the balances as a model.
#include "platform/core/Money.h"
#include <QAbstractItemModel>
#include <QPointer>
#include <QString>
#include <QVector>

namespace korvel::db {
class Dataset;
}

namespace korvel::partners {

class TCredit_Requetes {
public:
    // Partners of the side :F_C1 whose netted balance is not 0 and whose last validated
    // document is more than Nbr_Jours_Credit days old, by name. With the documents' table
    // with tax (the company counts balances with tax), amounts include tax and stamp.
    static QString SqlAvecCredit(const QString& operationTTC = {});
    // Clients not blocked, owing, at least Nbr_Jours_Credit days without a validated
    // document and whose business reaches 100000, the largest first.
    static QString SqlSansCredit(const QString& operationTTC = {});
    // Every partner with its own balance, its counterpart's and the netted one, by name.
    static QString SqlCredit();
    // Columns of the lists that the server computes (never written back).
    static QString ChampsCalcules();
    // Whether the reminder goes to this partner.
    static bool ADestinataire(const QString& mobile, const Money& creditResultat);
    static constexpr int kCreditMinSms = 1000;
};

// The pivot of TF_Credit: one row per side ("Fournisseur", "Client") with its totals,
// the side's partners under it (Nom, Code, Code Relation), and the grand total last.
class TCredit_Pivot : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Colonne { Libelle, Code, Code_Relation, Credit, Credit_Relation, Credit_Resultat, NbColonnes };
    explicit TCredit_Pivot(QObject* parent = nullptr);
    // Reads every row of the query (fields F_C, Nom, Code, Code_Relation, Credit,
    // Credit_Relation, Credit_Resultat); follows it when it reopens.
    void setDataset(db::Dataset* ds);
    void reload();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

    // The total of a side ("Client", "Fournisseur", or empty for all) in a value column.
    Money total(const QString& cote, Colonne c) const;

private:
    struct Ligne {
        QString nom;
        QVariant code, relation;
        Money v[3];
        bool nul[3] = {false, false, false};
    };
    struct Groupe {
        QString cote;
        QVector<Ligne> lignes;
        Money somme[3];
    };
    QPointer<db::Dataset> m_ds;
    QVector<Groupe> m_groupes;
    Money m_total[3];
};

} // namespace korvel::partners
