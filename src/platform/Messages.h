#pragma once
// What a routine has to tell the user, returned rather than shown: each message with its text,
// title, icon and buttons, in the order the user is to see them. Only windows and the command
// line show them (platform/Dialogs.h: ShowMessages), so the routines that produce them run the
// same with or without a window.
#include <exception>
#include <string>
#include <utility>
#include <vector>

enum class Buttons { OK, OKCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Warning, Question, Critical };
enum class Answer { OK, Cancel, Yes, No };

// The application's title: the title of every box that has none of its own.
inline constexpr const char* ApplicationTitle = "ONX";

struct Message {
    std::string Text;
    Buttons ButtonSet = Buttons::OK;
    Icon Symbol = Icon::None;
    std::string Title;
};

// A failure's description in a plain box: OK, no icon, title "ONX".
inline Message ErrorDescription(const std::string& description)
{
    return {description, Buttons::OK, Icon::None, ApplicationTitle};
}
inline Message ErrorDescription(const std::exception& failure)
{
    return ErrorDescription(std::string(failure.what()));
}

// The messages of one or more routines, in order.
class Messages {
public:
    Messages() = default;
    Messages(Message message) { m_list.push_back(std::move(message)); }

    void add(Message message) { m_list.push_back(std::move(message)); }
    void add(const std::string& text, Buttons buttons, Icon icon, const std::string& title)
    {
        m_list.push_back({text, buttons, icon, title});
    }
    void append(const Messages& later)
    {
        m_list.insert(m_list.end(), later.m_list.begin(), later.m_list.end());
    }

    bool empty() const { return m_list.empty(); }
    std::size_t size() const { return m_list.size(); }
    const Message& operator[](std::size_t i) const { return m_list[i]; }
    auto begin() const { return m_list.begin(); }
    auto end() const { return m_list.end(); }

private:
    std::vector<Message> m_list;
};

// The filter list of an Open-file dialog: (description, pattern) pairs such as
// ("Text Files (*.txt)", "*.txt"), the first one chosen when the dialog opens.
using FileFilters = std::vector<std::pair<std::string, std::string>>;

// A routine's answer together with what it has to tell.
template <class T> struct Reported {
    T Value{};
    Messages Told;
};
