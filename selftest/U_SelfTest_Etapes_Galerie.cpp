// The style gallery: every print style on four kinds of documents, each caught in its
// preview without a user, with its report kept beside the pictures.
#include "data/U_Data1.h"
#include "platform/db/DbError.h"
#include "printing/U_Data_Imprission.h"
#include "printing/U_Imprimer.h"
#include "printing/U_Style_Impression.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <memory>
#include <stdexcept>

namespace korvel::selftest {

namespace {

using printing::TData_Imprission;

struct TDoc {
    QString Nom, FC, Op;
    void (TData_Imprission::*Proc)();
};

const std::vector<TDoc>& documents() {
    static const std::vector<TDoc> docs = {
        {QStringLiteral("bl"), QStringLiteral("C"), QStringLiteral("F"),
         &TData_Imprission::Imprimer_BL_CF_proc},
        {QStringLiteral("facture"), QStringLiteral("C"), QStringLiteral("F"),
         &TData_Imprission::Imprimer_fact_route_proc},
        {QStringLiteral("commande"), QStringLiteral("C"), QStringLiteral("F"),
         &TData_Imprission::Imprimer_Bon_de_Commande_CF_proc},
        {QStringLiteral("achat"), QStringLiteral("F"), QStringLiteral("F"),
         &TData_Imprission::Imprimer_Facture_FF_proc},
    };
    return docs;
}

// The document of that kind with the most lines among those with 3 to 12, the highest
// number on ties; 0 when none.
int pickNumber(const QString& fc, const QString& op) {
    return SelfTestScalar(QStringLiteral("SELECT COALESCE((SELECT L.Num FROM Operation_Lig L "
                                         "WHERE L.F_C = :f AND L.Op = :o GROUP BY L.Num "
                                         "HAVING COUNT(*) BETWEEN 3 AND 12 "
                                         "ORDER BY COUNT(*) DESC, L.Num DESC LIMIT 1), 0)"),
                          {{QStringLiteral("f"), fc}, {QStringLiteral("o"), op}})
        .toInt();
}

// A fresh base has no document to print: one of the kind, with a partner and three
// articles, in one transaction.
void seedDocument(const QString& fc, const QString& op) {
    db::Connection& c = c1();
    c.begin();
    try {
        const int code = c.scalar(QStringLiteral("SELECT COALESCE(MAX(Code), 0) + 1 FROM Fournisseur_Client "
                                                 "WHERE F_C = :f"),
                                  {{QStringLiteral("f"), fc}})
                             .toInt();
        c.exec(QStringLiteral("INSERT INTO Fournisseur_Client (F_C, Code, Nom) VALUES (:f, :c, :n)"),
               {{QStringLiteral("f"), fc},
                {QStringLiteral("c"), code},
                {QStringLiteral("n"), fc == QLatin1String("C") ? QStringLiteral("Client galerie")
                                                               : QStringLiteral("Fournisseur galerie")}});
        const int num = c.scalar(QStringLiteral("SELECT Insert_Operation(:f, :o, :u)"),
                                 {{QStringLiteral("f"), fc},
                                  {QStringLiteral("o"), op},
                                  {QStringLiteral("u"), QStringLiteral("Admin")}})
                            .toInt();
        c.exec(QStringLiteral("UPDATE Operation SET Code = :c WHERE F_C = :f AND Op = :o AND Num = :n"),
               {{QStringLiteral("c"), code},
                {QStringLiteral("f"), fc},
                {QStringLiteral("o"), op},
                {QStringLiteral("n"), num}});
        for (int i = 1; i <= 3; ++i) {
            const QString ref = QStringLiteral("GALERIE-%1").arg(i);
            c.exec(QStringLiteral(
                       "INSERT INTO Article (Ref, Designation, Qte, Prix_Achat) "
                       "SELECT :r, :d, 0, 10 WHERE NOT EXISTS (SELECT 1 FROM Article WHERE Ref = :r)"),
                   {{QStringLiteral("r"), ref},
                    {QStringLiteral("d"), QStringLiteral("Article galerie %1").arg(i)}});
            c.exec(QStringLiteral("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, "
                                  "Prix_Achat, Prix_Vente, "
                                  "Prix_01) VALUES (:f, :o, :n, 0, :r, :q, 10, :p, :p)"),
                   {{QStringLiteral("f"), fc},
                    {QStringLiteral("o"), op},
                    {QStringLiteral("n"), num},
                    {QStringLiteral("r"), ref},
                    {QStringLiteral("q"), i + 1},
                    {QStringLiteral("p"), 20 * i}});
        }
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

TData_Imprission& printService() {
    data::Creer_Module_Impression();
    if (!printing::Data_Imprission) throw db::DbError(QStringLiteral("Data_Imprission n'existe pas"));
    return *printing::Data_Imprission;
}

// The print options dialog as the print procedures find it, never shown.
std::unique_ptr<printing::TF_Imprimer> optionsDialog(int num) {
    auto d = std::make_unique<printing::TF_Imprimer>();
    d->setObjectName(QStringLiteral("F_Imprimer"));
    d->Imprimer_Direct->setChecked(false);
    d->mode_reglement1->setCurrentText(QStringLiteral("Cheque"));
    d->Date_Facture->setDate(QDate::currentDate());
    d->Num_Facture->setText(QString::number(num));
    return d;
}

void closeDatasets(TData_Imprission& m) {
    m.Operation_Lig_->Close();
    m.Operation_->Close();
}

void printOne(TData_Imprission& m, const TDoc& doc, int num, int style) {
    m.Preparer_Operation(doc.FC, doc.Op, num);
    m.Operation_->Open();
    if (!m.Operation_Lig_->Active()) m.Operation_Lig_->Open();
    std::unique_ptr<printing::TF_Imprimer> dlg = optionsDialog(num);
    printing::styleState().Style_Choisi = style;

    ApercuState& s = Apercu();
    s.captureName = QStringLiteral("galerie_") + doc.Nom + QStringLiteral("_%1").arg(style);
    s.pageCount = 0;
    s.errorText.clear();
    try {
        {
            CatcherGuard catcher(CatcherKind::Apercu);
            (m.*doc.Proc)();
            WaitUntil([&s] { return s.pageCount > 0 || !s.errorText.isEmpty(); });
        }
        QFile f(CapturesFolder() + QStringLiteral("etat_") + s.captureName + QStringLiteral(".fr3"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(m.R_->toXml().toUtf8()) < 0)
            throw std::runtime_error(("Ecriture impossible : " + f.fileName()).toStdString());
        SelfTestResult(QStringLiteral("Galerie ") + doc.Nom + QStringLiteral(" : ") +
                           printing::DefStyle(style).Caption + QLatin1Char(' ') + s.errorText.trimmed(),
                       s.pageCount > 0 && s.errorText.trimmed().isEmpty());
    } catch (...) {
        dlg.reset();
        closeDatasets(m);
        throw;
    }
    dlg.reset();
    closeDatasets(m);
}

// The style choices that the gallery's prints recorded go, and so does the one-shot
// choice, however the step ends.
class CleanStyleChoices {
public:
    CleanStyleChoices() = default;
    CleanStyleChoices(const CleanStyleChoices&) = delete;
    CleanStyleChoices& operator=(const CleanStyleChoices&) = delete;
    ~CleanStyleChoices() {
        printing::styleState().Style_Choisi = -1;
        try {
            c1().exec(QStringLiteral("DELETE FROM Sauvgarde_Grid WHERE Forme = :f AND Name_Grid LIKE :n"),
                      {{QStringLiteral("f"), printing::kFormeStyle},
                       {QStringLiteral("n"), QStringLiteral("R\\_%")}});
        } catch (const std::exception& e) {
            SelfTestResult(
                QStringLiteral("Galerie : choix de style effaces : ") + QString::fromUtf8(e.what()), false);
        }
    }
};

} // namespace

void Etape_Galerie_des_styles() {
    CapturesFolder();
    TData_Imprission& m = printService();
    CleanStyleChoices clean;
    for (const TDoc& doc : documents()) {
        int num = pickNumber(doc.FC, doc.Op);
        if (num == 0) {
            seedDocument(doc.FC, doc.Op);
            num = pickNumber(doc.FC, doc.Op);
        }
        if (num == 0) {
            SelfTestLog(QStringLiteral("  galerie : aucune piece ") + doc.FC + doc.Op);
            continue;
        }
        for (int j = 0; j < printing::kNombreStyles; ++j)
            printOne(m, doc, num, j);
    }
}

} // namespace korvel::selftest
