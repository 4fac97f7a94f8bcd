// Numbered names of nodes, store keys and pictures: numbered("Person-%d", 2) is "Person-2".
#pragma once
#include <string>

// A printf pattern and its numbers; the compiler checks the pattern against the arguments.
[[gnu::format(printf, 1, 2)]] std::string numbered(const char* pattern, ...);
