#pragma once
// Records of a fixed number of fields over the field reader, as the quote and parameter file
// readers take them. Empty fields after the last non-empty field of the text (trailing empty
// lines) make no record; a text that ends inside a record with data is a truncated record.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Fields.h"

class FieldGroupReader {
public:
    FieldGroupReader(std::string_view text, std::size_t groupSize)
        : m_reader(text), m_groupSize(groupSize)
    {
    }

    // Fills `group` with the next record's fields and returns true; returns false when only
    // empty fields, or none, remain. Throws RuntimeError("Input past end of file") when the
    // text ends inside a record.
    bool next(std::vector<std::string>& group);
    // The same with the fields as views into the text (FieldReader::nextView), which must
    // outlive them.
    bool next(std::vector<std::string_view>& group);

    // The text from the next record on, for a reader that recognises a common shape of record
    // faster itself (a record on one line of plain fields), and hands any other to next().
    std::string_view rest() const { return m_reader.rest(); }
    // Passes over the next record, as next() would, when the caller has found its fields, the
    // first of them not empty, in the first `length` characters of rest(), the last field ending
    // there.
    void passOverRecord(std::size_t length)
    {
        m_reader.passOver(length);
        m_consumed += m_groupSize;
    }

private:
    template <typename Field>
    bool fill(std::vector<Field>& group);

    // True when a non-empty field lies at or after the reader's position.
    bool dataAhead();

    FieldReader m_reader;
    std::size_t m_groupSize;
    std::size_t m_consumed = 0;     // fields read so far
    std::size_t m_nextNonEmpty = 0; // index of a known non-empty field at or after m_consumed
    bool m_knowNonEmpty = false;
};
