/*
 * Both functions only look at the caller's characters, and trimmedOf returns a view into them,
 * which must not outlive that text.
 */
#include "platform/Texts.h"

#include <cctype>

std::string_view trimmedOf(std::string_view text, std::string_view blanks)
{
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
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
