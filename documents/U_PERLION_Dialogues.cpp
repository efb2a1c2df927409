// The analysis window's dialogs: the columns the tool did not place, the tool's version
// check and its download with the signature checked before the tool is replaced.
#include "documents/U_PERLION.h"
#include "platform/os/ProgramVersion.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScreenKit.h"
#include "shell/U_Telechargement.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace korvel::documents {

namespace {

// Checked against the site once per run of the program, for every window.
bool& outilVerifie() {
    static bool v = false;
    return v;
}

} // namespace

void TF_PERLION::oublierVerification() {
    outilVerifie() = false;
}

bool TF_PERLION::DemanderColonnes(const QStringList& manquants, const QStringList& entetes,
                                  QMap<QString, int>& choix) {
    QDialog d(this);
    d.setObjectName(QStringLiteral("Colonnes_Non_Reconnues"));
    d.setWindowTitle(QStringLiteral("Colonnes non reconnues"));
    d.setFixedWidth(452);
    auto* lay = new QVBoxLayout(&d);
    QList<QComboBox*> listes;
    for (const QString& champ : manquants) {
        auto* l = new QLabel(
            QStringLiteral("Colonne \"%1\" non reconnue - choisissez la colonne correspondante :").arg(champ),
            &d);
        l->setWordWrap(true);
        auto* c = ui::named(new QComboBox(&d), QStringLiteral("Colonne_") + champ);
        c->addItem(QStringLiteral("-- Selectionner --"));
        for (int i = 0; i < entetes.size(); ++i)
            c->addItem(QStringLiteral("[%1] %2").arg(i).arg(entetes[i]));
        lay->addWidget(l);
        lay->addWidget(c);
        listes << c;
    }
    QPushButton* ok = OkAnnuler(d, lay);
    connect(ok, &QPushButton::clicked, &d, [&] {
        for (QComboBox* c : listes)
            if (c->currentIndex() <= 0)
                return ui::ShowMessage(
                    QStringLiteral("Veuillez choisir une colonne pour chaque champ manquant."), &d);
        d.accept();
    });
    if (d.exec() != QDialog::Accepted) return false;
    choix.clear();
    for (int i = 0; i < manquants.size(); ++i)
        choix.insert(manquants[i].toLower(), listes[i]->currentIndex() - 1);
    return true;
}

QPushButton* TF_PERLION::OkAnnuler(QDialog& d, QLayout* lay) {
    auto* ok = ui::button(&d, QStringLiteral("OK"), QStringLiteral("OK"));
    auto* annuler = ui::button(&d, QStringLiteral("Annuler"), QStringLiteral("Annuler"));
    lay->addWidget(ok);
    lay->addWidget(annuler);
    connect(annuler, &QPushButton::clicked, &d, &QDialog::reject);
    return ok;
}

bool TF_PERLION::VerifierOutil() {
    const bool present = QFileInfo::exists(Outil.chemin);
    if (present && outilVerifie()) return true;
    const QString installee = os::fileVersionText(Outil.chemin);
    QString nom, date, version, extra;
    if (!FichierVersions.isEmpty()) {
        QTemporaryDir t;
        const QString f = t.filePath(QStringLiteral("Version.txt"));
        if (TelechargerVers(FichierVersions, f, {}, nullptr, 15000, 30000, Outil.ca).isEmpty()) {
            QFile v(f);
            if (v.open(QIODevice::ReadOnly))
                shell::ParseVersionEntry(QString::fromUtf8(v.readAll()), QStringLiteral("Perlion.exe"), nom,
                                         date, version, extra);
        }
    }
    if (!version.isEmpty()) {
        if (!present) {
            if (ui::Ask(QStringLiteral(
                            "L'outil d'analyse (Perlion.exe) n'est pas installe.\r\n\r\nTelecharger la "
                            "version ") +
                            version + QStringLiteral(" maintenant ?"),
                        QStringLiteral("PERLION"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                        this) != QMessageBox::Yes)
                return false;
            outilVerifie() = TelechargerOutil(version);
            return outilVerifie();
        }
        outilVerifie() = true;
        if (ComparerVersions(version, installee) > 0 &&
            ui::Ask(
                QStringLiteral("Une nouvelle version de l'outil d'analyse est disponible.\r\n\r\nInstallée : "
                               "%1\r\nDisponible : %2  (%3)\r\n\r\nMettre a jour maintenant ?")
                    .arg(installee.isEmpty() ? QStringLiteral("inconnue") : installee, version, date),
                QStringLiteral("PERLION"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
                this) == QMessageBox::Yes)
            TelechargerOutil(version);
        return true;
    }
    if (!present) {
        ui::ShowMessage(
            QStringLiteral("L'outil d'analyse (Perlion.exe) est introuvable et le site n'est pas "
                           "joignable pour le télécharger.\r\n\r\nVerifiez la connexion internet, "
                           "puis reessayez."),
            this);
        return false;
    }
    outilVerifie() = true;
    return true;
}

bool TF_PERLION::TelechargerOutil(const QString& version) {
    QDialog d(this);
    d.setObjectName(QStringLiteral("Mise_a_Jour_Outil"));
    d.setWindowTitle(QStringLiteral("Mise a jour de l'outil d'analyse"));
    d.resize(432, 140);
    auto* lay = new QVBoxLayout(&d);
    const QString nom = QFileInfo(Outil.chemin).fileName();
    lay->addWidget(new QLabel(QStringLiteral("Téléchargement de %1 %2 ...").arg(nom, version), &d));
    auto* barre = ui::named(new QProgressBar(&d), QStringLiteral("FDlBar"));
    barre->setRange(0, 100);
    barre->setFixedSize(400, 20);
    auto* info = ui::label(&d, QStringLiteral("FDlInfo"), QStringLiteral("Connexion ..."));
    auto* annuler = ui::button(&d, QStringLiteral("Annuler"), QStringLiteral("Annuler"));
    lay->addWidget(barre);
    lay->addWidget(info);
    lay->addWidget(annuler);
    std::atomic<bool> FDlCancel{false};
    connect(annuler, &QPushButton::clicked, &d, [&] { FDlCancel = true; });
    setEnabled(false);
    d.setEnabled(true);
    d.show();
    QDir().mkpath(QFileInfo(Outil.chemin).absolutePath());
    const QString part = Outil.chemin + QStringLiteral(".part");
    const QString sigPart = NomSignatureOutil(Outil.chemin) + QStringLiteral(".part");
    QFile::remove(part);
    QFile::remove(sigPart);
    const QString url = SiteOutil + QStringLiteral("/LOGICIEL/") + nom;
    QString erreur = TelechargerVers(
        url, part,
        [&](qint64 recu, qint64 total) {
            if (total > 0) {
                const int pc = int(recu * 100 / total);
                barre->setValue(pc);
                info->setText(QStringLiteral("%1 Mo / %2 Mo   (%3 %)")
                                  .arg(double(recu) / 1048576.0, 0, 'f', 1)
                                  .arg(double(total) / 1048576.0, 0, 'f', 1)
                                  .arg(pc));
            } else {
                info->setText(QStringLiteral("%1 Mo reçus").arg(double(recu) / 1048576.0, 0, 'f', 1));
            }
        },
        &FDlCancel, 15000, 60000, Outil.ca);
    if (erreur.isEmpty())
        erreur =
            TelechargerVers(url + QStringLiteral(".sig"), sigPart, {}, &FDlCancel, 15000, 60000, Outil.ca);
    setEnabled(true);
    d.hide();
    const auto echec = [&](const QString& texte) {
        QFile::remove(part);
        QFile::remove(sigPart);
        if (!texte.isEmpty()) ui::ShowError(texte, this);
        return false;
    };
    if (erreur == QLatin1String("annule")) return echec({});
    if (!erreur.isEmpty()) return echec(QStringLiteral("Telechargement impossible : ") + erreur);
    if (QFileInfo(part).size() <= 0)
        return echec(QStringLiteral("Telechargement impossible : fichier vide."));
    // The signature is checked on the file as it will run, with its own signature beside it.
    QFile::remove(NomSignatureOutil(part));
    QFile::copy(sigPart, NomSignatureOutil(part));
    const QString refus = VerifierSignatureOutil(part, Outil.clePublique);
    QFile::remove(NomSignatureOutil(part));
    if (!refus.isEmpty())
        return echec(
            QStringLiteral("Telechargement impossible : la signature de l'outil ne correspond pas."));
    QFile::remove(Outil.chemin);
    QFile::remove(NomSignatureOutil(Outil.chemin));
    if (!QFile::rename(part, Outil.chemin) || !QFile::rename(sigPart, NomSignatureOutil(Outil.chemin)))
        return echec(QStringLiteral("Remplacement de l'outil impossible : ") + Outil.chemin);
    QFile::setPermissions(Outil.chemin, QFile::permissions(Outil.chemin) | QFileDevice::ExeOwner);
    return true;
}

} // namespace korvel::documents
