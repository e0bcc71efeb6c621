#include "platform/qt/FileNames.h"

#include <QFile>
#include <QList>
#include <QStringView>

namespace {
// The characters that stand for the bytes 0x80 to 0xFF: the byte's value plus this.
constexpr char32_t EscapeBase = 0xF700;
constexpr char32_t FirstEscape = EscapeBase + 0x80;
constexpr char32_t LastEscape = EscapeBase + 0xFF;

bool isEscape(char32_t code)
{
    return code >= FirstEscape && code <= LastEscape;
}

// The length of the UTF-8 character at `at` and its code, or 0 when the bytes there are not
// one (a stray continuation, a truncated, overlong or surrogate sequence, past U+10FFFF).
std::size_t utf8Character(const std::string& text, std::size_t at, char32_t& code)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    const bool overlong = (length == 2 && code < 0x80) || (length == 3 && code < 0x800) ||
                          (length == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void appendUtf8(std::string& text, char32_t code)
{
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}
} // namespace

QString toQtFileName(const std::string& name)
{
    QList<char32_t> codes;
    codes.reserve(static_cast<qsizetype>(name.size()));
    std::size_t at = 0;
    while (at < name.size()) {
        char32_t code = 0;
        const std::size_t length = utf8Character(name, at, code);
        if (length > 0 && !isEscape(code)) {
            codes.append(code);
            at += length;
            continue;
        }
        // A byte that is no character, or one of a character that would read as such bytes.
        const std::size_t bytes = length > 0 ? length : 1;
        for (std::size_t k = 0; k < bytes; ++k)
            codes.append(EscapeBase + static_cast<unsigned char>(name[at + k]));
        at += bytes;
    }
    return QString::fromUcs4(codes.constData(), codes.size());
}

std::string fromQtFileName(const QString& name)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(name.size()));
    for (const char32_t code : QStringView(name).toUcs4()) {
        if (isEscape(code))
            bytes += static_cast<char>(code - EscapeBase);
        else if (code >= 0xD800 && code <= 0xDFFF)
            appendUtf8(bytes, 0xFFFD); // half of a pair: nothing a file system can hold
        else
            appendUtf8(bytes, code);
    }
    return bytes;
}

QString toQtPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string fromQtPath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}
