/*
 * Checks how text is split into fields and how fields are grouped into records. Two tables pair an
 * input text with the expected result, and a loop runs each row through a fresh reader.
 * FieldReader hands out one field at a time until atEnd(), and FieldGroupReader gathers a fixed
 * number of them, three in these tests. Both report missing input as a RuntimeError, so a caller
 * has to tell a normal end from a text that was cut short.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FieldGroups.h"
#include "platform/Fields.h"
#include "platform/RuntimeError.h"

namespace {
// Asks atEnd() before each next(), as next() throws once the text is used up.
std::vector<std::string> allFields(const std::string& text)
{
    FieldReader reader(text);
    std::vector<std::string> fields;
    while (!reader.atEnd())
        fields.push_back(reader.next());
    return fields;
}

struct FieldCase {
    const char* name;
    std::string text;
    std::vector<std::string> fields;
};

// The separator belongs to the field before it, which explains the cases at the end of a text:
// "a," is one field, because nothing follows the comma, while "a, " has a blank left and so gives
// a second, empty field. In the same way "a\r\n\r\n\n" gives "a" and one empty field for each of
// the two further line ends.
const FieldCase fieldCases[] = {
    {"plain fields are separated by commas", "a,b,c", {"a", "b", "c"}},
    {"blanks before a field are skipped and trailing blanks removed",
     "  a  ,\tb\t , c d ",
     {"a", "b", "c d"}},
    {"a quoted field keeps its commas and blanks", "\" a, b \",c", {" a, b ", "c"}},
    {"text after the closing quote up to the comma is dropped", "\"ab\"cd,e", {"ab", "e"}},
    {"text after the closing quote up to the line end is dropped", "\"ab\" x y\r\nz", {"ab", "z"}},
    {"a quoted field runs across line ends", "\"a\r\nb\",c", {"a\r\nb", "c"}},
    {"an empty quoted field is an empty field", "\"\",x", {"", "x"}},
    {"an unterminated quote runs to the end of the text", "a,\"bc, d\r\ne", {"a", "bc, d\r\ne"}},
    {"a quote inside a plain field is kept", "ab\"c,d", {"ab\"c", "d"}},
    {"CR LF ends a field like a comma", "a\r\nb\r\n", {"a", "b"}},
    {"LF ends a field like a comma", "a\nb\n", {"a", "b"}},
    {"a lone CR ends a field like a comma", "a\rb\r", {"a", "b"}},
    {"an empty line gives one empty field", "a\r\n\r\nb", {"a", "", "b"}},
    {"an empty LF line gives one empty field", "a\n\nb", {"a", "", "b"}},
    {"CR before CR LF is an empty line", "a\r\r\nb", {"a", "", "b"}},
    {"a line of blanks gives one empty field", "a\r\n  \t\r\nb", {"a", "", "b"}},
    {"a comma at the line end gives an empty field", "a,\r\nb", {"a", "", "b"}},
    {"two commas give an empty field between them", "a,,b", {"a", "", "b"}},
    {"a final line end adds no field", "a, b\r\n", {"a", "b"}},
    {"a final comma ends the last field", "a,", {"a"}},
    {"a final comma and blank give an empty field", "a, ", {"a", ""}},
    {"empty lines at the end each give an empty field", "a\r\n\r\n\n", {"a", "", ""}},
    {"a text of one line end is one empty field", "\r\n", {""}},
    {"an empty text has no field", "", {}},
};
} // namespace

TEST(FieldReader, SplitsTextByTheFieldRules)
{
    for (const FieldCase& row : fieldCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(allFields(row.text), row.fields);
    }
}

TEST(FieldReader, ReadingPastTheEndFails)
{
    FieldReader reader("a\r\n");
    EXPECT_FALSE(reader.atEnd());
    EXPECT_EQ(reader.next(), "a");
    // Reading "a" also consumed the CR LF after it, so the reader is at the end without another
    // call.
    EXPECT_TRUE(reader.atEnd());
    try {
        reader.next();
        FAIL() << "no failure past the end";
    } catch (const RuntimeError& failure) {
        EXPECT_STREQ(failure.what(), "Input past end of file");
    }

    FieldReader empty("");
    EXPECT_TRUE(empty.atEnd());
    EXPECT_THROW(empty.next(), RuntimeError);
}

namespace {
struct GroupCase {
    const char* name;
    std::string text;
    std::vector<std::vector<std::string>> groups;
    // True when the text ends inside a record that holds data, which the reader reports by
    // throwing.
    bool truncated;
};

// Records have three fields. Empty fields count only if data follows: six empty lines after
// "1,2,3" would fill two records but are dropped, while three empty lines before it form one. In
// "1,2,3\r\n4\r\n\r\n" the second record has just "4" and one empty field, so it is truncated.
const GroupCase groupCases[] = {
    {"records ignore line ends",
     "1,2\r\n3\r\n4,5,6\r\n",
     {{"1", "2", "3"}, {"4", "5", "6"}},
     false},
    {"trailing empty lines make no record", "1,2,3\r\n\r\n\r\n", {{"1", "2", "3"}}, false},
    {"trailing empty lines filling whole records make no record",
     "1,2,3\r\n\r\n\r\n\r\n\r\n\r\n\r\n",
     {{"1", "2", "3"}},
     false},
    {"trailing blank and quoted empty fields make no record",
     "1,2,3\r\n  \r\n\"\"\r\n",
     {{"1", "2", "3"}},
     false},
    {"empty records before data are records",
     "\r\n\r\n\r\n1,2,3",
     {{"", "", ""}, {"1", "2", "3"}},
     false},
    {"a record cut short is truncated", "1,2,3\r\n4,5\r\n", {{"1", "2", "3"}}, true},
    {"a record cut short before empty lines is truncated",
     "1,2,3\r\n4\r\n\r\n",
     {{"1", "2", "3"}},
     true},
};
} // namespace

TEST(FieldGroupReader, GroupsFieldsIntoRecords)
{
    for (const GroupCase& row : groupCases) {
        SCOPED_TRACE(row.name);
        FieldGroupReader reader(row.text, 3);
        std::vector<std::vector<std::string>> groups;
        std::vector<std::string> group;
        bool truncated = false;
        try {
            // next() returns false at a normal end and throws on a cut record. A group is stored
            // only after next() succeeds, so the complete records before a failure are kept for
            // the comparison.
            while (reader.next(group))
                groups.push_back(group);
        } catch (const RuntimeError& failure) {
            EXPECT_STREQ(failure.what(), "Input past end of file");
            truncated = true;
        }
        EXPECT_EQ(groups, row.groups);
        EXPECT_EQ(truncated, row.truncated);
    }
}
