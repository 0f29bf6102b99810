// The metafile player on the recording device context: the fixtures in
// data/metafiles (written by make_metafiles.py beside them) played into a
// 200 x 100 rectangle, and the damaged ones refused whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/RecordingDC.h"
#include "platform/TextMeasure.h"
#include "windoc/Metafile.h"

namespace {

std::string fixture(const std::string& name) {
    return std::string(TABVANE_TEST_DATA) + "/windoc/data/metafiles/" + name;
}

std::vector<std::uint8_t> bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct MetafileTest : ::testing::Test {
    // Plays a fixture into (0,0)-(200,100) and returns the drawing calls.
    std::vector<std::string> play(const std::string& name) {
        Metafile m;
        EXPECT_TRUE(m.load(fixture(name))) << name;
        dc.clear();
        EXPECT_TRUE(m.play(dc, platform::Rect{0, 0, 200, 100}));
        return dc.drawing();
    }
    bool recorded(const std::string& call) const {
        const auto& c = dc.calls();
        return std::find(c.begin(), c.end(), call) != c.end();
    }
    // The points of a recorded polygon or polyline call.
    static std::vector<std::string> pointsOf(const std::string& call) {
        std::vector<std::string> out;
        size_t at = call.find(' ');
        while (at != std::string::npos) {
            const size_t next = call.find(' ', at + 1);
            out.push_back(call.substr(at + 1, next == std::string::npos ? next : next - at - 1));
            at = next;
        }
        return out;
    }

    platform::FixedWidthTextMeasurer measurer{1000, 500};
    platform::RecordingDC dc{&measurer};
};

}  // namespace

TEST_F(MetafileTest, HeadersGiveKindAndFrame) {
    struct Case {
        const char* name;
        Metafile::Kind kind;
        int width, height;  // hundredths of a millimetre
    };
    const Case cases[] = {
        // 1000 x 500 units at 1000 an inch.
        {"placeable.wmf", Metafile::Kind::Placeable, 2540, 1270},
        {"shapes.wmf", Metafile::Kind::Windows, 1000, 1000},
        {"shapes.emf", Metafile::Kind::Enhanced, 2000, 1000},
    };
    for (const Case& c : cases) {
        const auto bytes = bytesOf(fixture(c.name));
        const auto header = Metafile::readHeader(bytes.data(), bytes.size());
        ASSERT_TRUE(header) << c.name;
        EXPECT_EQ(header->kind, c.kind) << c.name;
        EXPECT_EQ(header->frameWidth, c.width) << c.name;
        EXPECT_EQ(header->frameHeight, c.height) << c.name;
    }
}

// The box fills the rectangle: 0.2 device pixels a unit, so the pen of 10
// units is 2 pixels wide. The player clips to the rectangle and leaves the
// device context as it found it.
TEST_F(MetafileTest, PlaceableBoxIsStretchedOntoTheRectangle) {
    EXPECT_EQ(play("placeable.wmf"), std::vector<std::string>{"rectangle 20,20,100,60"});
    EXPECT_TRUE(recorded("intersectClip 0,0,200,100"));
    EXPECT_TRUE(recorded("selectPen solid 2 #0000FF"));
    EXPECT_TRUE(recorded("selectBrush solid #FF0000"));
    EXPECT_EQ(dc.depth(), 0);
    EXPECT_FALSE(dc.clip());
}

// A window of 200 x 100 on the 200 x 100 rectangle: one pixel a unit.
TEST_F(MetafileTest, WindowsRecordsDrawAtTheirPlaces) {
    const auto calls = play("shapes.wmf");
    const std::vector<std::string> expected = {
        "lineTo 20,10 60,30",
        "polyline 0,0 20,20 40,0",
        "polygon 100,0 120,20 100,20",
        "polygon 0,50 10,50 0,60",
        "polygon 20,50 30,50 20,60",
        "textOut 100,40 \"Total\"",
        "textOut 100,60 \"Sum\"",
        "drawImage 2x2 0,0,2,2 -> 150,10,190,30",
        "drawImage 2x2 0,0,2,2 -> 170,60,172,62 inverted",
        // A raster operation without a bitmap fills with the brush still
        // selected, though its object was deleted.
        "fillRect 190,90,200,100 solid #00FFFF",
    };
    for (const std::string& e : expected)
        EXPECT_NE(std::find(calls.begin(), calls.end(), e), calls.end()) << e;
    EXPECT_TRUE(recorded("selectPen dot 0 #008000"));
    // The font of the saved state is gone after the restore: "Sum" is drawn
    // in the context's own font again.
    EXPECT_TRUE(recorded("selectFont \"Arial\" -20 700"));
    EXPECT_TRUE(recorded("setTextColour #FF0000"));

    // Ellipse, arc, pie, chord and round rectangle are flattened.
    std::vector<std::string> shapes;
    for (const std::string& c : calls)
        if (c.rfind("polygon", 0) == 0 || c.rfind("polyline", 0) == 0) shapes.push_back(c);
    ASSERT_EQ(shapes.size(), 9u);
    const auto ellipse = pointsOf(shapes[4]);
    EXPECT_EQ(ellipse.size(), 48u);
    EXPECT_EQ(ellipse.front(), "200,90");  // the rightmost point, then counter-clockwise
    EXPECT_EQ(ellipse[12], "190,80");
    const auto arc = pointsOf(shapes[5]);
    EXPECT_EQ(shapes[5].rfind("polyline", 0), 0u);
    EXPECT_EQ(arc.front(), "200,50");
    EXPECT_EQ(arc.back(), "150,0");
    const auto pie = pointsOf(shapes[6]);
    EXPECT_EQ(pie.back(), "150,50");  // the centre closes a pie
    const auto chord = pointsOf(shapes[7]);
    EXPECT_EQ(chord.back(), "150,0");
    const auto round = pointsOf(shapes[8]);
    EXPECT_EQ(round.front(), "60,75");
    EXPECT_EQ(dc.depth(), 0);
}

// Frame 20 x 10 mm on a device of 5 pixels a mm is 100 x 50 pixels, drawn
// twice as large.
TEST_F(MetafileTest, EnhancedRecordsWithMappingAndWorldTransform) {
    const auto calls = play("shapes.emf");
    const std::vector<std::string> expected = {
        "rectangle 20,20,100,60",
        "polygon 0,0 20,0 0,20",
        "polyline 0,80 40,80",
        "lineTo 10,10 50,10",
        // World transform: moved by 30,20; then scaled by 2 before the move.
        "rectangle 60,40,80,60",
        "rectangle 60,40,100,80",
        // Restored: no transform.
        "rectangle 0,0,8,8",
        // Anisotropic: a window of 1000 on a viewport of 100 x 50 pixels.
        "rectangle 100,50,200,100",
        "textOut 20,80 \"Gr\xF6\xDF"
        "e\"",
        "rectangle 180,80,198,98",
        "drawImage 2x2 0,0,2,2 -> 120,60,160,80",
        "drawImage 2x2 0,0,2,2 -> 0,90,4,94 inverted",
        // Tenths of a millimetre, y upwards: 0.5 reference pixels a unit.
        "rectangle 20,20,40,40",
    };
    for (const std::string& e : expected)
        EXPECT_NE(std::find(calls.begin(), calls.end(), e), calls.end()) << e;
    EXPECT_TRUE(recorded("selectPen solid 4 #0000FF"));
    EXPECT_TRUE(recorded("selectFont \"Arial\" -20 400 italic"));
    EXPECT_TRUE(recorded("selectBrush null"));
    const auto ellipse = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
        return c.rfind("polygon 160,20 ", 0) == 0;
    });
    EXPECT_NE(ellipse, calls.end());
    const auto arc = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
        return c.rfind("polyline 160,20 ", 0) == 0;
    });
    ASSERT_NE(arc, calls.end());
    EXPECT_EQ(pointsOf(*arc).back(), "140,0");
    const auto bezier = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
        return c.rfind("polyline 0,0 ", 0) == 0;
    });
    ASSERT_NE(bezier, calls.end());
    EXPECT_EQ(pointsOf(*bezier).size(), 17u);
    EXPECT_EQ(pointsOf(*bezier)[8], "10,15");  // the curve's middle
    EXPECT_EQ(pointsOf(*bezier).back(), "20,0");
    EXPECT_EQ(dc.depth(), 0);
}

// A stretched blit reads its source size from fields of its own; one
// without a bitmap paints with its raster operation alone.
TEST_F(MetafileTest, EnhancedStretchedBlits) {
    EXPECT_EQ(play("blits.emf"), (std::vector<std::string>{
                                     "drawImage 2x2 1,0,2,2 -> 20,20,60,60",
                                     "fillRect 80,0,100,20 solid #FFFFFF",
                                 }));
}

// A damaged file draws nothing at all, not the part before the damage.
TEST_F(MetafileTest, DamagedFilesAreRefusedWhole) {
    const char* const names[] = {
        "damaged-truncated.wmf",    "damaged-huge-count.wmf", "damaged-zero-inch.wmf",
        "damaged-inverted-box.wmf", "damaged-truncated.emf",  "damaged-huge-count.emf",
    };
    for (const char* name : names) {
        Metafile m;
        EXPECT_FALSE(m.load(fixture(name))) << name;
        EXPECT_TRUE(m.isEmpty()) << name;
        dc.clear();
        EXPECT_FALSE(m.play(dc, platform::Rect{0, 0, 200, 100})) << name;
        EXPECT_TRUE(dc.calls().empty()) << name;
    }
    Metafile none;
    EXPECT_FALSE(none.load(fixture("missing.wmf")));
    EXPECT_FALSE(Metafile::readHeader(nullptr, 0));
}

// Every shorter piece of a good file is refused or plays within the
// rectangle: no size is trusted beyond the bytes there are.
TEST_F(MetafileTest, EveryCutOfAGoodFileIsSafe) {
    for (const char* name : {"shapes.wmf", "shapes.emf", "blits.emf", "placeable.wmf"}) {
        const auto bytes = bytesOf(fixture(name));
        for (size_t n = 0; n < bytes.size(); ++n) {
            Metafile m;
            if (!m.loadFromMemory(bytes.data(), n)) continue;
            dc.clear();
            m.play(dc, platform::Rect{0, 0, 200, 100});
            EXPECT_EQ(dc.depth(), 0) << name << " cut at " << n;
        }
    }
}
