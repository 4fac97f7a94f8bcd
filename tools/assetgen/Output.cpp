// Writes the assets tree: PNG and baseline JPEG pictures, text files, copies.
#include "Output.h"

#include <cstdio>
#include <fstream>
#include <jpeglib.h>
#include <stdexcept>

#include <algorithm>

namespace ag {

// Leaves mFirst null, and the other methods take that null as the sign that this writer serves the
// first language and holds the shared records itself.
Output::Output(std::filesystem::path root, bool keepThumbnails)
    : mRoot(std::move(root)), mKeep(keepThumbnails), mWords(&artWords().front()) {}

// Keeps pointers to both arguments, so `first` and `words` must outlive this writer. Pass the
// first language's writer itself, not another variant, because wanted() follows mFirst one step
// only. For a code "xx" the root becomes ROOT/lang/xx, while mFolder holds "lang/xx/" to prefix
// thumbnail names.
Output::Output(Output& first, const ArtWords& words)
    : mRoot(first.mRoot / ("lang/" + words.code)), mKeep(first.mKeep), mWords(&words), mFirst(&first),
      mFolder("lang/" + words.code + "/") {}

namespace {
// FNV-1a over the pixels: equal drawings give equal fingerprints.
uint64_t fingerprint(const Canvas& c) {
    const unsigned char* data = cairo_image_surface_get_data(c.surface());
    // Stride times height covers whole rows as they lie in memory, so any padding at a row's end
    // is hashed too.
    const size_t n = static_cast<size_t>(cairo_image_surface_get_stride(c.surface())) * c.height();
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ data[i]) * 1099511628211ull;
    return h;
}
} // namespace

bool Output::wanted(const std::string& rel, const Canvas& c) {
    // Flush first, because fingerprint() below and the row loop in jpg() read the surface's memory
    // directly.
    c.flush();
    PictureWords pw{
        c.width(), c.height(), drawnWords(c.surface()), drawnMarks(c.surface()), drawnSlots(c.surface()),
        false};
    // Every writer uses the first one's maps under the first one's mutex, so variants and the
    // first language never lock different mutexes for the same record.
    Output& first = mFirst ? *mFirst : *this;
    std::lock_guard<std::mutex> lock(first.mMutex);
    if (!mFirst) {
        // The fingerprint is stored even for a picture without words, since a variant may look it
        // up later; the word record is kept only if there are words or slots, so marks alone make
        // no entry.
        first.mFingerprints[rel] = fingerprint(c);
        if (!pw.words.empty() || !pw.slots.empty()) first.mPictureWords[mWords->code][rel] = std::move(pw);
        return true;
    }
    // A variant without words, or drawn the same, leaves the first language's picture to serve.
    if (pw.words.empty()) return false;
    // A name the first language has not recorded counts as different and gets written, which is
    // why its pictures have to be drawn before the variants.
    auto it = first.mFingerprints.find(rel);
    pw.shared = it != first.mFingerprints.end() && it->second == fingerprint(c);
    const bool write = !pw.shared;
    // A shared picture is recorded as well, with `shared` set, though its file is not written.
    first.mPictureWords[mWords->code][rel] = std::move(pw);
    return write;
}

std::map<std::string, std::map<std::string, PictureWords>> Output::pictureWords() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mPictureWords;
}

// Turns an asset name into a path under this writer's root and makes the folders on the way.
// Folders that exist already are no error.
std::filesystem::path Output::prepare(const std::string& rel) {
    std::filesystem::path p = mRoot / rel;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    if (ec)
        throw std::runtime_error("cannot create folder " + p.parent_path().string() + ": " + ec.message());
    return p;
}

void Output::keep(const std::string& rel, const Canvas& c) {
    if (!mKeep) return;
    // A variant hands its thumbnail to the first writer under the prefixed name, so one list holds
    // all languages and equal asset names stay apart.
    if (mFirst) {
        mFirst->keep(mFolder + rel, c);
        return;
    }
    const double cell = 180;
    // Fits the picture into a 180-pixel square and never enlarges it: 720x360 gives min(1, 0.25,
    // 0.5) = 0.25, so 180x90. The floor of 1 below matters for thin pictures: 4000x10 scales to a
    // height of 0.45, which would truncate to 0.
    double k = std::min({1.0, cell / c.width(), cell / c.height()});
    int w = std::max(1, static_cast<int>(c.width() * k)), h = std::max(1, static_cast<int>(c.height() * k));
    auto t = std::make_shared<Canvas>(w, h);
    cairo_scale(t->cr(), k, k);
    cairo_set_source_surface(t->cr(), c.surface(), 0, 0);
    // The filter belongs to the source pattern, so it can be set only after the source is.
    cairo_pattern_set_filter(cairo_get_source(t->cr()), CAIRO_FILTER_GOOD);
    cairo_paint(t->cr());
    // The scaling above works on a local canvas, so the lock covers just the append.
    std::lock_guard<std::mutex> lock(mMutex);
    mThumbs.push_back({rel, c.width(), c.height(), std::move(t)});
}

void Output::png(const std::string& rel, const Canvas& c) {
    if (!wanted(rel, c)) return;
    std::filesystem::path p = prepare(rel);
    if (cairo_surface_write_to_png(c.surface(), p.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + p.string());
    keep(rel, c);
}

void Output::jpg(const std::string& rel, const Canvas& c, int quality) {
    if (!wanted(rel, c)) return;
    std::filesystem::path p = prepare(rel);
    FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + p.string());
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = static_cast<JDIMENSION>(c.width());
    info.image_height = static_cast<JDIMENSION>(c.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set before; quality and optimize_coding
    // come after, or this call would reset them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.optimize_coding = TRUE; // still baseline: sequential, Huffman tables tuned per picture
    jpeg_start_compress(&info, TRUE);
    const unsigned char* data = cairo_image_surface_get_data(c.surface());
    int stride = cairo_image_surface_get_stride(c.surface());
    std::vector<unsigned char> row(static_cast<size_t>(c.width()) * 3);
    for (int y = 0; y < c.height(); ++y) {
        // Each row starts at a multiple of the stride. Pixels are read as whole 32-bit values, so
        // the shifts below hold for either byte order.
        const uint32_t* src = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < c.width(); ++x) {
            uint32_t px = src[x]; // premultiplied ARGB; backgrounds are opaque, others are flattened on black
            row[x * 3 + 0] = static_cast<unsigned char>((px >> 16) & 255);
            row[x * 3 + 1] = static_cast<unsigned char>((px >> 8) & 255);
            row[x * 3 + 2] = static_cast<unsigned char>(px & 255);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes what the encoder still buffers, so it must come before the file is closed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(f);
    keep(rel, c);
}

void Output::text(const std::string& rel, const std::string& content) {
    if (mFirst) return; // only pictures differ by language
    std::filesystem::path p = prepare(rel);
    std::ofstream out(p, std::ios::binary);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

void Output::bytes(const std::string& rel, const std::vector<unsigned char>& data) {
    if (mFirst) return; // only pictures differ by language
    std::filesystem::path p = prepare(rel);
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
}

void Output::copy(const std::string& rel, const std::filesystem::path& from) {
    if (mFirst) return; // only pictures differ by language
    std::filesystem::path p = prepare(rel);
    std::error_code ec;
    std::filesystem::copy_file(from, p, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
        throw std::runtime_error("cannot copy " + from.string() + " to " + p.string() + ": " + ec.message());
}

std::vector<Thumbnail> Output::thumbnails() const {
    std::lock_guard<std::mutex> lock(mMutex);
    std::vector<Thumbnail> t = mThumbs;
    // Sorting by name makes the result independent of the order in which pictures were added. The
    // copied entries share their images with mThumbs.
    std::sort(t.begin(), t.end(), [](const Thumbnail& a, const Thumbnail& b) { return a.name < b.name; });
    return t;
}

} // namespace ag
