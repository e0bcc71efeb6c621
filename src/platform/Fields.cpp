#include "platform/Fields.h"

#include "platform/RuntimeError.h"

namespace {
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}
} // namespace

std::string FieldReader::next()
{
    return std::string(nextView());
}

void FieldReader::nextInto(std::string& field)
{
    field.assign(nextView());
}

std::string_view FieldReader::nextView()
{
    if (atEnd())
        throw RuntimeError("Input past end of file");

    const std::size_t size = m_text.size();
    std::string_view field;
    while (m_pos < size && isBlank(m_text[m_pos]))
        ++m_pos;

    if (m_pos < size && m_text[m_pos] == '"') {
        // A quoted field runs to the next quote, across commas and line ends; an unterminated
        // one takes the rest of the text. What follows the closing quote up to the separator
        // is dropped.
        const std::size_t start = m_pos + 1;
        const std::size_t close = m_text.find('"', start);
        if (close == std::string_view::npos) {
            m_pos = size;
            return m_text.substr(start);
        }
        field = m_text.substr(start, close - start);
        m_pos = close + 1;
        while (m_pos < size && m_text[m_pos] != ',' && !isLineEnd(m_text[m_pos]))
            ++m_pos;
    } else {
        const std::size_t start = m_pos;
        while (m_pos < size && m_text[m_pos] != ',' && !isLineEnd(m_text[m_pos]))
            ++m_pos;
        std::size_t end = m_pos;
        while (end > start && isBlank(m_text[end - 1]))
            --end;
        field = m_text.substr(start, end - start);
    }

    passSeparator();
    return field;
}

void FieldReader::passOver(std::size_t length)
{
    m_pos += length;
    passSeparator();
}

void FieldReader::passSeparator()
{
    // CR LF counts as one line end. A comma that is the last character of the text ends the
    // last field, as a final line end does.
    const std::size_t size = m_text.size();
    if (m_pos < size) {
        const char separator = m_text[m_pos];
        if (separator == '\r') {
            ++m_pos;
            if (m_pos < size && m_text[m_pos] == '\n')
                ++m_pos;
        } else {
            ++m_pos; // ',' or '\n'
        }
    }
}
