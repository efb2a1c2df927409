#pragma once
// The new-database dialog of the login window: the name of a database to create or
// to list; behind Ctrl+Y, the folder of its files and whether to create it new. The
// caller reads DATABASE, DIR_DATABASE and CREE_NOUVELL_DATABASE after it ran.
#include "platform/ui/FinishForm.h"
#include "platform/ui/ScreenTypes.h"
#include <QDialog>

namespace korvel::shell {

class TF_CREE_DATABASE : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_CREE_DATABASE(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* DATABASE;
    QLabel* L_DIR_DATABASE;
    QLineEdit* DIR_DATABASE;
    QPushButton* B1;
    QCheckBox* CREE_NOUVELL_DATABASE;
    QPushButton* OK;
    QPushButton* Fermer;

    // The folder chooser of B1 (tests answer it); empty: cancelled.
    static std::function<QString(QWidget* parent, const QString& start)>& choisirDossier();

public slots:
    void FormCreate();
    void B1Click();
    // Shows the folder, its button and the "create new" box.
    void AfficherAvance();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildUi();
};

} // namespace korvel::shell
