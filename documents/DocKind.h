#pragma once
// The seven kinds of the document editor and what each kind is: its codes, its
// form name, its tab caption and the traits the rules of the editor ask about.
#include <QString>
#include <array>
#include <stdexcept>

namespace korvel::documents {

// In this order: the constant tables below are indexed by it.
enum TOpMode { omCF = 0, omCA, omCC, omCP, omFF, omFA, omFC };
inline constexpr int OpModeCount = 7;
inline constexpr std::array<TOpMode, OpModeCount> AllOpModes = {omCF, omCA, omCC, omCP, omFF, omFA, omFC};

// 'CF' .. 'FC': F_C followed by Op.
extern const std::array<QString, OpModeCount> OpModeCodes;
// 'F_Client_F' .. 'F_Fournisseur_C': the form's caption, the layouts' Forme.
extern const std::array<QString, OpModeCount> OpModeFormNames;
// "Vente Facture N° " ..: each ends with one blank, the number follows it.
extern const std::array<QString, OpModeCount> OpModeTabCaptions;
// "Facture Client" ..: the title panel.
extern const std::array<QString, OpModeCount> OpModeTitles;

// Raised for a code that names no kind; the text is the one the user reads.
class EOpModeInconnu : public std::runtime_error {
public:
    explicit EOpModeInconnu(const QString& code);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The kind of AF_C + AOp, case ignored; otherwise "F_Operation: mode inconnu " + AF_C + AOp.
TOpMode ModeOf(const QString& AF_C, const QString& AOp);
// The kind's tab caption prefix followed by ANum.
QString TabCaption(const QString& AF_C, const QString& AOp, int ANum);
QString TabCaption(TOpMode mode, int ANum);
// The kind an active tab's caption names: the first whose trimmed prefix begins it
// (case ignored); omCF when none does, or when there is no caption.
TOpMode ModeFromCaption(const QString& caption);
// The document number a tab caption carries: the trimmed text after the prefix
// (at most 50 characters) as an integer; 0 when it is not one.
int NumFromCaption(TOpMode mode, const QString& caption);

// "T" + the form name: the kind's translation section.
QString TranslationSection(TOpMode mode);

// Letters of the kind: F_C is "C" or "F", Op is "F", "A", "C" or "P".
QString F_COf(TOpMode mode);
QString OpOf(TOpMode mode);

// Traits.
bool IsClientKind(TOpMode mode);        // CF, CA, CC, CP
bool IsSupplierKind(TOpMode mode);      // FF, FA, FC
bool IsReturnKind(TOpMode mode);        // CA, FA
bool IsMergeKind(TOpMode mode);         // CF, CC: a second addition adds to the line
bool IsPurchaseEntryKind(TOpMode mode); // FF, FC: lots "_", margins, purchase cells
bool HasLotGrid(TOpMode mode);          // CF, CC, CP, FF, FC (in lot mode)
bool HasPaymentPanel(TOpMode mode);     // CF, CA, FF, FA
bool HasBalances(TOpMode mode);         // CF, CA, FF, FA

// A set of kinds, one bit per kind.
using KindSet = unsigned;
constexpr KindSet kindBit(TOpMode m) {
    return 1u << unsigned(m);
}
inline constexpr KindSet kCF = 1u << 0, kCA = 1u << 1, kCC = 1u << 2, kCP = 1u << 3, kFF = 1u << 4,
                         kFA = 1u << 5, kFC = 1u << 6, kAllKinds = 0x7f;
constexpr bool inKinds(KindSet s, TOpMode m) {
    return (s & kindBit(m)) != 0;
}

} // namespace korvel::documents
