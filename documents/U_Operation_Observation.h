#pragma once
// The reason of a change, typed over the history row the editor is about to post.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace korvel::documents {

class TF_Operation_Observation : public QDialog {
    Q_OBJECT
public:
    explicit TF_Operation_Observation(QWidget* parent = nullptr);

    QPlainTextEdit* M;
    QPushButton* Valider;
    QPushButton* Annuler;

    QString observation() const;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

} // namespace korvel::documents
