#include "shell/U_PRINCIPAL_Commandes.h"
#include "data/U_Compta_Lien.h"
#include "data/U_Data1.h"
#include "data/U_Layouts.h"
#include "data/U_Navigation.h"
#include "data/U_Parametres_Societe.h"
#include "platform/db/Dataset.h"
#include "platform/os/Paths.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/FormFactory.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Splash.h"
#include "platform/ui/TabArea.h"
#include "platform/ui/Translate.h"
#include "shell/U_PRINCIPAL.h"
#include "shell/U_Telecharger_Mise_a_Jour.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QHash>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <stdexcept>

namespace korvel::shell {

using data::Data1;

namespace {

QHash<QString, OuvreurMode>& ouvreurs() {
    static QHash<QString, OuvreurMode> h;
    return h;
}

int entier(const db::Dataset* d, const char* name) {
    const db::Field* f = d->FindField(QString::fromLatin1(name));
    if (!f || f->IsNull()) return -1;
    bool ok = false;
    const int v = f->AsString().trimmed().toInt(&ok);
    return ok ? v : -1;
}

// A text widget's text (an edit or a list).
QString texteDe(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    return w ? w->property("text").toString() : QString();
}

} // namespace

void registerOuvreurMode(const QString& classe, OuvreurMode ouvreur) {
    ouvreurs().insert(classe, std::move(ouvreur));
}

OuvreurMode ouvreurMode(const QString& classe) {
    return ouvreurs().value(classe);
}

DocumentChoisi documentChoisi(QWidget* liste) {
    DocumentChoisi r;
    if (!liste) return r;
    db::Dataset* d = liste->findChild<db::Dataset*>(QStringLiteral("Operation"));
    if (!d || !d->FindField(QStringLiteral("Num")))
        for (db::Dataset* x : liste->findChildren<db::Dataset*>())
            if (x->FindField(QStringLiteral("F_C")) && x->FindField(QStringLiteral("Op")) &&
                x->FindField(QStringLiteral("Num"))) {
                d = x;
                break;
            }
    if (!d || !d->Active() || d->IsEmpty()) return r;
    r.trouve = true;
    r.code =
        (d->FindField(QStringLiteral("F_C")) ? d->FieldByName(QStringLiteral("F_C"))->AsString()
                                             : QString()) +
        (d->FindField(QStringLiteral("Op")) ? d->FieldByName(QStringLiteral("Op"))->AsString() : QString());
    r.partenaire = entier(d, "Code");
    r.numero = entier(d, "Num");
    return r;
}

QByteArray ImageInterface(const QImage& image) {
    if (image.isNull() || image.width() < 1 || image.height() < 1) return {};
    QSize s = image.size();
    const int larger = std::max(s.width(), s.height());
    if (larger > 1600) {
        const double k = 1600.0 / larger;
        s = QSize(std::max(1, int(std::lround(s.width() * k))),
                  std::max(1, int(std::lround(s.height() * k))));
    }
    QImage out(s, QImage::Format_RGB888);
    out.fill(Qt::white);
    {
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), s), image);
    }
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    out.save(&buf, "JPEG", 80);
    return bytes;
}

std::function<QString(QWidget*)>& TF_PRINCIPAL::choisirImage() {
    static std::function<QString(QWidget*)> f = [](QWidget* parent) {
        QStringList patterns;
        for (const QByteArray& fmt : QImageReader::supportedImageFormats())
            patterns << QStringLiteral("*.") + QString::fromLatin1(fmt);
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Interface"), QString(),
                                            QStringLiteral("Images (") + patterns.join(QLatin1Char(' ')) +
                                                QLatin1Char(')'));
    };
    return f;
}

void TF_PRINCIPAL::B_interface1Click() {
    const QString file = choisirImage()(this);
    if (file.isEmpty()) return;
    const QByteArray jpeg = ImageInterface(QImage(file));
    if (jpeg.isEmpty() || !Data1) return;
    db::Dataset* sp = Data1->Societe_Parametres;
    if (!sp->Active() || sp->IsEmpty()) return;
    sp->Edit();
    sp->FieldByName(QStringLiteral("Interface"))->setValue(jpeg);
    try {
        sp->Post();
    } catch (const std::exception&) {
        // A picture the server refuses leaves the former one; the row goes back as it was.
        sp->Cancel();
    }
    LoadInterfaceImage();
}

void TF_PRINCIPAL::Ouvrir_Choix(const QString& cls, bool verifierUtilisateur, bool verifierDroits) {
    std::unique_ptr<QWidget> w(ui::createForm(cls, this));
    auto* dlg = qobject_cast<QDialog*>(w.get());
    if (!dlg) return EcranNonDisponible();
    ui::FinishForm(dlg);
    Ouvrir_Dialogue_Choix(dlg, verifierUtilisateur, verifierDroits);
}

void TF_PRINCIPAL::Ouvrir_Dialogue_Choix(QDialog* dlg, bool verifierUtilisateur, bool verifierDroits) {
    const bool ok = dlg->exec() == QDialog::Accepted;
    const DocumentChoisi d = ok ? documentChoisi(dlg) : DocumentChoisi{};
    if (!ok || !d.trouve) return Data1->Appel_Tab(false, QString(), -1, 0);
    if (verifierDroits && ((d.code.startsWith(QLatin1Char('F')) && !Data1->B_Fournisseurs) ||
                           (d.code.startsWith(QLatin1Char('C')) && !Data1->B_Clients)))
        return;
    if (verifierUtilisateur && d.code.size() == 2) {
        // Another user's unvalidated document without lines opens nothing.
        const QVariant autre = Data1->C1.scalar(
            QStringLiteral(
                "SELECT 1 FROM operation o WHERE o.f_c = :F AND o.op = :O AND o.num = :N AND "
                "coalesce(o.valide, 0) = 0 AND coalesce(o.utilisateur, '') <> :U AND NOT EXISTS "
                "(SELECT 1 FROM operation_lig l WHERE l.f_c = o.f_c AND l.op = o.op AND l.num = o.num)"),
            {{QStringLiteral("F"), d.code.left(1)},
             {QStringLiteral("O"), d.code.mid(1, 1)},
             {QStringLiteral("N"), d.numero},
             {QStringLiteral("U"), Data1->currentUser()}});
        if (!autre.isNull()) return;
    }
    Data1->Appel_Tab(true, d.code, d.numero, d.partenaire);
}

void TF_PRINCIPAL::Ouvrir_Factures(int AMode) {
    const OuvreurMode o = ouvreurMode(QStringLiteral("TF_Facture_de_Routes"));
    if (!o) return EcranNonDisponible();
    std::unique_ptr<QWidget> w(o(AMode, this));
    auto* dlg = qobject_cast<QDialog*>(w.get());
    if (!dlg) return;
    ui::FinishForm(dlg);
    Ouvrir_Dialogue_Choix(dlg, true, false);
}

bool TF_PRINCIPAL::Ouvrir_Mode(const QString& cls, int mode) {
    const OuvreurMode o = ouvreurMode(cls);
    if (!o) return EcranNonDisponible(), false;
    m_lastOpened = cls;
    std::unique_ptr<QWidget> w(o(mode, this));
    if (auto* dlg = qobject_cast<QDialog*>(w.get())) {
        ui::FinishForm(dlg);
        dlg->exec();
    } else {
        (void)w.release(); // the screen opened itself and belongs to its tab
    }
    return true;
}

void TF_PRINCIPAL::Recherche_Par_Numero() {
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_Recherche_Operation_Num"), this));
    auto* dlg = qobject_cast<QDialog*>(w.get());
    if (!dlg) return EcranNonDisponible();
    ui::FinishForm(dlg);
    if (dlg->exec() != QDialog::Accepted) return Data1->Appel_Tab(false, QString(), -1, 0);
    const QString code = texteDe(dlg->findChild<QWidget*>(QStringLiteral("M_OCode"))).trimmed();
    auto* nFact = dlg->findChild<QWidget*>(QStringLiteral("N_Fact"));
    auto* comb1 = dlg->findChild<QWidget*>(QStringLiteral("COMB1"));
    int num = documentChoisi(dlg).numero;
    const bool factureVide = nFact && !nFact->isHidden() && texteDe(nFact).trimmed().isEmpty();
    const bool listeVide = (!nFact || nFact->isHidden()) && comb1 && texteDe(comb1).trimmed().isEmpty();
    if (code == QLatin1String("CF") && factureVide) num = -1;
    if (listeVide || (code != QLatin1String("CF") && factureVide)) num = -1;
    w.reset();
    Data1->Appel_Tab(true, code, num, 0);
}

void TF_PRINCIPAL::Restaurer_Impression() {
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_Restore_Imprission"), this));
    auto* dlg = qobject_cast<QDialog*>(w.get());
    auto* liste = dlg ? dlg->findChild<QListWidget*>(QStringLiteral("CH")) : nullptr;
    if (!dlg || !liste || !modeleIntegre()) return EcranNonDisponible();
    ui::FinishForm(dlg);
    if (dlg->exec() != QDialog::Accepted) return;
    const int n = liste->count();
    for (int i = 0; i < n; ++i) {
        QListWidgetItem* it = liste->item(i);
        if (it->checkState() != Qt::Checked) continue;
        const QString name = it->text();
        ui::ShowSplash(QStringLiteral("Chargement ") + name + QStringLiteral("         ") +
                       QString::number(i + 1) + QLatin1Char('/') + QString::number(n));
        data::Del_sav(Data1->C1, QStringLiteral("Impression"), name);
        if (const std::optional<QString> xml = modeleIntegre()(name))
            data::Imprission_Save(Data1->C1, name, *xml);
        ui::HideSplash();
        if (!data::Layout_Exists(Data1->C1, name))
            ui::ShowMessage(
                QStringLiteral("Le modèle ") + name + QStringLiteral(" n'a pas pu être reconstruit."), this);
    }
}

std::function<std::optional<QString>(const QString&)>& TF_PRINCIPAL::modeleIntegre() {
    static std::function<std::optional<QString>(const QString&)> f;
    return f;
}

void TF_PRINCIPAL::Envoyer_Mail() {
    std::unique_ptr<QWidget> w(ui::createForm(QStringLiteral("TF_Send_Mail"), this));
    auto* dlg = qobject_cast<QDialog*>(w.get());
    if (!dlg) return EcranNonDisponible();
    ui::FinishForm(dlg);
    auto set = [dlg](const char* name, const QString& v) {
        if (auto* e = dlg->findChild<QLineEdit*>(QString::fromLatin1(name)))
            e->setText(v);
        else if (QObject* o = dlg->findChild<QObject*>(QString::fromLatin1(name)))
            o->setProperty("plainText", v);
    };
    if (const data::TParametres_Societe par = data::Parametres(); par.Lu()) {
        set("From", par.gmail_user(1));
        set("Body", par.gmail_body());
        set("Port", par.port_email(1));
    }
    set("Password", Data1->SecretSetting(QStringLiteral("gmail_password")));
    dlg->exec();
}

void TF_PRINCIPAL::Fenetre_Unique(const QString& cls, bool modal) {
    // Created once, owned by the application, kept between uses.
    static QHash<QString, QPointer<QWidget>> fenetres;
    QPointer<QWidget>& f = fenetres[cls];
    if (!f) {
        f = ui::createForm(cls, nullptr);
        if (!f) return EcranNonDisponible();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, f, &QObject::deleteLater);
        ui::FinishForm(f);
    }
    m_lastOpened = cls;
    if (auto* dlg = qobject_cast<QDialog*>(f.data()); dlg && modal)
        dlg->exec();
    else
        f->show();
}

bool TF_PRINCIPAL::executerCommande(const QString& name) {
    if (!Data1) return false;
    // The accounting layer opens its dashboard, journals and statements itself once built.
    if (const data::OuvrirCompta& ouvrir = data::ouvrirCompta(); ouvrir && ouvrir(name)) return true;
    static const QHash<QString, int> compta = {{"B_Etat_stock", ctStocks},
                                               {"B_Etat_vente", ctVentes},
                                               {"B_Etat_104", ct104},
                                               {"B_JOURNAL_FACTURES_VENTES", ctJournalFV},
                                               {"B_JOURNAL_FACTURES_ACHATS", ctJournalFA},
                                               {"B_JOURNAL_AVOIR_VENTES", ctJournalAV},
                                               {"B_JOURNAL_AVOIR_ACHATS", ctJournalAA},
                                               {"B_BALANCE_DES_STOCKS", ctBalance},
                                               {"B_Comptabilite", ctJournalFV}};
    if (auto it = compta.constFind(name); it != compta.cend())
        return Ouvrir_Mode(QStringLiteral("TF_Comptabilite"), *it), true;
    if (name == QLatin1String("B_Vente_Comptoire")) {
        // With the balances shown with tax, the counter sale does not open from here.
        return data::Parametres().SOLDE_TTC();
    }
    if (name == QLatin1String("B_interface1")) return B_interface1Click(), true;
    if (name == QLatin1String("B_Consulter_Par_Numero")) return Recherche_Par_Numero(), true;
    if (name == QLatin1String("B_Recherche") || name == QLatin1String("B_Consulter_Par_Date"))
        return Ouvrir_Mode(QStringLiteral("TF_Recherche_Operation"), rmParDate), true;
    if (name == QLatin1String("B_Consulter_Par_Nom"))
        return Ouvrir_Mode(QStringLiteral("TF_Recherche_Operation"), rmParNom), true;
    if (name == QLatin1String("B_Etat_Achats"))
        return Ouvrir_Mode(QStringLiteral("TF_Etat_Achats"), meAchats), true;
    if (name == QLatin1String("B_Etat_Consomation"))
        return Ouvrir_Mode(QStringLiteral("TF_Etat_Achats"), meConsomation), true;
    if (name == QLatin1String("B_Facture_de_Routes")) return Ouvrir_Factures(mfRoute), true;
    if (name == QLatin1String("B_Facture_Achat")) return Ouvrir_Factures(mfAchat), true;
    if (name == QLatin1String("B_Dephasage"))
        return Ouvrir_Choix(QStringLiteral("TF_Dephasage"), false, true), true;
    if (name == QLatin1String("B_Vente_Non_Livre"))
        return Ouvrir_Choix(QStringLiteral("TF_Vente_Non_Livre"), true, false), true;
    if (name == QLatin1String("B_Jounales"))
        return Ouvrir_Choix(QStringLiteral("TF_Jounales"), false, false), true;
    if (name == QLatin1String("B_Restore_Imprission")) return Restaurer_Impression(), true;
    if (name == QLatin1String("B_Send_Mail")) return Envoyer_Mail(), true;
    if (name == QLatin1String("B_Envoi_SMS"))
        return Fenetre_Unique(QStringLiteral("TF_Send_SMS"), false), true;
    if (name == QLatin1String("B_Etat_Periodique"))
        return Fenetre_Unique(QStringLiteral("TF_Etat_Periodique"), true), true;
    if (name == QLatin1String("B_Telecharger_Mise_a_Jour")) return Afficher_Mise_a_Jour(), true;
    if (name == QLatin1String("B_Generate_Lang")) {
        // Beside the language files of the site, not wherever the program was started.
        const QString file = QDir(os::dataRoot()).filePath(QStringLiteral("FR.ini"));
        if (!QDir().mkpath(os::dataRoot()) || !ui::GenerateLanguageTemplate(file))
            throw std::runtime_error((QStringLiteral("Le modèle de langue n'a pas pu être écrit : ") +
                                      QDir::toNativeSeparators(file))
                                         .toStdString());
        ui::ShowMessage(QStringLiteral("Modèle de langue écrit : ") + QDir::toNativeSeparators(file), this);
        return true;
    }
    if (name == QLatin1String("B_N_Production")) {
        if (!data::navigation().ouvrirProduction) return EcranNonDisponible(), true;
        Data1->Cree_Production();
        return true;
    }
    return false;
}

} // namespace korvel::shell
