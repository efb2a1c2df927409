#pragma once
// The help texts of the illustrated guide, one row per topic (UTF-8, "\n" line breaks).
#include <span>

namespace korvel::shell {

struct TexteGuide {
    const char* cle;
    const char* titreFr;
    const char* titreAr;
    const char* fr;
    const char* ar;
    const char* images; // comma-separated picture keys
};

std::span<const TexteGuide> TextesGuide();

} // namespace korvel::shell
