#pragma once
// The creation run ("/cree="): the login window's "CREE" pressed once, its questions
// answered as an administrator would (the administrator's password, the new-database
// dialog, the messages), then the process ends with exit code 0.
class QDialog;

namespace korvel::selftest {

// Starts the run on the login window when "/cree=" was given; false otherwise.
bool PreparerCreation(QDialog* loginWindow);
// The first-launch run ("proposition"): waits for the transfer assistant that the login
// window opens by itself, logs its rows and ends the process with exit code 0.
bool PreparerProposition();

} // namespace korvel::selftest
