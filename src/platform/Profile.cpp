#include "platform/Profile.h"

#include <cctype>
#include <cerrno>
#include <exception>
#include <iterator>
#include <memory>
#include <vector>

#include <sys/stat.h>

#include "platform/Files.h"
#include "platform/RuntimeError.h"
#include "platform/Texts.h"

namespace {

// "key=value", built by appending (g++ 12 warns falsely on chained temporaries here).
std::string keyLine(std::string_view key, std::string_view value)
{
    std::string line(key);
    line.append(1, '=').append(value);
    return line;
}

std::string_view trim(std::string_view text)
{
    return trimmedOf(text, " \t\v\f");
}

bool equalNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (std::tolower(ca) != std::tolower(cb))
            return false;
    }
    return true;
}

// The lines of the text without their ends; CR LF, LF and CR all end a line, and a line end
// at the very end of the text does not start another (empty) line.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '\r' || c == '\n') {
            lines.push_back(text.substr(start, pos - start));
            pos += (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
            start = pos;
        } else {
            ++pos;
        }
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

enum class LineKind { Blank, Section, Key, Other };

struct ProfileLine {
    LineKind kind = LineKind::Other;
    std::string_view name;  // section or key name, trimmed
    std::string_view value; // key value, trimmed
};

ProfileLine classify(std::string_view line, bool firstLine)
{
    // An editor may have put a UTF-8 byte order mark in front of the first line.
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (firstLine && line.substr(0, bom.size()) == bom)
        line.remove_prefix(bom.size());

    const std::string_view text = trim(line);
    if (text.empty())
        return {LineKind::Blank, {}, {}};
    if (text.front() == '[') {
        const std::size_t close = text.rfind(']');
        if (close == std::string_view::npos || close == 0)
            return {LineKind::Other, {}, {}};
        return {LineKind::Section, trim(text.substr(1, close - 1)), {}};
    }
    if (text.front() == ';')
        return {LineKind::Other, {}, {}};
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return {LineKind::Other, {}, {}};
    return {LineKind::Key, trim(text.substr(0, equals)), trim(text.substr(equals + 1))};
}

std::vector<ProfileLine> classifyAll(const std::vector<std::string_view>& lines)
{
    std::vector<ProfileLine> result;
    result.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        result.push_back(classify(lines[i], i == 0));
    return result;
}

// The index of the first header of the section, lines.size() when there is none.
std::size_t findSection(const std::vector<ProfileLine>& lines, std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == LineKind::Section && equalNoCase(lines[i].name, section))
            return i;
    return lines.size();
}

// The index of the first line of the key in the section whose header is at `header`, or
// lines.size(); `lastNonBlank` receives the last non-blank line of that section.
std::size_t findKey(const std::vector<ProfileLine>& lines, std::size_t header, std::string_view key,
                    std::size_t& lastNonBlank)
{
    lastNonBlank = header;
    for (std::size_t i = header + 1; i < lines.size(); ++i) {
        if (lines[i].kind == LineKind::Section)
            break;
        if (lines[i].kind != LineKind::Blank)
            lastNonBlank = i;
        if (lines[i].kind == LineKind::Key && equalNoCase(lines[i].name, key))
            return i;
    }
    return lines.size();
}

std::string cut(std::string_view text, std::size_t size)
{
    if (size == 0)
        return {};
    return std::string(text.substr(0, size - 1));
}

} // namespace

std::string profileString(std::string_view iniText, std::string_view section, std::string_view key,
                          std::string_view defaultValue, std::size_t size)
{
    const std::vector<ProfileLine> lines = classifyAll(splitLines(iniText));
    const std::size_t header = findSection(lines, trim(section));
    if (header < lines.size()) {
        std::size_t lastNonBlank = 0;
        const std::size_t at = findKey(lines, header, trim(key), lastNonBlank);
        if (at < lines.size()) {
            std::string_view value = lines[at].value;
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            return cut(value, size);
        }
    }
    // The default loses its trailing spaces (not its leading ones), and keeps any quotes.
    std::size_t length = defaultValue.size();
    while (length > 0 && defaultValue[length - 1] == ' ')
        --length;
    return cut(defaultValue.substr(0, length), size);
}

std::string profileWithValue(std::string_view iniText, std::string_view section,
                             std::string_view key, std::string_view value)
{
    const std::vector<std::string_view> text = splitLines(iniText);
    const std::vector<ProfileLine> lines = classifyAll(text);
    std::vector<std::string> out(text.begin(), text.end());

    const std::string_view sectionName = trim(section);
    const std::string_view keyName = trim(key);
    const std::size_t header = findSection(lines, sectionName);
    if (header < lines.size()) {
        std::size_t lastNonBlank = header;
        const std::size_t at = findKey(lines, header, keyName, lastNonBlank);
        if (at < lines.size()) {
            // The key keeps its place and its spelling in the file.
            out[at] = std::string(lines[at].name) + "=" + std::string(value);
        } else {
            const auto where = out.begin() + static_cast<std::ptrdiff_t>(lastNonBlank + 1);
            out.insert(where, keyLine(keyName, value));
        }
    } else {
        if (!out.empty() && lines.back().kind != LineKind::Blank)
            out.emplace_back();
        std::string sectionLine(1, '[');
        sectionLine.append(sectionName).append(1, ']');
        out.push_back(sectionLine);
        out.push_back(keyLine(keyName, value));
    }

    std::string result;
    for (const std::string& line : out) {
        result += line;
        result += "\r\n";
    }
    return result;
}

std::optional<std::string> profileFileText(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::string();
        return std::nullopt;
    }
    if (S_ISDIR(info.st_mode))
        return std::nullopt;
    // Looked at before it is opened, so that a device is never opened at all.
    if (!S_ISREG(info.st_mode) ||
        static_cast<unsigned long long>(info.st_size) > MaxProfileFileSize)
        throw RuntimeError("Path/File access error");
    std::unique_ptr<InputFile> file;
    try {
        file = std::make_unique<InputFile>(path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return file->readAll(MaxProfileFileSize);
}

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, std::size_t size,
                                    const std::string& path)
{
    // A file that is refused reads like one that cannot be read: as empty text.
    std::string text;
    try {
        text = profileFileText(path).value_or(std::string());
    } catch (const std::exception&) {
    }
    return profileString(text, section, key, defaultValue, size);
}

bool WritePrivateProfileString(const std::string& section, const std::string& key,
                               const std::string& value, const std::string& path)
{
    try {
        // A file that exists but cannot be read is not overwritten: its other sections would be
        // lost.
        const std::optional<std::string> text = profileFileText(path);
        if (!text)
            return false;
        writeFileAtomically(path, profileWithValue(*text, section, key, value));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
