#pragma once
// The document journal: the validated (upper grid) and not-validated (lower grid)
// invoices or returns of one side for a period, in one of four modes fixed at
// construction, with totals before tax, tax, stamp duty and with tax.
#include "accounting/U_Compta_Types.h"
#include "accounting/U_Etat_Base.h"
#include "data/U_DATA_EV.h"

namespace korvel::accounting {

class TF_JOURNAL : public TF_Etat_Base, public data::IRefreshable {
    Q_OBJECT
public:
    explicit TF_JOURNAL(QWidget* parent = nullptr);

    // The mode the next construction takes.
    static void PrepareMode(TJournalMode AMode);
    // Shows a journal of that mode modally.
    static void Ouvrir(TJournalMode AMode);

    TJournalMode FMode;
    QString ModeF_C() const;
    QString ModeOp() const;
    QString TranslationSection() const;

    QString NomExcelHaut() const override;
    QString NomExcelBas() const override;
    void RefreshFor(const QString& ATable) override;

protected:
    void parametres(db::Dataset* ds, bool haut) override;

private:
    static TJournalMode s_pending;
};

} // namespace korvel::accounting
