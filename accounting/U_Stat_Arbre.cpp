#include "accounting/U_Stat_Arbre.h"
#include "platform/db/Dataset.h"

#include <utility>

namespace korvel::accounting {

TArbre_Stat::TArbre_Stat(QObject* parent, db::Dataset* vue, db::Dataset* detail, int ouvrable, Cle cle,
                         Lecture lire)
    : QObject(parent), m_vue(vue), m_detail(detail), m_ouvrable(ouvrable), m_cle(std::move(cle)),
      m_lire(std::move(lire)) {}

void TArbre_Stat::remplir(db::Dataset& niveaux) {
    // The same fields as the statement's, so that the grid shows them alike.
    if (!m_vue->Active()) {
        for (int i = 0; i < niveaux.FieldCount(); ++i)
            m_vue->addField(niveaux.Fields(i)->FieldName(), niveaux.Fields(i)->type());
        m_vue->CreateDataSet();
    }
    m_vue->DisableControls();
    m_vue->EmptyDataSet();
    m_ouverts.clear();
    for (niveaux.First(); !niveaux.Eof(); niveaux.Next()) {
        m_vue->Append();
        for (int i = 0; i < niveaux.FieldCount(); ++i)
            m_vue->Fields(i)->setValue(niveaux.Fields(i)->Value());
        m_vue->Post();
    }
    m_vue->First();
    m_vue->EnableControls();
}

QString TArbre_Stat::cleDe(int recNo) const {
    if (!m_vue->Active() || recNo < 1 || recNo > m_vue->RecordCount()) return {};
    const int n = m_vue->valueAt(recNo - 1, m_vue->FieldByName(QStringLiteral("Niveau"))->index()).toInt();
    return n == m_ouvrable || n == 0 ? m_cle(*m_vue, recNo - 1) : QString();
}

int TArbre_Stat::ligne(const QString& cle) const {
    const int niveau = m_vue->FieldByName(QStringLiteral("Niveau"))->index();
    for (int r = 0; r < m_vue->RecordCount(); ++r)
        if (m_vue->valueAt(r, niveau).toInt() == m_ouvrable && m_cle(*m_vue, r) == cle) return r;
    return -1;
}

void TArbre_Stat::basculer(int recNo, bool ouvrir) {
    const QString cle = cleDe(recNo);
    if (cle.isEmpty()) return;
    if (!ouvrir) {
        m_aLire.removeAll(cle);
        if (m_ouverts.contains(cle)) fermer(cle);
        return;
    }
    if (m_ouverts.contains(cle) || m_aLire.contains(cle) || m_enLecture == cle) return;
    m_aLire << cle;
    if (m_enLecture.isEmpty()) lireSuivant();
}

void TArbre_Stat::lireSuivant() {
    m_enLecture = m_aLire.isEmpty() ? QString() : m_aLire.takeFirst();
    if (!m_enLecture.isEmpty()) m_lire(m_detail, m_enLecture);
}

void TArbre_Stat::lu() {
    if (m_enLecture.isEmpty() || !m_detail->Active()) return;
    inserer();
    lireSuivant();
}

void TArbre_Stat::echec() {
    m_enLecture.clear();
    lireSuivant();
}

void TArbre_Stat::inserer() {
    int at = ligne(m_enLecture);
    if (at < 0) return;
    m_ouverts.insert(m_enLecture);
    for (m_detail->First(); !m_detail->Eof(); m_detail->Next()) {
        m_vue->setRecNo(at + 1);
        m_vue->Insert();
        for (int i = 0; i < m_detail->FieldCount(); ++i)
            m_vue->Fields(i)->setValue(m_detail->Fields(i)->Value());
        m_vue->Post();
        ++at;
    }
    m_vue->setRecNo(at + 1);
}

void TArbre_Stat::fermer(const QString& cle) {
    m_ouverts.remove(cle);
    const int niveau = m_vue->FieldByName(QStringLiteral("Niveau"))->index();
    int at = ligne(cle);
    while (at > 0 && m_vue->valueAt(at - 1, niveau).toInt() == 0 && m_cle(*m_vue, at - 1) == cle) {
        m_vue->setRecNo(at);
        m_vue->Delete();
        --at;
    }
    m_vue->setRecNo(at + 1);
}

} // namespace korvel::accounting
