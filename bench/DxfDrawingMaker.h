/*
 * Builds the whole drawing as one string, with two lambdas that each append one group of two CRLF
 * lines: a code right-aligned in three columns, then a value. The group lambda writes strings and
 * the real lambda writes numbers with six decimals. Cells sit on a square grid ten units apart,
 * and the header extents cover that grid. Sections follow in the order HEADER, BLOCKS, ENTITIES,
 * then EOF, so the SYMBOL block is defined before any INSERT names it.
 */
#pragma once
// A large DXF drawing for the benchmarks: a header with extents, a block of a small symbol,
// and rows of lines, arcs, circles, bulged polylines, text and inserts in the six colours.
#include <cstdio>
#include <string>

namespace dxfbench {

inline std::string largeDrawing(int cells) {
    std::string s;
    // About 900 bytes per cell is reserved up front so the string rarely grows while it is filled.
    s.reserve(static_cast<size_t>(cells) * 900);
    char buf[256];
    auto group = [&](int code, const char* value) {
        std::snprintf(buf, sizeof buf, "%3d\r\n%s\r\n", code, value);
        s += buf;
    };
    auto real = [&](int code, double v) {
        std::snprintf(buf, sizeof buf, "%3d\r\n%.6f\r\n", code, v);
        s += buf;
    };
    // side is the smallest number whose square reaches cells, e.g. 25000 cells give 159 (158
    // squared is 24964), so the extents run to 1590.
    int side = 1;
    while (side * side < cells)
        ++side;
    group(0, "SECTION"), group(2, "HEADER");
    group(9, "$ACADVER"), group(1, "AC1009");
    group(9, "$EXTMIN"), real(10, 0), real(20, 0), real(30, 0);
    group(9, "$EXTMAX"), real(10, side * 10.0), real(20, side * 10.0), real(30, 0);
    group(9, "$LIMMIN"), real(10, 0), real(20, 0);
    group(0, "ENDSEC");
    group(0, "SECTION"), group(2, "BLOCKS");
    group(0, "BLOCK"), group(8, "0"), group(2, "SYMBOL"), group(70, "0"), real(10, 0), real(20, 0);
    group(0, "LINE"), group(8, "0"), real(10, -1), real(20, -1), real(11, 1), real(21, 1);
    group(0, "CIRCLE"), group(8, "0"), real(10, 0), real(20, 0), real(40, 1);
    group(0, "ENDBLK"), group(8, "0");
    group(0, "ENDSEC");
    group(0, "SECTION"), group(2, "ENTITIES");
    for (int i = 0; i < cells; ++i) {
        // Cell i sits at column i % side and row i / side, e.g. with side 159 cell 160 is at (10,
        // 10).
        const double x = (i % side) * 10.0, y = (i / side) * 10.0;
        char colour[8];
        // Colours 1 to 6 repeat with the cell number.
        std::snprintf(colour, sizeof colour, "%d", 1 + i % 6);
        group(0, "LINE"), group(8, "0"), group(62, colour);
        real(10, x), real(20, y), real(30, 0), real(11, x + 8), real(21, y + 3), real(31, 0);
        group(0, "ARC"), group(8, "0"), real(10, x + 5), real(20, y + 5), real(30, 0);
        real(40, 2), real(50, 30), real(51, 200);
        group(0, "CIRCLE"), group(8, "0"), real(10, x + 2), real(20, y + 7), real(30, 0);
        real(40, 1.5);
        // Group 66 set to 1 says vertices follow up to SEQEND, and flag 70 set to 1 closes the
        // polyline.
        group(0, "POLYLINE"), group(8, "0"), group(66, "1"), group(70, "1");
        for (int v = 0; v < 4; ++v) {
            group(0, "VERTEX"), group(8, "0");
            // The four vertices are at (1,1), (6,1), (6,6) and (1,6) from the cell corner. Only
            // the second carries a bulge of 0.5, so one edge is drawn as an arc.
            real(10, x + (v == 1 || v == 2 ? 6 : 1)), real(20, y + (v >= 2 ? 6 : 1)), real(30, 0);
            if (v == 1) real(42, 0.5);
        }
        group(0, "SEQEND"), group(8, "0");
        group(0, "TEXT"), group(8, "0"), real(10, x + 1), real(20, y + 8), real(30, 0);
        real(40, 1), group(1, "Cell"), group(7, "ROMANS8");
        group(0, "INSERT"), group(8, "0"), group(2, "SYMBOL"), real(10, x + 8), real(20, y + 8);
    }
    group(0, "ENDSEC");
    group(0, "EOF");
    return s;
}

} // namespace dxfbench
