#pragma once
// A small invoice template and its data, shared by the report tests.
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include <QProcess>
#include <QTemporaryDir>

namespace fixture {

using namespace korvel::report;

inline View* memo(Report& r, Band* b, const QString& name, double left, double top, double width,
                  double height, const QString& text) {
    View* v = r.createView(b, ViewKind::Memo, name);
    v->Left = left;
    v->Top = top;
    v->Width = width;
    v->Height = height;
    v->Text = text;
    return v;
}

inline void buildInvoice(Report& r, double lineHeight = 24) {
    r.clear();
    r.setObjectName("R_Client_F");
    Page* p = r.addPage(std::make_unique<Page>("Page1"));
    Band* title = p->addBand(std::make_unique<Band>(BandKind::ReportTitle, "ReportTitle1"));
    title->Height = 130;
    memo(r, title, "Societe", 0, 0, 400, 24, "[B_Societe_Parametres.\"Nom\"]")->font.bold = true;
    memo(r, title, "Four_Cli", 0, 30, 400, 22, "Client : [B_Operation.\"Nom\"]");
    memo(r, title, "Num_Facture", 0, 56, 400, 22, "Facture N° [B_Operation.\"Num_Fact\"]");
    memo(r, title, "Remarque", 0, 82, 400, 22, "Observation : [B_Operation.\"Observation\"]")->hideIfEmpty =
        "[B_Operation.\"Observation\"]";
    View* qr = r.createView(title, ViewKind::QR, "QR1");
    qr->Left = 560;
    qr->Top = 0;
    qr->Width = 120;
    qr->Height = 120;

    Band* ch = p->addBand(std::make_unique<Band>(BandKind::ColumnHeader, "ColumnHeader1"));
    ch->Height = 22;
    memo(r, ch, "L_Ref", 0, 0, 100, 22, "Réf");
    memo(r, ch, "L_Designation", 100, 0, 300, 22, "Désignation");
    memo(r, ch, "L_Qte", 400, 0, 80, 22, "Qté");
    memo(r, ch, "L_Prix", 480, 0, 100, 22, "Prix");
    memo(r, ch, "L_Montant", 580, 0, 110, 22, "Montant");

    Band* md = p->addBand(std::make_unique<Band>(BandKind::MasterData, "MasterData1"));
    md->Height = lineHeight;
    md->datasetName = "B_Operation_Lig";
    View* ref = memo(r, md, "Ref", 0, 0, 100, lineHeight, "[B_Operation_Lig.\"Ref\"]");
    ref->highlight = Highlight{"<Line#> mod 2 = 0", true, Fill::solid(QColor("#F0F6FC")), false, Qt::black};
    memo(r, md, "Desination", 100, 0, 300, lineHeight, "[B_Operation_Lig.\"Designation\"]");
    memo(r, md, "Qte", 400, 0, 80, lineHeight, "[<B_Operation_Lig.\"Qte\">]")->hAlign = HAlign::Right;
    View* prix = memo(r, md, "Prix_Vente", 480, 0, 100, lineHeight, "[B_Operation_Lig.\"Prix_1\"]");
    prix->displayFormat = "#,##0.00";
    prix->hAlign = HAlign::Right;
    View* mt = memo(r, md, "Montant", 580, 0, 110, lineHeight, "[B_Operation_Lig.\"Montant\"]");
    mt->displayFormat = "### ### ### ###.00";
    mt->hAlign = HAlign::Right;

    Band* sum = p->addBand(std::make_unique<Band>(BandKind::ReportSummary, "ReportSummary1"));
    sum->Height = 40;
    View* ttc =
        memo(r, sum, "TTC", 380, 8, 310, 24, "Total : [SUM(<B_Operation_Lig.\"Montant\">, MasterData1)]");
    ttc->displayFormat = "### ### ### ###.00";
    ttc->hAlign = HAlign::Right;

    Band* pf = p->addBand(std::make_unique<Band>(BandKind::PageFooter, "PageFooter1"));
    pf->Height = 22;
    memo(r, pf, "Page", 0, 0, 690, 22, "Page [PAGE#] / [TOTALPAGES#]")->hAlign = HAlign::Center;
}

struct InvoiceData {
    MemoryDataset societe{"B_Societe_Parametres", {"Nom"}};
    MemoryDataset operation{"B_Operation", {"Num_Fact", "Nom", "Observation"}};
    MemoryDataset lignes{"B_Operation_Lig", {"Ref", "Designation", "Qte", "Prix_01", "Montant"}};
    double total = 0;

    explicit InvoiceData(int lines = 40,
                         const QString& client = QString::fromUtf8("Société Générale Éléments")) {
        societe.appendRow({QString::fromUtf8("ZOLI Électroménager")});
        operation.appendRow({"F-2026-0042", client, QString()});
        lignes.setAlias("Prix_01", "Prix_1");
        for (int i = 1; i <= lines; ++i) {
            const double prix = 100 + i * 12.25;
            lignes.appendRow({QString("REF-%1").arg(i, 3, 10, QChar('0')),
                              QString::fromUtf8("Article n°%1 été").arg(i), i, prix, prix * i});
            total += prix * i;
        }
    }
    void attach(Report& r) {
        r.addDataset(&societe);
        r.addDataset(&operation);
        r.addDataset(&lignes);
    }
};

inline QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString pdfInfo(const QString& pdf) {
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace fixture
