/*
 * Builds the shared chooser window from a ChooserLayout and keeps its label in step with the list.
 * The constructor creates, places and connects the controls; a derived class then fills the list
 * through setNames and supplies the button handlers. Names pass through toQtFileName on the way in
 * and fromQtFileName on the way out, so selectedName returns the bytes that were given.
 */
#include "platform/qt/ChooserDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "platform/qt/FileNames.h"
#include "platform/qt/Twips.h"

namespace {
void place(QWidget* widget, const TwipsRect& rect)
{
    setGeometryTwips(widget, rect.left, rect.top, rect.width, rect.height);
}

QPushButton* plainButton(const char* name, const char* text, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    // No default button: Enter presses neither, whichever has the focus.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}
} // namespace

ChooserDialog::ChooserDialog(const ChooserLayout& layout, QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::fromLatin1(layout.name));
    setWindowTitle(QString::fromLatin1(layout.caption));
    setFixedSizeTwips(this, layout.clientWidth, layout.clientHeight);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("List1"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting is on before any item exists, so each name added later goes to its sorted place.
    m_list->setSortingEnabled(true);
    place(m_list, layout.list);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Plain text keeps a file name that looks like markup from being rendered as such.
    m_label->setTextFormat(Qt::PlainText);
    place(m_label, layout.label);

    m_ok = plainButton("cmdOK", "OK", this);
    place(m_ok, layout.ok);
    m_cancel = plainButton("cmdCancel", "Cancel", this);
    place(m_cancel, layout.cancel);

    // A double click or Enter in the list (itemActivated) is left unconnected: it only selects.
    connect(m_list, &QListWidget::itemSelectionChanged, this, &ChooserDialog::List1_Click);
    // The slot is virtual, so the derived class's handler runs although it is connected here.
    connect(m_ok, &QPushButton::clicked, this, &ChooserDialog::cmdOK_Click);
    connect(m_cancel, &QPushButton::clicked, this, &ChooserDialog::cmdCancel_Click);
}

std::string ChooserDialog::selectedName() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? std::string() : fromQtFileName(selected.front()->text());
}

void ChooserDialog::List1_Click()
{
    // With nothing selected the name is empty, which clears the label.
    m_label->setText(toQtFileName(selectedName()));
}

void ChooserDialog::setNames(const std::vector<std::string>& names)
{
    m_list->clear();
    for (const std::string& name : names)
        m_list->addItem(toQtFileName(name));
}

void ChooserDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject the dialog on Escape. Accepting the event also stops it from going on
    // to a parent widget.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
