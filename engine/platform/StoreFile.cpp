// How each platform keeps the store's file: a disk takes the write-ahead journal and keeps every commit
// by itself; a browser's in-memory file system has no shared memory for that journal, and each commit is
// copied from it to the browser's lasting storage by the page.
#include "engine/io/KeyValueStore.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

namespace mf {

#if defined(__EMSCRIPTEN__)
const char* storeJournalMode() {
    // A rollback journal lives only inside a commit, so the file copied after one is whole by itself.
    return "DELETE";
}

void storeFileCommitted(const std::string& file) {
    EM_ASM(
        {
            if (Module.storeCommitted) Module.storeCommitted(UTF8ToString($0));
        },
        file.c_str());
}
#else
const char* storeJournalMode() {
    return "WAL";
}

void storeFileCommitted(const std::string&) {}
#endif

} // namespace mf
