// How a desktop keeps the store's file: a disk takes the write-ahead journal and keeps every commit by
// itself, and a file moved aside stays where it was put.
#include "engine/io/KeyValueStore.h"

namespace mf {

const char* storeJournalMode() {
    return "WAL";
}

bool storeFileIsPrivate() {
    return false;
}

void storeFileCommitted(const std::string&) {}

void storeFileKeptAside(const std::string&, const std::string&) {}

} // namespace mf
