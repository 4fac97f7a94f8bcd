// The yardstick for start-up: a process that only decodes the given pictures on N threads with the
// game's own decoder, then prints when its main began and when it finished (monotonic seconds) and
// the decoded bytes. With --hold it keeps every picture until all are decoded, as the game keeps its
// start-up pictures: each then takes memory of its own, which the system must hand over page by page,
// instead of the memory of the picture decoded before it.
//
//     bench_decode_pictures [--hold] THREADS FILE...
#include "engine/platform/PlatformServices.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {
double monotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

int main(int argc, char** argv) {
    const double mainStart = monotonicSeconds();
    int first = 1;
    const bool hold = argc > 1 && std::strcmp(argv[1], "--hold") == 0;
    if (hold) ++first;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: bench_decode_pictures [--hold] THREADS FILE...\n");
        return 2;
    }
    const int threads = std::atoi(argv[first]);
    if (threads < 1) {
        std::fprintf(stderr, "bench_decode_pictures: '%s' is not a thread count\n", argv[first]);
        return 2;
    }
    std::vector<std::string> files(argv + first + 1, argv + argc);
    auto decoder = mf::createImageDecoder();
    std::vector<mf::Image> held(hold ? files.size() : 0);
    std::atomic<size_t> next{0};
    std::atomic<size_t> bytes{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < files.size();) {
                mf::Image image;
                std::string error;
                if (!decoder->decode(files[i], image, error)) {
                    std::fprintf(stderr, "bench_decode_pictures: %s: %s\n", files[i].c_str(), error.c_str());
                    failed = true;
                }
                bytes += image.rgba.size();
                if (hold) held[i] = std::move(image);
            }
        });
    for (auto& t : pool)
        t.join();
    std::printf("done_s %.6f\nmain_s %.6f\ndecoded_bytes %zu\n", monotonicSeconds(), mainStart, bytes.load());
    return failed ? 1 : 0;
}
