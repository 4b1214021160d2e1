/*
 * Turns raw start-up inputs into values the viewer uses: the command line into arguments, a
 * WIN.INI language code into a library name, the printer device entry into its three fields, and
 * the indicator list into four labels. Each function works only on the strings it is given.
 */
#include "StartupRules.h"

#include "FilterMatch.h"

namespace tambor {

std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    size_t i = 0;
    // Only blanks and tabs separate arguments; any other character, even another white-space one,
    // belongs to the argument.
    auto blank = [&](size_t at) { return line[at] == ' ' || line[at] == '\t'; };

    // The program name: quotes group, nothing is escaped.
    std::string program;
    bool quoted = false;
    // In the program name a quote only switches grouping and is dropped, so "C:\My Dir"\x.exe
    // gives C:\My Dir\x.exe.
    for (; i < line.size() && (quoted || !blank(i)); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else
            program += line[i];
    }
    // Pushed even for an empty line, so the result always has at least one element.
    args.push_back(program);

    while (true) {
        while (i < line.size() && blank(i))
            ++i;
        if (i >= line.size()) break;
        std::string arg;
        quoted = false;
        while (i < line.size() && (quoted || !blank(i))) {
            size_t slashes = 0;
            // Backslashes are counted before they are copied, because what they mean depends on
            // whether a quote follows them.
            while (i < line.size() && line[i] == '\\')
                ++slashes, ++i;
            if (i < line.size() && line[i] == '"') {
                // Three backslashes and a quote give one backslash and a literal quote (3 / 2 = 1,
                // 3 % 2 = 1); two backslashes and a quote give one backslash and switch quoting.
                arg.append(slashes / 2, '\\');
                if (slashes % 2) {
                    arg += '"';
                } else if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    // Inside quotes a doubled quote gives one quote and stays quoted; the extra
                    // ++i skips the second quote.
                    arg += '"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                // Not before a quote, so every backslash is literal.
                arg.append(slashes, '\\');
                // The character is taken only if it belongs to the argument; a blank outside
                // quotes is left for the outer loop to skip.
                if (i < line.size() && (quoted || !blank(i))) arg += line[i++];
            }
        }
        args.push_back(arg);
    }
    return args;
}

std::string languageLibraryName(std::string_view code) {
    // A longer code is judged only by its first eight characters.
    const std::string upper = upperAscii(code.substr(0, 8));
    if (upper == "ENU" || upper == "ENG") return {};
    // Any character outside A-Z and 0-9, such as a dot, slash or colon, gives no library name.
    for (char c : upper)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return {};
    // For "deu" this gives "TMBDEU32.DLL".
    return "TMB" + upper + "32.DLL";
}

std::optional<PrinterDevice> splitDeviceEntry(std::string_view entry) {
    if (entry.empty()) return std::nullopt;
    std::string fields[3];
    for (int f = 0; f < 3; ++f) {
        // The third field takes the rest of the entry, commas included: "a,b,c,d" gives port
        // "c,d".
        size_t comma = f < 2 ? entry.find(',') : std::string_view::npos;
        fields[f] = std::string(entry.substr(0, comma));
        // Once the entry is used up, the remaining fields stay empty.
        entry = comma == std::string_view::npos ? std::string_view{} : entry.substr(comma + 1);
    }
    return PrinterDevice{fields[0], fields[1], fields[2]};
}

std::vector<std::string> lockIndicatorLabels(std::string_view list) {
    std::vector<std::string> all;
    while (true) {
        size_t bar = list.find('|');
        // A trailing bar adds a final empty label.
        all.emplace_back(list.substr(0, bar));
        if (bar == std::string_view::npos) break;
        list.remove_prefix(bar + 1);
    }
    // Padding to six makes the four reads below valid for short lists; the first item and the
    // sixth are not returned.
    all.resize(6);
    return {all[1], all[2], all[3], all[4]};
}

} // namespace tambor
