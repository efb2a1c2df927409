#pragma once
// The illustrated guide: 35 topics, each with its French and Arabic text side by side
// and its screenshots. It opens on the topic of the screen the user works in, from
// Shift+F1 anywhere or the ribbon's "Guide" button.
#include "platform/ui/ScreenTypes.h"
#include <QDialog>
#include <QPixmap>
#include <QStringList>

class QTextEdit;

namespace korvel::shell {

class TFicheGuide : public QDialog {
    Q_OBJECT
public:
    explicit TFicheGuide(QWidget* parent = nullptr);

    // Built, on the topic `ACle` (the first one when none matches), not shown.
    static TFicheGuide* Ouvrir(const QString& ACle, QWidget* parent = nullptr);

    QListWidget* Liste;
    QLabel* LTitre;
    QLabel* Photo;
    QPushButton* B_Precedente;
    QPushButton* B_Suivante;
    QLabel* LNum;
    QSplitter* Separateur;
    QWidget* Textes;
    QTextEdit* Fr;
    QTextEdit* Ar;
    QPushButton* B_Fermer;

    int sujet() const { return m_sujet; }
    int image() const { return m_image; }
    const QStringList& images() const { return m_images; }
    // The enlarged picture while it is shown (tests).
    QDialog* agrandie() const { return m_agrandie; }

public slots:
    void AfficherSujet(int row);
    void AfficherImage(int i);
    void ImagePrecedente();
    void ImageSuivante();
    void Agrandir();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void buildListe();
    QWidget* buildDroite();
    QWidget* buildNavigation();
    QWidget* buildTextes();
    void montrerPhoto();

    int m_sujet = -1;
    int m_image = -1;
    QStringList m_images;
    QPixmap m_pixmap;
    QDialog* m_agrandie = nullptr;
};

// The topic of the screen the user works in (first match wins; "ACCUEIL" by default).
QString Sujet_Guide_Courant();
// Shown without waiting.
TFicheGuide* Ouvrir_Guide(const QString& ACle);
// Shown modally and freed; an empty key means the current screen's topic.
void Afficher_Guide(const QString& ACle);
// The report of every topic without text or picture; returns the number of topics.
int Verifier_Guide(QString& rapport);
// Shift+F1 anywhere in the program, once per run.
void Installer_Guide();

} // namespace korvel::shell
