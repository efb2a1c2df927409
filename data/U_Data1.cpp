#include "data/U_Data1.h"
#include "data/U_Connexion_Programme.h"
#include "data/U_MainWindowLink.h"
#include "data/U_Secrets.h"
#include "data/U_Spellings.h"
#include "platform/db/Transaction.h"
#include "platform/os/MachineId.h"
#include "platform/os/Settings.h"
#include <QCoreApplication>
#include <QDebug>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstdlib>

namespace korvel::data {

TData1* Data1 = nullptr;
bool TData1::ArchiveOpening = false;
bool TData1::ArchiveMigree = false;

namespace {
IMainWindowLink* g_link = nullptr;
} // namespace

void registerMainWindowLink(IMainWindowLink* link) {
    g_link = link;
}
IMainWindowLink* mainWindowLink() {
    return g_link;
}

namespace {
// The rights a user can be given, one per button or command.
const char* const kTaches[] = {"Affiche_Benefice",
                               "Afficher_Prix_Achat",
                               "Afficher_Totaux",
                               "Ajouter_Modifier_Article",
                               "Ajouter_Modifier_Client_Fournisseur",
                               "B_Actionnaire",
                               "B_Ajouter_Article",
                               "B_Ajouter_Client",
                               "B_Ajouter_Fournisseur",
                               "B_Article_Non_Vendu",
                               "B_Articles",
                               "B_Articles_Vendu",
                               "B_BALANCE_DES_STOCKS",
                               "B_Benefice",
                               "B_Changer_Global",
                               "B_Changer_Mot_De_Passe",
                               "B_Changer_Utulisateur",
                               "B_Client_Actinnaire",
                               "B_Client_Retard_Credit",
                               "B_Clients",
                               "B_Cloture_Inventaire",
                               "B_Consulter_Par_Date",
                               "B_Consulter_Par_Nom",
                               "B_Consulter_Par_Numero",
                               "B_Credit",
                               "B_Encaisse_Decaisse",
                               "B_Envoi_SMS",
                               "B_Etat_104",
                               "B_Etat_Achats",
                               "B_Etat_Consomation",
                               "B_Etat_Periodique",
                               "B_Etat_stock",
                               "B_Etat_vente",
                               "B_Facture_Achat",
                               "B_Facture_de_Routes",
                               "B_Fournisseur_Article",
                               "B_Fournisseurs",
                               "B_Frequance_Vente",
                               "B_G29",
                               "B_Historique",
                               "B_Historique_Modification_Article",
                               "B_Interface",
                               "B_Inventaire",
                               "B_Jounales",
                               "B_JOURNAL_AVOIR_ACHATS",
                               "B_JOURNAL_AVOIR_VENTES",
                               "B_JOURNAL_FACTURES_ACHATS",
                               "B_JOURNAL_FACTURES_VENTES",
                               "B_Les_Comptes",
                               "B_Liste_stocks",
                               "B_Listing_Arivages",
                               "B_Marque",
                               "B_Message_SMS",
                               "B_Messagerie",
                               "B_N_Client_A",
                               "B_N_Client_C",
                               "B_N_Client_F",
                               "B_N_Client_P",
                               "B_N_Client_V",
                               "B_N_Fournisseur_A",
                               "B_N_Fournisseur_C",
                               "B_N_Fournisseur_F",
                               "B_N_Fournisseur_V",
                               "B_Parametres",
                               "B_Recherche_Historique",
                               "B_Reg_Qte_Dem",
                               "B_Reglage_Rayon",
                               "B_Repare_Base",
                               "B_Restore_base",
                               "B_Restore_base_Flash_Disk",
                               "B_Restore_Imprission",
                               "B_Restore_Style",
                               "B_Rupture",
                               "B_Satat_Mouvement_Article",
                               "B_Sauvgarger_Base",
                               "B_Sauvgarger_Base_Flash_Disk",
                               "B_Send_Mail",
                               "B_ZOLI_DESKTOP",
                               "B_Sites_Recherche",
                               "B_Societe",
                               "B_Stat_Benefice",
                               "B_Stat_Vente_Jour",
                               "B_Stat_Vente_Utulisateur",
                               "B_Supprimer_Inventaire",
                               "B_Telecharger_Mise_a_Jour",
                               "B_TOP_TAUX_CLIENT",
                               "B_Utilisateur",
                               "B_Vente_Comptoire",
                               "B_Vente_Non_Livre",
                               "Coche_Livre_Operation",
                               "Columns_Quick",
                               "Decoche_Livre_Operation",
                               "Dernire_Entree",
                               "Export_XLS",
                               "Facture_Manquant",
                               "Imprimer_Designer",
                               "Imprimer_Restor",
                               "Modifier_Bloque",
                               "Modifier_Date_Operation",
                               "Modifier_Les_Prix",
                               "Modifier_Operation",
                               "Modifier_Operation_hore_limite",
                               "Modifier_Prix_Achat",
                               "Modifier_Prix_Fixe",
                               "Modifier_Qte",
                               "Modifier_Solde_Initial",
                               "Rechercher_FA",
                               "Regroupement_Tous",
                               "Responsable_Cons",
                               "Vente_Supp_Qte_Max",
                               "B_Dephasage"};
} // namespace

const QStringList& TData1::tacheNames() {
    static const QStringList names = [] {
        QStringList l;
        for (const char* t : kTaches)
            l << QString::fromLatin1(t);
        return l;
    }();
    return names;
}

const QList<QPair<QString, int>>& TData1::joursConsultation() {
    static const QList<QPair<QString, int>> days = {{"Samedi", 7},  {"Dimanche", 1}, {"Lundi", 2},
                                                    {"Mardi", 3},   {"Mercredi", 4}, {"Jeudi", 5},
                                                    {"Vendredi", 6}};
    return days;
}

const QStringList& TData1::modesReglement() {
    static const QStringList modes = {"Espece", "Cheque", "Virement", "A Terme", "Versement Bancaire",
                                      "Espece_"};
    return modes;
}

// Secrets of the settings row never travel in a dataset that screens or reports show.
const QStringList& TData1::secretColumns() {
    static const QStringList cols = {"gmail_password", "gmail_password_2", "apikey_gemini"};
    return cols;
}

TData1::TData1(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Data1"));
    C1.setObjectName(QStringLiteral("C1"));
    C2.setObjectName(QStringLiteral("C2"));
    db::Dataset::registerSpellings(schemaSpellings());
    createDatasets();
    exitProcess = [](int code) { std::_Exit(code); };
    C1.setRecoverHandler([this](const db::DbError& e) { return C1Recover(e); });
    if (!Data1) Data1 = this;
}

TData1::~TData1() {
    if (Data1 == this) Data1 = nullptr;
}

namespace {

db::Dataset* makeDataset(TData1& data, const char* name, const QString& sql) {
    auto* d = new db::Dataset(&data, &data.C1);
    d->setObjectName(QString::fromLatin1(name));
    d->setSQL(sql);
    return d;
}

// The settings row, the users, their rights and families.
void createUserDatasets(TData1& data) {
    // The column list is filled at opening, without the secrets.
    data.Societe_Parametres =
        makeDataset(data, "Societe_Parametres", QStringLiteral("select * from Societe_Parametres"));
    data.Societe_Parametres->setUpdateTable(QStringLiteral("Societe_Parametres"));
    data.utilisateur =
        makeDataset(data, "utilisateur",
                    QStringLiteral("select utilisateur, style, admin from utilisateur order by utilisateur"));
    data.utilisateur->setUpdateTable(QStringLiteral("utilisateur"));
    data.utilisateur_tache =
        makeDataset(data, "utilisateur_tache",
                    QStringLiteral("select utilisateur, tache, button_AR, valide from utilisateur_tache "
                                   "where utilisateur = :utilisateur"));
    data.utilisateur_tache->setUpdateTable(QStringLiteral("utilisateur_tache"));
    data.utilisateur_tache->setMaster(data.utilisateur, QStringLiteral("utilisateur"));
    data.utilisateur_Famille = makeDataset(
        data, "utilisateur_Famille",
        QStringLiteral("select A.* from utilisateur_Famille as A where A.utilisateur = :utilisateur"));
    data.utilisateur_Famille->setUpdateTable(QStringLiteral("utilisateur_Famille"));
    data.utilisateur_Famille->setMaster(data.utilisateur, QStringLiteral("utilisateur"));

    data.tache = new db::Dataset(&data);
    data.tache->setObjectName(QStringLiteral("tache"));
    data.tache->addField(QStringLiteral("tache"), QMetaType::fromType<QString>());
    data.tache->CreateDataSet();
    for (const QString& t : TData1::tacheNames()) {
        data.tache->Append();
        data.tache->FieldByName(QStringLiteral("tache"))->setValue(t);
        data.tache->Post();
    }
    data.tache->First();
}

// The saved grids, printers, messages, search sites and accounts.
void createSharedDatasets(TData1& data) {
    data.date_now_MSSQL =
        makeDataset(data, "date_now_MSSQL", QStringLiteral("select localtimestamp as date_now"));
    data.Sauvgarde_Grid = makeDataset(data, "Sauvgarde_Grid", QStringLiteral("select * from Sauvgarde_Grid"));
    data.Sauvgarde_Grid->setUpdateTable(QStringLiteral("Sauvgarde_Grid"));
    data.Code_Zoli = makeDataset(data, "Code_Zoli",
                                 QStringLiteral("select * from Sauvgarde_Grid where Forme = 'Code_Zoli'"));
    data.Code_Zoli->setUpdateTable(QStringLiteral("Sauvgarde_Grid"));
    data.Imprimante =
        makeDataset(data, "Imprimante",
                    QStringLiteral("select * from Imprimante where Forme = :Forme and Name_Grid = "
                                   ":Name_Grid order by Model_Imprimante"));
    data.Imprimante->setUpdateTable(QStringLiteral("Imprimante"));
    data.Message_SMS = makeDataset(
        data, "Message_SMS",
        QStringLiteral(
            "SELECT Forme, Name_Grid as Message1, Configuration as Message_FR, "
            "Configuration_Dorigine as Message_AR FROM Sauvgarde_Grid where Forme = 'Message_SMS'"));
    data.Message_SMS->setUpdateTable(QStringLiteral("Sauvgarde_Grid"));
    data.Message_SMS->setKeyFields(QStringLiteral("Forme;Message1"));
    data.Message_SMS->addCalcField(QStringLiteral("Nombre_FR"), QMetaType::fromType<int>());
    data.Message_SMS->addCalcField(QStringLiteral("Nombre_AR"), QMetaType::fromType<int>());
    data.Message_SMS->OnCalcFields = [](db::Dataset& d) {
        d.FieldByName(QStringLiteral("Nombre_FR"))
            ->setValue(int(d.FieldByName(QStringLiteral("Message_FR"))->AsString().size()));
        d.FieldByName(QStringLiteral("Nombre_AR"))
            ->setValue(int(d.FieldByName(QStringLiteral("Message_AR"))->AsString().size()));
    };
    data.Message_SMS->OnNewRecord = [](db::Dataset& d) {
        d.FieldByName(QStringLiteral("Forme"))->setValue(QStringLiteral("Message_SMS"));
    };
    data.Sites_Recherche = makeDataset(
        data, "Sites_Recherche",
        QStringLiteral("select Name_Grid, Configuration from Sauvgarde_Grid where Forme = 'Site'"));
    data.Comptes = makeDataset(data, "Comptes", QStringLiteral("select * from Comptes"));
    data.Comptes->setUpdateTable(QStringLiteral("Comptes"));
}

// The payment modes, the next invoice number and the sales left unvalidated.
void createDocumentDatasets(TData1& data) {
    data.mode_reglement = new db::Dataset(&data);
    data.mode_reglement->setObjectName(QStringLiteral("mode_reglement"));
    data.mode_reglement->addField(QStringLiteral("mode_reglement"), QMetaType::fromType<QString>());
    data.mode_reglement->CreateDataSet();
    for (const QString& m : TData1::modesReglement()) {
        data.mode_reglement->Append();
        data.mode_reglement->Fields(0)->setValue(m);
        data.mode_reglement->Post();
    }
    data.mode_reglement->First();

    data.Max_CF =
        makeDataset(data, "Max_CF",
                    QStringLiteral("select COALESCE(Max(O.Num),0) as Max_Num from Operation as O where "
                                   "O.F_C = :F_C and O.Op = 'F'"));
    data.Bon_Non_Valide = makeDataset(
        data, "Bon_Non_Valide",
        QStringLiteral(
            "select B1.F_C, B1.Op, B1.Num, B1.Num_Fact, B1.Code, Date_Op, (select Nom from "
            "Fournisseur_Client "
            "as B where B.Code = B1.Code and B.F_C = B1.F_C) as Nom From Operation as B1 where B1.F_C = 'C' "
            "and (B1.Op = 'F' or B1.Op = 'A') and utilisateur = :utilisateur and Net_a_payer > 0 and "
            "Valide = 0"));
    data.Bon_Non_Valide->setMaster(data.utilisateur, QStringLiteral("utilisateur"));
}

// The consultation days and their clients, today's name and the sayings.
void createConsultationDatasets(TData1& data) {
    data.Jour_Consultation = new db::Dataset(&data);
    data.Jour_Consultation->setObjectName(QStringLiteral("Jour_Consultation"));
    data.Jour_Consultation->addField(QStringLiteral("Jour_Consultation"), QMetaType::fromType<QString>());
    data.Jour_Consultation->addField(QStringLiteral("Nember1"), QMetaType::fromType<int>());
    data.Jour_Consultation->CreateDataSet();
    for (const auto& d : TData1::joursConsultation()) {
        data.Jour_Consultation->Append();
        data.Jour_Consultation->Fields(0)->setValue(d.first);
        data.Jour_Consultation->Fields(1)->setValue(d.second);
        data.Jour_Consultation->Post();
    }
    data.Jour_Consultation->First();

    data.Client_Consultation = makeDataset(
        data, "Client_Consultation",
        QStringLiteral(
            "select C.Code, C.Contact, C.Observetion, C.user_cons, F.Nom as Client, F.Mobile, "
            "F.Jour_Consultation, F.Ville, (select current_date - max(O.Date_Op)::date from Operation O "
            "where O.F_C = 'C' and O.Code = C.Code and O.Valide = 1) as Dernier_Visite "
            "from Client_Consultation C join Fournisseur_Client F on F.F_C = 'C' and F.Code = C.Code "
            "where F.Jour_Consultation = :Jour_Consultation and (C.user_cons = :utilisateur1 or "
            "C.user_cons is null or C.user_cons = '') order by C.Contact"));
    data.Client_Consultation->setUpdateTable(QStringLiteral("Client_Consultation"));
    data.Client_Consultation->setMaster(data.Jour_Consultation, QStringLiteral("Jour_Consultation"));
    data.Client_Consultation->ParamByName(QStringLiteral("utilisateur1")).Value = QString();

    data.Day_Consultation = makeDataset(
        data, "Day_Consultation",
        QStringLiteral("select current_date as \"Date\", (ARRAY['Dimanche','Lundi','Mardi','Mercredi',"
                       "'Jeudi','Vendredi','Samedi'])[extract(dow from current_date)::int + 1] as "
                       "\"Day Name\""));

    data.Proverbes = new db::Dataset(&data);
    data.Proverbes->setObjectName(QStringLiteral("Proverbes"));
    data.Proverbes->addField(QStringLiteral("Proverbe"), QMetaType::fromType<QString>());
    data.Proverbes->CreateDataSet();
    const QStringList sayings = {QStringLiteral("الصبر مفتاح الفرج"), QStringLiteral("من جد وجد ومن زرع حصد"),
                                 QStringLiteral("العلم في الصغر كالنقش على الحجر"),
                                 QStringLiteral("خير الكلام ما قل ودل"),
                                 QStringLiteral("الوقت كالسيف إن لم تقطعه قطعك")};
    for (const QString& s : sayings) {
        data.Proverbes->Append();
        data.Proverbes->Fields(0)->setValue(s);
        data.Proverbes->Post();
    }
}

} // namespace

void TData1::createDatasets() {
    createUserDatasets(*this);
    createSharedDatasets(*this);
    createDocumentDatasets(*this);
    createConsultationDatasets(*this);
}

db::ConnectionParams TData1::paramsFor(const QString& server, const QString& database) const {
    return paramsProgramme(server, database, 15);
}

void TData1::showMessage(const QString& caption, const QString& text) {
    shownMessages << text;
    if (g_link)
        g_link->ShowMessage(caption, text);
    else
        qWarning().noquote() << caption << text;
}

bool TData1::Params_Connection_MSSQL(const QString& Server1, const QString& Base1) {
    C1.close();
    try {
        m_c1Server = Server1;
        C1.open(paramsFor(Server1, Base1));
        C1AfterConnect();
        return true;
    } catch (const EArchive_Migree&) {
        return C1.isOpen();
    } catch (const std::exception& e) {
        C1.close();
        showMessage(QString(), QStringLiteral("Base: ") + Base1 + QStringLiteral("\r\nCause: ") +
                                   QString::fromUtf8(e.what()));
        return false;
    }
}

void TData1::Params_Connection_MSSQL2(const QString& Server1, const QString&) {
    try {
        C2.close();
        C2.open(paramsFor(Server1, QStringLiteral("postgres")));
    } catch (const db::DbError&) {
        showMessage(QString(), QStringLiteral("Erreur de connection a la base : master"));
        Killer_PID();
    }
}

bool TData1::Params_Connection(const QString& AServer, const QString& ADatabase, const QString& AUser,
                               const QString& APassword) {
    C1.close();
    db::ConnectionParams p = paramsFor(AServer, ADatabase);
    p.user = AUser;
    p.password = APassword;
    try {
        C1.open(p);
        C1AfterConnect();
        return true;
    } catch (const std::exception& e) {
        C1.close();
        showMessage(QString(), QStringLiteral("Erreur de connexion: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool TData1::Mdp_Valide(const QString& Mdp) {
    if (!utilisateur->Active() || utilisateur->IsEmpty()) return false;
    const QString user = utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString();
    // A user without a stored password cannot log in, whatever is typed.
    QVariant ok =
        C1.scalar(QStringLiteral("SELECT CAST(F_Mdp_Valide(pass, :m) AS int) FROM utilisateur WHERE "
                                 "utilisateur = :u AND pass IS NOT NULL"),
                  {{QStringLiteral("m"), Mdp}, {QStringLiteral("u"), user}});
    if (ok.isNull() || ok.toInt() != 1) return false;
    // A clear value, or the older salted form, is replaced by the slow hash now that the password is known.
    // The same password in another form keeps its initial-password mark.
    C1.exec(QStringLiteral("WITH avant AS (SELECT md5(pass) AS f FROM utilisateur WHERE utilisateur = :u), "
                           "apres AS (UPDATE utilisateur SET pass = F_Mdp_Stocker(:m) WHERE utilisateur = :u "
                           "AND NOT coalesce(F_Mdp_Est_Bcrypt(pass), false) RETURNING md5(pass) AS f) "
                           "UPDATE korvel_proprietes SET valeur = (SELECT f FROM apres) WHERE nom = :n AND "
                           "valeur = (SELECT f FROM avant) AND EXISTS (SELECT 1 FROM apres)"),
            {{QStringLiteral("m"), Mdp},
             {QStringLiteral("u"), user},
             {QStringLiteral("n"), QStringLiteral("Mdp_Initial_") + user}});
    utilisateur->Refresh();
    return true;
}

namespace {

// Inside the caller's transaction: the user row stays locked until the mark is gone.
void changerMdp(db::Connection& C1, const QString& user, const QString& Nouveau) {
    const QVariant same =
        C1.scalar(QStringLiteral("SELECT CAST(F_Mdp_Valide(pass, :m) AS int) FROM utilisateur WHERE "
                                 "utilisateur = :u FOR UPDATE"),
                  {{QStringLiteral("m"), Nouveau}, {QStringLiteral("u"), user}});
    if (same.isNull()) throw db::DbError(QStringLiteral("Utilisateur introuvable : ") + user);
    if (same.toInt() == 1)
        throw db::DbError(QStringLiteral("Le nouveau mot de passe doit être différent de l'ancien."));
    C1.exec(QStringLiteral("UPDATE utilisateur SET pass = F_Mdp_Stocker(:m) WHERE utilisateur = :u"),
            {{QStringLiteral("m"), Nouveau}, {QStringLiteral("u"), user}});
    C1.exec(QStringLiteral("DELETE FROM korvel_proprietes WHERE nom = :n"),
            {{QStringLiteral("n"), QStringLiteral("Mdp_Initial_") + user}});
}

} // namespace

bool TData1::Mdp_A_Changer() {
    if (!utilisateur->Active() || utilisateur->IsEmpty()) return false;
    // The mark holds a fingerprint of the stored value: a password stored any
    // other way since (users screen, an administrator) ends it too.
    return C1
        .scalar(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM korvel_proprietes p JOIN utilisateur u ON "
                           "u.utilisateur = :u WHERE p.nom = :n AND p.valeur = md5(u.pass))"),
            {{QStringLiteral("u"), utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString()},
             {QStringLiteral("n"), QStringLiteral("Mdp_Initial_") +
                                       utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString()}})
        .toBool();
}

void TData1::Changer_Mdp(const QString& Nouveau, const QString& Confirmation) {
    if (!utilisateur->Active() || utilisateur->IsEmpty())
        throw db::DbError(QStringLiteral("Aucun utilisateur connecté."));
    if (Nouveau.isEmpty())
        throw db::DbError(QStringLiteral("Le nouveau mot de passe ne peut pas être vide."));
    if (Nouveau != Confirmation)
        throw db::DbError(QStringLiteral("Les deux mots de passe ne sont pas identiques."));
    const QString user = utilisateur->FieldByName(QStringLiteral("utilisateur"))->AsString();
    C1.begin();
    try {
        changerMdp(C1, user, Nouveau);
        C1.commit();
    } catch (...) {
        C1.rollback();
        throw;
    }
    utilisateur->Refresh();
}

QString TData1::SecretSetting(const QString& column) {
    if (!secretColumns().contains(column.toLower()))
        throw db::DbError(QStringLiteral("Paramètre secret inconnu : ") + column);
    // The name is one of the fixed list above, never user input.
    // Mail passwords are stored encrypted with this installation's key.
    return DechiffrerSecret(
        C1.scalar(QStringLiteral("select %1 from F_Societe_Parametres()").arg(column.toLower())).toString());
}

QDateTime TData1::GetDateHeureServer_MSSQL() {
    date_now_MSSQL->Open();
    QDateTime v = date_now_MSSQL->FieldByName(QStringLiteral("date_now"))->AsDateTime();
    date_now_MSSQL->Close();
    return v;
}

QDateTime TData1::GetDateHeureServer_MSSQL2() {
    date_now_MSSQL->Close();
    date_now_MSSQL->Open();
    if (date_now_MSSQL->IsEmpty()) {
        date_now_MSSQL->Close();
        throw db::DbError(QStringLiteral("date_now_MSSQL : aucun enregistrement"));
    }
    QDateTime v = date_now_MSSQL->FieldByName(QStringLiteral("date_now"))->AsDateTime();
    date_now_MSSQL->Close();
    return v;
}

QDate TData1::GetDateServer_MSSQL() {
    return GetDateHeureServer_MSSQL().date();
}

QString TData1::GetFirstAdapterMacAddress() {
    return os::firstAdapterMacAddress();
}

bool TData1::IsServerHost(const QString& hostIn, const QString& computer) {
    const QString host = hostIn.trimmed();
    if (host.isEmpty() || host == QLatin1String(".") || host == QLatin1String("(local)") ||
        host == QLatin1String("127.0.0.1") || host == QLatin1String("::1"))
        return true;
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    return !computer.isEmpty() && host.compare(computer, Qt::CaseInsensitive) == 0;
}

bool TData1::IsServerPC() const {
    QString host = C1.isOpen() ? m_c1Server.trimmed() : QString();
    if (host.isEmpty()) host = Server_zoli.trimmed();
    return IsServerHost(host, os::computerName());
}

void TData1::Code_ZoliAfterOpen() {
    const QString mac = GetFirstAdapterMacAddress();
    if (Code_Zoli->Locate(QStringLiteral("Name_Grid"), {mac}, true)) {
        // Posted unchanged, the row writes nothing: only its after-post step runs.
    } else {
        Code_Zoli->Append();
        Code_Zoli->FieldByName(QStringLiteral("Forme"))->setValue(QStringLiteral("Code_Zoli"));
        Code_Zoli->FieldByName(QStringLiteral("Name_Grid"))->setValue(mac);
        Code_Zoli->Post();
    }
    Code_ZoliAfterPost();
}

void TData1::Code_ZoliAfterPost() {
    Imprimante->ParamByName(QStringLiteral("Forme")).Value = QStringLiteral("Code_Zoli");
    Imprimante->ParamByName(QStringLiteral("Name_Grid")).Value =
        Code_Zoli->FieldByName(QStringLiteral("Name_Grid"))->Value();
    Imprimante->Close();
    Imprimante->Open();
    if (Imprimante->IsEmpty()) {
        const QList<QPair<QString, QString>> rows = {
            {"Normal_1", "Oui"}, {"Normal_2", "Oui"}, {"Code a Barre", "Non"}, {"Ticket", "Non"}};
        {
            db::Transaction tx(C1);
            for (const auto& r : rows) {
                Imprimante->Append();
                Imprimante->FieldByName(QStringLiteral("Forme"))->setValue(QStringLiteral("Code_Zoli"));
                Imprimante->FieldByName(QStringLiteral("Name_Grid"))
                    ->setValue(Imprimante->ParamByName("Name_Grid").Value);
                Imprimante->FieldByName(QStringLiteral("Model_Imprimante"))->setValue(r.first);
                Imprimante->FieldByName(QStringLiteral("Imprimante"))->setValue(QString());
                Imprimante->FieldByName(QStringLiteral("Apercu"))->setValue(r.second);
                Imprimante->Post();
            }
            tx.commit();
        }
    }
    Imprimante->Close();
}

void TData1::Killer_PID() {
    // The change listener belongs to a higher layer: it stops with the process.
    if (exitProcess) {
        exitProcess(0);
        return;
    }
    std::_Exit(0);
}

QDateTime TData1::Date_Mise_a_jour() {
    static const QDateTime built = [] {
        QDate d = QLocale(QLocale::English)
                      .toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy"));
        QTime t = QTime::fromString(QString::fromLatin1(__TIME__), QStringLiteral("HH:mm:ss"));
        return QDateTime(d, t);
    }();
    return built;
}

} // namespace korvel::data
