// The run's language, kept with the search paths that act on it, and the rule that chooses it.
#include "engine/io/Language.h"

#include "engine/io/FileUtils.h"
#include "engine/io/Log.h"

#include <algorithm>

namespace mf {

const std::string& language() {
    return FileUtils::getInstance().getLanguage();
}

void setLanguage(const std::string& code) {
    FileUtils::getInstance().setLanguage(code);
}

std::string chooseLanguage(const std::vector<std::string>& languages, const std::string& option,
                           const std::string& setting, const EnvironmentReader& environment) {
    // Also keeps front() at the end valid, which needs at least one language.
    if (languages.empty()) return {};
    auto known = [&](const std::string& code) {
        return std::find(languages.begin(), languages.end(), code) != languages.end();
    };
    // An unknown option falls through without a log line, unlike an unknown setting below.
    if (known(option)) return option;
    if (!setting.empty()) {
        if (known(setting)) return setting;
        log("settings: language '%s' is not one of the game's; passed over", setting.c_str());
    }
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        // Calling an empty std::function would throw, so a missing reader counts as no variable
        // set.
        const char* value = environment ? environment(name) : nullptr;
        if (!value || !*value) continue;
        const std::string v = value;
        // A case-sensitive prefix test in list order: with "en" listed before "en_GB", the value
        // "en_GB.UTF-8" gives "en".
        for (const std::string& code : languages)
            if (v.compare(0, code.size(), code) == 0) return code;
        // With LANGUAGE "C" and LANG "de_DE", LANG is not consulted and the first language is
        // returned.
        break; // the first one set decides
    }
    return languages.front();
}

} // namespace mf
