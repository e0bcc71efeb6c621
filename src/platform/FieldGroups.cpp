#include "platform/FieldGroups.h"

bool FieldGroupReader::dataAhead()
{
    if (m_knowNonEmpty && m_nextNonEmpty >= m_consumed)
        return true;
    // Look ahead on a copy; each field is looked at once, because the next look starts where
    // this one found data.
    FieldReader ahead = m_reader;
    std::size_t index = m_consumed;
    while (!ahead.atEnd()) {
        if (!ahead.next().empty()) {
            m_nextNonEmpty = index;
            m_knowNonEmpty = true;
            return true;
        }
        ++index;
    }
    return false;
}

bool FieldGroupReader::next(std::vector<std::string>& group)
{
    group.clear();
    if (m_reader.atEnd() || !dataAhead())
        return false;
    while (group.size() < m_groupSize) {
        group.push_back(m_reader.next()); // throws at the end of the text inside a record
        ++m_consumed;
    }
    return true;
}
