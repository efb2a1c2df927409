#pragma once
// What the editor screen needs of the document kinds, their settings and their
// queries, in one place, so that the screen reads the same names whatever
// provides them.
#include <QString>
#include <QStringList>

namespace korvel::documents {

enum class TOpMode { omCF, omCA, omCC, omCP, omFF, omFA, omFC };

inline constexpr TOpMode AllOpModes[] = {TOpMode::omCF, TOpMode::omCA, TOpMode::omCC, TOpMode::omCP,
                                         TOpMode::omFF, TOpMode::omFA, TOpMode::omFC};

QString OpModeCode(TOpMode m);       // "CF"
QString OpModeFormName(TOpMode m);   // "F_Client_F"
QString OpModeTabCaption(TOpMode m); // "Vente Facture N° "
QString OpModeTitle(TOpMode m);      // "Facture Client"
// Raises "F_Operation: mode inconnu " + the two letters.
TOpMode OpModeOf(const QString& AF_C, const QString& AOp);
// The kind whose trimmed prefix begins the caption (case ignored); CF when none.
TOpMode OpModeOfCaption(const QString& caption);

// What a kind's screen shows, as the editor applies it to its widgets.
struct TKindScreen {
    QString numberField;        // header number label: Num_Fact or Num
    QStringList hidden;         // components hidden
    QStringList shown;          // components shown that the design hides
    QStringList linesColumns;   // visible columns of the lines view, in order (component names)
    QStringList articleColumns; // visible columns of the article view
};
const TKindScreen& KindScreen(TOpMode m);
// Every component name the settings of every kind mention.
QStringList KindScreenNames();

// The lot grid shows in lot mode on CF, CC, CP, FF and FC.
bool LotGridShown(TOpMode m, bool modeLots);

// Queries of the editor, with bound parameters only.
QString SqlOperation();          // :F_C1, :Op1, :Num1
QString SqlOperationLig();       // :F_C, :Op, :Num
QString SqlFournisseurClient();  // :F_C1
QString SqlArticleBase(TOpMode); // the search base over Article aliased A
QString SqlArticleLot();         // :Ref
QString SqlOperationModification(); // :F_C, :Op, :Num

} // namespace korvel::documents
