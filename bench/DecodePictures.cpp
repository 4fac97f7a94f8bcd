// The yardstick for start-up: a process that only decodes the given pictures on N threads with the
// game's own decoder, then prints when it finished (monotonic seconds) and the decoded bytes.
//
//     bench_decode_pictures THREADS FILE...
#include "engine/platform/PlatformServices.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_decode_pictures THREADS FILE...\n");
        return 2;
    }
    const int threads = std::atoi(argv[1]);
    if (threads < 1) {
        std::fprintf(stderr, "bench_decode_pictures: '%s' is not a thread count\n", argv[1]);
        return 2;
    }
    std::vector<std::string> files(argv + 2, argv + argc);
    auto decoder = mf::createImageDecoder();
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
            }
        });
    for (auto& t : pool)
        t.join();
    using namespace std::chrono;
    std::printf("done_s %.6f\ndecoded_bytes %zu\n",
                duration<double>(steady_clock::now().time_since_epoch()).count(), bytes.load());
    return failed ? 1 : 0;
}
