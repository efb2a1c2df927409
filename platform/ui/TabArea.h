#pragma once
// The tabbed work area (the main window's PAGE_PR): screens open as closable tabs
// keyed by their caption. Opening a caption that is already open activates its
// tab; Escape not used by the screen closes it; a middle click or the tab's close
// button closes it after the CanClose check.
#include <QTabWidget>
#include <functional>

class QToolButton;

namespace korvel::ui {

class TabArea : public QTabWidget {
    Q_OBJECT
public:
    explicit TabArea(QWidget* parent = nullptr);

    using Creator = std::function<QWidget*(QWidget* page)>;
    // Shows the screen keyed by `descForm`: activates its tab when open, else creates
    // a tab (sorted by caption), builds the screen into it with `create`, finishes
    // it (FinishForm) and gives it its splitters. Returns the screen; nullptr while another tab is
    // being built. When `create` throws, no tab remains and the error goes on.
    QWidget* Afficher(const QString& descForm, const Creator& create);
    bool pageBusy() const { return m_busy; }

    // A tab's caption is its key: the text it was opened with, whatever language its
    // label now shows.
    int indexOfCaption(const QString& caption) const;
    QString captionAt(int index) const;
    QWidget* formAt(int index) const;
    int indexOfForm(const QWidget* form) const; // the tab holding a screen, or -1
    QStringList captions() const;               // the keys

    // The close check of the tab at an index (PAGE_PRCanCloseEx); none: always.
    void setCanClose(std::function<bool(int)> check) { m_canClose = std::move(check); }
    bool requestClose(int index);   // asks the screen (FormCloseQuery), then the check; true when closed
    void closeTabDirect(int index); // frees the tab without a question

signals:
    // A tab was activated, added or closed: the home panel decides what shows
    // (MettreAJourAccueil). Emitted after the tab is gone.
    void homeRefreshRequested();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void updateCloseButtons();
    void refreshGoMenu();
    std::function<bool(int)> m_canClose;
    bool m_busy = false;
    QToolButton* m_go;
};

} // namespace korvel::ui
