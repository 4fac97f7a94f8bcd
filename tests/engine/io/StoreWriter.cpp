// Helper process for the store tests.
//   store_writer FILE START       writes increasing "DiamondAmount" values from START and reports each
//                                 one that returned (the kill test);
//   store_writer FILE add STOP    adds 1 to "DiamondAmount" in a transaction (read, then write) until
//                                 the file STOP exists, about once a millisecond, then prints how many
//                                 it added: a second user of a store shared with a running game.
#include "engine/io/KeyValueStore.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

int addUntil(mf::KeyValueStore& store, const char* stopFile) {
    long added = 0;
    std::error_code ec;
    while (!std::filesystem::exists(stopFile, ec)) {
        {
            mf::KeyValueStore::Transaction t;
            store.setInt("DiamondAmount", store.getInt("DiamondAmount", 1000) + 1);
        }
        if (store.isVolatile()) return 3; // the file refused: what was added is not on it
        ++added;
        usleep(1000); // a program that changes the store now and then, not one that never lets go
    }
    std::printf("%ld\n", added);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return 2;
    mf::KeyValueStore::setPath(argv[1]);
    auto& store = mf::KeyValueStore::getInstance();
    if (store.isVolatile()) return 3;
    if (argc == 4 && std::strcmp(argv[2], "add") == 0) return addUntil(store, argv[3]);
    for (int32_t v = std::atoi(argv[2]);; ++v) {
        store.setInt("DiamondAmount", v);
        // Reported only after the write returned: the parent may rely on every value it reads.
        if (write(STDOUT_FILENO, &v, sizeof v) != sizeof v) return 4;
    }
}
