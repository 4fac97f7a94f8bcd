// The tests' process environment: the player's own settings file is never read, neither by a test that
// runs the game in-process nor by the game binaries the tests start (they inherit the environment).
#include <cstdlib>

namespace {
const bool kOwnConfigFolder = setenv("XDG_CONFIG_HOME", MOATFALL_TEST_CONFIG_HOME, 1) == 0;
} // namespace
