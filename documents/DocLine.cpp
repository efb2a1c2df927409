#include "documents/DocLine.h"

namespace korvel::documents {

QDate NoLotExpiry() {
    return QDate(3000, 1, 1);
}

QString PrixField(int i) {
    return QStringLiteral("Prix_%1").arg(i, 2, 10, QLatin1Char('0'));
}

QString MargeField(int i) {
    return QStringLiteral("Marge_%1").arg(i, 2, 10, QLatin1Char('0'));
}

namespace {

QVariant v(const OptMoney& m) {
    return m ? QVariant::fromValue(*m) : QVariant();
}

OptMoney money(const QVariant& x) {
    if (!x.isValid() || x.isNull()) return std::nullopt;
    return Money::fromVariant(x);
}

} // namespace

QVariantHash DocLine::toFields() const {
    QVariantHash h;
    h.insert(QStringLiteral("F_C"), F_C);
    h.insert(QStringLiteral("Op"), Op);
    h.insert(QStringLiteral("Num"), Num);
    h.insert(QStringLiteral("Num_Achat_Vente"), Num_Achat_Vente);
    h.insert(QStringLiteral("Ref"), Ref);
    h.insert(QStringLiteral("N_Lot"), N_Lot ? QVariant(*N_Lot) : QVariant());
    h.insert(QStringLiteral("Peremp"), Peremp ? QVariant(*Peremp) : QVariant());
    h.insert(QStringLiteral("Taxe_tva"), v(Taxe_tva));
    h.insert(QStringLiteral("Prix_Achat"), v(Prix_Achat));
    h.insert(QStringLiteral("Qte"), v(Qte));
    h.insert(QStringLiteral("Prix_Vente"), v(Prix_Vente));
    for (int i = 1; i <= 10; ++i) {
        h.insert(PrixField(i), v(Prix[i - 1]));
        h.insert(MargeField(i), v(Marge[i - 1]));
    }
    h.insert(QStringLiteral("Rayon"), Rayon);
    h.insert(QStringLiteral("Stocker"), Stocker);
    h.insert(QStringLiteral("Prix_Achat_AV_R"), v(Prix_Achat_AV_R));
    h.insert(QStringLiteral("Remise_Achat"), v(Remise_Achat));
    h.insert(QStringLiteral("Remise_Vente"), v(Remise_Vente));
    h.insert(QStringLiteral("Total_Achat"), v(Total_Achat));
    h.insert(QStringLiteral("Total_Vente"), v(Total_Vente));
    h.insert(QStringLiteral("Qte_Stock"), v(Qte_Stock));
    h.insert(QStringLiteral("Qte_Stock_Lot"), v(Qte_Stock_Lot));
    h.insert(QStringLiteral("Qte_Non_Valide"), v(Qte_Non_Valide));
    h.insert(QStringLiteral("Qte_Min"), v(Qte_Min));
    h.insert(QStringLiteral("Qte_Vente_Max"), v(Qte_Vente_Max));
    h.insert(QStringLiteral("Qte_Retour"), v(Qte_Retour));
    h.insert(QStringLiteral("Qte_Vente"), v(Qte_Vente));
    h.insert(QStringLiteral("Qte_Achat"), v(Qte_Achat));
    h.insert(QStringLiteral("Prix_Stock"), v(Prix_Stock));
    h.insert(QStringLiteral("Prix_Fixe"), Prix_Fixe);
    h.insert(QStringLiteral("Designation"), Designation);
    return h;
}

DocLine DocLine::fromLookup(const std::function<QVariant(const QString&)>& value) {
    auto get = [&](const char* name) { return value(QString::fromLatin1(name).toLower()); };
    auto text = [&](const char* name) { return get(name).toString(); };
    auto integer = [&](const char* name, int dflt) {
        const QVariant x = get(name);
        return x.isValid() && !x.isNull() ? x.toInt() : dflt;
    };
    DocLine l;
    l.F_C = text("F_C");
    l.Op = text("Op");
    l.Num = integer("Num", 0);
    l.Num_Achat_Vente = integer("Num_Achat_Vente", -1);
    l.Ref = text("Ref");
    if (QVariant x = get("N_Lot"); x.isValid() && !x.isNull()) l.N_Lot = x.toString();
    if (QVariant x = get("Peremp"); x.isValid() && !x.isNull()) {
        const QDate d = x.metaType().id() == QMetaType::QDateTime ? x.toDateTime().date() : x.toDate();
        if (d.isValid()) l.Peremp = d;
    }
    l.Taxe_tva = money(get("Taxe_tva"));
    l.Prix_Achat = money(get("Prix_Achat"));
    l.Qte = money(get("Qte"));
    l.Prix_Vente = money(get("Prix_Vente"));
    for (int i = 1; i <= 10; ++i) {
        l.Prix[i - 1] = money(value(PrixField(i).toLower()));
        l.Marge[i - 1] = money(value(MargeField(i).toLower()));
    }
    l.Rayon = text("Rayon");
    l.Stocker = integer("Stocker", 0);
    l.Prix_Achat_AV_R = money(get("Prix_Achat_AV_R"));
    l.Remise_Achat = money(get("Remise_Achat"));
    l.Remise_Vente = money(get("Remise_Vente"));
    l.Total_Achat = money(get("Total_Achat"));
    l.Total_Vente = money(get("Total_Vente"));
    l.Qte_Stock = money(get("Qte_Stock"));
    l.Qte_Stock_Lot = money(get("Qte_Stock_Lot"));
    l.Qte_Non_Valide = money(get("Qte_Non_Valide"));
    l.Qte_Min = money(get("Qte_Min"));
    l.Qte_Vente_Max = money(get("Qte_Vente_Max"));
    l.Qte_Retour = money(get("Qte_Retour"));
    l.Qte_Vente = money(get("Qte_Vente"));
    l.Qte_Achat = money(get("Qte_Achat"));
    l.Prix_Stock = money(get("Prix_Stock"));
    l.Prix_Fixe = integer("Prix_Fixe", 0);
    l.Designation = text("Designation");
    return l;
}

DocLine DocLine::fromFields(const QVariantHash& fields) {
    QVariantHash f;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        f.insert(it.key().toLower(), it.value());
    return fromLookup([&f](const QString& name) { return f.value(name); });
}

} // namespace korvel::documents
