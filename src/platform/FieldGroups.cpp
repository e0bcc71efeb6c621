#include "platform/FieldGroups.h"

#include <type_traits>

bool FieldGroupReader::dataAhead()
{
    if (m_knowNonEmpty && m_nextNonEmpty >= m_consumed)
        return true;
    // Look ahead on a copy; each field is looked at once, because the next look starts where
    // this one found data.
    FieldReader ahead = m_reader;
    std::size_t index = m_consumed;
    while (!ahead.atEnd()) {
        if (!ahead.nextView().empty()) {
            m_nextNonEmpty = index;
            m_knowNonEmpty = true;
            return true;
        }
        ++index;
    }
    return false;
}

template <typename Field>
bool FieldGroupReader::fill(std::vector<Field>& group)
{
    if (m_reader.atEnd() || !dataAhead()) {
        group.clear();
        return false;
    }
    // The strings of the record before are filled again.
    group.resize(m_groupSize);
    for (std::size_t i = 0; i < m_groupSize; ++i) {
        try {
            // Throws at the end of the text inside a record.
            if constexpr (std::is_same_v<Field, std::string>)
                m_reader.nextInto(group[i]);
            else
                group[i] = m_reader.nextView();
        } catch (...) {
            group.resize(i); // the fields read, as the record stood when the text ran out
            throw;
        }
        ++m_consumed;
    }
    return true;
}

bool FieldGroupReader::next(std::vector<std::string>& group)
{
    return fill(group);
}

bool FieldGroupReader::next(std::vector<std::string_view>& group)
{
    return fill(group);
}
