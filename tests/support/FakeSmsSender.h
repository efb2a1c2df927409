#pragma once
// A sender for the screens that send text messages: it keeps what left, refuses the
// recipients it is told to, and stands in for the program's sender while it lives.
#include "data/U_Sms.h"
#include <QSet>
#include <stdexcept>

namespace korvel::test {

class FakeSmsSender : public data::ISmsSender {
public:
    FakeSmsSender() { data::setSmsSender(this); }
    ~FakeSmsSender() override { data::setSmsSender(nullptr); }
    FakeSmsSender(const FakeSmsSender&) = delete;
    FakeSmsSender& operator=(const FakeSmsSender&) = delete;

    QString etat() const override { return state; }
    void send(const QString& recipient, const QString& text) override {
        if (failing.contains(recipient)) throw std::runtime_error("pas de réseau");
        sent << recipient + " " + text;
    }

    QString state;         // what etat() answers; empty: ready
    QSet<QString> failing; // recipients whose texts do not leave
    QStringList sent;      // "recipient text", in the order they left
};

} // namespace korvel::test
