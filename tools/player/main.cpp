// moatfall-drive: plays the real game in this process through remote keys only.
//   moatfall-drive monkey [--frames N] [--seed N] [--store FILE] [--assets DIR] [--findings DIR [--keep-all]]
//                         [--trace]
// A fresh store is made in a temporary folder unless --store names one. Exit status 1 when a fault
// was found, 2 for a bad command line.
#include "tools/player/Monkey.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

int usage(const char* why) {
    std::fprintf(stderr,
                 "moatfall-drive: %s\n"
                 "usage: moatfall-drive monkey [--frames N] [--seed N] [--store FILE] [--assets DIR]\n"
                 "                     [--findings DIR [--keep-all]] [--trace]\n",
                 why);
    return 2;
}

bool wholeNumber(const char* text, uint64_t& out) {
    std::string s(text);
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

std::string freshStore() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "moatfall-drive-XXXXXX").string();
    char* dir = mkdtemp(tmpl.data());
    return dir ? std::string(dir) + "/moatfall.db" : std::string("moatfall-drive.db");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage("no mode given");
    std::string mode = argv[1];
    whole::MonkeyOptions o;
    o.assets = MOATFALL_DEFAULT_ASSETS;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--keep-all" || a == "--trace") {
            (a == "--trace" ? o.trace : o.keepEverySession) = true;
            continue;
        }
        if (i + 1 >= argc) return usage(("option " + a + " needs a value").c_str());
        const char* v = argv[++i];
        if (a == "--frames") {
            if (!wholeNumber(v, o.frames)) return usage("--frames takes a whole number");
        } else if (a == "--seed") {
            if (!wholeNumber(v, o.seed)) return usage("--seed takes a whole number");
        } else if (a == "--store") {
            o.store = v;
        } else if (a == "--assets") {
            o.assets = v;
        } else if (a == "--findings") {
            o.findings = v;
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }
    if (o.store.empty()) o.store = freshStore();
    if (mode == "monkey") {
        whole::MonkeyReport r = whole::runMonkey(o);
        std::fputs(whole::formatReport(r).c_str(), stdout);
        return r.faults.empty() ? 0 : 1;
    }
    return usage(("unknown mode " + mode).c_str());
}
