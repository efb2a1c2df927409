// The analysis window's AI side: the key dialog, the request on a worker and its answer.
#include "data/U_Data1.h"
#include "data/U_Secrets.h"
#include "documents/U_PERLION.h"
#include "platform/db/Arrays.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BackgroundJob.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace korvel::documents {

namespace {

QVariant parametre(const char* colonne) {
    if (!data::Data1) return {};
    return data::Data1->C1.scalar(
        QStringLiteral("SELECT s.%1 FROM F_Societe_Parametres() s").arg(QLatin1String(colonne)));
}

QString pageDesCles() {
    return QSettings()
        .value(QStringLiteral("Perlion/Page_Cle"), QStringLiteral("https://aistudio.google.com/app/apikey"))
        .toString();
}

} // namespace

QString TF_PERLION::cleStockee() const {
    return data::DechiffrerSecret(parametre("ApiKey_Gemini").toString()).trimmed();
}

QString TF_PERLION::modeleStocke() const {
    const QString m = parametre("GEMINI_MODEL").toString().trimmed();
    return m.isEmpty() ? ModeleIAParDefaut() : m;
}

bool TF_PERLION::DemanderCle(QString& cle, QString& modele) {
    QDialog d(this);
    d.setObjectName(QStringLiteral("Cle_API_Gemini"));
    d.setWindowTitle(QStringLiteral("Clé API Gemini"));
    d.setFixedWidth(452);
    auto* lay = new QVBoxLayout(&d);
    lay->addWidget(new QLabel(QStringLiteral("Clé API Gemini :"), &d));
    auto* edCle = ui::edit(&d, QStringLiteral("EdCle"));
    edCle->setEchoMode(QLineEdit::Password);
    edCle->setText(cle);
    lay->addWidget(edCle);
    auto* lien = new QLabel(
        QStringLiteral("Modèle Gemini : <a href=\"%1\">obtenir une clé</a>").arg(pageDesCles()), &d);
    connect(lien, &QLabel::linkActivated, &d, [](const QString& u) { QDesktopServices::openUrl(QUrl(u)); });
    lay->addWidget(lien);
    auto* edModele = ui::edit(&d, QStringLiteral("EdModele"));
    edModele->setText(modele);
    lay->addWidget(edModele);
    QPushButton* ok = OkAnnuler(d, lay);
    connect(ok, &QPushButton::clicked, &d, [&] {
        if (edCle->text().trimmed().isEmpty())
            return ui::ShowMessage(QStringLiteral("La clé ne peut pas être vide."), &d);
        if (edModele->text().trimmed().isEmpty())
            return ui::ShowMessage(QStringLiteral("Le modèle ne peut pas être vide."), &d);
        d.accept();
    });
    if (d.exec() != QDialog::Accepted) return false;
    cle = edCle->text().trimmed();
    modele = edModele->text().trimmed();
    return true;
}

void TF_PERLION::BtnCleApiClick() {
    QString cle = cleStockee(), modele = modeleStocke();
    if (!DemanderCle(cle, modele) || !data::Data1) return;
    // Kept encrypted with the other secrets: the base and its backups never hold it in clear.
    data::Data1->C1.exec(
        QStringLiteral("UPDATE Societe_Parametres SET ApiKey_Gemini = :k, GEMINI_MODEL = :m"),
        {{QStringLiteral("k"), data::ChiffrerSecret(cle)}, {QStringLiteral("m"), modele}});
    Service.cle = cle;
    Service.modele = modele;
    ui::ShowMessage(QStringLiteral("Clé API Gemini enregistrée."), this);
}

void TF_PERLION::BtnAnalyserGeminiClick() {
    Service.modele = modeleStocke();
    const QString fichier = EdFichier->text();
    if (fichier.isEmpty())
        return ui::ShowMessage(QStringLiteral("Choisissez d'abord un fichier (PDF ou Excel)."), this);
    if (!QFileInfo::exists(fichier))
        return ui::ShowMessage(QStringLiteral("Le fichier sélectionné est introuvable."), this);
    if (Service.cle.isEmpty()) Service.cle = cleStockee();
    if (Service.cle.isEmpty()) {
        QString cle, modele = Service.modele;
        if (!DemanderCle(cle, modele) || cle.isEmpty())
            return ui::ShowMessage(
                QStringLiteral("Une clé API Gemini est nécessaire pour l'analyse en ligne."), this);
        if (data::Data1) {
            data::Data1->C1.exec(QStringLiteral("UPDATE Societe_Parametres SET ApiKey_Gemini = :k"),
                                 {{QStringLiteral("k"), data::ChiffrerSecret(cle)}});
            try {
                data::Data1->C1.exec(QStringLiteral("UPDATE Societe_Parametres SET GEMINI_MODEL = :m"),
                                     {{QStringLiteral("m"), modele}});
            } catch (const std::exception&) {
                // The model is a convenience: the key alone is enough to go on.
            }
        }
        Service.cle = cle;
        Service.modele = modele;
    }
    FLignes.clear();
    FAnalyseOk = false;
    remplirGrille();
    statut(QStringLiteral("Analyse AI en ligne en cours..."));
    chargement(QStringLiteral("Analyse AI en ligne en cours..."));
    occupe(true);
    auto resultat = std::make_shared<TEnvoiIA>();
    const TServiceIA service = Service;
    const bool lots = FLotsIA;
    auto* job = new ui::BackgroundJob(
        std::nullopt,
        [resultat, service, fichier, lots](ui::JobContext& ctx) {
            *resultat = AnalyserParIA(fichier, service, lots, ctx.cancelFlag());
        },
        this);
    FThread = job;
    connect(job, &ui::BackgroundJob::finished, this, [this, job, resultat](bool ok, const QString& erreur) {
        job->deleteLater();
        if (job->isCancelled()) return;
        if (!ok) {
            resultat->ok = false;
            resultat->erreur = QStringLiteral("Erreur inattendue dans le thread : ") + erreur;
        }
        TerminerAnalyseIA(*resultat);
    });
    job->start();
}

void TF_PERLION::TerminerAnalyseIA(const TEnvoiIA& envoi) {
    const auto fin = [this] {
        occupe(false);
        emit analyseTerminee();
    };
    if (!envoi.ok) {
        statut(envoi.erreur, QStringLiteral("red"));
        return fin();
    }
    QString erreur;
    const QString texte = TexteReponseIA(envoi.reponse, erreur);
    if (!erreur.isEmpty()) {
        statut(erreur, QStringLiteral("red"));
        return fin();
    }
    if (!ChargerLignesFromGeminiJSON(texte, erreur)) {
        statut(erreur, QStringLiteral("red"));
        return fin();
    }
    FAnalyseOk = !FLignes.isEmpty();
    if (FAnalyseOk)
        statut(QStringLiteral("%1 ligne(s) détectée(s) par AI - vérifiez l'aperçu puis Importer.")
                   .arg(FLignes.size()),
               QStringLiteral("green"));
    else
        statut(QStringLiteral("Aucune ligne exploitable détectée."), QStringLiteral("red"));
    fin();
    BtnImporter->setEnabled(FAnalyseOk);
}

bool TF_PERLION::ChargerLignesFromGeminiJSON(const QString& InnerJson, QString& ErrorMsg) {
    TRefsApprises refs;
    refs.Charger(FichierApprentissage());
    const RefsExistantes existantes = [](const QStringList& r) {
        QSet<QString> s;
        if (!data::Data1 || r.isEmpty()) return s;
        const db::Result x = data::Data1->C1.exec(
            QStringLiteral("SELECT upper(Ref::text) FROM Article WHERE upper(Ref::text) = ANY(:r::text[])"),
            {{QStringLiteral("r"), db::textArray(QStringList(r))}});
        for (int i = 0; i < x.rowCount(); ++i)
            s.insert(x.value(i, 0).toString());
        return s;
    };
    TAnalyseIA a;
    if (!LireLignesIA(InnerJson, FLotsIA || AvecLots(), Service.modele, refs, existantes, a, ErrorMsg))
        return false;
    FLotsIA = FLotsIA || AvecLots();
    FLignes = a.lignes;
    refs.Enregistrer(FichierApprentissage());
    remplirGrille();
    GV_Mapping->clearContents();
    GV_Mapping->setItem(0, 6, new QTableWidgetItem(a.avertissements.join(QStringLiteral(" | "))));
    return true;
}

} // namespace korvel::documents
