#pragma once
// The self-test's part of the start-up registration: its hooks in the start-up.
namespace korvel::selftest {
void registerModule();
}
