/*
 * Reads a text DXF drawing group by group and draws its entities onto a Canvas. run looks for
 * SECTION groups and hands the HEADER, BLOCKS and ENTITIES sections to their readers, all of which
 * pull groups through next, which polls progress and caps replayed groups. The header sets the
 * scale and canvas mapping that map applies to every point. Blocks are stored as rebuilt group
 * text, and entities gather values in shared slots. Each entity is drawn by drawPending when the
 * next group 0 arrives, and INSERT replays a block's text through readEntities recursively. error_
 * is sticky: once set, next returns false and every loop ends.
 */
#include "Dxf.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "DxfGroups.h"
#include "Errors.h"

namespace mrd {

namespace {

using dxf::Group;
using dxf::LineInput;

// 0 is the value lookUp returns for an unknown word, so it doubles as "no entity pending".
enum Keyword {
    KwNone = 0,
    KwSection = 1,
    KwEndSec = 2,
    KwTable = 3,
    KwEndTab = 4,
    KwLine = 5,
    KwAttDef = 6,
    KwArc = 7,
    KwPolyline = 8,
    KwVertex = 9,
    KwSeqEnd = 10,
    KwBlock = 11,
    KwEndBlk = 12,
    KwInsert = 13,
    KwCircle = 14,
    KwText = 15,
};

struct Named {
    std::string_view name;
    int value;
};

constexpr Named kKeywords[] = {
    {"SECTION", KwSection}, {"ENDSEC", KwEndSec}, {"TABLE", KwTable}, {"ENDTAB", KwEndTab},
    {"LINE", KwLine},       {"ATTDEF", KwAttDef}, {"ARC", KwArc},     {"POLYLINE", KwPolyline},
    {"VERTEX", KwVertex},   {"SEQEND", KwSeqEnd}, {"BLOCK", KwBlock}, {"ENDBLK", KwEndBlk},
    {"INSERT", KwInsert},   {"CIRCLE", KwCircle}, {"TEXT", KwText},
};

enum Section { SecHeader = 1, SecTables = 2, SecBlocks = 3, SecEntities = 4 };
constexpr Named kSections[] = {
    {"HEADER", SecHeader}, {"TABLES", SecTables}, {"BLOCKS", SecBlocks}, {"ENTITIES", SecEntities}};

enum HeaderVariable { VarNone = 0, VarExtMin = 1, VarExtMax = 2 };
constexpr Named kVariables[] = {{"$EXTMIN", VarExtMin}, {"$EXTMAX", VarExtMax}};

struct StyleFace {
    std::string_view style, face;
};
// The style name must match exactly; an unmatched style leaves the face already chosen.
constexpr StyleFace kFonts[] = {
    {"ROMANC8", "Times New Roman"},
    {"ROMANS8", "Times New Roman"},
    {"MONOTXT8", "Courier New"},
    {"SCRIPTC8", "Script"},
    {"SCRIPTS8", "Script"},
    {"DIN8", "Modern"},
    {"ISO8", "Modern"},
};

// Case-sensitive, as the files spell them.
int lookUp(std::span<const Named> table, std::string_view text) {
    // Linear search that returns the first match, or 0 when nothing matches.
    for (const Named& entry : table)
        if (entry.name == text) return entry.value;
    return 0;
}

std::optional<Rgb> colourOf(int32_t number) {
    static constexpr Rgb kColours[] = {{255, 0, 0},   {255, 255, 0}, {0, 255, 0},
                                       {0, 255, 255}, {0, 0, 255},   {255, 0, 255}};
    // Number n picks table entry n - 1.
    if (number < 1 || number > 6) return std::nullopt; // 0, 7 and the rest: the default pen
    return kColours[number - 1];
}

// A logical coordinate as a metafile can hold it.
int32_t toLogical(double v) {
    if (std::isnan(v)) return 0;
    // The value is clamped into the 16-bit range and then truncated toward zero, so 40000.7
    // becomes 32767 and -12.9 becomes -12.
    return static_cast<int32_t>(std::clamp(v, -32768.0, 32767.0));
}

constexpr double kPi = std::numbers::pi;

class Reader {
  public:
    Reader(common::ByteSource& file, Canvas& canvas, Progress& progress, const DxfLimits& limits)
        : fileInput_(file), fileLines_(fileInput_), canvas_(canvas), progress_(progress),
          limits_(limits), fileLength_(file.size()) {
        // With capacity equal to the flush threshold, appendPoint never grows the vector past its
        // reservation.
        points_.reserve(std::max<size_t>(limits_.polylinePoints, 2));
    }

    int run();

  private:
    // Entity slots of one conversion (also used by the header).
    struct Slots {
        // Each array is indexed by the group code minus its base: x for 10-19, y for 20-29, r40
        // for 40-48, a50 for 50-58 and i70 for 70-78.
        double x[10] = {}, y[10] = {}, r40[9] = {}, a50[9] = {};
        int32_t i70[9] = {};
    };

    bool next(LineInput& in, Group& g);
    bool storeReal(const Group& g, double dx, double dy);
    void readHeader(LineInput& in);
    void readBlocks(LineInput& in);
    void readBlockDefinition(LineInput& in);
    void readEntities(LineInput& in, double dx, double dy, int depth);
    void drawPending(int depth);
    void insertBlock(int depth);
    void addVertex();
    void addBulgePoints(double px, double py, double qx, double qy);
    void appendPoint(Point p);
    void finishPolyline();
    void clearEntity();
    // y is measured down from maxY_ so that larger drawing y goes up the picture, and rounding is
    // half-up. For example, with extents (0,0)-(100,100) the scale is 25, so (40, 10) maps to
    // (1000, 2250).
    Point map(double x, double y) const {
        return {toLogical(std::floor((x - minX_) * scale_ + 0.5)),
                toLogical(std::floor((maxY_ - y) * scale_ + 0.5))};
    }

    BufferedInput fileInput_;
    dxf::BufferedLines fileLines_;
    Canvas& canvas_;
    Progress& progress_;
    const DxfLimits& limits_;
    uint64_t fileLength_;

    int error_ = 0;
    // The uint8_t wraps, so progress is polled on the first group and then on every 256th.
    uint8_t groupCounter_ = 0;
    // Counts groups read from block text across all INSERTs of one conversion.
    uint64_t replayed_ = 0;

    double scale_ = 0, minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
    Slots slots_;
    std::string text_, name_, layer_, face_;
    int pending_ = KwNone;

    std::vector<Point> points_;
    int32_t polylineFlags_ = 0; // the POLYLINE's own group 70 (its vertices have one too)
    bool polylineStarted_ = false;
    Point firstPoint_;
    // The previous vertex and the bulge stored with it, which apply to the segment ending at the
    // next vertex.
    double prevX_ = 0, prevY_ = 0, bulge_ = 0, bulgeSign_ = 1;

    struct Block {
        // groups holds code and value lines, each ended by CR LF, for TextLines to read back.
        std::string name, groups;
    };
    std::vector<Block> blocks_;
    std::unordered_map<std::string, size_t> blockIndex_; // the first definition of a name
};

bool Reader::next(LineInput& in, Group& g) {
    if (error_) return false;
    if (groupCounter_++ == 0) {
        uint64_t pos = in.position();
        // A file length of 0 reports 0 percent, and positions past the length report 100.
        int percent =
            fileLength_ ? static_cast<int>(std::min<uint64_t>(pos * 100 / fileLength_, 100)) : 0;
        if (progress_.poll(percent)) {
            error_ = ErrCancelled;
            return false;
        }
    }
    if (!dxf::readGroup(in, g)) return false;
    // Only groups not read from the file count toward the replay limit.
    if (&in != &fileLines_ && ++replayed_ > limits_.replayedGroups) {
        error_ = ErrDxf;
        return false;
    }
    return true;
}

// Codes 10-19, 20-29, 40-48 and 50-58 go to their slots (x and y moved by the offsets);
// 70-78 too. False for any other code.
bool Reader::storeReal(const Group& g, double dx, double dy) {
    const int32_t c = g.code;
    const bool real = (c >= 10 && c <= 29) || (c >= 40 && c <= 48) || (c >= 50 && c <= 58);
    // true is returned so that the caller skips the group; the error then stops next.
    if (real && !g.finite) {
        error_ = ErrDxf; // no arithmetic on values that are not numbers
        return true;
    }
    // Only x and y take the offsets. Codes 30-39 match no range and return false.
    if (c >= 10 && c <= 19)
        slots_.x[c - 10] = g.real + dx;
    else if (c >= 20 && c <= 29)
        slots_.y[c - 20] = g.real + dy;
    else if (c >= 40 && c <= 48)
        slots_.r40[c - 40] = g.real;
    else if (c >= 50 && c <= 58)
        slots_.a50[c - 50] = g.real;
    else if (c >= 70 && c <= 78)
        slots_.i70[c - 70] = g.integer;
    else
        return false;
    return true;
}

int Reader::run() {
    Group g;
    while (next(fileLines_, g)) {
        // Only a code-0 SECTION group opens a section; everything between sections is skipped
        // here.
        if (g.code != 0 || lookUp(kKeywords, g.text) != KwSection) continue;
        if (!next(fileLines_, g)) break;
        // The group after SECTION must be the code-2 section name.
        if (g.code != 2) {
            error_ = ErrDxf;
            break;
        }
        switch (lookUp(kSections, g.text)) {
        case SecHeader:
            readHeader(fileLines_);
            break;
        case SecBlocks:
            readBlocks(fileLines_);
            break;
        case SecEntities:
            readEntities(fileLines_, 0, 0, 0);
            break;
        default:
            // An unknown section's groups are skipped by the outer loop up to the next SECTION.
            break; // TABLES and the rest pass through this loop
        }
    }
    return error_;
}

void Reader::readHeader(LineInput& in) {
    int variable = VarNone;
    // The values gathered for a variable are taken when the next one starts or the section
    // ends, so the section's last variable counts too.
    auto take = [&] {
        if (variable == VarExtMin)
            minX_ = slots_.x[0], minY_ = slots_.y[0];
        else if (variable == VarExtMax)
            maxX_ = slots_.x[0], maxY_ = slots_.y[0];
    };
    Group g;
    while (next(in, g)) {
        if (g.code == 0) {
            int kw = lookUp(kKeywords, g.text);
            // ENDBLK ends this section as well as ENDSEC.
            if (kw == KwEndSec || kw == KwEndBlk) break;
        } else if (g.code == 9) {
            take();
            variable = lookUp(kVariables, g.text);
        } else if (!(g.code >= 30 && g.code <= 39)) {
            storeReal(g, 0, 0);
        }
    }
    if (error_) return;
    take();
    // With extents (0,0)-(100,100) the divisor is 200 and the scale is 25, so width plus height
    // maps to 5000 units.
    const double divisor = (maxX_ - minX_) + (maxY_ - minY_);
    // Extents of no size, turned round (an empty drawing's) or too large give no scale.
    if (!(divisor > 0) || !std::isfinite(divisor)) {
        error_ = ErrDxf;
        return;
    }
    scale_ = 5000 / divisor;
    // map(maxX_, minY_) is the bottom-right corner; the extent is one past it and at least 1, so
    // 2500 gives 2501.
    Point high = map(maxX_, minY_);
    canvas_.setMapping({std::max(high.x + 1, 1), std::max(high.y + 1, 1)});
}

void Reader::readBlocks(LineInput& in) {
    Group g;
    while (next(in, g)) {
        if (g.code != 0) continue;
        int kw = lookUp(kKeywords, g.text);
        if (kw == KwEndSec || kw == KwEndBlk) break;
        // Groups between block definitions are skipped.
        if (kw == KwBlock) readBlockDefinition(in);
    }
}

void Reader::readBlockDefinition(LineInput& in) {
    Block block;
    bool named = false;
    Group g;
    while (next(in, g)) {
        if (g.code == 0) {
            int kw = lookUp(kKeywords, g.text);
            if (kw == KwEndSec || kw == KwEndBlk) break;
        }
        // Only the first non-empty code-2 group names the block; later code-2 groups, such as
        // those of INSERTs inside it, are kept in its text.
        if (g.code == 2 && !named && !g.text.empty()) {
            block.name = g.text;
            named = true;
            continue;
        }
        // The code is written back as the parsed integer and the value as read, cut to the value
        // limit. The closing ENDBLK group is not stored.
        block.groups += std::to_string(g.code);
        block.groups += "\r\n";
        block.groups += g.text;
        block.groups += "\r\n";
    }
    if (error_) return;
    // A block without a name fails the whole conversion.
    if (!named) {
        error_ = ErrDxf;
        return;
    }
    // With a duplicate name, the first definition stays the one INSERT finds, while the later one
    // is still stored.
    blockIndex_.try_emplace(block.name, blocks_.size());
    blocks_.push_back(std::move(block));
}

void Reader::readEntities(LineInput& in, double dx, double dy, int depth) {
    // Each level of replay keeps its own colour pen, so a block's colours are undone when its
    // replay ends.
    Canvas::Pen colourPen = 0, previousPen = 0;
    bool colourSelected = false;
    Group g;
    while (next(in, g)) {
        // Numeric slot groups are stored first and never reach the switch.
        if (storeReal(g, dx, dy)) continue;
        switch (g.code) {
        case 0: {
            // A group 0 ends the previous entity, so it is drawn before the new keyword is looked
            // at.
            drawPending(depth);
            if (error_) break;
            int kw = lookUp(kKeywords, g.text);
            if (kw == KwEndSec) goto done;
            // SEQEND draws the gathered polyline and restores the pen that was selected before
            // this level's colour.
            if (kw == KwSeqEnd) {
                finishPolyline();
                if (colourSelected) canvas_.selectPen(previousPen);
                colourSelected = false;
            } else if (kw == KwLine || kw == KwArc || kw == KwPolyline || kw == KwVertex ||
                       kw == KwInsert || kw == KwCircle || kw == KwText) {
                // Other keywords, such as ATTDEF, set no new pending entity.
                pending_ = kw;
            }
            break;
        }
        case 1:
            text_ = g.text;
            break;
        case 2:
            name_ = g.text;
            break;
        case 8:
            layer_ = g.text;
            break;
        case 7:
            for (const StyleFace& f : kFonts)
                if (f.style == g.text) face_ = f.face;
            break;
        case 62: {
            // A new colour replaces the previous one: that pen is deselected and deleted, and text
            // goes back to black first.
            if (colourPen) {
                if (colourSelected) canvas_.selectPen(previousPen);
                canvas_.setTextColour({0, 0, 0});
                canvas_.deletePen(colourPen);
                colourPen = 0;
                colourSelected = false;
            }
            // Numbers outside 1-6 leave the default pen and black text. If pen creation fails, the
            // text colour is still set.
            if (auto colour = colourOf(g.integer)) {
                colourPen = canvas_.createPen(*colour);
                if (colourPen) {
                    previousPen = canvas_.selectPen(colourPen);
                    colourSelected = true;
                }
                canvas_.setTextColour(*colour);
            }
            break;
        }
        default:
            break;
        }
    }
done:
    // The last entity is drawn when the section or the block text ends without a final group 0.
    if (!error_) drawPending(depth);
    if (colourPen) {
        canvas_.selectPen(previousPen);
        canvas_.deletePen(colourPen);
    }
}

void Reader::drawPending(int depth) {
    // Centre and radius come from codes 10, 20 and 40.
    const double cx = slots_.x[0], cy = slots_.y[0], r = slots_.r40[0];
    switch (pending_) {
    case KwLine:
        canvas_.moveTo(map(slots_.x[0], slots_.y[0]));
        canvas_.lineTo(map(slots_.x[1], slots_.y[1]));
        clearEntity();
        break;
    case KwArc: {
        // Angles of codes 50 and 51, in degrees, become radians. The arc gets its bounding box,
        // then the points at the start and end angles.
        const double a = slots_.a50[0] * kPi * (1.0 / 180), b = slots_.a50[1] * kPi * (1.0 / 180);
        canvas_.arc(map(cx - r, cy - r), map(cx + r, cy + r),
                    map(cx + r * std::cos(a), cy + r * std::sin(a)),
                    map(cx + r * std::cos(b), cy + r * std::sin(b)));
        clearEntity();
        break;
    }
    case KwCircle:
        // Top-left comes first because map turns y round.
        canvas_.ellipse(map(cx - r, cy + r), map(cx + r, cy - r));
        clearEntity();
        break;
    case KwText: {
        TextFont font;
        // The height is the scaled code 40, truncated. The escapement is in tenths of a degree:
        // 45.25 gives 452, and -90 keeps its sign through fmod to give -900.
        font.height = toLogical(std::trunc(scale_ * slots_.r40[0]));
        font.escapement = static_cast<int32_t>(std::floor(std::fmod(slots_.a50[0], 360.0) * 10));
        font.face = face_;
        canvas_.text(map(slots_.x[0], slots_.y[0]), text_, font);
        clearEntity();
        break;
    }
    case KwInsert:
        insertBlock(depth);
        break;
    case KwVertex:
        addVertex();
        break;
    // VERTEX and POLYLINE do not clear the entity state, so points gather until SEQEND.
    case KwPolyline:
        // Kept now: the vertices' own group-70 flags overwrite the slot before SEQEND.
        polylineFlags_ = slots_.i70[0];
        break;
    default:
        break;
    }
}

void Reader::insertBlock(int depth) {
    // The insertion point must be read before clearEntity resets the slots.
    const double x = slots_.x[0], y = slots_.y[0];
    clearEntity();
    auto found = blockIndex_.find(name_);
    // At top level the depth is 0, so with the default limit an INSERT met at depth 32 or deeper
    // is refused. name_ holds the last code-2 value seen, which clearEntity leaves in place.
    if (found == blockIndex_.end() || depth >= limits_.blockNesting) {
        error_ = ErrDxf;
        return;
    }
    // By index: the definition stays put even if the table were to grow meanwhile.
    dxf::TextLines lines(blocks_[found->second].groups);
    // The offsets compose: coordinates inside the block already carry this level's offset when a
    // nested INSERT reads them.
    readEntities(lines, x, y, depth + 1);
    // The slots are reset so that the enclosing level continues without the block's last values.
    clearEntity();
}

void Reader::addVertex() {
    const double x = slots_.x[0], y = slots_.y[0];
    // The bulge stored with the previous vertex shapes the segment from it to this one; bulges of
    // 1e-6 or less give a straight segment.
    if (bulge_ > 1e-6) addBulgePoints(prevX_, prevY_, x, y);
    appendPoint(map(x, y));
    // Code 42 lands in r40[2]. It is kept as magnitude and sign, then zeroed so that a vertex
    // without code 42 has no bulge.
    bulge_ = std::fabs(slots_.r40[2]);
    bulgeSign_ = slots_.r40[2] >= 0 ? 1 : -1;
    prevX_ = x;
    prevY_ = y;
    slots_.r40[2] = 0;
}

// Points on the arc from P to Q whose bulge (tangent of a quarter of its angle) was stored
// with P, nine steps to the arc.
void Reader::addBulgePoints(double px, double py, double qx, double qy) {
    const double dx = qx - px, dy = qy - py;
    const double chord = std::sqrt(dx * dx + dy * dy);
    const double b = bulge_, sigma = bulgeSign_;
    if (!(chord > 0) || !std::isfinite(chord)) return;
    // For example, bulge 1 with chord 2 gives radius 1 * 2 / 2 = 1, and the centre offset R - b *
    // chord / 2 is 0, so the centre is the chord's midpoint: a half circle.
    const double radius = (chord / 2) * (1 + b * b) / (2 * b);
    // (-uy, ux) is the chord's perpendicular, and sigma chooses the side of the centre and the
    // direction of turning.
    const double ux = sigma * dx / chord, uy = sigma * dy / chord;
    const double centreX = (px + qx) / 2 + (radius - b * chord / 2) * -uy;
    const double centreY = (py + qy) / 2 + (radius - b * chord / 2) * ux;
    if ((chord / 2) / radius > 1 || !std::isfinite(radius)) return;
    // 4 atan(b) is the arc's angle for every bulge; it equals 2 asin(chord / 2R) up to a half
    // circle and goes on to the larger arcs beyond it.
    const double theta = 4 * std::atan(b);
    const double step = theta / 9, bound = theta * 8 * (1.0 / 9);
    // Each point is P rotated about the centre by t, up to eight ninths of theta, so the chord's
    // end points are not repeated.
    for (double t = step; t < bound; t += step) {
        const double x =
            centreX + std::cos(t) * (px - centreX) - std::sin(sigma * t) * (py - centreY);
        const double y =
            centreY + std::cos(t) * (py - centreY) + std::sin(sigma * t) * (px - centreX);
        appendPoint(map(x, y));
    }
}

void Reader::appendPoint(Point p) {
    // The first point is kept so that a closed polyline can return to it even after earlier pieces
    // have been flushed.
    if (!polylineStarted_) {
        firstPoint_ = p;
        polylineStarted_ = true;
    }
    // With the default limit, 12288 points are drawn and the next piece starts with the 12288th,
    // so the pieces join.
    if (points_.size() >= std::max<size_t>(limits_.polylinePoints, 2)) {
        // Full: draw what there is and go on from its last point.
        canvas_.polyline(points_);
        Point last = points_.back();
        points_.clear();
        points_.push_back(last);
    }
    points_.push_back(p);
}

void Reader::finishPolyline() {
    if (polylineStarted_) {
        // Bit 1 of the POLYLINE flags closes it by repeating the first point.
        if (polylineFlags_ & 1) appendPoint(firstPoint_);
        // A piece of fewer than 2 points draws nothing.
        if (points_.size() >= 2) canvas_.polyline(points_);
    }
    points_.clear();
    polylineStarted_ = false;
    polylineFlags_ = 0;
    bulge_ = 0;
    clearEntity();
}

void Reader::clearEntity() {
    // text_, name_ and polylineFlags_ are not reset here.
    pending_ = KwNone;
    slots_ = Slots{};
    layer_.clear();
    face_.clear();
    points_.clear();
    polylineStarted_ = false;
    bulge_ = 0;
}

} // namespace

int drawDxf(common::ByteSource& file, Canvas& canvas, Progress& progress, const DxfLimits& limits) {
    Reader reader(file, canvas, progress, limits);
    return reader.run();
}

} // namespace mrd
