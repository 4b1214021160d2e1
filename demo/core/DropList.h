// The member specification for appending dropped files: their names separated by single
// blanks, in one block of kBlockSize bytes (NUL included).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillet {

class DropList {
  public:
    static constexpr std::size_t kBlockSize = 65535;
    static constexpr std::size_t kMaxName = 120;

    // Adds one dropped file. A name holding a blank or ";" (where the library splits its
    // list of member names) goes in double quotes, which the library keeps together. A name is left
    // out rather than cut: one longer than kMaxName, and one that no longer fits the block.
    // Returns whether it was added.
    bool add(std::string_view name);

    const std::string& files() const { return files_; }
    int added() const { return added_; }
    int leftOut() const { return leftOut_; }
    const std::string& firstLeftOut() const { return firstLeftOut_; }

  private:
    std::string files_;
    int added_ = 0;
    int leftOut_ = 0;
    std::string firstLeftOut_;
};

} // namespace quillet
