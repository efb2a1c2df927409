#pragma once
#include <exception>

namespace korvel {

// The silent cancel of an action: the handler that started it stops without a
// message (the user has already been told, or nothing applies).
class EAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation annulee"; }
};

[[noreturn]] inline void Abort() {
    throw EAbort();
}

} // namespace korvel
