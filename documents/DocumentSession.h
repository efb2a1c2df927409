#pragma once
// The document being edited, without any widget: its header, its lines, its history
// and the other datasets of the editor on the main connection, each with the SQL of
// the editor's kind. Every write of a line, whatever its source, passes the line's
// one before-post check, and goes to the server by the line's original key (its
// price and lot are part of it), so an edited price updates the very row it was.
#include "documents/DocKind.h"
#include "documents/DocLine.h"
#include "documents/Lots.h"
#include "platform/db/Dataset.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <stdexcept>

namespace korvel::documents {

// Where a line write comes from.
enum class TSourceLigne {
    Saisie,      // a cell typed in the lines grid
    Liste,       // picked from the article list or a linked list
    Scan,        // a scanned barcode
    Collage,     // pasted or imported lines
    Automatique, // the automatic filling and other lines the editor writes itself
};

// A line write refused with a message for the user.
class ERefusLigne : public std::runtime_error {
public:
    explicit ERefusLigne(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// The line's before-post check. AvantEcriture runs while the lines dataset is in
// Edit or Insert on the line: it may change the line's fields, and refuses by
// throwing (EAbort, or an error carrying the message the user sees). A refusal
// cancels the write: nothing reaches the database.
class ILineCheck {
public:
    virtual ~ILineCheck() = default;
    virtual void AvantEcriture(db::Dataset& lignes, db::Dataset& entete, TSourceLigne source) = 0;
    // Runs on the current line before it is deleted; throws to keep it.
    virtual void AvantSuppression(db::Dataset& lignes, db::Dataset& entete) = 0;
};

class TDocumentSession : public QObject {
    Q_OBJECT
public:
    TDocumentSession(db::Connection& c1, TOpMode mode, bool modeLots, QObject* parent = nullptr);
    ~TDocumentSession() override;

    TOpMode Mode() const { return m_mode; }
    bool ModeLots() const { return m_modeLots; }
    QString F_C() const;
    QString Op() const;
    int Num() const { return m_num; }

    // Opens document Num of the kind: the header (with its balances), the lines, the
    // history and the partner list, one statement each; the payment modes are in memory.
    void Ouvrir(int num);
    // The same without waiting: the datasets open one after the other on the event
    // loop, then ouvert() (or echec()) is emitted.
    void OuvrirAsync(int num);
    void Fermer();
    bool EstOuvert() const;

    db::Dataset* Operation() const { return m_operation; }
    db::Dataset* Operation_Lig() const { return m_operationLig; }
    db::Dataset* Operation_Modification() const { return m_operationModification; }
    db::Dataset* Fournisseur_Client() const { return m_fournisseurClient; }
    db::Dataset* mode_reglement() const { return m_modeReglement; }
    // Any other dataset of the editor by name (Article, Q_Rech, Qte_D, Max_Prix...),
    // with the kind's SQL; closed until a handler opens it with its parameters.
    db::Dataset* Requete(const QString& nom);
    // Opens (or opens again) a dataset of the editor. One that follows a master in this
    // kind takes its parameters from the master's current row (header, line or
    // article); one the kind detaches keeps the parameters its handler gave it.
    // Links are followed on demand, so that writing a line reopens nothing.
    db::Dataset* OuvrirRequete(const QString& nom);

    // The check every line write passes (not owned). Without one, lines are not written.
    void setVerification(ILineCheck* check) { m_verification = check; }
    ILineCheck* Verification() const { return m_verification; }

    // Appends a line of the document with these field values (key fields from the
    // header added) and posts it through the check; the line stays current.
    void AjouterLigne(const QVariantMap& valeurs, TSourceLigne source);
    // Changes fields of the current line and posts it through the check.
    void ModifierLigne(const QVariantMap& valeurs, TSourceLigne source);
    // The same on the line a held identity designates (the line being edited in the
    // grid, found again whatever the order or a reload did); throws when it is gone.
    void ModifierLigne(const HeldLine& ligne, const QVariantMap& valeurs, TSourceLigne source);
    // Posts the line being edited (an edit made through the dataset or the grid).
    void PosterLigne(TSourceLigne source);
    void SupprimerLigne();
    // Deletes every line of the document without a positive quantity in one statement
    // and reads the lines again when one went; the number deleted. A stocked one among
    // them ends the action (EAbort) with nothing deleted.
    int SupprimerLignesSansQuantite();
    // The identity of the current line, as the grid holds it across an edit or a reload.
    HeldLine LigneTenue() const;
    // Makes current the line a held identity designates; false when there is none.
    bool LocaliserLigne(const HeldLine& ligne);
    // Reads the lines again and keeps hold of the current one.
    void RelireLignes();
    // The current line, and every line, as the editor's rules see them.
    static DocLine LigneDe(const db::Dataset& lignes);
    std::vector<DocLine> Lignes() const;

    // Reads the header again: the totals the trigger computed and the balances.
    void RelireEntete();

    // Quick entry: the lines leave out the article's quantity promised elsewhere (0.00),
    // which costs a read of every line of the article. Taken at the next read.
    void setRapide(bool on);
    bool Rapide() const { return m_rapide; }

    // What a typed quantity is checked against, in one read. Promised: what the side has
    // promised of the article, its unvalidated invoice lines and its validated order
    // lines, this document's included (quick entry leaves it out of the lines). Ordered:
    // a supplier order already holds the article.
    struct EtatArticle {
        Money promis;
        bool commande = false;
    };
    EtatArticle Etat(const QString& ref) const;
    // A return line's origin quantities as the lines text counts them now: what its origin
    // document holds (Qte_Vente, Qte_Achat) and what validated returns took back
    // (Qte_Retour). A line just added has them only once read.
    void LireQuantitesOrigine(DocLine& l) const;

signals:
    void ouvert();
    void echec(const korvel::db::DbError& error);

private:
    db::Dataset* creer(const QString& nom);
    void preparer(int num);
    void ouvrirSuivant();
    void poster(TSourceLigne source);

    db::Connection& m_c1;
    TOpMode m_mode;
    bool m_modeLots;
    bool m_rapide = false;
    int m_num = 0;
    ILineCheck* m_verification = nullptr;
    TSourceLigne m_source = TSourceLigne::Saisie;
    db::Dataset* m_operation = nullptr;
    db::Dataset* m_operationLig = nullptr;
    db::Dataset* m_operationModification = nullptr;
    db::Dataset* m_fournisseurClient = nullptr;
    db::Dataset* m_modeReglement = nullptr;
    QHash<QString, db::Dataset*> m_autres; // lower-case name -> dataset
    QList<db::Dataset*> m_aOuvrir;         // asynchronous opening still to do
};

} // namespace korvel::documents
