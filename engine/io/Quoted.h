// A value quoted for a parser's fault message, cut short so a huge value keeps the line readable.
#pragma once
#include <string>
#include <string_view>

namespace mf {

// 'value', at most the first 80 characters of it.
std::string quoted(std::string_view value);

} // namespace mf
