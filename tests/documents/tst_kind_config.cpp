// What each kind's set-up makes of the editor: a table per aspect, and the
// aspects checked against the component tables they must agree with.
#include "documents/KindConfig.h"
#include <QSet>
#include <QtTest>

using namespace korvel::documents;
Q_DECLARE_METATYPE(korvel::documents::TOpMode)

namespace {

QString footerText(const std::vector<FooterSummary>& f) {
    QStringList parts;
    for (const FooterSummary& s : f)
        parts << (s.kind == SummaryKind::Count ? QStringLiteral("count ") : QStringLiteral("sum ")) +
                     s.column + (s.format.isEmpty() ? QString() : QLatin1Char(' ') + s.format);
    return parts.join(QStringLiteral(", "));
}

QString columnsText(const std::vector<GridColumn>& cols) {
    QStringList parts;
    for (const GridColumn& c : cols)
        parts << (c.caption.isEmpty() ? c.field
                                      : c.field + QStringLiteral(" \"") + c.caption + QLatin1Char('"'));
    return parts.join(QStringLiteral(", "));
}

void addKindRows() {
    for (TOpMode m : AllOpModes)
        QTest::newRow(qPrintable(OpModeCodes[m])) << m;
}

} // namespace

class TstKindConfig : public QObject {
    Q_OBJECT
private slots:
    void numberLabel_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<QString>("field");
        QTest::newRow("CF") << omCF << "Num_Fact";
        QTest::newRow("CA") << omCA << "Num";
        QTest::newRow("CC") << omCC << "Num";
        QTest::newRow("CP") << omCP << "Num_Fact";
        QTest::newRow("FF") << omFF << "Num";
        QTest::newRow("FA") << omFA << "Num";
        QTest::newRow("FC") << omFC << "Num";
    }
    void numberLabel() {
        QFETCH(TOpMode, mode);
        QFETCH(QString, field);
        QCOMPARE(ConfigOf(mode).numberField, field);
        // The label is rebound to Num exactly where the property changes say so.
        bool rebound = false;
        for (const PropertyChange& p : PropertyChanges(mode))
            if (QLatin1String(p.component) == QLatin1String("cxDBLabel3") &&
                QLatin1String(p.property) == QLatin1String("DataBinding.DataField")) {
                rebound = true;
                QCOMPARE(QString::fromUtf8(p.value), field);
            }
        QCOMPARE(rebound, field == QLatin1String("Num"));
    }

    void paymentPanel_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<bool>("shown");
        QTest::newRow("CF") << omCF << true;
        QTest::newRow("CA") << omCA << true;
        QTest::newRow("CC") << omCC << false;
        QTest::newRow("CP") << omCP << false;
        QTest::newRow("FF") << omFF << true;
        QTest::newRow("FA") << omFA << true;
        QTest::newRow("FC") << omFC << false;
    }
    void paymentPanel() {
        QFETCH(TOpMode, mode);
        QFETCH(bool, shown);
        QCOMPARE(ConfigOf(mode).paymentPanel, shown);
        // Payment, balances, total and delivered box go with the panel.
        for (const char* n : {"E_Versement", "E_Ancien_Solde", "E_Total_G", "C_Nouveau_Solde1", "Livre",
                              "Nouveau_Solde", "Ancien_Solde", "Total_G", "dxLayoutItem11"})
            QVERIFY2(IsHidden(mode, QString::fromLatin1(n)) == !shown, n);
    }

    void linesFooter_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<QString>("footer");
        const QString designed =
            "count Ref, sum Stocker #########, sum Total, sum Qte_Retour #########, sum Poid, "
            "sum Qte #########, sum Benefice";
        const QString returns = "count Ref, sum Total, sum Stocker";
        const QString orders = "count Ref, sum Stocker, sum Total, sum Qte_Retour, sum Poid, sum Benefice";
        const QString purchases =
            "count Ref, sum Total_Achat, sum Poid ##########, sum Qte_Retour, sum Stocker";
        QTest::newRow("CF") << omCF << designed;
        QTest::newRow("CA") << omCA << returns;
        QTest::newRow("FA") << omFA << returns;
        QTest::newRow("CC") << omCC << orders;
        QTest::newRow("CP") << omCP << orders;
        QTest::newRow("FF") << omFF << purchases;
        QTest::newRow("FC") << omFC << purchases;
    }
    void linesFooter() {
        QFETCH(TOpMode, mode);
        QFETCH(QString, footer);
        QCOMPARE(footerText(ConfigOf(mode).linesFooter), footer);
    }

    void otherFooters() {
        QVERIFY(ConfigOf(omCA).articleFooter.empty());
        QVERIFY(ConfigOf(omFA).articleFooter.empty());
        QCOMPARE(footerText(ConfigOf(omCF).articleFooter), QStringLiteral("count Ref"));
        for (TOpMode m : {omCC, omCP, omFF, omFC})
            QCOMPARE(footerText(ConfigOf(m).linkedFooter), QStringLiteral("count Ref, sum Qte"));
        QCOMPARE(footerText(ConfigOf(omCF).linkedFooter), QStringLiteral("count Ref, sum Qte #########"));
    }

    void linesColumns_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<QString>("columns");
        QTest::newRow("CF")
            << omCF
            << "Ref, Designation, Marque, Qte, Prix_Vente, Prix_Achat, Qte_Stock, Total_Vente, "
               "Prix_Fixe";
        QTest::newRow("CA") << omCA
                            << QString::fromUtf8(
                                   "Ref, Num_Achat_Vente \"N° Vente\", Designation, Qte, Prix_Vente "
                                   "\"Prix Vente\", Qte_Stock, Qte_Vente, Qte_Retour, Total_Vente "
                                   "\"Tota Vente\", Date_Achat");
        QTest::newRow("CC")
            << omCC << "Ref, Designation, Marque, Qte, Prix_Vente, Prix_Achat, Qte_Stock, Total_Vente";
        QTest::newRow("CP")
            << omCP << "Ref, Designation, Marque, Qte, Prix_Vente, Prix_Achat, Qte_Stock, Total_Vente";
        QTest::newRow("FF")
            << omFF
            << "Ref, Designation, Marque, Qte, Prix_Achat, Prix_01, Prix_02, Prix_03, Prix_04, "
               "Qte_Stock, Total_Achat";
        QTest::newRow("FA") << omFA
                            << "Ref, Num_Achat_Vente \"Num Achat\", Designation, Qte, Prix_Achat, Qte_Achat, "
                               "Qte_Retour, Qte_Stock, Total_Achat \"Total Achat\", Date_time, Stocker";
    }
    void linesColumns() {
        QFETCH(TOpMode, mode);
        QFETCH(QString, columns);
        QCOMPARE(columnsText(ConfigOf(mode).linesColumns), columns);
    }

    void returnArticleColumns_data() {
        QTest::addColumn<TOpMode>("mode");
        QTest::addColumn<QString>("columns");
        QTest::newRow("CA")
            << omCA
            << QString::fromUtf8("Ref, Designation, Marque, Famille, Qte, Qte_Retour, Qte_Stock, Prix_Vente "
                                 "\"Prix Vente\", Date_Facture, Num_Facture_Vente \"N° Facture Vente\", "
                                 "Num_Fact_Fournisseur \"N° Fact Four\", Classe");
        QTest::newRow("FA")
            << omFA
            << QString::fromUtf8(
                   "Ref, Designation, Marque, Famille, Qte, Qte_Retour, Qte_Stock, Prix_Achat, "
                   "Date_Facture, Num_Facture_Achat \"N° Facture Achat\", Num_Fact_Fournisseur, "
                   "Classe");
    }
    void returnArticleColumns() {
        QFETCH(TOpMode, mode);
        QFETCH(QString, columns);
        QCOMPARE(columnsText(ConfigOf(mode).articleColumns), columns);
        QCOMPARE(ConfigOf(mode).linesKeyFields, QStringLiteral("Num_Achat_Vente;Ref"));
    }

    void returnCaptions() {
        // The return kinds rebind the purchase-price column to the sale price.
        bool caption = false, field = false;
        for (const PropertyChange& p : PropertyChanges(omCA)) {
            if (QLatin1String(p.component) != QLatin1String("Operation_Lig1Prix_Achat")) continue;
            if (QLatin1String(p.property) == QLatin1String("Caption"))
                caption = QString::fromUtf8(p.value) == QLatin1String("Prix Vente");
            if (QLatin1String(p.property) == QLatin1String("DataBinding.FieldName"))
                field = QString::fromUtf8(p.value) == QLatin1String("Prix_Vente");
        }
        QVERIFY(caption);
        QVERIFY(field);
        for (const PropertyChange& p : PropertyChanges(omFA))
            QVERIFY(QLatin1String(p.component) != QLatin1String("Operation_Lig1Prix_Achat") ||
                    QLatin1String(p.property) != QLatin1String("Caption"));
    }

    void menusOfOneKind_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<TOpMode>("mode");
        for (const char* n :
             {"Ticket_Command", "Imprimer_Ticket", "AficherCredit1", "PrixACHAT1", "Facture_Manquant",
              "PrixVente1", "Imprimer_BL", "Imprimer_BL_CF_NS", "Imprimer_BL_Son_Ref",
              "Imprimer_Ticket_Avec_Solde", "Imprimer_Ticket_Sans_Solde"})
            QTest::newRow(n) << QString::fromLatin1(n) << omCF;
        for (const char* n :
             {"Facture1", "Imprimer_roul_CodeBarre1", "ImprimerCodeBarreG", "Photo11", "ImprimerCodeBarre2",
              "ImprimerCodeBarreG2", "GoupageRefOR1", "Imprimer_Facture_Son_Ref"})
            QTest::newRow(n) << QString::fromLatin1(n) << omFF;
        QTest::newRow("TransfertAchat1") << "TransfertAchat1" << omFC;
        QTest::newRow("TransfertVertProforma1") << "TransfertVertProforma1" << omCC;
    }
    void menusOfOneKind() {
        QFETCH(QString, entry);
        QFETCH(TOpMode, mode);
        QVERIFY(MenuEntries().contains(entry));
        QCOMPARE(MenuShownIn(entry), kindBit(mode));
    }

    void menusOfSeveralKinds() {
        QCOMPARE(MenuShownIn("TransfertVertVente1"), kCC | kCP);
        QCOMPARE(MenuShownIn("ClientComonder1"), kCC | kCP);
        QCOMPARE(MenuShownIn("Caluculateur1"), kCF | kCC);
        QCOMPARE(MenuShownIn("Bnfice1"), kCF | kCA | kCC | kCP);
        QCOMPARE(MenuShownIn("ModifierQtePrix1"), kAllKinds & ~kCF);
        QCOMPARE(MenuShownIn("Photo1"), kAllKinds & ~kFF);
        QCOMPARE(MenuShownIn("SauvgarderGrid1"), 0u);
        QCOMPARE(MenuShownIn("Imprimer"), kAllKinds);
    }

    void clientInvoiceIsShortest() {
        QCOMPARE(DetachedQueries(omCF).size(), 7);
        QCOMPARE(FreedFields(omCF).size(), 29);
        QCOMPARE(HiddenComponents(omCF).size(), 78);
        for (TOpMode m : AllOpModes)
            if (m != omCF) QVERIFY(HiddenComponents(m).size() > 78);
    }

    void perKindAspects_data() {
        QTest::addColumn<TOpMode>("mode");
        addKindRows();
    }
    void perKindAspects() {
        QFETCH(TOpMode, mode);
        const KindConfig& k = ConfigOf(mode);
        QCOMPARE(k.mode, mode);
        QCOMPARE(k.titleCaption, OpModeTitles[mode]);
        QCOMPARE(k.formName, OpModeFormNames[mode]);
        // Every kind checks its lines before they are written.
        QVERIFY(k.linesBeforePost);
        QCOMPARE(k.headerBeforePost, IsSupplierKind(mode));
        // The delivered-by box shown is the one the hidden lists leave.
        for (const char* box : {"AAAA", "AAA"})
            QCOMPARE(IsHidden(mode, QString::fromLatin1(box)), k.deliveredBy != QLatin1String(box));
        for (const char* button : {"B_Calcul_F", "B_Calcul_C"})
            QCOMPARE(IsHidden(mode, QString::fromLatin1(button)), k.chargerAuto != QLatin1String(button));
        // The debt label and its amount show together, in the orders and the proforma.
        for (const char* label : {"L_Total_Dette", "Label13"})
            QCOMPARE(IsHidden(mode, QString::fromLatin1(label)), k.debtLabel != QLatin1String(label));
        QCOMPARE(IsHidden(mode, "cxDBLabel6"), k.debtLabel.isEmpty());
        // Only the supplier order shows its order grid; its width grows by 440/340.
        QCOMPARE(IsHidden(mode, "cxGrid1"), mode != omFC);
        QCOMPARE(k.supplierOrderGridScale > 0, mode == omFC);
        // The kind's own header groups show; the other purchase kinds' are hidden.
        for (const QString& g : k.headerGroups)
            QVERIFY(!IsHidden(mode, g));
        QCOMPARE(k.headerGroups.empty(), !(mode == omFF || mode == omFA || mode == omFC));
        QCOMPARE(IsHidden(mode, "Stock_Null"), mode == omCA || mode == omFA);
        QCOMPARE(IsHidden(mode, "Taux_Remise"), mode == omCC || mode == omFC);
        QCOMPARE(IsHidden(mode, "Rapide2"), !(mode == omCF || mode == omCC || mode == omCP));
        QCOMPARE(IsHidden(mode, "Code_Barre"), mode == omCA || mode == omFA || mode == omFC);
        QCOMPARE(IsHidden(mode, "G2"), mode == omCA || mode == omFA);
    }

    void eventsAndDetaching() {
        auto has = [](TOpMode m, const char* comp, const char* event, const char* handler) {
            for (const EventBinding& e : EventBindings(m))
                if (QLatin1String(e.component) == QLatin1String(comp) &&
                    QLatin1String(e.event) == QLatin1String(event) &&
                    QLatin1String(e.handler) == QLatin1String(handler))
                    return true;
            return false;
        };
        QVERIFY(has(omCA, "", "OnKeyPress", "FormKeyPress"));
        QVERIFY(!has(omCF, "", "OnKeyPress", "FormKeyPress"));
        QVERIFY(has(omFF, "Operation", "BeforePost", "OperationBeforePost"));
        QVERIFY(has(omFC, "Operation_Lig1Prix_10", "Styles.OnGetContentStyle", ""));
        QVERIFY(has(omCA, "Operation_Lig1", "OnKeyDown", ""));
        QVERIFY(DetachedQueries(omCF).contains("Max_FF"));
        QVERIFY(!DetachedQueries(omFC).contains("Max_FF"));
        QVERIFY(DetachedQueries(omCA).contains("Article_OR"));
        QVERIFY(FreedFields(omFA).contains("ArticleRayon"));
    }

    void resets() {
        QCOMPARE(PropertyDefault("Visible"), QVariant(true));
        QCOMPARE(PropertyDefault("Options.Editing"), QVariant(true));
        QCOMPARE(PropertyDefault("OptionsData.Inserting"), QVariant(true));
        QCOMPARE(PropertyDefault("Properties.ReadOnly"), QVariant(false));
        QCOMPARE(PropertyDefault("OptionsBehavior.GoToNextCellOnEnter"), QVariant(false));
        QCOMPARE(PropertyDefault("DataController.KeyFieldNames"), QVariant(QString()));
        QCOMPARE(PropertyDefault("ShortCut"), QVariant(QString()));
        QVERIFY(!PropertyDefault("PopupMenu").isValid());
        // Every reset of the tables has a default of its property's type.
        for (const PropertyChange& p : propertyChangesTable())
            if (p.kind == PropertyValue::Reset) {
                const QVariant d = PropertyDefault(QString::fromUtf8(p.property));
                const QString last = QString::fromUtf8(p.property).section('.', -1);
                if (last == "PopupMenu" || last == "MasterSource" || last == "DataSource")
                    QVERIFY(!d.isValid());
                else
                    QVERIFY2(d.isValid(), p.property);
            }
    }

    void mentionedComponents() {
        const auto all = MentionedComponents();
        QSet<QString> names;
        for (const MentionedComponent& c : all) {
            QVERIFY2(!names.contains(c.name), qPrintable(c.name));
            names.insert(c.name);
            QCOMPARE(c.category, CategoryOf(c.name));
        }
        // Every name of every table is listed.
        for (const auto* t : {&detachedQueriesTable(), &freedFieldsTable(), &hiddenComponentsTable()})
            for (const NameGroup& g : *t)
                for (const char* n : g.names)
                    QVERIFY2(names.contains(QString::fromUtf8(n)), n);
        for (const PropertyChange& p : propertyChangesTable())
            QVERIFY2(names.contains(QString::fromUtf8(p.component)), p.component);
        for (const EventBinding& e : eventBindingsTable())
            QVERIFY(!*e.component || names.contains(QString::fromUtf8(e.component)));
        QVERIFY(names.contains("AAA") && names.contains("D_Operation") && names.contains("P1_FC_G3"));
        const QList<QPair<QString, ComponentCategory>> kinds = {
            {"Operation_Lig1Prix_Vente", ComponentCategory::LinesColumn},
            {"G_ArticlePrix_1", ComponentCategory::ArticleColumn},
            {"G_Article_ORPrix_1", ComponentCategory::LinkedColumn},
            {"G_Article_OR_C", ComponentCategory::Control},
            {"Operation_Lig1", ComponentCategory::Control},
            {"G_Article", ComponentCategory::Control},
            {"Max_CF", ComponentCategory::Query},
            {"Article_OR", ComponentCategory::Query},
            {"D_Dernier_Visite", ComponentCategory::DataSource},
            {"OperationArondi", ComponentCategory::Field},
            {"Operation_LigPrix_Fixe", ComponentCategory::Field},
            {"ArticleDesignation", ComponentCategory::Field},
            {"Ref_OBPhoto", ComponentCategory::Field},
            {"LI_N_Fact1", ComponentCategory::LayoutItem},
            {"dxLayoutAutoCreatedGroup2", ComponentCategory::LayoutItem},
            {"Imprimer_BL", ComponentCategory::MenuEntry},
            {"E_Versement", ComponentCategory::Control},
        };
        for (const auto& [n, cat] : kinds) {
            QVERIFY2(names.contains(n), qPrintable(n));
            QCOMPARE(CategoryOf(n), cat);
        }
    }
};

QTEST_GUILESS_MAIN(TstKindConfig)
#include "tst_kind_config.moc"
