/*
 * Paints the panel of a line edit from a short list of kept pixmaps. A request is first tested for
 * whether a copy would land pixel for pixel, then reduced to a key that is looked up in the list;
 * a miss draws and stores the panel, and both ways end in the same copy. Requests that fail the
 * test go straight to the base style.
 */
#include "platform/qt/FrameCacheStyle.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
// The looks kept: a window's cells in their states at two sizes, with room to spare.
constexpr std::size_t KeptLooks = 32;
} // namespace

FrameCacheStyle::FrameCacheStyle() : QProxyStyle(nullptr) {}

void FrameCacheStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    // A copy has the style's own pixels only where the panel starts on a whole device pixel at
    // a whole ratio; anywhere else the style draws it itself.
    const QTransform& mapping = painter->deviceTransform();
    const QPointF corner = mapping.map(QPointF(option->rect.topLeft()));
    // At ratio 2 a corner at logical (3, 5) maps to (6, 10) and passes; ratio 1.25, a rotation or
    // a painter with a scale of its own does not.
    const bool whole = mapping.type() <= QTransform::TxScale && mapping.m11() == ratio &&
                       mapping.m22() == ratio && ratio == std::round(ratio) &&
                       corner.x() == std::round(corner.x()) && corner.y() == std::round(corner.y());
    if (element != PE_PanelLineEdit || frame == nullptr || option->rect.isEmpty() || !whole) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QPalette& palette = option->palette;
    // Whatever changes the pixels must be part of this key, or a panel of another look would be
    // copied.
    const Look look{option->rect.size(),
                    ratio,
                    static_cast<unsigned>(option->state),
                    frame->lineWidth,
                    static_cast<unsigned>(frame->features),
                    palette.color(QPalette::Base).rgba(),
                    palette.color(QPalette::Window).rgba(),
                    palette.color(QPalette::Highlight).rgba()};
    auto found = std::find_if(m_drawn.begin(), m_drawn.end(),
                              [&look](const Drawn& drawn) { return drawn.look == look; });
    if (found == m_drawn.end()) {
        QPixmap pixmap((QSizeF(option->rect.size()) * ratio).toSize());
        pixmap.setDevicePixelRatio(ratio);
        // A new pixmap's content is undefined, and what the style leaves unpainted must let the
        // background through.
        pixmap.fill(Qt::transparent);
        QStyleOptionFrame at(*frame);
        at.rect = QRect(QPoint(0, 0), option->rect.size());
        QPainter onPixmap(&pixmap);
        QProxyStyle::drawPrimitive(element, &at, &onPixmap, widget);
        onPixmap.end();
        // The front entry is the one drawn longest ago; a hit does not move its entry back.
        if (m_drawn.size() >= KeptLooks)
            m_drawn.erase(m_drawn.begin());
        m_drawn.push_back({look, std::move(pixmap)});
        // Adding may have moved the elements, so the iterator is taken anew.
        found = m_drawn.end() - 1;
    }
    painter->drawPixmap(option->rect.topLeft(), found->pixmap);
}
