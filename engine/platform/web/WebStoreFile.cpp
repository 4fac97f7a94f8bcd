// How a browser keeps the store's file: its in-memory file system has no shared memory for the
// write-ahead journal, and each commit is copied from it to the browser's lasting storage by the page.
#include "engine/io/KeyValueStore.h"

#include <emscripten/emscripten.h>

namespace mf {

const char* storeJournalMode() {
    // A rollback journal lives only inside a commit, so the file copied after one is whole by itself.
    return "DELETE";
}

// Nothing but this page reaches its in-memory file system: holding the lock spares every read the
// check for another's journal beside the file, a path lookup in the file system's script that took a
// tenth of a battle frame (two reads for each bullet fired).
bool storeFileIsPrivate() {
    return true;
}

void storeFileCommitted(const std::string& file) {
    EM_ASM(
        {
            if (Module.storeCommitted) Module.storeCommitted(UTF8ToString($0));
        },
        file.c_str());
}

// The page copies the damaged file into lasting storage beside the store's record and tells the player.
void storeFileKeptAside(const std::string& file, const std::string& aside) {
    EM_ASM(
        {
            if (Module.storeKeptAside) Module.storeKeptAside(UTF8ToString($0), UTF8ToString($1));
        },
        file.c_str(), aside.c_str());
}

} // namespace mf
