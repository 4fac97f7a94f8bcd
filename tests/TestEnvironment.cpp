// The tests' process environment: the player's own settings file is never read, neither by a test that
// runs the game in-process nor by the game binaries the tests start (they inherit the environment); and
// the games they start show the first language, whatever the locale of the machine, unless a test says.
#include <cstdlib>
#include <initializer_list>

namespace {
const bool kOwnConfigFolder = setenv("XDG_CONFIG_HOME", MOATFALL_TEST_CONFIG_HOME, 1) == 0;
const bool kNoLocaleLanguage = [] {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        unsetenv(name);
    return true;
}();
} // namespace
