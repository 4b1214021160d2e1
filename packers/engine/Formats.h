/*
 * Declares the free functions for each archive format, each returning an int status. list takes an
 * archive path and fills a vector of Member, while the others take a Request; all report through
 * Progress and Report. Formats differ in what they declare: RAR can only list and extract, TAR
 * also appends but cannot remove, and ZIP, LZH and ARJ declare all four operations.
 */
#pragma once
// One set of operations per format; Engine.cpp dispatches to them.
#include "Engine.h"

namespace packers {

namespace zip {
int list(const std::string& archive, std::vector<Member>& members, Progress&, Report&);
int extract(const Request&, Progress&, Report&);
int append(const Request&, Progress&, Report&);
int remove(const Request&, Progress&, Report&);
} // namespace zip

namespace lzh {
int list(const std::string& archive, std::vector<Member>& members, Progress&, Report&);
int extract(const Request&, Progress&, Report&);
int append(const Request&, Progress&, Report&);
int remove(const Request&, Progress&, Report&);
} // namespace lzh

namespace tar {
int list(const std::string& archive, std::vector<Member>& members, Progress&, Report&);
int extract(const Request&, Progress&, Report&);
int append(const Request&, Progress&, Report&);
} // namespace tar

namespace rar {
int list(const std::string& archive, std::vector<Member>& members, Progress&, Report&);
int extract(const Request&, Progress&, Report&);
} // namespace rar

namespace arj {
int list(const std::string& archive, std::vector<Member>& members, Progress&, Report&);
int extract(const Request&, Progress&, Report&);
int append(const Request&, Progress&, Report&);
int remove(const Request&, Progress&, Report&);
} // namespace arj

} // namespace packers
