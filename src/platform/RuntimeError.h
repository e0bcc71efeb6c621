#pragma once
// A run-time failure carrying the description shown to the user, worded like a classic
// runtime ("Division by zero", "Overflow", "Input past end of file", "File not found: x.Txt").
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/Messages.h"

class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(const std::string& description) : std::runtime_error(description) {}
};

// A run-time failure met after its routine had already told something: what it told comes
// first, in order, and then the failure's own description.
class FailureAfterMessages final : public RuntimeError {
public:
    FailureAfterMessages(const std::string& description, Messages toldBefore)
        : RuntimeError(description), m_toldBefore(std::move(toldBefore))
    {
    }
    const Messages& toldBefore() const { return m_toldBefore; }

private:
    Messages m_toldBefore;
};

// The messages a failure's routine told before it failed (none for any other failure).
inline Messages ToldBefore(const std::exception& failure)
{
    const auto* after = dynamic_cast<const FailureAfterMessages*>(&failure);
    return after ? after->toldBefore() : Messages();
}

// What the user is told of a failure: the messages told before it, then its description.
inline Messages FailureMessages(const std::exception& failure)
{
    Messages told = ToldBefore(failure);
    told.add(ErrorDescription(failure));
    return told;
}
