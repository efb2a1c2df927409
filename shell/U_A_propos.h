#pragma once
// The About box: the program's name taken from its executable, its version, its
// picture. Enter moves to the next control.
#include "platform/ui/FinishForm.h"
#include <QDialog>

class QLabel;

namespace korvel::shell {

// "zoli_korvel.exe" gives "ZOLI KORVEL": blanks for "_", no extension, upper case.
QString NomApplicationDepuis(const QString& executableFileName);

class TF_A_propos : public QDialog, public ui::IEnterAsTab {
    Q_OBJECT
public:
    explicit TF_A_propos(QWidget* parent = nullptr);

    QLabel* Logo;
    QLabel* Nom_Application;
    QLabel* Version_Application;
    QLabel* Description;

    // The executable's name and version (tests set them; empty: the running program's).
    QString executableFileName;
    QString productVersion;

public slots:
    void FormShow();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace korvel::shell
