// A part of a surface as a surface of its own: positions moved and scaled onto the target,
// drawing cut to the part, fonts and text measures scaled with it.
#include "platform/SurfaceArea.h"

#include "support/RecordingSurface.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

TEST(SurfaceArea, MovesScalesAndCutsWhatIsDrawn)
{
    struct Case {
        const char* name;
        std::function<void(Surface&)> draw;
        std::vector<OpKind> kinds; // what reaches the target
        double x1, y1, x2, y2;     // the first operation's coordinates on the target
    };
    // The area's corner at (1000, 2000), 600 x 400 of its twips at half size.
    const Case cases[] = {
        {"a rectangle inside is moved and scaled",
         [](Surface& s) { s.rectangle(100, 50, 300, 250, true); },
         {OpKind::FilledRectangle},
         1050,
         2025,
         1150,
         2125},
        {"a bar reaching above the area is cut at its top edge",
         [](Surface& s) { s.rectangle(100, -300, 110, 200, true); },
         {OpKind::FilledRectangle},
         1050,
         2000,
         1055,
         2100},
        {"a bar wholly outside is left out",
         [](Surface& s) { s.rectangle(700, 0, 800, 50, true); },
         {},
         0,
         0,
         0,
         0},
        {"a line is cut to the part inside",
         [](Surface& s) { s.line(-600, 200, 600, 200); },
         {OpKind::Line},
         1000,
         2100,
         1300,
         2100},
        {"a point outside is left out", [](Surface& s) { s.point(-1, 10); }, {}, 0, 0, 0, 0},
        {"a point inside is set",
         [](Surface& s) { s.point(600, 400); },
         {OpKind::Point},
         1300,
         2200,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSurface target(12000, 15000);
        SurfaceArea area(target, 1000, 2000, 600, 400, 0.5);
        EXPECT_DOUBLE_EQ(area.width(), 600);
        EXPECT_DOUBLE_EQ(area.height(), 400);
        c.draw(area);
        std::vector<OpKind> kinds;
        for (const RecordedOp& op : target.ops)
            kinds.push_back(op.kind);
        EXPECT_EQ(kinds, c.kinds);
        if (!target.ops.empty()) {
            const RecordedOp& op = target.ops.front();
            EXPECT_DOUBLE_EQ(op.x1, c.x1);
            EXPECT_DOUBLE_EQ(op.y1, c.y1);
            if (op.kind != OpKind::Point) {
                EXPECT_DOUBLE_EQ(op.x2, c.x2);
                EXPECT_DOUBLE_EQ(op.y2, c.y2);
            }
        }
    }
}

TEST(SurfaceArea, FontsAndTextMeasuresScaleWithTheArea)
{
    RecordingSurface target(12000, 15000);
    SurfaceArea area(target, 1000, 2000, 6000, 4000, 0.5);
    area.setFont("Courier New", 8, false);
    EXPECT_DOUBLE_EQ(target.ops.back().fontSize, 4);
    // Measured in the area's own twips: the same as at full size.
    EXPECT_DOUBLE_EQ(area.textWidth("1234"), 240);
    EXPECT_DOUBLE_EQ(area.textHeight("1234"), 195);
    area.setCurrentPoint(100, 200);
    area.print("1234");
    EXPECT_DOUBLE_EQ(target.ops.back().x1, 1050);
    EXPECT_DOUBLE_EQ(target.ops.back().y1, 2100);
    EXPECT_DOUBLE_EQ(area.currentX(), 0);
    EXPECT_DOUBLE_EQ(area.currentY(), 395);
}
