#pragma once
// Screens of higher layers that the data module opens: each layer registers its
// opener at start-up. An opener that nobody registered opens nothing.
#include <QString>
#include <functional>

namespace korvel::data {

struct Navigation {
    // TF_Operation.Ouvrir (F_C, Op, Num)
    std::function<void(const QString&, const QString&, int)> ouvrirOperation;
    // The payments screen TF_Versement, modal (F_C, Op, Num)
    std::function<void(const QString&, const QString&, int)> appelVersement;
    // The partner editor in modify mode (Insert, F_C, Code)
    std::function<void(bool, const QString&, int)> ajouterModifierFournisseurClient;
    // The article editor (Insert, Ref, Designation, Marque, Ref_OR)
    std::function<void(bool, const QString&, const QString&, const QString&, const QString&)>
        ajouterModifierArticle;
    // A production order as a tab "Production N° " + number
    std::function<void(int)> ouvrirProduction;
    // Closes the main window's tab just before the active one (after a conversion)
    std::function<void()> fermerOngletPrecedent;
    // The partner history TF_Historique as a dialog for one partner (F_C, Code); its
    // "Consulter" opens the chosen document through Appel_Tab
    std::function<void(const QString&, int)> historiquePartenaire;
};

Navigation& navigation();

// The last result of a navigation dialog.
struct NavigationResult {
    bool accepted = false;
    QString tab;
    int number = -1;
    int partnerCode = 0;
};
NavigationResult& navigationResult();

} // namespace korvel::data
