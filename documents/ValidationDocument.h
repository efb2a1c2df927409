#pragma once
// Validating a document and taking it back, without any widget: the checks and
// rights, the zero-quantity lines, the one transaction around the server's
// Validation, the history row and the messages that tell the user what moved.
// The screen answers the questions and shows the messages through
// IValidationDialogue; the document is the editor's session.
#include "documents/DocKind.h"
#include <QString>
#include <QVariant>

namespace korvel::db {
class Connection;
}

namespace korvel::documents {

class TDocumentSession;

// Where the focus goes after a check or a validation.
enum class VFocus { Aucun, Partenaire, Date, Lignes, Recherche, Remise, Versement };

class IValidationDialogue {
public:
    virtual ~IValidationDialogue() = default;
    // Posts the line being edited and the header. An error goes up: validation never
    // goes on past a dropped edit.
    virtual void PosterEditions() = 0;
    // Yes / No; true for Yes.
    virtual bool Question(const QString& texte) = 0;
    virtual void Message(const QString& texte) = 0;
    // A failed validation: shown under " E R R E U R !! ".
    virtual void Erreur(const QString& texte) = 0;
    // Focus after a refusal; `ref` is the article the lines grid goes to.
    virtual void Focaliser(VFocus focus, const QString& ref) = 0;
    // The reason typed for taking back (the observation window); false cancels the text only.
    virtual bool Observation(QString& texte) = 0;
    // The lines a just validated sale invoice could not post (the list window).
    virtual void LignesNonValidees(const QString& F_C, const QString& Op, int Num) = 0;
    // The loyalty check of a sale invoice before validation (it shows its own message).
    virtual bool FideliteAccordee(int /*Num*/) { return true; }
    virtual void FermerPhotoClient() {}
    // Afterwards: the payment page (validated) or the articles page (taken back), the focus.
    virtual void Apres(bool prisRetour, VFocus focus) = 0;
    // Balances and totals of the payment panel again.
    virtual void Recalculer() {}
};

struct TDroitsValidation {
    bool Modifier_Operation = false;
    bool Modifier_Operation_hore_limite = false;
    QString utilisateur;
};

enum class IssueValidation {
    Annulee, // a check stopped it: nothing written
    Refusee, // the server moved nothing: Valide unchanged
    Faite,   // every line moved
    Partielle,
    Erreur, // the transaction failed and was rolled back
};

struct TResultatValidation {
    IssueValidation issue = IssueValidation::Annulee;
    int avant = 0;           // Valide before
    int apres = 0;           // Valide after
    QString refs;            // the references left behind (partial)
    bool historique = false; // a history row was written
};

class TValidationDocument {
public:
    TValidationDocument(TDocumentSession& session, IValidationDialogue& dialogue, TDroitsValidation droits);

    // The whole command: validates an unvalidated document, takes back a validated one.
    TResultatValidation ValiderClick();

    // Nested steps, also used by the screen.
    bool CanModifyValidated();
    // False after its message when the day limit forbids changing the document.
    bool CheckModificationDelay();
    bool CheckHeaderComplete();

    // The error text as the user reads it: after the driver's last "]", trimmed.
    static QString TexteErreur(const QString& brut);

    // Texts the user reads.
    static const QString& AucuneLigne();
    static const QString& NomVide();
    static const QString& DateVide();
    static const QString& BonLivre();
    static const QString& HorsDelai();
    static const QString& Refus();

private:
    db::Connection& conn() const;
    int valide() const;
    bool aucuneLigne() const;
    bool ligneQteZero(bool nonStockeeSeulement) const;
    bool zeroQuantities();
    void normaliserEntete();
    void syncPrixVente();
    // The server's validation and its history row in one transaction; true when the
    // document moved and its row was written.
    bool valider(int v, const QString& methode, const QVariant& observation);
    // The reason of a take-back, when the company asks for one.
    QVariant observationRetour(int v);
    bool controlesParGenre();
    void conclure(TResultatValidation& res, int v, int apres, bool erreur);
    int lireValide() const;

    TDocumentSession& m_s;
    IValidationDialogue& m_ui;
    TDroitsValidation m_droits;
    TOpMode m_mode;
    QString m_fc, m_op;
    int m_num;
};

} // namespace korvel::documents
