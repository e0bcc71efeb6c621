#include "platform/Texts.h"

#include <cctype>

std::string_view trimmedOf(std::string_view text, std::string_view blanks)
{
    // A plain loop over the few blanks rather than find_first_not_of, which looks every
    // character up with a library call: every date of a quote file is trimmed here.
    const auto isBlank = [blanks](char c) {
        for (const char blank : blanks)
            if (c == blank)
                return true;
        return false;
    };
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && isBlank(text[first]))
        ++first;
    if (first == end)
        return {};
    while (isBlank(text[end - 1]))
        --end;
    return text.substr(first, end - first);
}

bool hasExtension(std::string_view name, std::string_view upperExtension)
{
    // Five characters at least, so a bare ".TXT" has no name and fails.
    if (name.size() < 5 || upperExtension.size() != 4)
        return false;
    const std::string_view ending = name.substr(name.size() - 4);
    for (std::size_t i = 0; i < 4; ++i)
        if (std::toupper(static_cast<unsigned char>(ending[i])) !=
            static_cast<unsigned char>(upperExtension[i]))
            return false;
    return true;
}
