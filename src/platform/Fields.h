#pragma once
// The field reader of quote and parameter files: the text is one stream of fields separated by
// commas and line ends (CR LF, LF or CR). Blanks before a field are skipped; a field that begins
// with a double quote runs to the next double quote, and whatever follows it up to the next comma
// or line end is dropped; any other field runs to the next comma or line end with trailing blanks
// removed. An empty line gives one empty field. Records are not resynchronised at line ends.
#include <cstddef>
#include <string>
#include <string_view>

class FieldReader {
public:
    explicit FieldReader(std::string_view text) : m_text(text) {}

    // True once every character of the text has been consumed.
    bool atEnd() const { return m_pos >= m_text.size(); }

    // Reads the next field. Throws RuntimeError("Input past end of file") when the text is used up.
    std::string next();
    // The same as a view into the text, which must outlive it: every field is one stretch of the
    // text (a quoted one the stretch between its quotes), so a reader of many records need not
    // copy them.
    std::string_view nextView();
    // The same into `field`, whose room is used again (a reader of many records fills the same
    // strings record after record).
    void nextInto(std::string& field);

    // The text not yet read, for a reader that recognises a common shape of fields faster itself.
    std::string_view rest() const { return m_text.substr(m_pos); }
    // Passes over the first `length` characters of rest(), which hold whole fields, the last of
    // them ending there, and over the separator after it, as reading those fields would.
    void passOver(std::size_t length);

private:
    // Consumes the separator at the reader's position, if any.
    void passSeparator();

    std::string_view m_text;
    std::size_t m_pos = 0;
};
