// Data normalisation run when the user quits (the two checks that say whether it is
// needed, and the two repairs), and the settings applied to the open screens.
#include "data/U_Data1.h"
#include "data/U_Recherche.h"
#include "platform/db/Retry.h"
#include <QApplication>
#include <QWidget>

namespace korvel::data {

namespace {

int testScalaire(db::Connection& c, const QString& sql) {
    try {
        return c.scalar(sql).toInt() == 0 ? 0 : 1;
    } catch (const std::exception&) {
        return 1; // a check that cannot answer asks for the repair
    }
}

// The documents whose totals are not those of their lines, by the rule the line
// triggers keep (in lot mode with tax the purchase total carries the lines' tax).
const QString TotauxFaux =
    QStringLiteral("FROM operation o CROSS JOIN LATERAL (SELECT coalesce(sum(l.total_achat), 0) AS sa, "
                   "coalesce(sum(l.total_vente), 0) AS sv, coalesce(sum(coalesce(l.qte * l.prix_achat * "
                   "l.taxe_tva / 100, 0)), "
                   "0) AS st FROM operation_lig l WHERE l.f_c = o.f_c AND l.op = o.op AND l.num = o.num) s "
                   "WHERE o.total_achat IS DISTINCT FROM s.sa + CASE WHEN s.st = 0 THEN 0 "
                   "WHEN total_lot_avec_tva(o.f_c, o.valide, o.lot_ttc, o.date_op) THEN s.st ELSE 0 END "
                   "OR o.total_vente IS DISTINCT FROM s.sv");

} // namespace

int TData1::Test_Montants_Operation() {
    return testScalaire(
        C1, QStringLiteral(
                "SELECT CASE WHEN EXISTS (SELECT 1 FROM operation WHERE versement IS NULL OR remise IS "
                "NULL) OR EXISTS (SELECT 1 ") +
                TotauxFaux +
                QStringLiteral(") OR EXISTS (SELECT 1 FROM operation WHERE f_c = 'F' "
                               "AND net_a_payer IS DISTINCT FROM total_achat - remise) "
                               "OR EXISTS (SELECT 1 FROM operation WHERE f_c = 'C' "
                               "AND net_a_payer IS DISTINCT FROM total_vente - remise) THEN 1 ELSE 0 END"));
}

int TData1::Test_Article_Four_Cli() {
    return testScalaire(
        C1,
        QStringLiteral(
            "SELECT CASE WHEN EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = "
            "current_schema() AND table_name = 'article' AND column_name = 'photo_5') "
            "OR EXISTS (SELECT 1 FROM operation WHERE mode_reglement = 'Espèce') "
            "OR EXISTS (SELECT 1 FROM article WHERE coalesce(designation, '') = '' OR famille IS NULL "
            "OR ref_or IS NULL OR ref_ox IS NULL OR ref_ob IS NULL OR code_barre IS NULL OR classe IS NULL "
            "OR observation IS NULL OR unite1 IS NULL OR prix_achat IS NULL OR prix_01 IS NULL "
            "OR prix_02 IS NULL OR prix_03 IS NULL OR prix_04 IS NULL OR qte IS NULL OR qte_min IS NULL "
            "OR rayon IS NULL OR poid IS NULL OR qte_vente_max IS NULL "
            "OR coalesce(prix_fixe, -1) NOT IN (0, 1) OR coalesce(bloque, -1) NOT IN (0, 1) "
            "OR coalesce(bloque_1, -1) NOT IN (0, 1) OR coalesce(bloque_2, -1) NOT IN (0, 1) "
            "OR coalesce(bloque_3, -1) NOT IN (0, 1) OR coalesce(bloque_4, -1) NOT IN (0, 1)) "
            "OR EXISTS (SELECT 1 FROM fournisseur_client WHERE coalesce(categorie, '') = '' "
            "OR solde_initial IS NULL OR solde_max IS NULL) "
            "OR EXISTS (SELECT 1 FROM operation_lig WHERE f_c = 'F' AND prix_vente <> prix_01) "
            "THEN 1 ELSE 0 END"));
}

void TData1::REG_Montants_Operation() {
    db::runTransaction(C1, [this] {
        C1.execSimple(QStringLiteral("UPDATE operation SET versement = 0 WHERE versement IS NULL"));
        C1.execSimple(QStringLiteral("UPDATE operation SET remise = 0 WHERE remise IS NULL"));
        // Counted again by the lines' own rule, server side, in one statement.
        C1.execSimple(QStringLiteral("DO $$ BEGIN PERFORM total_insert_document(o.f_c, o.op, o.num) ") +
                      TotauxFaux + QStringLiteral("; END $$"));
        C1.execSimple(
            QStringLiteral("UPDATE operation SET net_a_payer = total_achat - remise WHERE f_c = 'F' "
                           "AND net_a_payer IS DISTINCT FROM total_achat - remise"));
        C1.execSimple(
            QStringLiteral("UPDATE operation SET net_a_payer = total_vente - remise WHERE f_c = 'C' "
                           "AND net_a_payer IS DISTINCT FROM total_vente - remise"));
    });
}

void TData1::Reglage_Article_Four_Cli() {
    db::runTransaction(C1, [this] {
        C1.execSimple(
            QStringLiteral("UPDATE operation SET mode_reglement = 'Espece' WHERE mode_reglement = 'Espèce'"));
        C1.execSimple(QStringLiteral("ALTER TABLE article DROP COLUMN IF EXISTS photo_5"));
        C1.execSimple(QStringLiteral(
            "UPDATE article SET designation = CASE WHEN coalesce(designation, '') = '' THEN '_' ELSE "
            "designation END, "
            "marque = coalesce(marque, ''), famille = coalesce(famille, ''), ref_or = coalesce(ref_or, ''), "
            "ref_ox = coalesce(ref_ox, ''), ref_ob = coalesce(ref_ob, ''), code_barre = coalesce(code_barre, "
            "''), "
            "classe = coalesce(classe, ''), observation = coalesce(observation, ''), "
            "unite1 = coalesce(unite1, 'U'), prix_achat = coalesce(prix_achat, 0), "
            "prix_01 = coalesce(prix_01, 0), prix_02 = coalesce(prix_02, 0), prix_03 = coalesce(prix_03, 0), "
            "prix_04 = coalesce(prix_04, 0), qte = coalesce(qte, 0), qte_min = coalesce(qte_min, 10), "
            "rayon = coalesce(rayon, ''), poid = coalesce(poid, 0), "
            "qte_vente_max = coalesce(qte_vente_max, 10000), "
            "prix_fixe = CASE WHEN prix_fixe IN (0, 1) THEN prix_fixe ELSE 0 END, "
            "bloque = CASE WHEN bloque IN (0, 1) THEN bloque ELSE 0 END, "
            "bloque_1 = CASE WHEN bloque_1 IN (0, 1) THEN bloque_1 ELSE 0 END, "
            "bloque_2 = CASE WHEN bloque_2 IN (0, 1) THEN bloque_2 ELSE 0 END, "
            "bloque_3 = CASE WHEN bloque_3 IN (0, 1) THEN bloque_3 ELSE 0 END, "
            "bloque_4 = CASE WHEN bloque_4 IN (0, 1) THEN bloque_4 ELSE 0 END "
            "WHERE coalesce(designation, '') = '' OR marque IS NULL OR famille IS NULL OR ref_or IS NULL "
            "OR ref_ox IS NULL OR ref_ob IS NULL OR code_barre IS NULL OR classe IS NULL OR observation IS "
            "NULL "
            "OR unite1 IS NULL OR prix_achat IS NULL OR prix_01 IS NULL OR prix_02 IS NULL OR prix_03 IS "
            "NULL "
            "OR prix_04 IS NULL OR qte IS NULL OR qte_min IS NULL OR rayon IS NULL OR poid IS NULL "
            "OR qte_vente_max IS NULL OR coalesce(prix_fixe, -1) NOT IN (0, 1) "
            "OR coalesce(bloque, -1) NOT IN (0, 1) OR coalesce(bloque_1, -1) NOT IN (0, 1) "
            "OR coalesce(bloque_2, -1) NOT IN (0, 1) OR coalesce(bloque_3, -1) NOT IN (0, 1) "
            "OR coalesce(bloque_4, -1) NOT IN (0, 1)"));
        // The higher price levels exist only in databases that have ten of them.
        C1.execSimple(QStringLiteral(
            "DO $$ BEGIN IF EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = "
            "current_schema() AND table_name = 'article' AND column_name = 'prix_10') THEN "
            "EXECUTE 'UPDATE article SET prix_05 = coalesce(prix_05, 0), prix_06 = coalesce(prix_06, 0), "
            "prix_07 = coalesce(prix_07, 0), prix_08 = coalesce(prix_08, 0), prix_09 = coalesce(prix_09, 0), "
            "prix_10 = coalesce(prix_10, 0) WHERE prix_05 IS NULL OR prix_06 IS NULL OR prix_07 IS NULL "
            "OR prix_08 IS NULL OR prix_09 IS NULL OR prix_10 IS NULL'; END IF; END $$"));
        C1.execSimple(QStringLiteral(
            "UPDATE fournisseur_client SET categorie = CASE WHEN coalesce(categorie, '') = '' THEN 'Prix_01' "
            "ELSE categorie END, solde_initial = coalesce(solde_initial, 0), solde_max = coalesce(solde_max, "
            "0) "
            "WHERE coalesce(categorie, '') = '' OR solde_initial IS NULL OR solde_max IS NULL"));
        C1.execSimple(QStringLiteral(
            "UPDATE operation_lig SET prix_vente = prix_01 WHERE f_c = 'F' AND prix_vente <> prix_01"));
    });
}

void TData1::Appliquer_Rech_Ref_OR() {
    TRechRefOR option;
    G2_Ref_OR = option.Relire_Rech_Ref_OR(C1);
    // Every open screen, whether a window of its own or a tab of the main window.
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QWidget* g2 : top->findChildren<QWidget*>(QStringLiteral("G2")))
            g2->setVisible(G2_Ref_OR);
}

} // namespace korvel::data
