#include "platform/qt/PictureBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

PictureBox::PictureBox(const QColor& background, QWidget* parent)
    : QWidget(parent), m_background(background)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_image = QImage(QSize(1, 1), QImage::Format_RGB32);
    m_image.fill(m_background);
}

void PictureBox::clearImage()
{
    if (m_image.size() != size() && !size().isEmpty())
        m_image = QImage(size(), QImage::Format_RGB32);
    m_image.fill(m_background);
    update();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_background);
    painter.drawImage(event->rect().topLeft(), m_image, event->rect());
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    // A resized box starts blank in its background; the owner redraws it.
    if (!event->size().isEmpty()) {
        m_image = QImage(event->size(), QImage::Format_RGB32);
        m_image.fill(m_background);
    }
    QWidget::resizeEvent(event);
}
