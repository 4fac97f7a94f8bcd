// The language a run shows: chosen once at start-up from an option, a setting or the environment.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace mf {

// The code of the language shown (one of the game's languages; its first until another is chosen).
const std::string& language();
// Shows `code` for the rest of this engine's life; its pictures are then found first (see FileUtils).
void setLanguage(const std::string& code);

// Reads an environment variable; null when it is not set.
using EnvironmentReader = std::function<const char*(const char*)>;
// The language a run shows, from the first of `languages` (codes) that applies: the option; else the
// setting (an unknown one is logged and passed over); else the first of LANGUAGE, LC_ALL, LC_MESSAGES,
// LANG that is set and not empty, when its value begins with a language's code ("en_GB.UTF-8" -> "en");
// else the first language, also for "C", "POSIX" and any other value.
std::string chooseLanguage(const std::vector<std::string>& languages, const std::string& option,
                           const std::string& setting, const EnvironmentReader& environment);

} // namespace mf
