#pragma once
// The accounting module's part of the start-up registration: its window classes and
// the openers it owns, as its screens come.
namespace korvel::accounting {
void registerModule();
}
