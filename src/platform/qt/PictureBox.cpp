#include "platform/qt/PictureBox.h"

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>

PictureBox::PictureBox(const QColor& background, QWidget* parent)
    : QWidget(parent),
      m_canvas(background, QSize(1, 1), devicePixelRatioF(), logicalDpiX(), logicalDpiY())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

PictureBox::~PictureBox() = default;

const Canvas& PictureBox::canvas() const
{
    // The box itself is never a const object; following its size changes nothing it shows.
    const_cast<PictureBox*>(this)->ensureSize();
    return m_canvas;
}

void PictureBox::ensureSize()
{
    // (The ratio is checked when the window changes screens and when it paints: asking the
    // widget for it goes through its screen, too slow for every line.)
    if (m_canvas.logicalSize() == size() || size().isEmpty())
        return;
    m_canvas.reset(size(), devicePixelRatioF(), logicalDpiX(), logicalDpiY());
}

void PictureBox::clearImage()
{
    ensureSize();
    m_canvas.clearImage();
    schedulePassEnd();
}

double PictureBox::width() const
{
    return QWidget::width() * TwipsPerInch / m_canvas.dpiX();
}

double PictureBox::height() const
{
    return QWidget::height() * TwipsPerInch / m_canvas.dpiY();
}

void PictureBox::clear()
{
    clearImage();
    m_canvas.clear();
    followCanvas();
}

void PictureBox::setColor(Rgb color)
{
    m_canvas.setColor(color);
}

void PictureBox::point(double x, double y)
{
    ensureSize();
    const std::uint64_t before = m_canvas.changes();
    m_canvas.point(x, y);
    followCanvas();
    drawn(before);
}

void PictureBox::lineTo(double x, double y)
{
    line(currentX(), currentY(), x, y);
}

void PictureBox::line(double x1, double y1, double x2, double y2)
{
    ensureSize();
    const std::uint64_t before = m_canvas.changes();
    m_canvas.line(x1, y1, x2, y2);
    followCanvas();
    drawn(before);
}

void PictureBox::dashedLine(double y, double step)
{
    ensureSize();
    const std::uint64_t before = m_canvas.changes();
    m_canvas.dashedLine(y, step);
    followCanvas();
    drawn(before);
}

void PictureBox::rectangle(double x1, double y1, double x2, double y2, bool filled)
{
    ensureSize();
    const std::uint64_t before = m_canvas.changes();
    m_canvas.rectangle(x1, y1, x2, y2, filled);
    followCanvas();
    drawn(before);
}

void PictureBox::setFont(const std::string& name, double points, bool bold)
{
    m_canvas.setFont(name, points, bold);
}

void PictureBox::print(const std::string& text, bool newLine)
{
    ensureSize();
    const std::uint64_t before = m_canvas.changes();
    m_canvas.setCurrentPoint(currentX(), currentY());
    m_canvas.print(text, newLine);
    followCanvas();
    drawn(before);
}

double PictureBox::textWidth(const std::string& text) const
{
    return m_canvas.textWidth(text);
}

double PictureBox::textHeight(const std::string& text) const
{
    return m_canvas.textHeight(text);
}

void PictureBox::schedulePassEnd()
{
    m_unpainted = true;
    if (m_passEndPosted)
        return;
    m_passEndPosted = true;
    QMetaObject::invokeMethod(
        this, [this] { passEnded(); }, Qt::QueuedConnection);
}

void PictureBox::passEnded()
{
    m_passEndPosted = false;
    // One repaint for everything the event drew, unless the box has been painted since.
    if (m_unpainted)
        update();
}

bool PictureBox::checkResolution()
{
    const double ratio = devicePixelRatioF();
    const double dpiX = logicalDpiX();
    const double dpiY = logicalDpiY();
    if (m_canvas.ratio() == ratio && m_canvas.dpiX() == dpiX && m_canvas.dpiY() == dpiY)
        return false;
    m_canvas.reset(m_canvas.logicalSize(), ratio, dpiX, dpiY);
    update();
    // Queued: the owner redraws after the event that found the change, not inside a paint.
    QMetaObject::invokeMethod(
        this, [this] { emit resolutionChanged(); }, Qt::QueuedConnection);
    return true;
}

void PictureBox::watchScreen()
{
    QWindow* handle = window()->windowHandle();
    if (handle == m_watchedWindow)
        return;
    disconnect(m_windowWatch);
    m_watchedWindow = handle;
    if (handle == nullptr) {
        watchScreenOf(nullptr);
        return;
    }
    m_windowWatch = connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
        watchScreenOf(screen);
        checkResolution();
    });
    watchScreenOf(handle->screen());
}

void PictureBox::watchScreenOf(QScreen* screen)
{
    disconnect(m_logicalDpiWatch);
    disconnect(m_physicalDpiWatch);
    if (screen == nullptr)
        return;
    m_logicalDpiWatch =
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this] { checkResolution(); });
    m_physicalDpiWatch =
        connect(screen, &QScreen::physicalDotsPerInchChanged, this, [this] { checkResolution(); });
}

void PictureBox::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The window has its native window now.
    watchScreen();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    ensureSize();
    watchScreen();
    checkResolution();
    // A paint of the whole box into the window shows everything drawn so far: the repaint that
    // the drawing asked for (a window resized and drawn again is exposed as well) is not needed.
    QPaintEngine* engine = painter.paintEngine();
    const bool intoWindow = backingStore() != nullptr && engine != nullptr &&
                            engine->paintDevice() == backingStore()->paintDevice() &&
                            (QRegion(rect()) - event->region()).isEmpty();
    if (m_canvas.presentInto(painter, rect(), event->rect()) && intoWindow)
        m_unpainted = false;
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    // A resized box starts blank in its background; the owner redraws it.
    if (!event->size().isEmpty())
        m_canvas.reset(event->size(), devicePixelRatioF(), logicalDpiX(), logicalDpiY());
    QWidget::resizeEvent(event);
}
