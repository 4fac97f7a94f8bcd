// Quoting for fault messages.
#include "engine/io/Quoted.h"

namespace mf {

std::string quoted(std::string_view value) {
    constexpr size_t kLongest = 80;
    value = value.substr(0, kLongest);
    // Appended piece by piece: GCC 12's -Wrestrict misfires on "'" + std::string(...) in Release builds.
    std::string out;
    out.reserve(value.size() + 2);
    out += '\'';
    out.append(value);
    out += '\'';
    return out;
}

} // namespace mf
