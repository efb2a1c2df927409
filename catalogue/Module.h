#pragma once
// The catalogue's part of the start-up registration: its window classes.
namespace korvel::catalogue {
void registerModule();
}
