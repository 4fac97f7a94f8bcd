// Helper for the kill test: writes increasing "DiamondAmount" values and reports each one that returned.
#include "engine/io/KeyValueStore.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    mf::KeyValueStore::setPath(argv[1]);
    auto& store = mf::KeyValueStore::getInstance();
    if (store.isVolatile()) return 3;
    for (int32_t v = std::atoi(argv[2]);; ++v) {
        store.setInt("DiamondAmount", v);
        // Reported only after the write returned: the parent may rely on every value it reads.
        if (write(STDOUT_FILENO, &v, sizeof v) != sizeof v) return 4;
    }
}
