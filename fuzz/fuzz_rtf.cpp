// Feeds arbitrary bytes to the RTF reader of the help documents. Whatever the input, the reader
// ends, keeps at most RtfMaxProblems problems, writes well-formed UTF-8 no longer than a few
// bytes per input byte, keeps font sizes between 1 and 200 points and measures within 22 inches.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/RtfParser.h"
#include "platform/Utf8.h"

namespace {

bool wellFormedUtf8(const std::string& text)
{
    char32_t code = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8Character(text, i, code);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

void checkFormat(const RtfTextFormat& format)
{
    if (format.pointSize < 1 || format.pointSize > 200)
        std::abort();
    if (!wellFormedUtf8(format.fontName) || format.fontName.size() > 64 + 4)
        std::abort();
}

bool withinMeasure(int twips)
{
    return twips >= -31680 && twips <= 31680;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    const RtfDocument document = parseRtf(source);
    if (document.problems.size() > RtfMaxProblems)
        std::abort();
    if (!document.isRtf) {
        if (!document.paragraphs.empty())
            std::abort();
        return 0;
    }
    if (document.paragraphs.empty())
        std::abort();
    std::size_t textBytes = 0;
    for (const RtfParagraph& paragraph : document.paragraphs) {
        checkFormat(paragraph.markFormat);
        const RtfParagraphFormat& format = paragraph.format;
        if (!withinMeasure(format.leftIndent) || !withinMeasure(format.rightIndent) ||
            !withinMeasure(format.firstLineIndent) || !withinMeasure(format.spaceBefore) ||
            !withinMeasure(format.spaceAfter) || format.tabStops.size() > 64)
            std::abort();
        for (const RtfRun& run : paragraph.runs) {
            checkFormat(run.format);
            if (run.text.empty() || !wellFormedUtf8(run.text))
                std::abort();
            textBytes += run.text.size();
        }
    }
    // Every character shown comes from at least one input byte and takes at most 3 UTF-8
    // bytes; a pair of \u surrogates (at least 8 input bytes) makes a 4-byte character.
    if (textBytes > 3 * size)
        std::abort();
    if (document.plainText().size() < textBytes)
        std::abort();
    return 0;
}
