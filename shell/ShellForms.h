#pragma once
// Registers the shell's window classes with the screen factory ("TF_Confirmer", ...).
namespace korvel::shell {
void registerShellForms();
}
