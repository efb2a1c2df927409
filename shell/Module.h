#pragma once
// The shell's part of the start-up registration: its window classes, the main
// window's link for the data module.
namespace korvel::shell {
void registerModule();
}
