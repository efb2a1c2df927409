// The sequence that runs on every opening of C1. Each step tests before it changes,
// so that it can run on every connection and changes nothing the second time.
#include "data/U_Data1.h"
#include "data/U_MainWindowLink.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Transaction.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Settings.h"
#include <QDebug>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

namespace korvel::data {

namespace {

// Schema changes made at connection take turns between workstations.
const QString kLockConnexion = QStringLiteral("SELECT pg_advisory_lock(hashtext('korvel_connexion'))");
const QString kUnlockConnexion = QStringLiteral("SELECT pg_advisory_unlock(hashtext('korvel_connexion'))");

class ConnexionLock {
public:
    explicit ConnexionLock(db::Connection& c) : m_c(c) { m_c.exec(kLockConnexion); }
    ~ConnexionLock() {
        try {
            if (m_c.isOpen()) m_c.exec(kUnlockConnexion);
        } catch (const db::DbError&) {
        }
    }

private:
    db::Connection& m_c;
};

// The tables of the indexes below, in the same order.
const QStringList kIndexTables = {"operation_lig", "operation", "operation",
                                  "operation",     "article",   "liste_inventaire_lig"};
const QStringList kIndexNames = {"ix_operation_lig_demande",    "ix_operation_utilisateur_valide",
                                 "ix_operation_mode_reglement", "ix_operation_op_valide_date",
                                 "ix_article_qte_couverture",   "ix_liste_inventaire_lig_ref"};

// The secondary indexes, one batch each.
const char* kIndexScript = R"SQL(
CREATE INDEX IF NOT EXISTS IX_Operation_Lig_Demande ON Operation_Lig (F_C, Op, Num_Achat_Vente, Stocker, Ref)
  INCLUDE (Qte) WITH (fillfactor = 90);
GO
CREATE INDEX IF NOT EXISTS IX_Operation_Utilisateur_Valide ON Operation (F_C, Valide, utilisateur, Op)
  INCLUDE (Num, Num_Fact, Code, Date_Op, Net_a_payer) WITH (fillfactor = 90);
GO
CREATE INDEX IF NOT EXISTS IX_Operation_Mode_Reglement ON Operation (Mode_Reglement);
GO
CREATE INDEX IF NOT EXISTS IX_Operation_Op_Valide_Date ON Operation (Op, Valide, Date_Op)
  INCLUDE (F_C, Num, Code, Net_a_payer) WITH (fillfactor = 90);
GO
CREATE INDEX IF NOT EXISTS IX_Article_Qte_Couverture ON Article (Qte)
  INCLUDE (Designation, Marque, Famille, Rayon, Ref_OR, Ref_OB, Ref_OX, Code_Barre, Qte_Min, Prix_Achat,
           Prix_01, Prix_02, Prix_03, Prix_04, Prix_05, Prix_06, Prix_07, Prix_08, Prix_09, Prix_10,
           Bloque, Bloque_1, Bloque_2, Bloque_3, Bloque_4, Prix_Fixe, Qte_Vente_Max, Poid, Classe)
  WITH (fillfactor = 90);
GO
CREATE INDEX IF NOT EXISTS IX_Liste_Inventaire_Lig_Ref ON Liste_Inventaire_Lig (Ref);
)SQL";

QString guardedUpdate(const QString& table, const QString& set, const QString& where) {
    // An UPDATE of no row would still move the table's change stamp: test first.
    return QStringLiteral("DO $$ BEGIN IF EXISTS (SELECT 1 FROM %1 WHERE %3) THEN UPDATE %1 SET %2 WHERE %3; "
                          "END IF; END $$")
        .arg(table, set, where);
}

bool isRestoredArchive(const QString& dbName) {
    return dbName.toUpper().contains(QLatin1String("_RESTOR_"));
}

} // namespace

void TData1::Essayer(const QStringList& ASql) {
    for (const QString& sql : ASql) {
        try {
            C1.execSimple(sql);
        } catch (const db::DbError&) {
            return; // the first failure ends the list silently
        }
    }
}

void TData1::C1AfterConnect() {
    shownMessages.clear();
    if (Proverbes->RecordCount() > 0)
        Proverbes->setRecNo(1 + int(QRandomGenerator::global()->bounded(Proverbes->RecordCount())));
    G2_Ref_OR = os::settings()->value(QStringLiteral("Recherche/Rech_Ref_OR"), false).toBool();
    CON1 = true;
    Preparer_Base();
    Installer_Procedures();
    Ouvrir_Parametres();
    Nettoyer_Base();
    Ouvrir_Session();
}

void TData1::Preparer_Base() {
    ConnexionLock lock(C1);
    Essayer(
        {QStringLiteral("ALTER TABLE Societe_Parametres ADD COLUMN IF NOT EXISTS ApiKey_Gemini varchar(255), "
                        "ADD COLUMN IF NOT EXISTS GEMINI_MODEL varchar(255)")});
    Essayer({guardedUpdate(QStringLiteral("Societe_Parametres"),
                           QStringLiteral("GEMINI_MODEL = 'gemini-3.1-flash-lite'"),
                           QStringLiteral("GEMINI_MODEL IS NULL OR GEMINI_MODEL = 'gemini-3.6-flash'"))});
    try {
        // Only the indexes whose table this database has are expected.
        db::Result r = C1.exec(
            QStringLiteral(
                "SELECT count(*) FILTER (WHERE i.indexname IS NOT NULL), count(*) FROM unnest(:n::text[], "
                ":t::text[]) AS x(ix, tb) LEFT JOIN pg_indexes i ON i.schemaname = current_schema() AND "
                "i.indexname = x.ix WHERE to_regclass(x.tb) IS NOT NULL"),
            {{QStringLiteral("n"), QStringLiteral("{%1}").arg(kIndexNames.join(QLatin1Char(',')))},
             {QStringLiteral("t"), QStringLiteral("{%1}").arg(kIndexTables.join(QLatin1Char(',')))}});
        if (r.value(0, 0).toLongLong() < r.value(0, 1).toLongLong()) {
            const QStringList batches = db::ScriptRunner::split(QString::fromUtf8(kIndexScript));
            for (int i = 0; i < batches.size(); ++i) {
                if (C1.scalar(QStringLiteral("SELECT to_regclass(:t) IS NULL"),
                              {{QStringLiteral("t"), kIndexTables.value(i)}})
                        .toBool())
                    continue;
                try {
                    C1.execSimple(batches[i]);
                } catch (const db::DbError& e) {
                    qDebug().noquote() << "Index script error: " + e.message();
                }
            }
        }
    } catch (const db::DbError& e) {
        qDebug().noquote() << "Index script error: " + e.message();
    }
    Essayer({guardedUpdate(QStringLiteral("Societe_Parametres"), QStringLiteral("OCR = '0'"),
                           QStringLiteral("OCR IS NULL OR OCR NOT IN ('0', '1')"))});
}

void TData1::Installer_Procedures() {
    try {
        Installer_Korvel();
    } catch (const std::exception& e) {
        showMessage(QString(),
                    QStringLiteral("Installation lots et production : ") + QString::fromUtf8(e.what()));
    }
    // Notification queues left by earlier connections: PostgreSQL keeps none, nothing to clean.
    Lancer_Entretien();
    // The validation procedure is written again from the text the program carries.
    QFile f(QStringLiteral(":/sql/proc_validation.sql"));
    if (f.open(QIODevice::ReadOnly)) {
        try {
            ConnexionLock lock(C1);
            const QStringList batches = db::ScriptRunner::split(QString::fromUtf8(f.readAll()));
            db::ScriptRunner::run(C1, batches);
        } catch (const db::DbError& e) {
            showMessage(QString(), QStringLiteral("Validation_CR : ") + e.message());
        }
    }
}

void TData1::Lancer_Entretien() {
    if (os::IsSelfTestRun() || isRestoredArchive(C1.databaseName())) return;
    const db::ConnectionParams params = C1.params();
    QThread* worker = QThread::create([params] {
        try {
            db::Connection c;
            c.open(params);
            // The first workstation of the day marks the day; the others do nothing.
            QVariant first = c.scalar(QStringLiteral(
                "INSERT INTO korvel_proprietes (nom, valeur) VALUES ('Entretien_Dernier', "
                "to_char(current_date, "
                "'YYYY-MM-DD')) ON CONFLICT (nom) DO UPDATE SET valeur = EXCLUDED.valeur WHERE "
                "korvel_proprietes.valeur IS DISTINCT FROM EXCLUDED.valeur RETURNING 1"));
            if (first.isNull()) return;
            c.execSimple(QStringLiteral("VACUUM (ANALYZE)"), 14400000);
            c.exec(QStringLiteral(
                "INSERT INTO korvel_proprietes (nom, valeur) VALUES ('Photos_Dernier', to_char(current_date, "
                "'YYYY-MM-DD')) ON CONFLICT (nom) DO UPDATE SET valeur = EXCLUDED.valeur"));
        } catch (const std::exception&) {
            // the maintenance never disturbs the user's work
        }
    });
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start(QThread::LowPriority);
}

void TData1::openSocieteParametres() {
    // Every column but the secrets, which are read on demand only.
    db::Result cols =
        C1.exec(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                               "current_schema() AND table_name = 'societe_parametres' AND NOT column_name "
                               "= ANY(:s) ORDER BY ordinal_position"),
                {{QStringLiteral("s"), QStringLiteral("{%1}").arg(secretColumns().join(QLatin1Char(',')))}});
    if (cols.rowCount() == 0)
        throw db::DbError(QStringLiteral("Table Societe_Parametres introuvable"), QStringLiteral("42P01"));
    QStringList names;
    for (int i = 0; i < cols.rowCount(); ++i) {
        const QString n = cols.value(i, 0).toString();
        static const QRegularExpression ok(QStringLiteral("^[a-z_][a-z0-9_]*$"));
        if (ok.match(n).hasMatch()) names << n;
    }
    const QString sql = QStringLiteral("select ") + names.join(QStringLiteral(", ")) +
                        QStringLiteral(" from Societe_Parametres");
    if (Societe_Parametres->SQL() != sql) Societe_Parametres->setSQL(sql);
    Societe_Parametres->Close();
    Societe_Parametres->Open();
}

void TData1::Ouvrir_Parametres() {
    try {
        openSocieteParametres();
    } catch (const db::DbError&) {
        IMainWindowLink* link = mainWindowLink();
        if (link) link->ShowSplash(QStringLiteral("Mise a jour de l'ancienne base..."));
        try {
            Migrer_Ancienne_Base();
        } catch (const EArchive_Migree&) {
            if (link) link->HideSplash();
            throw;
        } catch (const std::exception& e) {
            if (link) link->HideSplash();
            showMessage(QString(), QStringLiteral("Échec migration: ") + QString::fromUtf8(e.what()));
            throw;
        }
        if (link) link->HideSplash();
        openSocieteParametres();
        Societe_Parametres->Close();
    }
}

void TData1::Migrer_Ancienne_Base() {
    // Columns that older databases lack; each list stops at its first failure.
    auto add = [](const QString& table, const QString& cols) {
        QStringList parts;
        for (const QString& c : cols.split(QLatin1Char(',')))
            parts << QStringLiteral("ADD COLUMN IF NOT EXISTS ") + c.trimmed();
        return QStringLiteral("ALTER TABLE ") + table + QLatin1Char(' ') + parts.join(QStringLiteral(", "));
    };
    Essayer({add("Fournisseur_Client", "Favori smallint"),
             "UPDATE Fournisseur_Client SET Favori = 0 WHERE Favori IS NULL"});
    Essayer({add("Societe_Parametres", "Modifier_Sauvgarder_base varchar(1)")});
    Essayer({add("Operation", "Arondi smallint"), "UPDATE Operation SET Arondi = 0 WHERE Arondi IS NULL"});
    Essayer({add("Societe_Parametres", "Validation_Proc varchar(1)")});
    Essayer({add("Article", "Observation varchar(255)")});
    Essayer({add("Operation_Lig",
                 "Prix_Achat_AV_R numeric(19,4), Remise_Achat numeric(19,4), Remise_Vente numeric(19,4), "
                 "Marge_01 numeric(19,4), Marge_02 numeric(19,4), Marge_03 numeric(19,4), "
                 "Marge_04 numeric(19,4)")});
    Essayer({add("Societe_Parametres", "Default_Stock_Min numeric(19,4), Activer_Style integer")});
    Essayer({add("Client_Consultation", "user_cons citext")});
    Essayer({add("Societe_Parametres",
                 "Saisie_Rapide integer, Port_Email integer, Port_Email_2 integer, "
                 "Commande_Auto integer, Prix_Vente_Arivage integer, gmail_user_2 varchar(100), "
                 "gmail_password_2 varchar(100), Save_PDF integer, SOLDE_TTC integer, "
                 "Menu_Fixe integer, Interface bytea, NIN varchar(50), Inspection varchar(255)")});
    Essayer({add("Article",
                 "Classe citext, Unite1 varchar(10), Bloque_1 integer, Bloque_2 integer, Bloque_3 integer, "
                 "Bloque_4 integer")});
    Essayer({add("Fournisseur_Client", "Bloque_Email integer, NIN varchar(50), Inspection varchar(255)")});
    Essayer({add("Operation", "Date_BC date, Num_BC varchar(20)")});
    RunMigration();
    if (ArchiveOpening) {
        ArchiveMigree = true;
        throw EArchive_Migree();
    }
    Killer_PID();
}

void TData1::Nettoyer_Base() {
    ConnexionLock lock(C1);
    QStringList defaults;
    for (const char* col : {"Remise", "Net_a_payer", "Versement", "Total_Achat", "Total_Vente", "Benefice"}) {
        const QString c = QString::fromLatin1(col);
        defaults << QStringLiteral(
                        "IF EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = "
                        "current_schema() AND table_name = 'operation' AND column_name = '%1' AND "
                        "column_default IS NULL) THEN ALTER TABLE Operation ALTER COLUMN %2 SET DEFAULT 0; "
                        "END IF;")
                        .arg(c.toLower(), c);
    }
    Essayer({QStringLiteral("DO $$ BEGIN ") + defaults.join(QLatin1Char(' ')) + QStringLiteral(" END $$")});
    Essayer({QStringLiteral(
        "DROP TABLE IF EXISTS tache; DROP TABLE IF EXISTS Results; DO $$ BEGIN IF "
        "to_regclass('table_chargement') IS "
        "NOT NULL AND EXISTS (SELECT 1 FROM TABLE_CHARGEMENT WHERE ATables = 'tache') THEN DELETE FROM "
        "TABLE_CHARGEMENT WHERE ATables = 'tache'; END IF; END $$")});
    // Purchase-side road invoices of older releases move to Facture_Route, in one transaction.
    Essayer({QStringLiteral(
        "DO $$ BEGIN IF to_regclass('facture_achat') IS NOT NULL THEN "
        "INSERT INTO Facture_Route (Annee, Num_Fact_Route, F_C, Op, Num, Date_F, Taxe_Tva, "
        "Reduction_Fact_Route, "
        "Mode_Reglement) SELECT A.Annee, A.Num_Fact::int, A.F_C, A.Op, A.Num, A.Date_F, A.Taxe_Tva, 100, "
        "A.Mode_Reglement FROM Facture_Achat A WHERE NOT EXISTS (SELECT 1 FROM Facture_Route R WHERE R.Annee "
        "= "
        "A.Annee AND R.Num_Fact_Route = A.Num_Fact::int); DROP TABLE Facture_Achat; END IF; END $$")});
}

void TData1::Ouvrir_Session() {
    Mise_a_jour = Date_Mise_a_jour();
    if (!Societe_Parametres->Active()) openSocieteParametres();
    if (!Societe_Parametres->IsEmpty()) {
        db::Field* d = Societe_Parametres->FieldByName(QStringLiteral("date_mise_a_jour"));
        if (d->IsNull() || d->AsDateTime() < Mise_a_jour) {
            Societe_Parametres->Edit();
            d->setValue(Mise_a_jour);
            Societe_Parametres->Post();
        }
    }
    Code_Zoli->Close();
    Code_Zoli->Open();
    Code_ZoliAfterOpen();
    utilisateur->Close();
    utilisateur->Open();

    // The day's client visits, from the server's date.
    Day_Consultation->Close();
    Day_Consultation->Open();
    const QDate today = Day_Consultation->FieldByName(QStringLiteral("Date"))->AsDate();
    const QString dayName = Day_Consultation->FieldByName(QStringLiteral("Day Name"))->AsString();
    const QDate stored = Societe_Parametres->IsEmpty()
                             ? QDate()
                             : Societe_Parametres->FieldByName(QStringLiteral("Jour_Consultation"))->AsDate();
    if (today != stored) {
        {
            db::Transaction tx(C1);
            C1.exec(QStringLiteral(
                        "update Client_Consultation set Contact = 0, Observetion = '' where (Select "
                        "B.Jour_Consultation from Fournisseur_Client as B where B.F_C = 'C' and B.Code = "
                        "Client_Consultation.Code) = :D1"),
                    {{QStringLiteral("D1"), dayName}});
            C1.exec(QStringLiteral("UPDATE Societe_Parametres SET Jour_Consultation = :d"),
                    {{QStringLiteral("d"), today}});
            tx.commit();
        }
        Societe_Parametres->Close();
        Societe_Parametres->Open();
    }
    Day_Consultation->Close();
    // Update_Client_Consultation: one row per client with a visit day, none for the others.
    C1.execSimple(QStringLiteral(
        "DO $$ BEGIN "
        "IF EXISTS (SELECT 1 FROM Fournisseur_Client F WHERE F.F_C = 'C' AND coalesce(F.Jour_Consultation, "
        "'') <> '' "
        "AND NOT EXISTS (SELECT 1 FROM Client_Consultation C WHERE C.Code = F.Code)) THEN "
        "INSERT INTO Client_Consultation (Code, Contact, Observetion) SELECT F.Code, 0, '' FROM "
        "Fournisseur_Client F "
        "WHERE F.F_C = 'C' AND coalesce(F.Jour_Consultation, '') <> '' AND NOT EXISTS (SELECT 1 FROM "
        "Client_Consultation C WHERE C.Code = F.Code) ON CONFLICT DO NOTHING; END IF; "
        "IF EXISTS (SELECT 1 FROM Client_Consultation C WHERE NOT EXISTS (SELECT 1 FROM Fournisseur_Client F "
        "WHERE "
        "F.F_C = 'C' AND F.Code = C.Code AND coalesce(F.Jour_Consultation, '') <> '')) THEN "
        "DELETE FROM Client_Consultation C WHERE NOT EXISTS (SELECT 1 FROM Fournisseur_Client F WHERE F.F_C "
        "= 'C' "
        "AND F.Code = C.Code AND coalesce(F.Jour_Consultation, '') <> ''); END IF; END $$"));
    const QString user = utilisateur->IsEmpty()
                             ? QString()
                             : utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString();
    Client_Consultation->ParamByName(QStringLiteral("utilisateur1")).Value = user;
    // Sunday 1 .. Saturday 7, on the workstation's calendar.
    const int dow = QDate::currentDate().dayOfWeek() % 7 + 1;
    Jour_Consultation->Locate(QStringLiteral("Nember1"), {dow});
    Client_Consultation->Close();
    Client_Consultation->Open();
}

void TData1::RunMigration() {
    QFile f(QStringLiteral(":/sql/migration.sql"));
    if (!f.exists()) return; // every database this program created is of the current schema
    FMigrationLog.clear();
    const QStringList batches =
        db::ScriptRunner::split(QString::fromUtf8(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()));
    int errors = 0;
    for (const QString& b : batches) {
        try {
            C1.execSimple(b);
        } catch (const db::DbError& e) {
            ++errors;
            FMigrationLog << QStringLiteral("SQL: ") + e.message();
        }
    }
    FMigrationLog << QString::asprintf("Erreurs: %d", errors);
}

} // namespace korvel::data
