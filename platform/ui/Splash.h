#pragma once
// The loading window: a small always-on-top panel with a text and a moving bar,
// shown while long work runs. Widgets live on the main thread, so RunWithSplash
// runs the work on a worker thread and keeps the main thread painting the window
// (user input is held back until the work ends). At most one window at a time.
#include <QString>
#include <functional>

namespace korvel::ui {

constexpr int SplashTextMax = 159;

// Closes any open loading window, then opens one with `text` (not always visible).
void ShowSplash(const QString& text);
// Closes the open loading window, if any.
void HideSplash();
// Replaces the text of the open window (cut to 159 characters); nothing when none
// is open. Safe to call from the worker thread of RunWithSplash.
void SetSplashText(const QString& text);
// Runs `work` on a worker thread under a loading window, then `finish` (may be
// empty) on the calling thread, then closes the window. An exception of `work`
// or `finish` reaches the caller after the window is closed. An empty `work`
// does nothing at all. Must be called on the main thread.
void RunWithSplash(const std::function<void()>& work, const QString& text,
                   const std::function<void()>& finish = {}, bool alwaysVisible = false);

// The open loading window's state, for the self-test and tests.
bool SplashShown();        // a loading window exists
bool SplashVisible();      // ... and is currently visible
QString SplashText();      // its buffer (empty when none)
QString SplashDrawnText(); // what it draws ("Chargement ..." for a blank buffer)

// Who owns the foreground, asked at each tick of a window that is not always
// visible: the window hides while another program is in front.
enum class Foreground { Ours, Other, None };
void setSplashForegroundProbe(std::function<Foreground()> probe); // empty: the default
// Advances the open window by one tick as its timer would (tests).
void SplashTick();

} // namespace korvel::ui
