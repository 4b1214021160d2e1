#pragma once
// How a reader or writer reports progress and learns that the user wants it to stop. In the
// library this is the process-wide conversion state (its dialog, or the caller's callback);
// in tests it is a counter. Readers decide how often they poll; a true answer makes them stop
// with ErrCancelled.
namespace mrd {

class Progress {
public:
    virtual ~Progress() = default;
    // percent: 0 to 100, how far the conversion has come. Returns true to stop.
    virtual bool poll(int percent) = 0;
};

// For conversions nobody watches.
class NoProgress final : public Progress {
public:
    bool poll(int) override { return false; }
};

} // namespace mrd
