#pragma once
// The company form (TF_Societe, "Société"), opened modally from the ribbon: the
// company's identity, its tax numbers and the mail accounts of the settings row.
// The mail passwords are typed masked, never shown, and stored encrypted.
#include "data/U_DATA_EV.h"
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <QHash>
#include <initializer_list>
#include <utility>

class QFormLayout;

namespace korvel::shell {

class TF_Societe : public QDialog, public data::IRefreshable, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_Societe(QWidget* parent = nullptr);

    // The name of the row made when the settings table is empty.
    static inline const QString SocieteParDefaut = QStringLiteral("MA SOCIETE");

    db::Dataset* D_Societe_Parametres;
    QTabWidget* PageControl1;
    QHash<QString, QWidget*> champs; // column (lower case) -> its control
    QLineEdit* gmail_password;
    QLineEdit* gmail_password_2;
    QPlainTextEdit* GMAIL_BODY;
    QLabel* logo;
    QPushButton* B_Logo;
    QPushButton* B_Valider;
    QPushButton* B_Fermer;

    void RefreshFor(const QString& ATable) override;
    bool EnterPassesThrough() const override;

public slots:
    void FormShow();
    void ValiderClick();
    void FermerClick();
    void B_LogoClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* edit(QWidget* parent, const QString& column);
    QFormLayout* nouvellePage(const char* name, const QString& caption);
    static QLabel* libelle(QWidget* p, const QString& column, const QString& caption);
    void lignes(QFormLayout* f, QWidget* p, std::initializer_list<std::pair<const char*, const char*>> list);
    QLineEdit* secret(QWidget* pm, const char* column);
    void pageGeneral();
    void pagePlus();
    void pageGmail();
    void charger();
    void ecrire(const QString& column, const QVariant& v);
    void majValider();
    bool m_loading = false;
    bool m_shown = false;
    QHash<QString, QString> m_secrets;  // typed passwords, by column
    QHash<QString, QString> m_libelles; // captions, by column (lower case)
    // The caption of the numeric field whose value the settings table refuses, empty when none.
    QString champRefuse(QString* valeur) const;
};

} // namespace korvel::shell
