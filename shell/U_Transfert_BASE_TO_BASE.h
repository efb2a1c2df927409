#pragma once
// "Transfert d'une base vers une autre": replaces the whole content of one company
// database of the server by another's. The copy itself is data::TransfertBase; the
// window lists the databases, names the tables and ticks each one once copied.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <QPointer>

namespace korvel::shell {

class TF_Transfert_BASE_TO_BASE : public QDialog {
    Q_OBJECT
public:
    explicit TF_Transfert_BASE_TO_BASE(QWidget* parent = nullptr);
    ~TF_Transfert_BASE_TO_BASE() override;

    QLabel* L_Source;
    QComboBox* DB_SRC;
    QLabel* L_Destination;
    QComboBox* DB_DEST;
    QListWidget* CH;
    QPushButton* B_Transfert;
    QProgressBar* PP;

    // Copies; throws with the reason; the summary in ABilan.
    void Transferer(const QString& ASource, const QString& ADest, QString& ABilan);
    void MarkTableCopied(int index);
    // The database list has arrived (tests wait for it).
    bool listeChargee() const { return m_listeChargee; }

public slots:
    void FormCreate();
    void B_TransfertClick();

signals:
    void listeArrivee();

private:
    void buildUi();
    void remplirListe(const QStringList& bases);
    bool m_listeChargee = false;
};

} // namespace korvel::shell
