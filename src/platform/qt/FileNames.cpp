#include "platform/qt/FileNames.h"

#include <QFile>
#include <QList>
#include <QStringView>

#include "platform/Utf8.h"

namespace {
// The characters that stand for the bytes 0x80 to 0xFF: the byte's value plus this.
constexpr char32_t EscapeBase = 0xF700;
constexpr char32_t FirstEscape = EscapeBase + 0x80;
constexpr char32_t LastEscape = EscapeBase + 0xFF;

bool isEscape(char32_t code)
{
    return code >= FirstEscape && code <= LastEscape;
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
