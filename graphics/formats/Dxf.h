#pragma once
// Two-dimensional DXF drawings (text form) drawn onto a Canvas: the reader behind ipDxf2Meta.
//
// The HEADER section's $EXTMIN and $EXTMAX scale the drawing into about 5000 logical units
// (y turned so that the drawing's top is at the top); BLOCKS are kept as text and replayed by
// INSERT at the insertion point (scale and rotation are not applied); LINE, ARC, CIRCLE, TEXT
// and POLYLINE with its VERTEX bulges are drawn in the pen of their basic colour number.
// Everything else is read and skipped.
#include <cstddef>
#include <cstdint>

#include "ByteSource.h"
#include "Canvas.h"
#include "Progress.h"

namespace mrd {

struct DxfLimits {
    // Points collected before a polyline is drawn; a longer one is drawn in pieces that share
    // their end points.
    size_t polylinePoints = 12288;
    // INSERTs inside blocks inside blocks; a deeper one (a block that inserts itself) is refused.
    int blockNesting = 32;
    // Groups replayed from blocks in all, against drawings that multiply themselves.
    uint64_t replayedGroups = uint64_t{1} << 26;
};

// Draws the drawing in `file` onto `canvas`, polling `progress` every 256 groups. Returns 0,
// ErrDxf (damaged file, undefined block, nesting or extents the mapping cannot use) or
// ErrCancelled. What was drawn before a failure stays on the canvas: the caller discards it.
int drawDxf(common::ByteSource& file, Canvas& canvas, Progress& progress,
            const DxfLimits& limits = {});

} // namespace mrd
