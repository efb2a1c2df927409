#include "printing/U_DonneesXLSX.h"
#include "platform/core/Money.h"
#include "platform/core/NumberType.h"
#include "platform/db/Dataset.h"
#include "platform/zip/ZipWriter.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace korvel::printing {

TColonneXLSX Colonne_XLSX(const QString& Titre, const QString& Champ, int Largeur, bool Photo,
                          TAlignementXLSX Alignement, TFormatXLSX Format) {
    return TColonneXLSX{Titre, Champ, Largeur, Photo, Alignement, Format};
}

namespace {

// Restores the dataset's row and its controls however the capture ends.
struct PositionGardee {
    db::Dataset& ds;
    db::Dataset::Bookmark marque;
    explicit PositionGardee(db::Dataset& d) : ds(d), marque(d.GetBookmark()) { ds.DisableControls(); }
    ~PositionGardee() {
        try {
            if (ds.Active() && !ds.IsEmpty()) ds.GotoBookmark(marque);
        } catch (...) {
        }
        ds.EnableControls();
    }
};

} // namespace

void TDonneesXLSX::ajouterImage(TImageExportee&& image) {
    if (FImages.capacity() < 16) FImages.reserve(16);
    FImages.append(std::move(image));
    FNbImages = int(FImages.size());
}

void TDonneesXLSX::Capturer(db::Dataset* ADataSet, const TColonnesXLSX& AColonnes) {
    FColonnes = AColonnes;
    FTextes.clear();
    FImages.clear();
    FNbLignes = 0;
    FNbImages = 0;
    FNumerique = QList<bool>(AColonnes.size(), false);
    if (!ADataSet || !ADataSet->Active() || AColonnes.isEmpty()) return;

    QList<db::Field*> champs;
    for (int i = 0; i < AColonnes.size(); ++i) {
        const TColonneXLSX& c = AColonnes[i];
        db::Field* f = c.Champ.isEmpty() ? nullptr : ADataSet->FindField(c.Champ);
        champs.append(f);
        const bool typee = c.Format == TFormatXLSX::fnDate || c.Format == TFormatXLSX::fnDateHeure ||
                           c.Format == TFormatXLSX::fnBooleen;
        FNumerique[i] = !c.Photo && f && (isNumberType(f->type()) || typee);
    }

    PositionGardee garde(*ADataSet);
    ADataSet->First();
    while (!ADataSet->Eof()) {
        QStringList ligne;
        ligne.reserve(AColonnes.size());
        for (int i = 0; i < AColonnes.size(); ++i) {
            db::Field* f = champs[i];
            QString texte;
            if (f && !f->IsNull()) {
                if (AColonnes[i].Photo) {
                    if (std::optional<TImageExportee> im = xlsx::Lire_Image(f->Value().toByteArray())) {
                        im->Ligne = FNbLignes + 1;
                        im->Colonne = i;
                        ajouterImage(std::move(*im));
                    }
                } else {
                    texte = FNumerique[i] ? xlsx::Nombre(f->Value()) : f->AsString();
                }
            }
            ligne.append(texte);
        }
        FTextes.append(ligne);
        ++FNbLignes;
        ADataSet->Next();
    }
}

void TDonneesXLSX::Ecrire(const QString& ATitre, const QString& AFichier, int AHauteurLigne) const {
    if (FColonnes.isEmpty()) throw EExportXLSX(QStringLiteral("Export Excel: aucune colonne sélectionnée."));
    const QFileInfo cible(AFichier);
    if (!QDir().mkpath(cible.absolutePath()))
        throw EExportXLSX(QStringLiteral("Impossible de créer le dossier %1.").arg(cible.absolutePath()));

    const xlsx::Contenu c{&FColonnes, &FTextes, &FNumerique, &FImages, FNbLignes, FNbImages, AHauteurLigne};
    const bool images = FNbImages > 0;

    const QString tmp = AFichier + QStringLiteral(".tmp");
    QFile::remove(tmp);
    try {
        QFile out(tmp);
        out.setObjectName(tmp);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EExportXLSX(QStringLiteral("Impossible de créer %1 : %2").arg(tmp, out.errorString()));
        const QDateTime now = QDateTime::currentDateTime();
        zip::ZipWriter w(out);
        w.addBytes(QStringLiteral("[Content_Types].xml"), xlsx::Partie_Types(images), now);
        w.addBytes(QStringLiteral("_rels/.rels"), xlsx::Partie_Rels(), now);
        w.addBytes(QStringLiteral("xl/workbook.xml"), xlsx::Partie_Classeur(ATitre), now);
        w.addBytes(QStringLiteral("xl/_rels/workbook.xml.rels"), xlsx::Partie_Classeur_Rels(), now);
        w.addBytes(QStringLiteral("xl/styles.xml"), xlsx::Partie_Styles(), now);
        w.addBytes(QStringLiteral("xl/worksheets/sheet1.xml"), xlsx::Partie_Feuille(c), now);
        if (images) {
            w.addBytes(QStringLiteral("xl/worksheets/_rels/sheet1.xml.rels"), xlsx::Partie_Feuille_Rels(),
                       now);
            w.addBytes(QStringLiteral("xl/drawings/drawing1.xml"), xlsx::Partie_Dessin(c), now);
            for (int j = 1; j <= FNbImages; ++j)
                w.addBytes(QStringLiteral("xl/media/") + xlsx::Nom_Image(FImages[j - 1], j),
                           FImages[j - 1].Donnees, now);
            w.addBytes(QStringLiteral("xl/drawings/_rels/drawing1.xml.rels"), xlsx::Partie_Dessin_Rels(c),
                       now);
        }
        w.finish();
        if (!out.flush())
            throw EExportXLSX(QStringLiteral("Impossible d'écrire %1 : %2").arg(tmp, out.errorString()));
        out.close();
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
    // rename() replaces the target in one step: it is never missing or half-written.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(AFichier).constData()) != 0) {
        QFile::remove(tmp);
        throw EExportXLSX(
            QStringLiteral("Impossible de remplacer %1.\r\nLe fichier est probablement ouvert dans "
                           "Excel - fermez-le et refaites l'envoi.")
                .arg(cible.fileName()));
    }
}

} // namespace korvel::printing
