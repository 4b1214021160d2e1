// DXF drawings drawn onto a recording canvas: the group reader, the mapping, each entity, the
// blocks and the limits that keep hostile drawings bounded.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "CanvasRecorder.h"
#include "Dxf.h"
#include "DxfGroups.h"
#include "Errors.h"

namespace {

using gfxtest::CanvasRecorder;
using Groups = std::vector<std::pair<int, std::string>>;

// Writes each group as two lines, the code and then the value, each followed by eol. The CR LF
// case at the end of the file passes "\r\n" here.
std::string dxfText(const Groups& groups, const char* eol = "\n") {
    std::string s;
    for (auto& [code, value] : groups)
        s += std::to_string(code) + eol + value + eol;
    return s;
}

// HEADER with the extents, then the given groups.
Groups header(double minX, double minY, double maxX, double maxY, const Groups& rest = {}) {
    // std::to_string prints six decimals, so 10 becomes "10.000000". The reader therefore parses
    // real values written with a fraction.
    auto num = [](double v) { return std::to_string(v); };
    // $LIMMIN follows the two extents, so reading the extents must not end the header section
    // early.
    Groups g = {{0, "SECTION"}, {2, "HEADER"},   {9, "$ACADVER"}, {1, "AC1009"},
                {9, "$EXTMIN"}, {10, num(minX)}, {20, num(minY)}, {30, "0.0"},
                {9, "$EXTMAX"}, {10, num(maxX)}, {20, num(maxY)}, {30, "0.0"},
                {9, "$LIMMIN"}, {10, "0.0"},     {20, "0.0"},     {0, "ENDSEC"}};
    g.insert(g.end(), rest.begin(), rest.end());
    return g;
}

// Wraps the body in an ENTITIES section and appends ENDSEC and EOF. Drawings built only from
// header() therefore have no EOF group.
Groups entities(const Groups& body) {
    Groups g = {{0, "SECTION"}, {2, "ENTITIES"}};
    g.insert(g.end(), body.begin(), body.end());
    g.push_back({0, "ENDSEC"});
    g.push_back({0, "EOF"});
    return g;
}

Groups cat(Groups a, const Groups& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Records every poll. poll answers true, which means stop, only on the poll whose number equals
// stopAt. The default of -1 never matches, so it never stops.
class CountingProgress final : public mrd::Progress {
  public:
    int polls = 0, stopAt = -1;
    std::vector<int> percents;
    bool poll(int percent) override {
        percents.push_back(percent);
        return ++polls == stopAt;
    }
};

struct Drawn {
    int result;
    CanvasRecorder canvas;
};

// Reads text through a MemorySource with NoProgress. The result code and the recorded canvas calls
// are returned together. Limits default to DxfLimits{}.
Drawn draw(const std::string& text, const mrd::DxfLimits& limits = {}) {
    common::MemorySource source({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    Drawn d;
    mrd::NoProgress progress;
    d.result = mrd::drawDxf(source, d.canvas, progress, limits);
    return d;
}

TEST(DxfGroups, KindsAndValues) {
    using mrd::dxf::GroupKind;
    struct Case {
        int code;
        GroupKind kind;
    } cases[] = {{0, GroupKind::Text},      {9, GroupKind::Text},     {10, GroupKind::Real},
                 {59, GroupKind::Real},     {60, GroupKind::Integer}, {79, GroupKind::Integer},
                 {170, GroupKind::Integer}, {176, GroupKind::Real},   {999, GroupKind::Text},
                 {1009, GroupKind::Text},   {1010, GroupKind::Real},  {1071, GroupKind::Integer}};
    for (auto c : cases)
        EXPECT_EQ(mrd::dxf::groupKind(c.code), c.kind) << c.code;

    // Right-aligned codes, CR LF ends, reals in single precision, atoi-like integers.
    std::string text = "  10\r\n 0.1\r\n 62\r\n   -3x\r\n999\r\nkept as it is \r\n";
    mrd::dxf::TextLines lines(text);
    mrd::dxf::Group g;
    ASSERT_TRUE(mrd::dxf::readGroup(lines, g));
    EXPECT_EQ(g.code, 10);
    // Reals are stored as float and then widened. So 0.1 equals the widened float 0.1f, not the
    // double 0.1.
    EXPECT_EQ(g.real, static_cast<double>(0.1f));
    ASSERT_TRUE(mrd::dxf::readGroup(lines, g));
    // Integers parse like atoi: "   -3x" gives -3 and the trailing x is ignored.
    EXPECT_EQ(g.integer, -3);
    ASSERT_TRUE(mrd::dxf::readGroup(lines, g));
    EXPECT_EQ(g.text, "kept as it is ");
    // No group is left once the last value is read, so readGroup returns false.
    EXPECT_FALSE(mrd::dxf::readGroup(lines, g));

    // Values past the 32-bit range saturate at INT32_MAX or INT32_MIN instead of wrapping.
    EXPECT_EQ(mrd::dxf::leadingInteger("99999999999"), INT32_MAX);
    EXPECT_EQ(mrd::dxf::leadingInteger("-99999999999"), INT32_MIN);
}

TEST(DxfGroups, LongLinesAreCutAndTheirRestDropped) {
    // Through a buffer of 7 bytes, so lines also span buffer loads.
    std::string longValue(1000, 'v');
    std::string text = "1\n" + longValue + "\n" + std::string(40, '0') + "2\nNAME\n";
    common::MemorySource source({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    // A 7-byte buffer forces the 1000-character value line to span many buffer loads, and the cut
    // to happen mid-load.
    mrd::BufferedInput input(source, 7);
    mrd::dxf::BufferedLines lines(input);
    mrd::dxf::Group g;
    ASSERT_TRUE(mrd::dxf::readGroup(lines, g));
    EXPECT_EQ(g.text, longValue.substr(0, mrd::dxf::kValueLineLimit));
    ASSERT_TRUE(mrd::dxf::readGroup(lines, g));
    // The cut code line still parses as 0, so reading stays in step: the next line, NAME, is taken
    // as that group's value.
    EXPECT_EQ(g.code, 0); // the code line was cut to 28 zeros; its "2" is dropped
    EXPECT_EQ(g.text, "NAME");
}

TEST(Dxf, LineMapsIntoAbout5000Units) {
    // The expected numbers in these tests fit a scale s = 5000 / (width + height). Here that is
    // 5000 / 15, about 333.3. Y is mirrored from the top, so y = 0 lands at 5 × 333.3 ≈ 1667, and
    // x = 10 lands at 3333.
    auto d = draw(dxfText(cat(header(0, 0, 10, 5), entities({{0, "LINE"},
                                                             {8, "0"},
                                                             {10, "0"},
                                                             {20, "0"},
                                                             {30, "7"}, // z: ignored
                                                             {11, "10"},
                                                             {21, "5"},
                                                             {31, "-7"}}))));
    ASSERT_EQ(d.result, 0);
    // The mapping call gives the scaled extents plus one: 3333 + 1 and 1667 + 1.
    EXPECT_EQ(d.canvas.calls,
              (std::vector<std::string>{"mapping 3334,1668", "move 0,1667", "line 3333,0"}));
}

TEST(Dxf, WithoutHeaderEverythingMapsToTheOrigin) {
    // Without a HEADER there are no extents, so the scale is zero. Every point collapses onto 0,0
    // and no mapping call is made.
    auto d = draw(dxfText(entities({{0, "LINE"}, {10, "3"}, {20, "4"}, {11, "9"}, {21, "9"}})));
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.canvas.calls, (std::vector<std::string>{"move 0,0", "line 0,0"}));
}

TEST(Dxf, ArcCircleAndText) {
    // With 100 by 100 extents, s = 5000 / 200 = 25. The centre (50, 50) with radius 10 spans
    // 40..60, which scales to 1000..1500. The text at (10, 20) lands at x 250 and y (100 − 20) ×
    // 25 = 2000.
    auto d = draw(dxfText(cat(
        header(0, 0, 100, 100),
        entities({{0, "ARC"},    {10, "50"}, {20, "50"}, {40, "10"},     {50, "0"},    {51, "90"},
                  {0, "CIRCLE"}, {10, "50"}, {20, "50"}, {40, "10"},     {0, "TEXT"},  {10, "10"},
                  {20, "20"},    {40, "3"},  {50, "45"}, {7, "ROMANC8"}, {1, "Hello"}, {0, "TEXT"},
                  {10, "10"},    {20, "20"}, {40, "3"},  {7, "romanc8"}, {1, "Small"}}))));
    // Text height 3 becomes h75. The angle 45 becomes e450, which is tenths of a degree. The style
    // name is matched case-sensitively: "romanc8" gets no face name, and the text without group 50
    // gets e0.
    ASSERT_EQ(d.result, 0);
    // s = 25: the box of the arc and the circle is 1000..1500, the start point at 0 degrees
    // is right of the centre, the end at 90 degrees above it (smaller y).
    EXPECT_EQ(d.canvas.calls,
              (std::vector<std::string>{
                  "mapping 2501,2501", "arc 1000,1500 1500,1000 1500,1250 1250,1000",
                  "ellipse 1000,1000 1500,1500", "text 250,2000 'Hello' h75 e450 'Times New Roman'",
                  "text 250,2000 'Small' h75 e0 ''"}));
}

TEST(Dxf, ClosedPolylineEndsWhereItStarted) {
    // Flag 70 = 1 closes the polyline. Group 66 and the vertex flags 70 must be accepted without
    // changing the result.
    Groups body = {{0, "POLYLINE"}, {66, "1"}, {70, "1"}};
    for (auto [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}})
        body.insert(body.end(), {{0, "VERTEX"},
                                 {10, std::to_string(x)},
                                 {20, std::to_string(y)},
                                 {70, "0"}}); // vertex flags, as writers put them
    body.push_back({0, "SEQEND"});
    auto d = draw(dxfText(cat(header(0, 0, 10, 10), entities(body))));
    ASSERT_EQ(d.result, 0);
    ASSERT_EQ(d.canvas.polylines.size(), 1u);
    auto& p = d.canvas.polylines[0];
    // Four vertices plus a repeat of the first point, because the polyline is closed.
    ASSERT_EQ(p.size(), 5u);
    // The scale is 5000 / 20 = 250. So (0, 0) maps to 0,2500 and (10, 10) maps to 2500,0.
    EXPECT_EQ(p.front(), (mrd::Point{0, 2500}));
    EXPECT_EQ(p[2], (mrd::Point{2500, 0}));
    EXPECT_EQ(p.back(), p.front());
}

TEST(Dxf, BulgesBendTheStretchToTheNextVertex) {
    // A half circle (bulge 1) from (0, 0) to (10, 0), counter-clockwise: below the chord.
    // Then bulge -1 back from (10, 0) to (0, 0), clockwise: below again. Then 3 (beyond a half
    // circle: an arc of 4 atan 3, about 286 degrees).
    Groups body = {{0, "POLYLINE"}, {0, "VERTEX"}, {10, "0"}, {20, "0"},     {42, "1"},
                   {0, "VERTEX"},   {10, "10"},    {20, "0"}, {42, "-1"},    {0, "VERTEX"},
                   {10, "0"},       {20, "0"},     {42, "3"}, {0, "VERTEX"}, {10, "10"},
                   {20, "0"},       {0, "SEQEND"}};
    auto d = draw(dxfText(cat(header(-20, -20, 30, 30), entities(body))));
    ASSERT_EQ(d.result, 0);
    ASSERT_EQ(d.canvas.polylines.size(), 1u);
    auto& p = d.canvas.polylines[0];
    // Each bent stretch adds the points at t = θ/9 .. below 8θ/9: seven or eight of them.
    ASSERT_GE(p.size(), 4u + 3 * 7);
    ASSERT_LE(p.size(), 4u + 3 * 8);
    const double s = 5000.0 / 100;
    // Both lambdas undo the mapping: x = minX + q.x / s, and y = maxY − q.y / s because y is
    // mirrored.
    auto drawingY = [&](mrd::Point q) { return 30 - q.y / s; };
    auto drawingX = [&](mrd::Point q) { return -20 + q.x / s; };
    size_t i = 1;
    // Walks the first bent stretch until it reaches (10, 0) again. Every point on the way must lie
    // on the circle of radius 5 centred at (5, 0).
    for (; drawingX(p[i]) < 9.9 || std::abs(drawingY(p[i])) > 0.1; ++i) {
        EXPECT_LT(drawingY(p[i]), 0.1) << i; // the first half circle lies below the chord
        EXPECT_NEAR(std::hypot(drawingX(p[i]) - 5, drawingY(p[i])), 5, 0.05) << i;
    }
    for (++i; drawingX(p[i]) > 0.1 || std::abs(drawingY(p[i])) > 0.1; ++i)
        EXPECT_LT(drawingY(p[i]), 0.1) << i; // so does the clockwise one back
    // The large arc: radius 5 (1 + 9) / 6, centre below the chord, points on the circle.
    const double r = 5.0 * 10 / 6, cy = r - 3 * 5;
    // The last point is skipped; it is the final vertex (10, 0) with no bulge.
    for (++i; i + 1 < p.size(); ++i)
        EXPECT_NEAR(std::hypot(drawingX(p[i]) - 5, drawingY(p[i]) - cy), r, 0.05) << i;
}

TEST(Dxf, LongPolylinesAreDrawnInPiecesWithoutLosingAPoint) {
    // Closed, so the 25 vertices give 26 points. With polylinePoints = 10, each piece holds at
    // most 10 points.
    Groups body = {{0, "POLYLINE"}, {70, "1"}};
    for (int i = 0; i < 25; ++i)
        body.insert(body.end(), {{0, "VERTEX"}, {10, std::to_string(i)}, {20, "0"}});
    body.push_back({0, "SEQEND"});
    mrd::DxfLimits limits;
    limits.polylinePoints = 10;
    auto d = draw(dxfText(cat(header(0, 0, 100, 0), entities(body))), limits);
    ASSERT_EQ(d.result, 0);
    std::vector<mrd::Point> joined;
    for (auto& piece : d.canvas.polylines) {
        ASSERT_LE(piece.size(), 10u);
        // Each later piece starts with the previous piece's last point. Popping that point before
        // appending keeps the joined list free of duplicates.
        if (!joined.empty()) {
            EXPECT_EQ(piece.front(), joined.back()); // pieces share their end points
            joined.pop_back();
        }
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    ASSERT_EQ(joined.size(), 26u);
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(joined[i].x, i * 50);
    EXPECT_EQ(joined.back(), joined.front());
}

TEST(Dxf, ColourNumbersChoosePens) {
    // Colour 1 gives a red pen and colour 3 a green one. Colour 256, and an entity without group
    // 62, get no pen of their own.
    auto d = draw(dxfText(cat(header(0, 0, 10, 10), entities({{0, "LINE"},
                                                              {62, "1"},
                                                              {0, "POLYLINE"},
                                                              {62, "3"},
                                                              {0, "VERTEX"},
                                                              {0, "VERTEX"},
                                                              {0, "SEQEND"},
                                                              {0, "TEXT"},
                                                              {1, "t"},
                                                              {0, "LINE"},
                                                              {62, "256"},
                                                              {0, "LINE"}}))));
    ASSERT_EQ(d.result, 0);
    // The expected calls show the sequence for each coloured entity: create a pen, select it,
    // draw, then reselect 1 and reset the text colour. The previous pen is deleted only when the
    // next entity sets its colour. Entities without coordinates all map to 0,2500.
    EXPECT_EQ(d.canvas.calls, (std::vector<std::string>{
                                  "mapping 2501,2501",
                                  "pen 255,0,0",
                                  "select 101",
                                  "textcolour 255,0,0", // red line
                                  "move 0,2500",
                                  "line 0,2500",
                                  "select 1",
                                  "textcolour 0,0,0",
                                  "delete 101", // green polyline
                                  "pen 0,255,0",
                                  "select 102",
                                  "textcolour 0,255,0",
                                  "polyline 2",
                                  "select 1",                 // black again after it
                                  "text 0,2500 't' h0 e0 ''", // text colour stays green
                                  "textcolour 0,0,0",
                                  "delete 102", // 256: no pen, black text
                                  "move 0,2500",
                                  "line 0,2500",
                                  "move 0,2500",
                                  "line 0,2500",
                              }));
}

TEST(Dxf, BlocksAreReplayedAtTheirInsertionPoints) {
    // OUTER inserts INNER, and INNER holds a single line from (0, 0) to (1, 0).
    Groups blocks = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"},      {2, "INNER"},
                     {70, "0"},      {10, "0"},     {20, "0"},    {0, "LINE"},   {10, "0"},
                     {20, "0"},      {11, "1"},     {21, "0"},    {0, "ENDBLK"}, {0, "BLOCK"},
                     {2, "OUTER"},   {0, "INSERT"}, {2, "INNER"}, {10, "2"},     {20, "2"},
                     {0, "ENDBLK"},  {0, "ENDSEC"}};
    // Nested insertion points add up: (10, 10) + (2, 2) moves the inner line to (12, 12)..(13,
    // 12).
    auto d = draw(dxfText(
        cat(cat(header(0, 0, 50, 50), blocks), entities({{0, "INSERT"},
                                                         {2, "OUTER"},
                                                         {10, "10"},
                                                         {20, "10"},
                                                         {41, "5"},
                                                         {50, "90"}, // scale and turn: not applied
                                                         {0, "INSERT"},
                                                         {2, "INNER"},
                                                         {10, "1"},
                                                         {20, "1"}}))));
    ASSERT_EQ(d.result, 0);
    // s = 50: the inner line from (12, 12) to (13, 12), then from (1, 1) to (2, 1).
    EXPECT_EQ(d.canvas.only("move"), (std::vector<std::string>{"move 600,1900", "move 50,2450"}));
    EXPECT_EQ(d.canvas.only("line"), (std::vector<std::string>{"line 650,1900", "line 100,2450"}));
}

TEST(Dxf, RefusedDrawings) {
    // A block that inserts itself forms a cycle, which must give ErrDxf rather than endless
    // replay.
    Groups selfInsert = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"},  {2, "LOOP"},
                         {0, "INSERT"},  {2, "LOOP"},   {0, "ENDBLK"}, {0, "ENDSEC"}};
    Groups mutual = {{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {2, "A"}, {0, "INSERT"},
                     {2, "B"},       {0, "ENDBLK"}, {0, "BLOCK"}, {2, "B"}, {0, "INSERT"},
                     {2, "A"},       {0, "ENDBLK"}, {0, "ENDSEC"}};
    // Each level inserts the one below ten times: 10^12 lines if nothing stopped it.
    Groups tenfold = {{0, "SECTION"}, {2, "BLOCKS"}};
    for (int level = 1; level <= 12; ++level) {
        tenfold.insert(tenfold.end(), {{0, "BLOCK"}, {2, "L" + std::to_string(level)}});
        for (int i = 0; i < 10; ++i)
            tenfold.insert(tenfold.end(), {{0, level == 1 ? "LINE" : "INSERT"},
                                           {2, "L" + std::to_string(level - 1)}});
        tenfold.push_back({0, "ENDBLK"});
    }
    tenfold.push_back({0, "ENDSEC"});
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"SECTION without a name", dxfText({{0, "SECTION"}, {8, "HEADER"}})},
        {"block without a name",
         dxfText({{0, "SECTION"}, {2, "BLOCKS"}, {0, "BLOCK"}, {8, "0"}, {0, "ENDBLK"}})},
        {"INSERT before its definition",
         dxfText(cat(entities({{0, "INSERT"}, {2, "LATER"}}), {{0, "SECTION"},
                                                               {2, "BLOCKS"},
                                                               {0, "BLOCK"},
                                                               {2, "LATER"},
                                                               {0, "ENDBLK"},
                                                               {0, "ENDSEC"}}))},
        {"block inserting itself",
         dxfText(cat(selfInsert, entities({{0, "INSERT"}, {2, "LOOP"}})))},
        {"blocks inserting each other", dxfText(cat(mutual, entities({{0, "INSERT"}, {2, "A"}})))},
        {"drawing multiplying itself",
         dxfText(cat(cat(header(0, 0, 1, 1), tenfold), entities({{0, "INSERT"}, {2, "L12"}})))},
        {"extents of no size", dxfText(header(1, 1, 1, 1))},
        {"extents turned round (empty drawing)", dxfText(header(1e20, 1e20, -1e20, -1e20))},
        {"not a number", dxfText(entities({{0, "LINE"}, {10, "nan"}}))},
        {"infinite", dxfText(entities({{0, "CIRCLE"}, {40, "-inf"}}))},
        {"beyond single precision", dxfText(entities({{0, "CIRCLE"}, {40, "1e39"}}))},
    };
    mrd::DxfLimits limits;
    // The limit is lowered so the tenfold case is refused quickly instead of replaying up to the
    // default limit.
    limits.replayedGroups = 100000;
    for (auto& c : cases)
        EXPECT_EQ(draw(c.text, limits).result, mrd::ErrDxf) << c.what;
}

TEST(Dxf, OutOfRangeCoordinatesAreClamped) {
    // With s = 2500, ±1e30 scales far past 16 bits. Each coordinate clamps to −32768 or 32767,
    // with y mirrored, so the start point lands at −32768,−32768.
    auto d = draw(dxfText(
        cat(header(0, 0, 1, 1),
            entities({{0, "LINE"}, {10, "-1e30"}, {20, "1e30"}, {11, "1e30"}, {21, "-1e30"}}))));
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.canvas.only("move"), (std::vector<std::string>{"move -32768,-32768"}));
    EXPECT_EQ(d.canvas.only("line"), (std::vector<std::string>{"line 32767,32767"}));
}

TEST(Dxf, ExtentsAsTheSectionsLastVariableCount) {
    // No $ACADVER and no EOF: the section ends right after $EXTMAX. The extents must still take
    // effect, giving the same mapping as the 10 by 5 case.
    Groups g = {{0, "SECTION"}, {2, "HEADER"}, {9, "$EXTMIN"}, {10, "0"},    {20, "0"},
                {9, "$EXTMAX"}, {10, "10"},    {20, "5"},      {0, "ENDSEC"}};
    auto d = draw(dxfText(g));
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.canvas.calls, (std::vector<std::string>{"mapping 3334,1668"}));
}

TEST(Dxf, ProgressEvery256GroupsAndCancel) {
    Groups body;
    // Each LINE adds two groups, so the 300 lines make 600 groups plus the section framing.
    for (int i = 0; i < 300; ++i)
        body.insert(body.end(), {{0, "LINE"}, {10, "1"}});
    std::string text = dxfText(entities(body));
    common::MemorySource source({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    CountingProgress progress;
    CanvasRecorder canvas;
    ASSERT_EQ(mrd::drawDxf(source, canvas, progress), 0);
    EXPECT_EQ(progress.percents.size(), 3u); // groups 1, 257 and 513 of 603
    EXPECT_EQ(progress.percents[0], 0);
    // The third poll comes at group 513 of 603, about 85 percent.
    EXPECT_GT(progress.percents[2], 80);

    common::MemorySource again({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
    CountingProgress stopping;
    // The second poll asks to stop, so drawDxf returns ErrCancelled. That happens around group
    // 257, before all 300 lines are drawn.
    stopping.stopAt = 2;
    CanvasRecorder stopped;
    EXPECT_EQ(mrd::drawDxf(again, stopped, stopping), mrd::ErrCancelled);
    EXPECT_LT(stopped.only("line").size(), 300u);
}

TEST(Dxf, EveryCutOfADrawingEnds) {
    Groups body = {{0, "POLYLINE"}, {62, "2"}, {0, "VERTEX"}, {10, "1"},     {42, "0.5"},
                   {0, "VERTEX"},   {10, "5"}, {0, "SEQEND"}, {0, "INSERT"}, {2, "B"},
                   {0, "TEXT"},     {1, "x"},  {7, "DIN8"}};
    std::string text = dxfText(cat(cat(header(0, 0, 9, 9), {{0, "SECTION"},
                                                            {2, "BLOCKS"},
                                                            {0, "BLOCK"},
                                                            {2, "B"},
                                                            {0, "ARC"},
                                                            {40, "1"},
                                                            {0, "ENDBLK"},
                                                            {0, "ENDSEC"}}),
                                   entities(body)),
                               "\r\n");
    // Every prefix, including the empty one, must end with either success or ErrDxf. No other code
    // is allowed, and the draw must not hang.
    for (size_t n = 0; n <= text.size(); ++n) {
        auto d = draw(text.substr(0, n));
        EXPECT_TRUE(d.result == 0 || d.result == mrd::ErrDxf) << n;
    }
    EXPECT_EQ(draw(text).result, 0);
}

} // namespace
