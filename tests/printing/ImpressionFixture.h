#pragma once
// A company, its partners, articles and one document of each kind on a test database,
// and the report datasets the built-in templates print from, read from that database
// with the column names of the print module's datasets.
#include "platform/db/Arrays.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "platform/report/ReportData.h"
#include "tests/data/sql/DocFixture.h"
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <map>

namespace korvel::test {

using namespace korvel::report;

struct LigneImpression {
    QString ref, designation, qte, prix;
};

inline QByteArray pngLogo(const QString& text, const QColor& colour) {
    QImage img(240, 140, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(4, 4, 232, 132), 24, 24);
    p.setPen(Qt::white);
    QFont f("Noto Sans");
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, text);
    p.end();
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

class ImpressionFixture {
public:
    // An article's photo, its two last digits on a colour of their own.
    static QByteArray articlePhoto(const QString& ref) {
        static std::map<QString, QByteArray> drawn;
        QByteArray& png = drawn[ref.right(2)];
        if (png.isEmpty())
            png = pngLogo(ref.right(2), QColor::fromHsv((ref.right(2).toInt() * 47) % 360, 150, 180));
        return png;
    }

    explicit ImpressionFixture(db::Connection& c) : m_c(c), m_doc(c) {}

    static QList<LigneImpression> lignes(int n) {
        static const QStringList names = {QString::fromUtf8("Disjoncteur différentiel 40 A"),
                                          QString::fromUtf8("Câble rigide 2,5 mm² (rouleau de 100 m)"),
                                          QString::fromUtf8("Prise murale étanche IP55"),
                                          QString::fromUtf8("Interrupteur va-et-vient blanc"),
                                          QString::fromUtf8("Tableau électrique 3 rangées"),
                                          QString::fromUtf8("Gaine ICTA Ø20 (50 m)"),
                                          QString::fromUtf8("Ampoule LED E27 12 W"),
                                          QString::fromUtf8("Boîte de dérivation 100×100")};
        QList<LigneImpression> out;
        for (int i = 1; i <= n; ++i)
            out.append(
                {QString("REF-%1").arg(i, 4, 10, QChar('0')),
                 names[(i - 1) % names.size()] + (i > names.size() ? QString(" n°%1").arg(i) : QString()),
                 QString::number(i % 7 + 1), QString::number(150 + i * 37.25, 'f', 2)});
        return out;
    }

    // The company, a client, a supplier and the articles of `n` lines.
    void seed(int n = 6) {
        static const QByteArray logo = pngLogo("EZ", QColor("#1F3A5F"));
        m_c.exec(QStringLiteral(
                     "UPDATE Societe_Parametres SET Societe = :s, Activite = :a, Adresse = :ad, Tel1 = :t,"
                     " Mobile = :m, Email = :e, N_RC = :rc, Id_fiscal = :nif, NIS = :nis,"
                     " Article_a_imposition = :art, NIN = :nin, Logo = :logo, Taxe_Tva = 19"),
                 {{"s", QString::fromUtf8("ÉLECTRO ZOLI SARL")},
                  {"a", QString::fromUtf8("Matériel électrique, gros et détail")},
                  {"ad", QString::fromUtf8("12, rue des Frères Bouadou, Bir Mourad Raïs, Alger")},
                  {"t", "023 45 67 89"},
                  {"m", "0550 12 34 56"},
                  {"e", "contact@electro-zoli.dz"},
                  {"rc", "16/00-1234567B21"},
                  {"nif", "002116012345678"},
                  {"nis", "0021160123456"},
                  {"art", "16012345678"},
                  {"nin", "1990160012345"},
                  {"logo", logo}});
        partner("C", 1, QString::fromUtf8("Entreprise Benali & Fils"), "5, cité des 200 logements, Blida",
                "0661 22 33 44", "09/00-7654321B19", "000909012345678", "0009090123456", "09012345678");
        partner("F", 1, QString::fromUtf8("Distribution Électrique du Centre"), "Zone industrielle, Rouiba",
                "021 81 00 00", "16/00-1111111B10", "001016011111111", "", "16011111111");
        // The articles in one statement: the logos are drawn once per run.
        QStringList refs, des, prix, cbs, ros, photos;
        for (const LigneImpression& l : lignes(n)) {
            refs << l.ref;
            des << l.designation;
            prix << l.prix;
            cbs << QStringLiteral("613%1").arg(l.ref.right(4).toInt(), 9, 10, QChar('0'));
            ros << "OR-" + l.ref;
            photos << QString::fromLatin1(articlePhoto(l.ref).toHex());
        }
        m_c.exec(QStringLiteral(
                     "INSERT INTO Article (Ref, Designation, Marque, Famille, Qte, Prix_Achat, Prix_01, "
                     "Code_Barre, Ref_OR, Unite1, Photo) SELECT r, d, 'LEGRAND', 'Électricité', 500, "
                     "p::numeric * 0.7, p::numeric, cb, ro, 'U', decode(ph, 'hex') FROM unnest(:r::text[], "
                     ":d::text[], :p::text[], :cb::text[], :ro::text[], :ph::text[]) WITH ORDINALITY AS "
                     "x(r, d, p, cb, ro, ph, i) ORDER BY i"),
                 {{"r", db::textArray(refs)},
                  {"d", db::textArray(des)},
                  {"p", db::textArray(prix)},
                  {"cb", db::textArray(cbs)},
                  {"ro", db::textArray(ros)},
                  {"ph", db::textArray(photos)}});
        m_n = n;
    }

    void partner(const QString& fc, int code, const QString& nom, const QString& adresse, const QString& tel,
                 const QString& rc, const QString& nif, const QString& nis, const QString& art) {
        m_c.exec(QStringLiteral(
                     "INSERT INTO Fournisseur_Client (F_C, Code, Nom, Nom_Registre, Adresse, Mobile, Tel,"
                     " N_RC, Code_Fiscal, NIS, N_Article, NIN, Activite, Solde_Initial, Solde_Max,"
                     " Code_Relation, Categorie) VALUES (:f, :c, :n, :n, :a, :t, '', :rc, :nif, :nis,"
                     " :art, '', 'Commerce', 1000, 0, -1, 'Prix_01')"),
                 {{"f", fc},
                  {"c", code},
                  {"n", nom},
                  {"a", adresse},
                  {"t", tel},
                  {"rc", rc},
                  {"nif", nif},
                  {"nis", nis},
                  {"art", art}});
    }

    // A document of the partner 1 of its side with the seeded lines; its totals
    // are those of the lines, with a discount of 100 and a payment of 500.
    int document(const QString& fc, const QString& op, bool validate) {
        const int num = m_doc.document(fc, op, {});
        const bool vente = fc == "C";
        // The lines in one statement, each a millisecond after the one before: the print
        // module orders them by their creation time, as when they were written one by one.
        if (op != "V") {
            QStringList refs, qtes, achats, ventes;
            for (const LigneImpression& l : lignes(m_n)) {
                refs << l.ref;
                qtes << l.qte;
                achats << (vente ? QString::number(l.prix.toDouble() * 0.7, 'f', 2) : l.prix);
                ventes << l.prix;
            }
            m_c.exec(
                QStringLiteral("INSERT INTO Operation_Lig (F_C, Op, Num, Num_Achat_Vente, Ref, Qte, "
                               "Prix_Achat, Prix_Vente, Prix_01, Stocker, Date_CR) SELECT :f, :o, :n, 0, "
                               "r, q::numeric, pa::numeric, pv::numeric, pv::numeric, 0, localtimestamp + "
                               "i * interval '1 millisecond' FROM unnest(:r::text[], :q::text[], "
                               ":pa::text[], :pv::text[]) WITH ORDINALITY AS x(r, q, pa, pv, i) ORDER BY i"),
                {{"f", fc},
                 {"o", op},
                 {"n", num},
                 {"r", db::textArray(refs)},
                 {"q", db::textArray(qtes)},
                 {"pa", db::textArray(achats)},
                 {"pv", db::textArray(ventes)}});
        }
        m_c.exec(
            QStringLiteral(
                "UPDATE Operation o SET Code = 1, Num_Fact = :nf, Date_Op = '2026-03-14 10:30', Remise = "
                ":rem,"
                " Versement = 500, Mode_Reglement = 'Espece', Observation = :obs, Recu_Livre_Par = 'Karim',"
                " Num_BC = 'BC-77', Date_BC = '2026-03-10', Taux_TVA = 19,"
                " Total_Vente = coalesce((SELECT sum(Total_Vente) FROM Operation_Lig l WHERE l.F_C = o.F_C"
                "  AND l.Op = o.Op AND l.Num = o.Num), 0),"
                " Total_Achat = coalesce((SELECT sum(Total_Achat) FROM Operation_Lig l WHERE l.F_C = o.F_C"
                "  AND l.Op = o.Op AND l.Num = o.Num), 0)"
                " WHERE F_C = :f AND Op = :o AND Num = :n"),
            {{"f", fc},
             {"o", op},
             {"n", num},
             {"nf", QString("2026/%1").arg(num, 5, 10, QChar('0'))},
             {"rem", op == "V" ? 0 : 100},
             {"obs", op == "V" ? QString::fromUtf8("Règlement partiel") : QString()}});
        m_c.exec(QStringLiteral("UPDATE Operation SET Net_a_payer = (CASE WHEN Op = 'V' THEN 0 ELSE "
                                "(CASE WHEN F_C = 'C' THEN Total_Vente ELSE Total_Achat END) - Remise END)"
                                " WHERE F_C = :f AND Op = :o AND Num = :n"),
                 {{"f", fc}, {"o", op}, {"n", num}});
        if (validate && op != "V") m_doc.validate(fc, op, num);
        return num;
    }

    QString text(const QString& sql, const db::Params& p = {}) { return m_doc.text(sql, p); }

    // A report dataset over a query of the test database, kept for the fixture's life.
    db::Dataset* query(Report& r, const QString& name, const QString& sql, const db::Params& params = {}) {
        auto ds = std::make_unique<db::Dataset>(nullptr, &m_c);
        ds->setSQL(sql);
        for (const auto& [k, v] : params)
            ds->ParamByName(k).setValue(v);
        auto rds = std::make_unique<DbReportDataset>(name, ds.get());
        for (int i = 1; i <= 10; ++i)
            rds->setAlias(QStringLiteral("Prix_%1").arg(i, 2, 10, QChar('0')),
                          QStringLiteral("Prix_%1").arg(i));
        r.addDataset(rds.get());
        db::Dataset* out = ds.get();
        m_queries.push_back(std::move(ds));
        m_reportData.push_back(std::move(rds));
        return out;
    }
    template <typename T> T* keep(std::unique_ptr<T> p) {
        T* raw = p.get();
        m_reportData.push_back(std::move(p));
        return raw;
    }

    // The company row, and the header, partner and lines of one document, as the print
    // module's datasets give them.
    void attachDocument(Report& r, const QString& fc, const QString& op, int num) {
        query(r, "B_Societe_Parametres", "SELECT * FROM Societe_Parametres")->Open();
        db::Dataset* head =
            query(r, "B_Operation",
                  "SELECT o.*, fc.Nom, s.total_dette, s.nouveau_solde, s.ancien_solde, s.total_g"
                  " FROM Operation o LEFT JOIN Fournisseur_Client fc ON fc.F_C = o.F_C AND"
                  " fc.Code = o.Code CROSS JOIN LATERAL soldes_document(o.F_C, o.Op, o.Num) s"
                  " WHERE o.F_C = :F_C1 AND o.Op = :Op1 AND o.Num = :Num1",
                  {{"F_C1", fc}, {"Op1", op}, {"Num1", num}});
        db::Dataset* partner =
            query(r, "B_Fournisseur_Client",
                  "SELECT fc.*, fc.Activite AS Activite_1, credit_partenaire(fc.F_C, fc.Code) AS Credit"
                  " FROM Fournisseur_Client fc WHERE fc.F_C = :F_C AND fc.Code = :Code");
        db::Dataset* lines = query(
            r, "B_Operation_Lig",
            "SELECT l.*, a.Designation, a.Marque, a.Qte AS Qte_Stock, a.Poid * l.Qte AS Poid, a.Prix_Fixe,"
            " a.Qte_Min FROM Operation_Lig l JOIN Article a ON a.Ref = l.Ref"
            " WHERE l.F_C = :F_C AND l.Op = :Op AND l.Num = :Num ORDER BY l.Date_CR");
        partner->setMaster(head, "F_C;Code");
        lines->setMaster(head, "F_C;Op;Num");
        head->Open();
    }

private:
    db::Connection& m_c;
    DocFixture m_doc;
    int m_n = 6;
    std::vector<std::unique_ptr<db::Dataset>> m_queries;
    std::vector<std::unique_ptr<QObject>> m_reportData;
};

inline QString pdfText(const QString& pdf) {
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace korvel::test
