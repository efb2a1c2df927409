#pragma once
// The partners module's part of the start-up registration: its window classes and
// the openers it owns, as its screens come.
namespace korvel::partners {
void registerModule();
}
