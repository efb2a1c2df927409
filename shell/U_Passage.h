#pragma once
// "Passage vers Zoli korvel": the databases of the older products that reached this
// server, and their import into new company databases (data/U_Passage.h). The
// import runs on a background job that reports its stages here.
#include "data/U_Passage.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <QList>
#include <memory>

class QTableWidget;

namespace korvel::ui {
class BackgroundJob;
}

namespace korvel::shell {

class TF_Passage : public QDialog {
    Q_OBJECT
public:
    explicit TF_Passage(QWidget* parent = nullptr);
    ~TF_Passage() override;

    QLabel* Titre;
    QLabel* Aide;
    QTableWidget* V1;
    QLabel* Progression;
    QProgressBar* PP;
    QPushButton* B_Transferer;
    QPushButton* Fermer;

    // The rows of the grid, and the current one (-1 when none).
    QList<data::passage::TBase_Passage> M;
    int ligneCourante() const;
    QString FHost;
    QString FCible;
    bool enCours() const { return m_job != nullptr; }

    // The window's texts, in the interface language.
    static QString PassageIniString(const QString& key);
    // Fills M from the server; its row count.
    int Charger(const QString& Host);
    // Converts Source under the loading window; throws the reason.
    static void Transferer(const QString& Host, const QString& Source, QString& Cible, QString& Bilan);
    static int Nb_A_Transferer(const QString& Host);
    // The window over Host, modal; Base, when given, must be listed. The converted
    // database's name, empty when nothing was converted.
    static QString Ouvrir(const QString& Host, const QString& Base = {}, QWidget* parent = nullptr);
    // The question B_Transferer asks for a row.
    static QString Question(const data::passage::TBase_Passage& b);

public slots:
    void FermerClick();
    void B_TransfererClick();

signals:
    // A transfer ended (ok or not), once its message was answered.
    void transfertFini(bool ok);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    void buildUi();
    void remplir();
    void etape(int done, const QString& text);
    void fini(bool ok, const QString& error);
    std::unique_ptr<ui::BackgroundJob> m_job;
    std::shared_ptr<data::passage::TResultat_Passage> m_resultat;
    std::shared_ptr<QString> m_erreur;
    QString m_source;
};

} // namespace korvel::shell
