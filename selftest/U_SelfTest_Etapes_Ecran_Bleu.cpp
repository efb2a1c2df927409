// Step "Ouverture sans ecran bleu": fourteen screens opened as tabs while a sampler
// thread photographs the work area below the tabs; a photo whose grid of 81 points is
// mostly one of the two colours of a blank blue page counts as blue.
#include "data/U_Data1.h"
#include "platform/ui/TabArea.h"
#include "selftest/U_SelfTest_Captures.h"
#include "selftest/U_SelfTest_Etapes.h"
#include "selftest/U_SelfTest_Korvel.h"
#include "selftest/U_SelfTest_Log.h"
#include "selftest/U_SelfTest_Outils.h"
#include "shell/U_PRINCIPAL.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <atomic>
#include <chrono>
#include <thread>

namespace korvel::selftest {

namespace {

// Reads the screen only; the main thread reads its counters once it has ended.
class TEchantillonneur {
public:
    TEchantillonneur(QScreen* ecran, const QRect& zone) : m_ecran(ecran), m_zone(zone) {
        m_fil = std::thread([this] { boucle(); });
    }
    ~TEchantillonneur() { arreter(); }
    void arreter() {
        m_arret = true;
        if (m_fil.joinable()) m_fil.join();
    }
    int photos() const { return m_photos; }
    int bleues() const { return m_bleues; }

    static bool pageBleue(const QImage& img) {
        int n = 0;
        for (int i = 1; i <= 9; ++i)
            for (int k = 1; k <= 9; ++k) {
                const QRgb p = img.pixel(img.width() * i / 10, img.height() * k / 10);
                const int r = qRed(p), g = qGreen(p), b = qBlue(p);
                if ((r == 7 && g == 20 && b == 105) || (r == 179 && g == 214 && b == 240)) ++n;
            }
        return n > 27;
    }

private:
    void boucle() {
        while (!m_arret) {
            const QImage img =
                m_ecran->grabWindow(0, m_zone.x(), m_zone.y(), m_zone.width(), m_zone.height()).toImage();
            if (img.width() >= 10 && img.height() >= 10) {
                ++m_photos;
                if (pageBleue(img)) ++m_bleues;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    QScreen* m_ecran;
    QRect m_zone;
    std::atomic<bool> m_arret{false};
    std::atomic<int> m_photos{0}, m_bleues{0};
    std::thread m_fil;
};

void fermerOngletsEcranBleu(shell::TF_PRINCIPAL* w) {
    for (int i = w->PAGE_PR->count() - 1; i >= 0; --i)
        w->PAGE_PR->closeTabDirect(i);
    w->MettreAJourAccueil();
}

} // namespace

void Etape_Ouverture_sans_ecran_bleu() {
    shell::TF_PRINCIPAL* w = shell::F_PRINCIPAL;
    if (!w || !data::Data1)
        return SelfTestResult(QStringLiteral("Ouverture des onglets : fenetre principale"), false);
    struct Ecran {
        const char* classe;
        const char* legende;
    };
    static const Ecran ecrans[] = {{"TF_Article", "Les Articles"},
                                   {"TF_Historique", "Historique"},
                                   {"TF_Rupture", "Rupture D'Article"},
                                   {"TF_Frequance_Vente", "Frequance de Vente"},
                                   {"TF_Fournisseur_Article", "Fournisseur Articles"},
                                   {"TF_Client_Retard_Credit", "Retard Crédit"},
                                   {"TF_Fournisseur_Client", "Les Clients      C"},
                                   {"TF_Commandes_Web", "Commandes Web"},
                                   {"TF_Reglage_Rayon", "Réglage Rayon"},
                                   {"TF_Article_Non_Vendu", "Article Non Vendu"},
                                   {"TF_Liste_Inventaire", "Liste Inventaire"},
                                   {"TF_Recherche_Production", "Recherche production"},
                                   {"TF_Stocks", "Stock par lot"},
                                   {"TF_Client_Comptoire", "VENTE COMPTOIRE"}};
    fermerOngletsEcranBleu(w);
    w->raise();
    w->activateWindow();
    WaitPumping(800);
    int total = 0;
    for (const Ecran& e : ecrans) {
        QTabWidget* p = w->PAGE_PR;
        const QPoint haut = p->mapToGlobal(QPoint(0, 60));
        const QRect zone(haut, QSize(p->width(), p->height() - 60));
        QScreen* ecran = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        TEchantillonneur s(ecran, zone);
        WaitPumping(60);
        data::Data1->Afficher(QString::fromLatin1(e.classe), data::TAffichMode::amPage, w->PAGE_PR,
                              QString::fromUtf8(e.legende));
        WaitPumping(700);
        s.arreter();
        SelfTestLog(QStringLiteral("  %1 : %2 photos, %3 bleues")
                        .arg(QString::fromUtf8(e.legende))
                        .arg(s.photos())
                        .arg(s.bleues()));
        total += s.bleues();
    }
    CaptureControlToFile(w, QStringLiteral("73_sans_ecran_bleu"));
    SelfTestResult(QStringLiteral("Ouverture des onglets : aucun ecran bleu"), total == 0);
    fermerOngletsEcranBleu(w);
}

} // namespace korvel::selftest
