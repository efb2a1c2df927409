#include "shell/U_Societe.h"
#include "data/U_Data1.h"
#include "data/U_Secrets.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/NumberInput.h"
#include "platform/ui/ScreenKit.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace korvel::shell {

using data::Data1;

TF_Societe::TF_Societe(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_Societe"));
    setWindowTitle(QStringLiteral("Société"));
    resize(720, 520);
    D_Societe_Parametres = Data1 ? Data1->Societe_Parametres : nullptr;
    auto* v = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    v->addWidget(PageControl1, 1);
    pageGeneral();
    pagePlus();
    pageGmail();

    B_Valider = ui::button(this, QStringLiteral("B_Valider"), QStringLiteral("Valider"));
    B_Valider->setEnabled(false);
    B_Fermer = ui::button(this, QStringLiteral("B_Fermer"), QStringLiteral("Fermer"));
    v->addLayout(ui::buttonRow({B_Valider, B_Fermer}));
    connect(B_Valider, &QPushButton::clicked, this, &TF_Societe::ValiderClick);
    connect(B_Fermer, &QPushButton::clicked, this, &TF_Societe::FermerClick);
    connect(B_Logo, &QPushButton::clicked, this, &TF_Societe::B_LogoClick);
    if (D_Societe_Parametres)
        connect(D_Societe_Parametres, &db::Dataset::stateChanged, this, &TF_Societe::majValider);
}

QFormLayout* TF_Societe::nouvellePage(const char* name, const QString& caption) {
    auto* w = new QWidget(PageControl1);
    w->setObjectName(QString::fromLatin1(name));
    PageControl1->addTab(w, caption);
    return new QFormLayout(w);
}

QLabel* TF_Societe::libelle(QWidget* p, const QString& column, const QString& caption) {
    auto* l = new QLabel(caption, p);
    l->setObjectName(QStringLiteral("L_") + column);
    return l;
}

void TF_Societe::lignes(QFormLayout* f, QWidget* p,
                        std::initializer_list<std::pair<const char*, const char*>> list) {
    for (const auto& [column, caption] : list) {
        m_libelles.insert(QString::fromLatin1(column).toLower(), QString::fromUtf8(caption));
        f->addRow(libelle(p, QString::fromLatin1(column), QString::fromUtf8(caption)),
                  edit(p, QString::fromLatin1(column)));
    }
}

// A password box; what is typed is kept in m_secrets.
QLineEdit* TF_Societe::secret(QWidget* pm, const char* column) {
    auto* e = new QLineEdit(pm);
    e->setObjectName(QString::fromLatin1(column));
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(data::SecretLongueurMax);
    connect(e, &QLineEdit::textEdited, this, [this, e, column](const QString& t) {
        m_secrets.insert(QString::fromLatin1(column), t);
        if (D_Societe_Parametres && D_Societe_Parametres->Active() && !D_Societe_Parametres->isEditing())
            D_Societe_Parametres->Edit();
        majValider();
        Q_UNUSED(e);
    });
    return e;
}

void TF_Societe::pageGeneral() {
    QFormLayout* g = nouvellePage("TS_General", QStringLiteral("Général"));
    QWidget* pg = PageControl1->widget(0);
    lignes(g, pg,
           {{"societe", "Société"},
            {"societe_AR", "Société (Arabe)"},
            {"adresse", "Adresse"},
            {"wilaya", "Wilaya"},
            {"region", "Région"},
            {"activite", "Activité"},
            {"tel1", "Tél 1"},
            {"tel2", "Tél 2"},
            {"fax", "Fax"},
            {"email", "Email"},
            {"mobile", "Mobile"},
            {"site_web", "Site Web"}});
    logo = new QLabel(pg);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedSize(160, 80);
    logo->setScaledContents(true);
    logo->setFrameShape(QFrame::Box);
    B_Logo = ui::button(pg, QStringLiteral("B_Logo"), QStringLiteral("Logo..."));
    auto* lh = new QHBoxLayout;
    lh->addWidget(logo);
    lh->addWidget(B_Logo);
    lh->addStretch(1);
    g->addRow(libelle(pg, QStringLiteral("logo"), QStringLiteral("Logo")), lh);
}

void TF_Societe::pagePlus() {
    auto* plus = new QWidget(PageControl1);
    plus->setObjectName(QStringLiteral("TS_Plus"));
    PageControl1->addTab(plus, QStringLiteral("Plus d'info"));
    auto* pv = new QVBoxLayout(plus);
    auto* fisc = new QGroupBox(QStringLiteral("Info Fiscal"), plus);
    fisc->setObjectName(QStringLiteral("GB_Info_Fiscal"));
    pv->addWidget(fisc);
    lignes(new QFormLayout(fisc), fisc,
           {{"n_rc", "N° RC"},
            {"Id_fiscal", "N.I.F"},
            {"nis", "NIS"},
            {"rib", "RIB"},
            {"article_a_imposition", "Article d'imposition"},
            {"n_compte_ccp", "N° Compte CCP"},
            {"cle_ccp", "Clé CCP"},
            {"capital", "Capital"},
            {"NIF", "N.I.F (états comptables)"},
            {"NIN", "NIN"},
            {"Inspection", "Inspection"}});
    pv->addStretch(1);
}

void TF_Societe::pageGmail() {
    QFormLayout* m = nouvellePage("TS_Gmail", QStringLiteral("Gmail Envoi "));
    QWidget* pm = PageControl1->widget(2);
    m->addRow(libelle(pm, QStringLiteral("gmail_user"), QStringLiteral("Compte (clients)")),
              edit(pm, QStringLiteral("gmail_user")));
    gmail_password = secret(pm, "gmail_password");
    m->addRow(libelle(pm, QStringLiteral("gmail_password"), QStringLiteral("Mot de passe")), gmail_password);
    m->addRow(libelle(pm, QStringLiteral("Port_Email"), QStringLiteral("Port")),
              edit(pm, QStringLiteral("Port_Email")));
    m->addRow(libelle(pm, QStringLiteral("gmail_user_2"), QStringLiteral("Compte (fournisseurs)")),
              edit(pm, QStringLiteral("gmail_user_2")));
    gmail_password_2 = secret(pm, "gmail_password_2");
    m->addRow(libelle(pm, QStringLiteral("gmail_password_2"), QStringLiteral("Mot de passe")),
              gmail_password_2);
    m->addRow(libelle(pm, QStringLiteral("Port_Email_2"), QStringLiteral("Port ")),
              edit(pm, QStringLiteral("Port_Email_2")));
    GMAIL_BODY = new QPlainTextEdit(pm);
    GMAIL_BODY->setObjectName(QStringLiteral("GMAIL_BODY"));
    champs.insert(QStringLiteral("gmail_body"), GMAIL_BODY);
    connect(GMAIL_BODY, &QPlainTextEdit::textChanged, this,
            [this] { ecrire(QStringLiteral("gmail_body"), GMAIL_BODY->toPlainText()); });
    m->addRow(libelle(pm, QStringLiteral("GMAIL_BODY"), QStringLiteral("BODY")), GMAIL_BODY);
}

QLineEdit* TF_Societe::edit(QWidget* parent, const QString& column) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(column);
    champs.insert(column.toLower(), e);
    connect(e, &QLineEdit::textEdited, this, [this, column](const QString& t) { ecrire(column, t); });
    return e;
}

bool TF_Societe::EnterPassesThrough() const {
    return QApplication::focusWidget() == GMAIL_BODY;
}

void TF_Societe::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!e->spontaneous() && !m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TF_Societe::FormShow() {
    PageControl1->setCurrentIndex(0);
    db::Dataset* d = D_Societe_Parametres;
    if (!d || !d->connection() || !d->connection()->isOpen()) return;
    if (!d->Active()) d->Open();
    if (d->IsEmpty()) {
        d->Append();
        d->FieldByName(QStringLiteral("societe"))->setValue(SocieteParDefaut);
        d->Post();
    }
    charger();
}

void TF_Societe::charger() {
    db::Dataset* d = D_Societe_Parametres;
    if (!d || !d->Active() || d->IsEmpty()) return;
    m_loading = true;
    for (auto it = champs.cbegin(); it != champs.cend(); ++it)
        if (db::Field* f = d->FindField(it.key())) {
            if (auto* e = qobject_cast<QLineEdit*>(it.value())) {
                // A number box takes numbers only, as they are typed.
                if (f->isNumeric() && !e->validator()) {
                    const int t = f->type().id();
                    const bool entier =
                        t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Short;
                    ui::setNumberInput(e, !entier, true);
                }
                e->setText(f->AsString());
            }
            if (auto* p = qobject_cast<QPlainTextEdit*>(it.value())) p->setPlainText(f->AsString());
        }
    QPixmap pm;
    if (db::Field* f = d->FindField(QStringLiteral("logo")); f && !f->IsNull())
        pm.loadFromData(f->Value().toByteArray());
    logo->setPixmap(pm);
    // The passwords are never read back: a stored one shows as a placeholder only.
    if (Data1)
        for (QLineEdit* e : {gmail_password, gmail_password_2}) {
            e->clear();
            e->setPlaceholderText(
                Data1->SecretSetting(e->objectName()).isEmpty() ? QString() : QStringLiteral("••••••••"));
        }
    m_secrets.clear();
    m_loading = false;
    majValider();
}

void TF_Societe::ecrire(const QString& column, const QVariant& v) {
    db::Dataset* d = D_Societe_Parametres;
    if (m_loading || !d || !d->Active() || d->IsEmpty()) return;
    db::Field* f = d->FindField(column);
    if (!f) return;
    if (!d->isEditing()) d->Edit();
    QVariant value = v;
    if (f->isNumeric())
        value = v.toString().trimmed().isEmpty() ? QVariant() : QVariant(ui::numberText(v.toString()));
    f->setValue(value);
    majValider();
}

void TF_Societe::majValider() {
    B_Valider->setEnabled(D_Societe_Parametres && D_Societe_Parametres->isEditing());
}

void TF_Societe::ValiderClick() {
    db::Dataset* d = D_Societe_Parametres;
    if (!d || !d->isEditing()) return;
    if (d->FieldByName(QStringLiteral("societe"))->AsString().trimmed().isEmpty()) {
        d->Cancel();
        m_secrets.clear();
        charger();
        return;
    }
    for (const QString& secret : std::as_const(m_secrets))
        if (secret.toUtf8().size() > data::SecretLongueurMax)
            throw db::DbError(QStringLiteral("Mot de passe trop long : %1 caractères au plus.")
                                  .arg(data::SecretLongueurMax));
    // The invoices print Id_fiscal and the accounting statements NIF: a number typed in
    // only one of the two boxes serves both.
    db::Field* idFiscal = d->FindField(QStringLiteral("Id_fiscal"));
    db::Field* nif = d->FindField(QStringLiteral("NIF"));
    if (idFiscal && nif) {
        if (idFiscal->AsString().trimmed().isEmpty() && !nif->AsString().trimmed().isEmpty())
            idFiscal->setValue(nif->AsString().trimmed());
        else if (nif->AsString().trimmed().isEmpty() && !idFiscal->AsString().trimmed().isEmpty())
            nif->setValue(idFiscal->AsString().trimmed());
    }
    db::Transaction t(Data1->C1);
    try {
        d->Post();
    } catch (const db::DbError& e) {
        // A value the table refuses is named; the form keeps everything typed.
        if (!ui::isValueRefusal(e)) throw;
        t.rollback();
        QString valeur;
        const QString champ = champRefuse(&valeur);
        if (champ.isEmpty()) throw;
        throw ui::valueRefused(e, champ, valeur);
    }
    for (auto it = m_secrets.cbegin(); it != m_secrets.cend(); ++it) {
        // The column is one of the two fixed mail password columns.
        const QString col = it.key() == QLatin1String("gmail_password_2") ? QStringLiteral("gmail_password_2")
                                                                          : QStringLiteral("gmail_password");
        Data1->C1.exec(QStringLiteral("UPDATE societe_parametres SET %1 = :v WHERE societe = :s").arg(col),
                       {{QStringLiteral("v"), data::ChiffrerSecret(it.value())},
                        {QStringLiteral("s"), d->FieldByName(QStringLiteral("societe"))->Value()}});
    }
    t.commit();
    charger();
}

QString TF_Societe::champRefuse(QString* valeur) const {
    db::Dataset* d = D_Societe_Parametres;
    for (auto it = champs.cbegin(); it != champs.cend(); ++it) {
        db::Field* f = d->FindField(it.key());
        if (!f || !f->isNumeric() || f->IsNull()) continue;
        try {
            // Read as the table's own column reads it, precision included.
            Data1->C1.scalar(QStringLiteral("SELECT 1 FROM json_populate_record(NULL::societe_parametres, "
                                            "json_build_object(:c::text, :v::text))"),
                             {{QStringLiteral("c"), it.key()}, {QStringLiteral("v"), f->AsString()}});
        } catch (const db::DbError& e) {
            if (!ui::isValueRefusal(e)) throw;
            if (valeur) *valeur = f->AsString();
            return m_libelles.value(it.key(), it.key());
        }
    }
    return {};
}

void TF_Societe::FermerClick() {
    if (D_Societe_Parametres && D_Societe_Parametres->isEditing()) D_Societe_Parametres->Cancel();
    m_secrets.clear();
    close();
}

void TF_Societe::B_LogoClick() {
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Logo"), QString(), QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp *.gif)"));
    if (file.isEmpty()) return;
    const QImage image(file);
    if (image.isNull()) return;
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    ecrire(QStringLiteral("logo"), bytes);
    charger();
}

void TF_Societe::RefreshFor(const QString& ATable) {
    if (ATable.compare(QLatin1String("Societe_Parametres"), Qt::CaseInsensitive) != 0 ||
        !D_Societe_Parametres)
        return;
    data::TDATA_EV::RefreshDataSet(D_Societe_Parametres);
    if (!D_Societe_Parametres->isEditing()) charger();
}

} // namespace korvel::shell
