#pragma once
// A proxy of the application's style for the many line edits of one look (the parameter panel's
// cells): the panel of a line edit (its frame and base) is drawn once for each size, state and
// set of colours into a pixmap, and copied from there after. The frame of a line edit is an
// antialiased path in most styles, which for fifty cells of a large window costs far more than
// the copy; the pixels are the style's own.
#include <QProxyStyle>

class FrameCacheStyle final : public QProxyStyle {
public:
    FrameCacheStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};
