#include "walkforward/basPrefixScan.h"

PrefixScan::PrefixScan(std::span<const double> closes, int length)
    : m_closes(closes), m_length(length), m_days(static_cast<int>(closes.size()))
{
}

CycleScan PrefixScan::scanAt(int t) const
{
    return scanCloses(m_closes.first(static_cast<std::size_t>(t)), m_length);
}

std::vector<ScanPeak> PrefixScan::strongestSignificant(int t, int count) const
{
    const CycleScan scan = scanAt(t);
    std::vector<ScanPeak> picked;
    for (const ScanPeak& peak : scan.Peaks)
        if (peak.Significant && static_cast<int>(picked.size()) < count)
            picked.push_back(peak);
    return picked;
}
