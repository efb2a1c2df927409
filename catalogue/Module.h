#pragma once
// The catalogue's part of the start-up registration: its window classes.
namespace korvel::catalogue {
void registerModule();
// The production screens (Module_Production.cpp); registerModule calls it.
void registerProduction();
} // namespace korvel::catalogue
