// The cells' style draws a line edit's frame once per size and copies it after: the copies have
// the style's own pixels, at each size and colour, the first time and from the cache.
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <gtest/gtest.h>

#include "platform/qt/FrameCacheStyle.h"

namespace {
QImage drawn(QLineEdit& edit)
{
    return edit.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
} // namespace

TEST(FrameCacheStyle, ALineEditLooksAsTheApplicationsStyleDrawsIt)
{
    FrameCacheStyle style;
    struct Case {
        QSize size;
        QColor base;
        bool readOnly;
    };
    const Case cases[] = {
        {{80, 20}, QColor(255, 255, 128), false},
        {{123, 37}, QColor(255, 255, 128), false},
        {{123, 37}, QColor(192, 192, 192), true},
        {{7, 5}, QColor(255, 255, 255), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height());
        QLineEdit plain;
        QLineEdit cached;
        cached.setStyle(&style);
        for (QLineEdit* edit : {&plain, &cached}) {
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Base, c.base);
            edit->setPalette(palette);
            edit->setAutoFillBackground(true);
            edit->setReadOnly(c.readOnly);
            edit->setText(QStringLiteral("123"));
            edit->resize(c.size);
        }
        const QImage expected = drawn(plain);
        EXPECT_EQ(drawn(cached), expected) << "the first drawing";
        EXPECT_EQ(drawn(cached), expected) << "from the cache";
    }
}
