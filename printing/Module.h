#pragma once
// The printing module's part of the start-up registration: its window classes.
namespace korvel::printing {
void registerModule();
}
