// PNG files through libpng's simplified reader, JPEG files through libjpeg with RGBA output.
#include "engine/platform/PictureCodecs.h"
#include "engine/render/PictureLimits.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

// libjpeg's header needs FILE and size_t declared first.
#include <jpeglib.h>

namespace mf {

namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File openFile(const std::string& path) {
    return File(std::fopen(path.c_str(), "rb"), std::fclose);
}

// libjpeg reports a fatal fault by calling error_exit, which must not return: it jumps back to the
// decode with the message.
struct JpegFault {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void jpegFault(j_common_ptr info) {
    auto* fault = reinterpret_cast<JpegFault*>(info->err);
    (*info->err->format_message)(info, fault->message);
    std::longjmp(fault->jump, 1);
}

// Warnings (a cut file, stray bytes) are not faults: the picture decodes as far as it goes.
void jpegWarning(j_common_ptr, int) {}

// Only plain C objects live between setjmp and a jump back, so no destructor is ever skipped; the room
// in the decode budget belongs to the caller.
CodecOutcome readJpeg(std::FILE* file, Image& out, std::string& error, DecodeRoom& room) {
    jpeg_decompress_struct info;
    JpegFault fault;
    info.err = jpeg_std_error(&fault.manager);
    fault.manager.error_exit = jpegFault;
    fault.manager.emit_message = jpegWarning;
    fault.message[0] = '\0';
    if (setjmp(fault.jump)) {
        jpeg_destroy_decompress(&info);
        error = fault.message[0] ? fault.message : "cannot decode the JPEG file";
        out = Image{};
        return CodecOutcome::Failed;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    if (!room.reserve(static_cast<int>(std::min<JDIMENSION>(info.image_width, INT32_MAX)),
                      static_cast<int>(std::min<JDIMENSION>(info.image_height, INT32_MAX)), error)) {
        jpeg_destroy_decompress(&info);
        out = Image{};
        return CodecOutcome::Failed;
    }
    // Four-channel JPEGs come as CMYK, four bytes a pixel like RGBA, and are turned into RGBA in place.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const size_t stride = static_cast<size_t>(info.output_width) * 4;
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.rgba.resize(stride * info.output_height);
    // Adobe's writers store CMYK inverted (0 is full ink).
    const bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgba.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
        if (!cmyk) continue;
        for (size_t x = 0; x < stride; x += 4) {
            unsigned char* p = row + x;
            const int k = inverted ? p[3] : 255 - p[3];
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>((inverted ? p[c] : 255 - p[c]) * k / 255);
            p[3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return CodecOutcome::Decoded;
}

} // namespace

CodecOutcome decodePng(const std::string& path, Image& out, std::string& error) {
    File file = openFile(path);
    if (!file) return CodecOutcome::NotThisFormat;
    png_byte signature[8];
    if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0)
        return CodecOutcome::NotThisFormat;
    std::rewind(file.get());

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    auto failed = [&] {
        error = image.message[0] ? image.message : "cannot decode the PNG file";
        png_image_free(&image);
        out = Image{};
        return CodecOutcome::Failed;
    };
    if (!png_image_begin_read_from_stdio(&image, file.get())) return failed();
    DecodeRoom room;
    if (!room.reserve(static_cast<int>(std::min<png_uint_32>(image.width, INT32_MAX)),
                      static_cast<int>(std::min<png_uint_32>(image.height, INT32_MAX)), error)) {
        png_image_free(&image);
        out = Image{};
        return CodecOutcome::Failed;
    }
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) return failed();
    return CodecOutcome::Decoded;
}

CodecOutcome decodeJpeg(const std::string& path, Image& out, std::string& error) {
    File file = openFile(path);
    if (!file) return CodecOutcome::NotThisFormat;
    unsigned char start[3];
    if (std::fread(start, 1, sizeof start, file.get()) != sizeof start || start[0] != 0xFF ||
        start[1] != 0xD8 || start[2] != 0xFF)
        return CodecOutcome::NotThisFormat;
    std::rewind(file.get());
    DecodeRoom room;
    return readJpeg(file.get(), out, error, room);
}

#ifndef __EMSCRIPTEN__
void expectPlatformPicture(const std::string&) {}
bool platformPictureReady(const std::string&) {
    return true;
}
bool takePlatformPicture(const std::string&, Image&) {
    return false;
}
#endif

} // namespace mf
