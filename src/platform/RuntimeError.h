#pragma once
// A run-time failure carrying the description shown to the user, worded like a classic
// runtime ("Division by zero", "Overflow", "Input past end of file", "File not found: x.Txt").
#include <stdexcept>
#include <string>

class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(const std::string& description) : std::runtime_error(description) {}
};
