// The sequence that runs on every opening of C1. Each step tests before it changes,
// so that it can run on every connection and changes nothing the second time.
#include "data/U_Data1.h"
#include "data/U_Data1_Installer.h"
#include "data/U_MainWindowLink.h"
#include "data/U_Optimiser_Photos.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Transaction.h"
#include "platform/os/CommandLine.h"
#include "platform/os/Settings.h"
#include "platform/ui/BackgroundJob.h"
#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>

namespace korvel::data {

namespace {

// Schema changes made at connection take turns between workstations.
const QString kLockConnexion = QStringLiteral("SELECT pg_advisory_lock(hashtext('korvel_connexion'))");
const QString kUnlockConnexion = QStringLiteral("SELECT pg_advisory_unlock(hashtext('korvel_connexion'))");
const QString kLockConnexionXact =
    QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('korvel_connexion'))");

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
CREATE INDEX IF NOT EXISTS IX_Operation_Lig_Demande ON Operation_Lig (Num_Achat_Vente, F_C, Op, Stocker, Ref)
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
CREATE INDEX IF NOT EXISTS IX_Article_Qte_Couverture ON Article (Ref_OR) WITH (fillfactor = 90);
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

const QStringList kDefautsOperation = {"Remise",      "Net_a_payer", "Versement",
                                       "Total_Achat", "Total_Vente", "Benefice"};

QString pgArray(const QStringList& items) {
    return QStringLiteral("{%1}").arg(items.join(QLatin1Char(',')));
}

// The validation procedure as the program carries it, and the functions it defines.
struct TexteValidation {
    QString texte;
    QString empreinte; // of the file
    QStringList fonctions;
};

const TexteValidation& texteValidation() {
    static const TexteValidation t = [] {
        TexteValidation v;
        QFile f(QStringLiteral(":/sql/proc_validation.sql"));
        if (!f.open(QIODevice::ReadOnly)) return v;
        const QByteArray bytes = f.readAll();
        v.texte = QString::fromUtf8(bytes);
        v.empreinte = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
        static const QRegularExpression fn(
            QStringLiteral("CREATE\\s+OR\\s+REPLACE\\s+FUNCTION\\s+([A-Za-z_][A-Za-z0-9_]*)"),
            QRegularExpression::CaseInsensitiveOption);
        for (auto it = fn.globalMatch(v.texte); it.hasNext();) {
            const QString name = it.next().captured(1).toLower();
            if (!v.fonctions.contains(name)) v.fonctions << name;
        }
        return v;
    }();
    return t;
}

// What the server holds of those functions: their signatures and bodies.
const char* kEmpreinteValidation =
    "(:vf || ':' || coalesce((SELECT md5(string_agg(p.oid::regprocedure::text || ':' || p.prosrc, '|' "
    "ORDER BY p.oid::regprocedure::text)) FROM pg_proc p WHERE p.pronamespace = (SELECT oid FROM "
    "pg_namespace WHERE nspname = current_schema()) AND p.proname = ANY(:vn::text[])), ''))";

const char* kMarqueValidation = "Validation_Texte";

db::Params paramsValidation() {
    const TexteValidation& v = texteValidation();
    return {{QStringLiteral("vf"), v.empreinte}, {QStringLiteral("vn"), pgArray(v.fonctions)}};
}

} // namespace

std::optional<TData1::EtatBase> TData1::Lire_Etat_Base() {
    // Catalogue and settings in one round trip. A database too old to answer
    // (a missing table) takes the slower path of each step.
    const QString sql =
        QStringLiteral(
            "SELECT EXISTS (SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace WHERE "
            "n.nspname = 'public' AND p.proname = 'p_korvel_version' AND p.prosrc ~ :m), "
            "array_to_string(ARRAY(SELECT attname::text FROM pg_attribute WHERE attrelid = "
            "to_regclass('societe_parametres') AND attnum > 0 AND NOT attisdropped ORDER BY attnum), ','), "
            "EXISTS (SELECT 1 FROM societe_parametres s WHERE to_jsonb(s)->>'gemini_model' IS NULL OR "
            "to_jsonb(s)->>'gemini_model' = 'gemini-3.6-flash'), "
            "EXISTS (SELECT 1 FROM societe_parametres s WHERE coalesce(to_jsonb(s)->>'ocr', '') NOT IN "
            "('0', '1')), "
            "(SELECT count(*) FILTER (WHERE i.indexname IS NOT NULL) FROM unnest(:n::text[], :t::text[]) AS "
            "x(ix, tb) LEFT JOIN pg_indexes i ON i.schemaname = current_schema() AND i.indexname = x.ix "
            "WHERE to_regclass(x.tb) IS NOT NULL), "
            "(SELECT count(*) FROM unnest(:t::text[]) AS x(tb) WHERE to_regclass(x.tb) IS NOT NULL), "
            "array_to_string(ARRAY(SELECT a.attname::text FROM pg_attribute a WHERE a.attrelid = "
            "to_regclass('operation') AND a.attname = ANY(:d::text[]) AND NOT a.attisdropped AND NOT "
            "a.atthasdef), ','), "
            "to_regclass('tache') IS NOT NULL OR to_regclass('results') IS NOT NULL OR EXISTS (SELECT 1 "
            "FROM table_chargement WHERE atables = 'tache'), "
            "to_regclass('facture_achat') IS NOT NULL, "
            "(SELECT valeur FROM korvel_proprietes WHERE nom = :vm) IS NOT DISTINCT FROM ") +
        QString::fromLatin1(kEmpreinteValidation);
    QStringList lower;
    for (const QString& c : kDefautsOperation)
        lower << c.toLower();
    db::Params params = {
        {QStringLiteral("m"), QStringLiteral("KORVEL_VERSION %1([^0-9]|$)").arg(KORVEL_VERSION)},
        {QStringLiteral("n"), pgArray(kIndexNames)},
        {QStringLiteral("t"), pgArray(kIndexTables)},
        {QStringLiteral("d"), pgArray(lower)},
        {QStringLiteral("vm"), QString::fromLatin1(kMarqueValidation)}};
    params += paramsValidation();
    db::Result r;
    try {
        r = C1.exec(sql, params);
    } catch (const db::DbError& e) {
        if (e.isConnectionLost()) throw;
        return std::nullopt;
    }
    auto list = [&](int col) {
        return r.value(0, col).toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    };
    EtatBase e;
    e.versionCourante = r.value(0, 0).toBool();
    e.colonnesParametres = list(1);
    e.corrigerGemini = r.value(0, 2).toBool();
    e.corrigerOcr = r.value(0, 3).toBool();
    e.indexPresents = r.value(0, 4).toInt();
    e.indexAttendus = r.value(0, 5).toInt();
    e.defautsManquants = list(6);
    e.obsoletes = r.value(0, 7).toBool();
    e.factureAchat = r.value(0, 8).toBool();
    e.validationAJour = r.value(0, 9).toBool();
    return e;
}

bool TData1::Essayer_Schema(const QStringList& ASql, QString* erreur) {
    // A schema change waits for every transaction that read the table: it takes
    // its turn only for a moment, and tries again a little later.
    for (int essai = 0; essai < 4; ++essai) {
        C1.begin();
        try {
            C1.execSimple(QStringLiteral("SET LOCAL lock_timeout = '100ms'"));
            C1.execSimple(kLockConnexionXact);
            for (const QString& sql : ASql)
                C1.execSimple(sql);
            C1.commit();
            return true;
        } catch (const db::DbError& e) {
            C1.rollback();
            if (e.isConnectionLost()) throw;
            if (erreur) *erreur = e.message();
            if (e.sqlState() != QLatin1String("55P03")) return false; // failures are ignored, as Essayer does
        }
        QThread::msleep(20 + QRandomGenerator::global()->bounded(60));
    }
    return false;
}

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
    // What was read of the database serves this sequence only.
    struct Oublier {
        std::optional<EtatBase>& etat;
        ~Oublier() { etat.reset(); }
    } oublier{m_etat};
    m_etat = Lire_Etat_Base();
    Preparer_Base();
    Installer_Procedures();
    Ouvrir_Parametres();
    Nettoyer_Base();
    m_etat.reset();
    Ouvrir_Session();
}

void TData1::Preparer_Base() {
    // Nothing here locks a table unless something is missing.
    std::optional<EtatBase> seul;
    if (!m_etat) seul = Lire_Etat_Base();
    EtatBase* e = m_etat ? &*m_etat : (seul ? &*seul : nullptr);
    QStringList colonnes;
    if (e) {
        colonnes = e->colonnesParametres;
    } else {
        const db::Result r = C1.exec(QStringLiteral(
            "SELECT attname::text FROM pg_attribute WHERE attrelid = to_regclass('societe_parametres') AND "
            "attnum > 0 AND NOT attisdropped"));
        for (int i = 0; i < r.rowCount(); ++i)
            colonnes << r.value(i, 0).toString();
    }
    QStringList ajout, noms;
    for (const char* c : {"apikey_gemini", "gemini_model"}) {
        const QString n = QString::fromLatin1(c);
        if (colonnes.contains(n)) continue;
        ajout << QStringLiteral("ADD COLUMN IF NOT EXISTS %1 varchar(255)").arg(n);
        noms << n;
    }
    if (!ajout.isEmpty() && !colonnes.isEmpty()) {
        if (Essayer_Schema(
                {QStringLiteral("ALTER TABLE Societe_Parametres ") + ajout.join(QStringLiteral(", "))})) {
            colonnes += noms;
            if (e) {
                e->colonnesParametres += noms; // added at the end of the table
                e->corrigerGemini = true;      // the new column is empty
            }
        }
    }
    if (colonnes.contains(QLatin1String("gemini_model")) && (!e || e->corrigerGemini))
        Essayer({guardedUpdate(QStringLiteral("Societe_Parametres"),
                               QStringLiteral("GEMINI_MODEL = 'gemini-3.1-flash-lite'"),
                               QStringLiteral("GEMINI_MODEL IS NULL OR GEMINI_MODEL = 'gemini-3.6-flash'"))});
    try {
        qint64 presents = 0, attendus = 0;
        if (e) {
            presents = e->indexPresents;
            attendus = e->indexAttendus;
        } else {
            // Only the indexes whose table this database has are expected.
            db::Result r = C1.exec(
                QStringLiteral(
                    "SELECT count(*) FILTER (WHERE i.indexname IS NOT NULL), count(*) FROM "
                    "unnest(:n::text[], :t::text[]) AS x(ix, tb) LEFT JOIN pg_indexes i ON "
                    "i.schemaname = current_schema() AND i.indexname = x.ix WHERE to_regclass(x.tb) "
                    "IS NOT NULL"),
                {{QStringLiteral("n"), pgArray(kIndexNames)}, {QStringLiteral("t"), pgArray(kIndexTables)}});
            presents = r.value(0, 0).toLongLong();
            attendus = r.value(0, 1).toLongLong();
        }
        if (presents < attendus) {
            const QStringList batches = db::ScriptRunner::split(QString::fromUtf8(kIndexScript));
            for (int i = 0; i < batches.size(); ++i) {
                if (C1.scalar(QStringLiteral("SELECT to_regclass(:t) IS NULL OR to_regclass(:i) IS NOT NULL"),
                              {{QStringLiteral("t"), kIndexTables.value(i)},
                               {QStringLiteral("i"), kIndexNames.value(i)}})
                        .toBool())
                    continue;
                QString erreur;
                if (!Essayer_Schema({batches[i]}, &erreur))
                    qDebug().noquote() << "Index script error: " + erreur;
            }
        }
    } catch (const db::DbError& err) {
        if (err.isConnectionLost()) throw;
        qDebug().noquote() << "Index script error: " + err.message();
    }
    if (colonnes.contains(QLatin1String("ocr")) && (!e || e->corrigerOcr))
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
    installerValidation();
}

bool Installer_Validation(db::Connection& c, std::optional<bool> aJourLu) {
    // The validation procedure is written again only when the database's differs
    // from the text the program carries (or was changed since).
    const TexteValidation& v = texteValidation();
    if (v.texte.isEmpty()) return false;
    const QString aJour =
        QStringLiteral("SELECT (SELECT valeur FROM korvel_proprietes WHERE nom = :vm) IS NOT "
                       "DISTINCT FROM ") +
        QString::fromLatin1(kEmpreinteValidation);
    db::Params params = paramsValidation();
    params.push_back({QStringLiteral("vm"), QString::fromLatin1(kMarqueValidation)});
    if (aJourLu ? *aJourLu : c.scalar(aJour, params).toBool()) return false;
    ConnexionLock lock(c);
    if (c.scalar(aJour, params).toBool()) return false; // another workstation has just done it
    db::ScriptRunner::run(c, db::ScriptRunner::split(v.texte));
    c.exec(QStringLiteral("INSERT INTO korvel_proprietes (nom, valeur) VALUES (:vm, ") +
               QString::fromLatin1(kEmpreinteValidation) +
               QStringLiteral(") ON CONFLICT (nom) DO UPDATE SET valeur = excluded.valeur"),
           params);
    return true;
}

void TData1::installerValidation() {
    try {
        Installer_Validation(C1, m_etat ? std::optional<bool>(m_etat->validationAJour) : std::nullopt);
    } catch (const db::DbError& e) {
        if (e.isConnectionLost()) throw;
        showMessage(QString(), QStringLiteral("Validation_CR : ") + e.message());
    }
}

int TData1::Vacuum_Tables_Proprietaire(db::Connection& c) {
    // A table of another owner, or a shared catalogue, would only be skipped with a
    // warning in the server's log.
    const db::Result r = c.exec(
        QStringLiteral("SELECT CAST(n.nspname AS text), CAST(t.relname AS text) FROM pg_class t "
                       "JOIN pg_namespace n ON n.oid = t.relnamespace "
                       "WHERE t.relkind IN ('r', 'm') AND t.relpersistence <> 't' AND NOT t.relisshared "
                       "AND pg_has_role(t.relowner, 'USAGE') ORDER BY 1, 2"));
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    QStringList tables;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString schema = r.value(i, 0).toString();
        const QString table = r.value(i, 1).toString();
        if (plain.match(schema).hasMatch() && plain.match(table).hasMatch())
            tables << schema + QLatin1Char('.') + table;
    }
    if (tables.isEmpty()) return 0;
    c.execSimple(QStringLiteral("VACUUM (ANALYZE) ") + tables.join(QStringLiteral(", ")), 14400000);
    return int(tables.size());
}

void TData1::Lancer_Entretien() {
    if (os::IsSelfTestRun() || isRestoredArchive(C1.databaseName())) return;
    // One run at a time; owned by the module, so cancelled and waited for when it goes.
    static QPointer<ui::BackgroundJob> entretien;
    if (entretien && entretien->isRunning()) return;
    delete entretien.data();
    const db::ConnectionParams params = C1.params();
    entretien = new ui::BackgroundJob(
        params,
        [params](ui::JobContext& ctx) {
            db::Connection& c = ctx.connection();
            // The first workstation of the day marks the day; the others do nothing.
            QVariant first = c.scalar(QStringLiteral(
                "INSERT INTO korvel_proprietes (nom, valeur) VALUES ('Entretien_Dernier', "
                "to_char(current_date, "
                "'YYYY-MM-DD')) ON CONFLICT (nom) DO UPDATE SET valeur = EXCLUDED.valeur WHERE "
                "korvel_proprietes.valeur IS DISTINCT FROM EXCLUDED.valeur RETURNING 1"));
            if (first.isNull()) return;
            ctx.checkCancelled();
            Vacuum_Tables_Proprietaire(c);
            ctx.checkCancelled();
            // Photos_Dernier is stamped by the photo optimiser, which alone knows it ran.
            const bool photos =
                c.scalar(QStringLiteral("SELECT (SELECT valeur FROM korvel_proprietes WHERE nom = "
                                        "'Photos_Dernier') IS DISTINCT FROM to_char(current_date, "
                                        "'YYYY-MM-DD')"))
                    .toBool();
            if (photos) OptimizeArticlePhotos(params, 100000);
        },
        this);
    // The maintenance never disturbs the user's work: a failure ends it quietly.
    entretien->start();
}

void TData1::openSocieteParametres() {
    // Every column but the secrets, which are read on demand only.
    QStringList all;
    if (m_etat) {
        all = m_etat->colonnesParametres;
    } else {
        db::Result cols = C1.exec(QStringLiteral(
            "SELECT column_name FROM information_schema.columns WHERE table_schema = "
            "current_schema() AND table_name = 'societe_parametres' ORDER BY ordinal_position"));
        for (int i = 0; i < cols.rowCount(); ++i)
            all << cols.value(i, 0).toString();
    }
    QStringList names;
    for (const QString& n : all) {
        static const QRegularExpression ok(QStringLiteral("^[a-z_][a-z0-9_]*$"));
        if (ok.match(n).hasMatch() && !secretColumns().contains(n)) names << n;
    }
    if (names.isEmpty())
        throw db::DbError(QStringLiteral("Table Societe_Parametres introuvable"), QStringLiteral("42P01"));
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
        m_etat.reset(); // the migration changes the columns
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
    const EtatBase* e = m_etat ? &*m_etat : nullptr;
    QStringList defaults;
    for (const QString& c : kDefautsOperation) {
        if (e && !e->defautsManquants.contains(c.toLower())) continue;
        defaults << QStringLiteral(
                        "IF EXISTS (SELECT 1 FROM information_schema.columns WHERE table_schema = "
                        "current_schema() AND table_name = 'operation' AND column_name = '%1' AND "
                        "column_default IS NULL) THEN ALTER TABLE Operation ALTER COLUMN %2 SET DEFAULT 0; "
                        "END IF;")
                        .arg(c.toLower(), c);
    }
    if (!defaults.isEmpty())
        Essayer_Schema(
            {QStringLiteral("DO $$ BEGIN ") + defaults.join(QLatin1Char(' ')) + QStringLiteral(" END $$")});
    if (!e || e->obsoletes)
        Essayer_Schema({QStringLiteral(
            "DROP TABLE IF EXISTS tache; DROP TABLE IF EXISTS Results; DO $$ BEGIN IF "
            "to_regclass('table_chargement') IS "
            "NOT NULL AND EXISTS (SELECT 1 FROM TABLE_CHARGEMENT WHERE ATables = 'tache') THEN DELETE FROM "
            "TABLE_CHARGEMENT WHERE ATables = 'tache'; END IF; END $$")});
    // Purchase-side road invoices of older releases move to Facture_Route, in one transaction.
    if (!e || e->factureAchat)
        Essayer_Schema({QStringLiteral(
            "DO $$ BEGIN IF to_regclass('facture_achat') IS NOT NULL THEN "
            "INSERT INTO Facture_Route (Annee, Num_Fact_Route, F_C, Op, Num, Date_F, Taxe_Tva, "
            "Reduction_Fact_Route, "
            "Mode_Reglement) SELECT A.Annee, A.Num_Fact::int, A.F_C, A.Op, A.Num, A.Date_F, A.Taxe_Tva, 100, "
            "A.Mode_Reglement FROM Facture_Achat A WHERE NOT EXISTS (SELECT 1 FROM Facture_Route R WHERE "
            "R.Annee = A.Annee AND R.Num_Fact_Route = A.Num_Fact::int); DROP TABLE Facture_Achat; END IF; "
            "END $$")});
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
    const QDate stored = TParametres_Societe(Societe_Parametres).Jour_Consultation();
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
    // The installer's runner: a missing script is an error, not an empty migration.
    FMigrationLog.clear();
    FMigrationLog = runMigration(C1);
}

} // namespace korvel::data
