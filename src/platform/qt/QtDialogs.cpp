#include "platform/qt/QtDialogs.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <functional>
#include <utility>

#include "platform/qt/FileNames.h"

namespace {
// A step posted to the event queue, and the object that takes it when its turn comes.
class QueuedStepEvent final : public QEvent {
public:
    explicit QueuedStepEvent(std::function<void()> next)
        : QEvent(eventType()), m_next(std::move(next))
    {
    }
    static QEvent::Type eventType()
    {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    void run() const { m_next(); }

private:
    std::function<void()> m_next;
};

class QueuedSteps final : public QObject {
protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QueuedStepEvent::eventType())
            return QObject::event(event);
        static_cast<QueuedStepEvent*>(event)->run();
        return true;
    }
};

QMessageBox::StandardButtons standardButtons(Buttons buttons)
{
    switch (buttons) {
    case Buttons::OK:
        return QMessageBox::Ok;
    case Buttons::OKCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// One entry of QFileDialog's filter list. Qt reads the patterns from the parentheses of the
// text; "*.*" there would pass only names with a dot, so "all files" becomes "*".
QString filterText(const std::pair<std::string, std::string>& filter)
{
    QString description = QString::fromStdString(filter.first);
    QString pattern = QString::fromStdString(filter.second);
    if (pattern == QLatin1String("*.*")) {
        description.replace(QLatin1String("(*.*)"), QLatin1String("(*)"));
        pattern = QStringLiteral("*");
    }
    if (!description.contains(QLatin1Char('(')))
        description += QStringLiteral(" (%1)").arg(pattern);
    return description;
}
// Qt's own file dialog everywhere, with the program's filters: its filters ignore letter case,
// as the program's file lists do ("*.txt" also shows "CornDec02.Txt").
void prepareFileDialog(QFileDialog& dialog, const FileFilters& filters)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    QStringList nameFilters;
    for (const auto& filter : filters)
        nameFilters << filterText(filter);
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
}

// The one file the user chose, or "" after Cancel.
std::string chosenFile(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? std::string() : fromQtPath(chosen.front());
}
} // namespace

Answer QtDialogs::msgBox(const std::string& text, Buttons buttons, Icon icon,
                         const std::string& title)
{
    QMessageBox box(standardIcon(icon), QString::fromStdString(title), QString::fromStdString(text),
                    standardButtons(buttons), QApplication::activeWindow());
    // Closing the box counts as its cancel button where it has one.
    if (buttons == Buttons::YesNoCancel || buttons == Buttons::OKCancel)
        box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return Answer::OK;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default: // closed by the window manager
        return buttons == Buttons::OK      ? Answer::OK
               : buttons == Buttons::YesNo ? Answer::No
                                           : Answer::Cancel;
    }
}

std::string QtDialogs::inputBox(const std::string& prompt, const std::string& title,
                                const std::string& proposed)
{
    bool accepted = false;
    const QString answer = QInputDialog::getText(
        QApplication::activeWindow(), QString::fromStdString(title), QString::fromStdString(prompt),
        QLineEdit::Normal, QString::fromStdString(proposed), &accepted);
    return accepted ? answer.toStdString() : std::string();
}

QtDialogs::QtDialogs() : m_steps(std::make_unique<QueuedSteps>()) {}

QtDialogs::~QtDialogs() = default;

void QtDialogs::doEvents()
{
    QCoreApplication::processEvents();
}

void QtDialogs::doEventsThen(std::function<void()> next, QueuedStep where)
{
    // A widget's repaint request waits at the low priority; a step behind it is posted at the
    // same, in order.
    QCoreApplication::postEvent(m_steps.get(), new QueuedStepEvent(std::move(next)),
                                where == QueuedStep::AfterRepaints ? Qt::LowEventPriority
                                                                   : Qt::NormalEventPriority);
}

std::string QtDialogs::getOpenFileName(const std::string& title, const std::string& initialFolder,
                                       const std::string& initialName, const FileFilters& filters)
{
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(title),
                       toQtPath(initialFolder));
    prepareFileDialog(dialog, filters);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A wildcard name ("*.txt") is what the filter already shows; only a real name is preset.
    const QString name = toQtPath(initialName);
    if (!name.isEmpty() && !name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')))
        dialog.selectFile(name);
    return chosenFile(dialog);
}

std::string QtDialogs::getSaveFileName(const std::string& title, const std::string& initialFolder,
                                       const std::string& proposedName, const FileFilters& filters)
{
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(title),
                       toQtPath(initialFolder));
    prepareFileDialog(dialog, filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Replacing a file is confirmed by the dialog itself.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!filters.empty()) {
        const std::string& pattern = filters.front().second;
        if (pattern.rfind("*.", 0) == 0)
            dialog.setDefaultSuffix(QString::fromStdString(pattern.substr(2)));
    }
    if (!proposedName.empty())
        dialog.selectFile(toQtPath(proposedName));
    return chosenFile(dialog);
}

std::string QtDialogs::getFolderName(const std::string& title, const std::string& initialFolder)
{
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(title),
                       toQtPath(initialFolder));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    std::string chosen = chosenFile(dialog);
    while (chosen.size() > 1 && chosen.back() == '/')
        chosen.pop_back();
    return chosen;
}
