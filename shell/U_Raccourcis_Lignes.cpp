#include "shell/U_Raccourcis_Lignes.h"

namespace korvel::shell {

const QList<RaccourciLigne>& RaccourcisLignes() {
    static const QList<RaccourciLigne> rows = [] {
        const QString g1 = QStringLiteral("1. Partout"),
                      g2 = QStringLiteral("2. Factures, avoirs et commandes"),
                      g3 = QStringLiteral("3. Vente comptoir"), g4 = QStringLiteral("4. Articles"),
                      g5 = QStringLiteral("5. Fiches article et client"),
                      g6 = QStringLiteral("6. Encaissements et décaissements"),
                      g7 = QStringLiteral("7. Autres fenêtres");
        auto r = [](const QString& g, const char* key, const char* action, const char* ar) {
            return RaccourciLigne{g, QString::fromUtf8(key), QString::fromUtf8(action),
                                  QString::fromUtf8(ar)};
        };
        return QList<RaccourciLigne>{
            r(g1, "Maj + F1", "Guide du programme", "دليل استعمال البرنامج"),
            r(g1, "F1", "Nouvelle facture client", "فاتورة بيع جديدة"),
            r(g1, "F2", "Nouvel avoir client", "مرتجع زبون جديد"),
            r(g1, "F3", "Nouvelle commande client", "طلبية زبون جديدة"),
            r(g1, "F4", "Liste des articles", "قائمة السلع"),
            r(g1, "F5", "Ajouter un article", "إضافة سلعة"),
            r(g1, "F6", "Nouvelle facture fournisseur", "فاتورة شراء جديدة"),
            r(g1, "F7", "Nouvel avoir fournisseur", "مرتجع مورد جديد"),
            r(g1, "F8", "Recherche par date", "البحث حسب التاريخ"),
            r(g1, "F9", "Recherche par nom", "البحث حسب الاسم"),
            r(g1, "F11", "Vente comptoir", "البيع المباشر"),
            r(g1, "Ctrl + F1", "Ajouter un client", "إضافة زبون"),
            r(g1, "Ctrl + F2", "Ajouter un fournisseur", "إضافة مورد"),
            r(g1, "Ctrl + F3", "Ventes non livrées", "المبيعات غير المسلمة"),
            r(g1, "Ctrl + H", "Historique", "السجل"),
            r(g1, "Ctrl + Q", "Nouveau versement client", "دفعة زبون جديدة"),
            r(g1, "Alt + S", "Paramètres", "الإعدادات"),
            r(g1, "Ctrl + Espace", "Fermer l'onglet affiché", "غلق التبويب المعروض"),
            r(g1, "Ctrl + W", "Onglet précédent", "التبويب السابق"),
            r(g1, "Ctrl + X", "Onglet suivant", "التبويب التالي"),
            r(g1, "Ctrl + C", "Afficher ou fermer le prix d'achat (selon les droits)",
              "إظهار أو غلق سعر الشراء (حسب الصلاحيات)"),
            r(g1, "Ctrl + Maj + S", "Afficher ou masquer le panneau de citations",
              "إظهار أو إخفاء شريط الحكم"),
            r(g1, "Entrée", "Passer au champ suivant", "الانتقال إلى الخانة التالية"),
            r(g2, "F12", "Valider", "تأكيد الوثيقة"),
            r(g2, "F10", "Historique de l'article", "سجل السلعة"),
            r(g2, "Échap", "Retour à la recherche des articles", "العودة إلى البحث عن السلع"),
            r(g2, "Ctrl + S", "Afficher ou masquer les articles sans stock (pas dans les avoirs)",
              "إظهار أو إخفاء السلع غير المتوفرة (ليس في المرتجعات)"),
            r(g2, "Ctrl + G", "Afficher ou masquer les équivalents (pas dans les avoirs)",
              "إظهار أو إخفاء البدائل (ليس في المرتجعات)"),
            r(g2, "Ctrl + Entrée", "Aller à la grille des équivalents", "الانتقال إلى جدول البدائل"),
            r(g2, "Ctrl + B",
              "Page du versement ; la remise dans les commandes et proformas ; bénéfice en facture et avoir "
              "client "
              "(selon les droits)",
              "صفحة الدفع ؛ التخفيض في الطلبيات والفواتير الشكلية ؛ الربح في فاتورة ومرتجع الزبون (حسب "
              "الصلاحيات)"),
            r(g2, "Ctrl + Z", "Commander l'article", "طلب السلعة"),
            r(g2, "Ctrl + E", "Dernière entrée", "آخر دخول"),
            r(g2, "Ctrl + P", "Photo", "الصورة"),
            r(g2, "Ctrl + A", "Modifier l'article", "تعديل السلعة"),
            r(g2, "Ctrl + K", "Calculateur", "الآلة الحاسبة"),
            r(g3, "F12", "Valider", "تأكيد البيع"),
            r(g3, "F10", "Historique de l'article", "سجل السلعة"),
            r(g3, "Échap", "Retour à la recherche", "العودة إلى البحث"),
            r(g3, "Ctrl + S", "Afficher ou masquer les articles sans stock",
              "إظهار أو إخفاء السلع غير المتوفرة"),
            r(g3, "Ctrl + G", "Afficher ou masquer les équivalents", "إظهار أو إخفاء البدائل"),
            r(g3, "Ctrl + F", "Carte de fidélité", "بطاقة الوفاء"),
            r(g2, "Ctrl + F", "Carte de fidélité (facture de vente)", "بطاقة الوفاء (فاتورة البيع)"),
            r(g3, "Ctrl + D", "Afficher ou quitter la liste des ventes", "إظهار أو غلق قائمة المبيعات"),
            r(g3, "Ctrl + Entrée", "Aller à la grille des équivalents", "الانتقال إلى جدول البدائل"),
            r(g3, "Ctrl + Z", "Commander l'article", "طلب السلعة"),
            r(g3, "Ctrl + E", "Dernière entrée", "آخر دخول"),
            r(g3, "Ctrl + P", "Photo", "الصورة"),
            r(g3, "Ctrl + A", "Modifier l'article", "تعديل السلعة"),
            r(g4, "F10", "Historique de l'article", "سجل السلعة"),
            r(g4, "Échap", "Retour à la recherche", "العودة إلى البحث"),
            r(g4, "Ctrl + S", "Afficher ou masquer les articles sans stock",
              "إظهار أو إخفاء السلع غير المتوفرة"),
            r(g4, "Ctrl + G", "Afficher ou masquer les équivalents", "إظهار أو إخفاء البدائل"),
            r(g4, "Ctrl + Z", "Commander l'article", "طلب السلعة"),
            r(g4, "Ctrl + E", "Dernière entrée", "آخر دخول"),
            r(g4, "Ctrl + H", "Photo", "الصورة"),
            r(g4, "Ctrl + A", "Modifier l'article", "تعديل السلعة"),
            r(g5, "F12", "Valider", "حفظ البطاقة"),
            r(g5, "Échap", "Fermer", "غلق"),
            r(g6, "F1", "Nouveau", "عملية جديدة"),
            r(g6, "F12", "Valider (page de saisie)", "تأكيد (صفحة الإدخال)"),
            r(g7, "Échap", "Fermer la fenêtre", "غلق النافذة"),
        };
    }();
    return rows;
}

} // namespace korvel::shell
