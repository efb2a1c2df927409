#include "shell/U_Guide_Textes.h"

namespace korvel::shell {

namespace {

const TexteGuide kTextes[] = {
    {"NOUVEAUTES", "1. Les nouveautés", "1. الجديد",
     "Chaque pièce payée dit maintenant dans quelle caisse ou banque l'argent est entré ou sorti.\n"
     "Une facture imprimée porte des codes QR : le client les lit et sa facture d'achat se remplit "
     "toute seule.\n"
     "Les prix et les quantités s'affichent avec 2 ou 4 chiffres après la virgule, au choix.\n"
     "Les images suivantes montrent chacune de ces nouveautés.",
     "كل وثيقة مدفوعة تبين الآن الصندوق أو البنك الذي دخل إليه المال أو خرج منه.\n"
     "الفاتورة المطبوعة تحمل رموز QR : يقرؤها الزبون فتمتلئ فاتورة الشراء عنده تلقائيا.\n"
     "تظهر الأسعار والكميات برقمين أو أربعة أرقام بعد الفاصلة، حسب اختيارك.\n"
     "الصور التالية تعرض كل واحدة من هذه الإضافات.",
     "caisse_vente,caisse_versement,caisse_mouvements,qr_facture,qr_achat,decimales_param"},
    {"CAISSE REGLEMENT", "2. La caisse : pas à pas", "2. الصندوق : خطوة بخطوة",
     "1. Dans la facture, ouvrez l'onglet Versement et choisissez la caisse (CAISSE, BANQUE...).\n"
     "2. Tapez le montant versé puis validez la pièce avec F12.\n"
     "3. Un versement seul se fait avec Ctrl + Q : il choisit sa caisse de la même façon.\n"
     "4. Le bouton de la caisse montre ses mouvements et son solde.",
     "1. في الفاتورة افتح تبويب الدفع واختر الصندوق (الصندوق، البنك...).\n"
     "2. اكتب المبلغ المدفوع ثم أكد الوثيقة بالمفتاح F12.\n"
     "3. الدفعة المنفردة تتم بـ Ctrl + Q وتختار صندوقها بنفس الطريقة.\n"
     "4. زر الصندوق يعرض حركاته ورصيده.",
     "caisse_vente,caisse_versement,caisse_recherche,caisse_mouvements"},
    {"LIRE QR", "3. Le code QR : pas à pas", "3. رمز QR : خطوة بخطوة",
     "1. Imprimez la facture de vente : ses codes QR portent toutes ses lignes.\n"
     "2. Chez l'acheteur, ouvrez une nouvelle facture d'achat et choisissez le fournisseur.\n"
     "3. Lisez les codes QR avec la caméra ou depuis une photo : les lignes arrivent avec leurs "
     "quantités et leurs prix.\n"
     "4. Vérifiez puis validez avec F12.",
     "1. اطبع فاتورة البيع : رموز QR فيها تحمل كل أسطرها.\n"
     "2. عند المشتري افتح فاتورة شراء جديدة واختر المورد.\n"
     "3. اقرأ الرموز بالكاميرا أو من صورة : تصل الأسطر بكمياتها وأسعارها.\n"
     "4. راجع ثم أكد بالمفتاح F12.",
     "qr_facture,qr_achat,vente_lignes"},
    {"DECIMALES", "4. 2 ou 4 chiffres après la virgule", "4. رقمان أو أربعة أرقام بعد الفاصلة",
     "Dans Paramètres, choisissez le nombre de décimales : 2 pour la plupart des commerces, 4 pour "
     "les prix unitaires très petits.\n"
     "Le choix vaut pour tous les postes : les listes, les pièces et les impressions le suivent.",
     "في الإعدادات اختر عدد الأرقام بعد الفاصلة : 2 لأغلب المحلات، و4 للأسعار الصغيرة جدا.\n"
     "الاختيار يسري على كل الأجهزة : القوائم والوثائق والطباعة تتبعه.",
     "decimales_param"},
    {"IMPRESSION SURE", "5. Quand une impression pose problème", "5. عندما تتعطل الطباعة",
     "Si une pièce ne s'imprime pas, vérifiez d'abord que l'imprimante est allumée et choisie dans "
     "Paramètres.\n"
     "Le bouton « Restaurer l'Impression » remet le modèle d'origine d'un état modifié par erreur.\n"
     "Vous pouvez toujours enregistrer la pièce en PDF et l'imprimer plus tard.",
     "إذا لم تطبع وثيقة، تأكد أولا أن الطابعة مشغلة ومختارة في الإعدادات.\n"
     "زر « استرجاع الطباعة » يعيد النموذج الأصلي لتقرير عدل خطأ.\n"
     "يمكنك دائما حفظ الوثيقة بصيغة PDF وطباعتها لاحقا.",
     "ruban_10"},
    {"ACCUEIL", "6. Commencer", "6. البداية",
     "Choisissez le serveur et la base, puis connectez-vous avec votre nom et votre mot de passe.\n"
     "La fenêtre principale montre le ruban en haut : chaque onglet regroupe des boutons.\n"
     "Les écrans s'ouvrent en onglets sous le ruban ; Ctrl + Espace ferme l'onglet affiché.\n"
     "Maj + F1 ouvre ce guide à la page de l'écran où vous êtes.",
     "اختر الخادم وقاعدة البيانات ثم ادخل باسمك وكلمة السر.\n"
     "النافذة الرئيسية تعرض الشريط في الأعلى : كل تبويب يجمع أزرارا.\n"
     "تفتح الشاشات في تبويبات تحت الشريط ؛ Ctrl + Espace يغلق التبويب المعروض.\n"
     "Maj + F1 يفتح هذا الدليل على صفحة الشاشة التي أنت فيها.",
     "principal,ruban_14,connexion"},
    {"GENERAL", "7. Se servir des écrans", "7. استعمال الشاشات",
     "Les listes se cherchent en tapant dans leur case de recherche : la liste se met à jour dès que "
     "vous vous arrêtez.\n"
     "Entrée passe à la case suivante. Échap ferme une fenêtre.\n"
     "Un clic droit sur une liste donne ses commandes (exporter, imprimer, colonnes).\n"
     "Ce qu'un autre poste change s'affiche chez vous sans rien faire.",
     "ابحث في القوائم بالكتابة في خانة البحث : تتحدث القائمة بمجرد توقفك.\n"
     "Entrée ينتقل إلى الخانة التالية. Échap يغلق النافذة.\n"
     "النقر بالزر الأيمن على قائمة يعطي أوامرها (تصدير، طباعة، أعمدة).\n"
     "ما يغيره جهاز آخر يظهر عندك دون أي عمل.",
     "ruban_0,ruban_1,ruban_4,articles"},
    {"SOCIETE", "8. La société", "8. الشركة",
     "Fichier puis Société : le nom, l'adresse, le registre de commerce, le NIF, le NIS et l'article "
     "d'imposition.\n"
     "Ces renseignements sont imprimés en tête des factures ; remplissez-les avant la première "
     "vente.",
     "ملف ثم الشركة : الاسم والعنوان والسجل التجاري ورقم التعريف الجبائي والإحصائي ومادة "
     "الضريبة.\n"
     "هذه المعلومات تطبع في رأس الفواتير ؛ املأها قبل أول بيع.",
     "societe"},
    {"PARAMETRES", "9. Les paramètres", "9. الإعدادات",
     "Alt + S ouvre les paramètres : méthode de stock, décimales, dossier des archives, "
     "imprimantes par type de pièce et textes d'observation.\n"
     "Chaque onglet s'enregistre avec le bouton de la fenêtre ; les autres postes le lisent à leur "
     "tour.",
     "Alt + S يفتح الإعدادات : طريقة المخزون، الأرقام بعد الفاصلة، مجلد الأرشيف، الطابعات حسب "
     "نوع الوثيقة ونصوص الملاحظات.\n"
     "كل تبويب يحفظ بزر النافذة ؛ الأجهزة الأخرى تقرؤه بدورها.",
     "parametres,parametres_imprimantes,parametres_observation"},
    {"UTILISATEURS", "10. Utilisateurs et droits", "10. المستخدمون والصلاحيات",
     "Fichier puis Utilisateur : ajoutez une personne, son mot de passe et ses droits.\n"
     "Chaque droit correspond à un bouton ou à une action ; cochez ce qu'elle peut faire.\n"
     "Un mot de passe n'est jamais affiché : « A ressaisir » veut dire qu'il est enregistré.",
     "ملف ثم المستخدم : أضف شخصا وكلمة سره وصلاحياته.\n"
     "كل صلاحية تقابل زرا أو عملية ؛ أشر على ما يسمح له به.\n"
     "كلمة السر لا تظهر أبدا : « A ressaisir » تعني أنها محفوظة.",
     "utilisateur"},
    {"ARTICLES", "11. La liste des articles", "11. قائمة السلع",
     "F4 ouvre la liste : tapez une partie de la référence, de la désignation ou du code barre.\n"
     "Les colonnes montrent le stock, les prix et le rayon ; un double clic ouvre la fiche.\n"
     "Le bouton Exporter envoie la liste vers un classeur Excel.",
     "F4 يفتح القائمة : اكتب جزءا من المرجع أو التسمية أو الرمز الشريطي.\n"
     "تعرض الأعمدة المخزون والأسعار والرف ؛ النقر المزدوج يفتح البطاقة.\n"
     "زر التصدير يرسل القائمة إلى ملف Excel.",
     "articles,ruban_1"},
    {"FICHE ARTICLE", "12. La fiche d'un article", "12. بطاقة السلعة",
     "F5 ajoute un article : référence, désignation, marque, famille, unité, TVA et les dix prix de "
     "vente.\n"
     "Le stock minimum déclenche la proposition de commande fournisseur.\n"
     "F12 enregistre la fiche ; les photos s'ajoutent dans leur onglet.",
     "F5 يضيف سلعة : المرجع والتسمية والعلامة والعائلة والوحدة والرسم على القيمة المضافة وأسعار "
     "البيع العشرة.\n"
     "الحد الأدنى للمخزون يطلق اقتراح طلبية المورد.\n"
     "F12 يحفظ البطاقة ؛ الصور تضاف في تبويبها.",
     "ajouter_article"},
    {"FOURNISSEURS", "13. Les fournisseurs", "13. الموردون",
     "La liste des fournisseurs montre leur solde ; Ctrl + F2 en ajoute un.\n"
     "La fiche garde l'adresse, les numéros fiscaux et le solde de départ.",
     "قائمة الموردين تعرض أرصدتهم ؛ Ctrl + F2 يضيف موردا.\n"
     "البطاقة تحفظ العنوان والأرقام الجبائية والرصيد الأولي.",
     "fournisseurs,ajouter_fournisseur,ruban_3"},
    {"CLIENTS", "14. Les clients", "14. الزبائن",
     "La liste des clients montre leur solde et leur crédit ; Ctrl + F1 en ajoute un.\n"
     "La catégorie d'un client choisit le niveau de prix auquel il achète.\n"
     "Un client bloqué ne peut plus recevoir de facture.",
     "قائمة الزبائن تعرض أرصدتهم وديونهم ؛ Ctrl + F1 يضيف زبونا.\n"
     "فئة الزبون تحدد مستوى السعر الذي يشتري به.\n"
     "الزبون الموقوف لا يمكن أن تصدر له فاتورة.",
     "clients,ajouter_client,ruban_4"},
    {"ACHAT", "15. La facture d'achat", "15. فاتورة الشراء",
     "F6 ouvre une facture d'achat : choisissez le fournisseur, puis ajoutez les articles par la "
     "recherche ou le code barre.\n"
     "Tapez la quantité, le prix d'achat et, s'il y en a, le lot et la date de péremption.\n"
     "F12 valide : le stock augmente et le prix d'achat de l'article est mis à jour.",
     "F6 يفتح فاتورة شراء : اختر المورد ثم أضف السلع بالبحث أو بالرمز الشريطي.\n"
     "اكتب الكمية وسعر الشراء، والحصة وتاريخ انتهاء الصلاحية إن وجدت.\n"
     "F12 يؤكد : يزيد المخزون ويتحدث سعر شراء السلعة.",
     "achat_lignes,qr_achat,caisse_vente,n_fournisseur_f"},
    {"VENTE", "16. La facture de vente", "16. فاتورة البيع",
     "F1 ouvre une facture de vente : choisissez le client, puis ajoutez les articles.\n"
     "Le prix vient de la catégorie du client ; la remise et le versement se tapent en bas.\n"
     "F12 valide : le stock diminue, lot par lot, le plus proche de sa péremption d'abord.\n"
     "L'impression propose la facture, le bon de livraison et le ticket.",
     "F1 يفتح فاتورة بيع : اختر الزبون ثم أضف السلع.\n"
     "السعر يأتي من فئة الزبون ؛ التخفيض والدفع يكتبان في الأسفل.\n"
     "F12 يؤكد : ينقص المخزون حصة بحصة، الأقرب انتهاء أولا.\n"
     "الطباعة تقترح الفاتورة ووصل التسليم والتذكرة.",
     "vente_lignes,caisse_vente,qr_facture,n_client_f"},
    {"COMPTOIR", "17. La vente au comptoir", "17. البيع المباشر",
     "F11 ouvre la vente au comptoir : scannez les codes barres, chaque lecture ajoute un article.\n"
     "Tapez la somme reçue : la monnaie à rendre s'affiche.\n"
     "F12 valide et imprime le ticket ; la vente suivante commence aussitôt.",
     "F11 يفتح البيع المباشر : امسح الرموز الشريطية، كل قراءة تضيف سلعة.\n"
     "اكتب المبلغ المستلم : يظهر الباقي الواجب رده.\n"
     "F12 يؤكد ويطبع التذكرة ؛ البيع التالي يبدأ مباشرة.",
     "vente_comptoire"},
    {"AVOIR", "18. Les avoirs (retours)", "18. المرتجعات",
     "F2 ouvre un avoir client, F7 un avoir fournisseur.\n"
     "Ajoutez les articles rendus avec leur quantité ; la validation remet le stock et corrige le "
     "solde du compte.",
     "F2 يفتح مرتجع زبون، وF7 مرتجع مورد.\n"
     "أضف السلع المرجعة بكمياتها ؛ التأكيد يعيد المخزون ويصحح رصيد الحساب.",
     "n_client_a,n_fournisseur_a"},
    {"COMMANDE", "19. Commandes et proforma", "19. الطلبيات والفاتورة الأولية",
     "F3 ouvre une commande client ; la proforma et la commande fournisseur sont dans leurs onglets "
     "du ruban.\n"
     "Elles ne touchent pas au stock ; une commande se transforme en facture quand la marchandise "
     "part.",
     "F3 يفتح طلبية زبون ؛ الفاتورة الأولية وطلبية المورد في تبويباتهما من الشريط.\n"
     "لا تمس المخزون ؛ الطلبية تتحول إلى فاتورة عند خروج البضاعة.",
     "n_client_c,n_client_p,n_fournisseur_c"},
    {"VERSEMENT", "20. Les versements", "20. الدفعات",
     "Ctrl + Q ouvre un versement client ; le versement fournisseur est dans l'onglet Fournisseurs.\n"
     "Choisissez le compte, la caisse et le montant : le solde du compte baisse d'autant.",
     "Ctrl + Q يفتح دفعة زبون ؛ دفعة المورد في تبويب الموردين.\n"
     "اختر الحساب والصندوق والمبلغ : ينقص رصيد الحساب بنفس القيمة.",
     "caisse_versement,n_client_v,n_fournisseur_v"},
    {"RECHERCHE", "21. Retrouver une pièce", "21. البحث عن وثيقة",
     "F8 cherche les pièces par date, F9 par nom de client ou de fournisseur.\n"
     "Choisissez la période et le type de pièce ; un double clic rouvre la pièce.",
     "F8 يبحث عن الوثائق حسب التاريخ، وF9 حسب اسم الزبون أو المورد.\n"
     "اختر الفترة ونوع الوثيقة ؛ النقر المزدوج يعيد فتح الوثيقة.",
     "recherche,ruban_5"},
    {"HISTORIQUE", "22. L'historique d'un compte", "22. سجل الحساب",
     "Ctrl + H ouvre l'historique : choisissez un client ou un fournisseur.\n"
     "Chaque facture, avoir et versement s'affiche avec le solde qui en résulte ; l'historique "
     "s'imprime.",
     "Ctrl + H يفتح السجل : اختر زبونا أو موردا.\n"
     "كل فاتورة ومرتجع ودفعة تظهر مع الرصيد الناتج ؛ السجل يطبع.",
     "historique"},
    {"STOCK", "23. Stock par lot et péremption", "23. المخزون حسب الحصة وانتهاء الصلاحية",
     "Le stock se compte par lot : numéro, date de péremption et prix d'achat.\n"
     "La liste des péremptions montre les lots périmés et ceux qui le seront bientôt.",
     "المخزون يحسب حسب الحصة : الرقم وتاريخ انتهاء الصلاحية وسعر الشراء.\n"
     "قائمة انتهاء الصلاحية تعرض الحصص المنتهية والتي ستنتهي قريبا.",
     "stocks,peremp"},
    {"RUPTURE", "24. Les ruptures", "24. نفاد المخزون",
     "La liste des ruptures montre les articles dont le stock est sous le minimum.\n"
     "Sélectionnez-les pour préparer la commande au fournisseur.",
     "قائمة النفاد تعرض السلع التي مخزونها تحت الحد الأدنى.\n"
     "اخترها لتحضير طلبية المورد.",
     "rupture"},
    {"INVENTAIRE", "25. L'inventaire", "25. الجرد",
     "Créez un inventaire, comptez les articles rayon par rayon et tapez les quantités trouvées.\n"
     "La clôture met le stock aux quantités comptées ; elle dit d'abord combien d'articles en stock "
     "n'ont pas été comptés.",
     "أنشئ جردا، عد السلع رفا برف واكتب الكميات الموجودة.\n"
     "الإغلاق يضع المخزون على الكميات المعدودة ؛ ويذكر قبل ذلك عدد السلع غير المعدودة.",
     "inventaire"},
    {"FORMULE", "26. Les formules de production", "26. صيغ الإنتاج",
     "Une formule dit quelles matières et quelles quantités donnent un produit fini.\n"
     "Ajoutez le produit, puis ses lignes de matières.",
     "الصيغة تبين المواد والكميات التي تعطي منتجا نهائيا.\n"
     "أضف المنتج ثم أسطر مواده.",
     "formule_production,ruban_2"},
    {"PRODUCTION", "27. Fabriquer", "27. التصنيع",
     "Nouvelle production : choisissez le produit et la quantité, puis chargez sa formule.\n"
     "La validation consomme les matières et ajoute le produit fini au stock.",
     "إنتاج جديد : اختر المنتج والكمية ثم حمل صيغته.\n"
     "التأكيد يستهلك المواد ويضيف المنتج النهائي إلى المخزون.",
     "production_lignes,n_production,consulter_production"},
    {"CAISSE", "28. La caisse", "28. الصندوق",
     "Encaissement / décaissement : notez l'argent qui entre ou sort hors facture (loyer, "
     "salaires...).\n"
     "Chaque caisse et chaque banque a ses mouvements et son solde.",
     "التحصيل والصرف : سجل المال الذي يدخل أو يخرج خارج الفواتير (كراء، أجور...).\n"
     "لكل صندوق ولكل بنك حركاته ورصيده.",
     "encaisse_decaisse,caisse_mouvements,caisse_recherche,ruban_6"},
    {"CREDIT", "29. Crédits et bénéfice", "29. الديون والربح",
     "La liste des crédits montre ce que chaque client doit ; les retards sont ceux qui dépassent "
     "leur délai.\n"
     "Le bénéfice compare les ventes à leur prix d'achat sur une période.",
     "قائمة الديون تعرض ما على كل زبون ؛ المتأخرون هم من تجاوزوا مهلتهم.\n"
     "الربح يقارن المبيعات بسعر شرائها خلال فترة.",
     "credit,client_retard_credit,benefice"},
    {"ETATS", "30. Etats et statistiques", "30. التقارير والإحصائيات",
     "Les ventes du jour, les états des achats et les statistiques se choisissent par période.\n"
     "Chaque état s'imprime ou s'exporte vers Excel.",
     "مبيعات اليوم وتقارير المشتريات والإحصائيات تختار حسب الفترة.\n"
     "كل تقرير يطبع أو يصدر إلى Excel.",
     "stat_vente_jour,etat_achats,ruban_9"},
    {"COMPTABILITE", "31. La comptabilité", "31. المحاسبة",
     "Le tableau de la comptabilité donne l'état des stocks, des ventes, les journaux et la balance "
     "des stocks.\n"
     "Chaque onglet s'imprime en PDF ou s'exporte vers Excel pour le comptable.",
     "لوحة المحاسبة تعطي حالة المخزون والمبيعات واليوميات وميزان المخزون.\n"
     "كل تبويب يطبع بصيغة PDF أو يصدر إلى Excel للمحاسب.",
     "comptabilite,etat_stock,balance_des_stocks,etat_vente"},
    {"FIDELITE", "32. La carte de fidélité", "32. بطاقة الوفاء",
     "Une carte de fidélité gagne des points à chaque achat.\n"
     "À la vente, Ctrl + F lit la carte ; les points se changent en remise.",
     "بطاقة الوفاء تكسب نقاطا مع كل شراء.\n"
     "عند البيع Ctrl + F يقرأ البطاقة ؛ النقاط تتحول إلى تخفيض.",
     "fidelite"},
    {"ARCHIVE", "33. Sauvegarde et archive", "33. النسخ الاحتياطي والأرشيف",
     "« Sauvegarder la Base » écrit une copie protégée par mot de passe dans le dossier des "
     "archives.\n"
     "« Restaurer la base » ouvre une archive à côté de la base de travail, sans la remplacer.\n"
     "Faites une sauvegarde chaque jour et gardez-en une copie hors du magasin.",
     "« حفظ القاعدة » يكتب نسخة محمية بكلمة سر في مجلد الأرشيف.\n"
     "« استرجاع القاعدة » يفتح أرشيفا بجانب قاعدة العمل دون أن يعوضها.\n"
     "احفظ كل يوم واحتفظ بنسخة خارج المحل.",
     "ruban_10"},
    {"RACCOURCIS", "34. Les touches du clavier", "34. مفاتيح لوحة المفاتيح",
     "Le bouton « Raccourcis clavier » liste toutes les touches, écran par écran.\n"
     "Les plus utiles : F1 vente, F6 achat, F11 comptoir, F12 valider, Maj + F1 ce guide.",
     "زر « اختصارات لوحة المفاتيح » يعرض كل المفاتيح شاشة بشاشة.\n"
     "الأكثر فائدة : F1 بيع، F6 شراء، F11 البيع المباشر، F12 تأكيد، Maj + F1 هذا الدليل.",
     "raccourcis"},
    {"PROBLEMES", "35. Problèmes courants", "35. المشاكل الشائعة",
     "Un article introuvable : cherchez une partie de son nom ou de sa référence, sans accents.\n"
     "Une pièce qui ne se valide pas : le message dit quel article manque de stock.\n"
     "Le serveur injoignable : la fenêtre de reconnexion réessaie toute seule.",
     "سلعة غير موجودة : ابحث بجزء من اسمها أو مرجعها.\n"
     "وثيقة لا تتأكد : الرسالة تذكر السلعة التي ينقصها المخزون.\n"
     "الخادم غير متاح : نافذة إعادة الاتصال تعيد المحاولة وحدها.",
     "articles,recherche"},
};

} // namespace

std::span<const TexteGuide> TextesGuide() {
    return kTextes;
}

} // namespace korvel::shell
