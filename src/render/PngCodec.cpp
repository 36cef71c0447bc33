// libpng reports errors by a long jump: the functions that set the jump point hold no C++ object with a
// destructor, and everything they fill lives in a state record owned by the caller.
#include "render/PngCodec.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "render/ImageDownscale.h"
#include "render/NoFollowFile.h"

namespace corvx {

namespace {

// Converts between PNG data and RGBA pictures. Decode reads from memory through ReadBytes, turns
// every row into 8-bit RGBA and passes it to a RowShrinker, whose result it returns. Write sends
// the rows to a file and deletes that file if anything fails. In both, a libpng error lands in
// OnError, which stores the text and jumps back to the setjmp in ReadRows or WriteRows; these
// return false, and the caller frees the libpng structs before it throws.
struct ReadState {
    std::span<const uint8_t> bytes;
    size_t offset = 0;
    float scale = 1;
    std::unique_ptr<RowShrinker> shrinker;
    std::vector<uint8_t> row;    // one row, for files read row by row
    std::vector<uint8_t> whole;  // the whole picture, for interlaced files
    std::vector<png_bytep> rowPointers;
    char error[256] = {};
};

void ReadBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    // `offset` never passes the size, so the subtraction cannot wrap: with 100 bytes and offset
    // 96, a request for 8 finds 4 left and fails.
    if (state->bytes.size() - state->offset < length) png_error(png, "the file ends early");
    std::memcpy(data, state->bytes.data() + state->offset, length);
    state->offset += length;
}

void OnError(png_structp png, png_const_charp message) {
    // 256 is the size of `error` in both states; longer messages are cut but still terminated.
    if (auto* text = static_cast<char*>(png_get_error_ptr(png))) std::snprintf(text, 256, "%s", message);
    // libpng requires that an error handler does not return.
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Reads the header, sets the transforms to 8-bit RGBA, and feeds every row to the state's shrinker.
bool ReadRows(png_structp png, png_infop info, ReadState& state) {
    // Must come before the calls below that can fail, as their errors jump here.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, &state, ReadBytes);
    // Set before the header is read, so a larger side is an error before any buffer is sized from
    // it.
    png_set_user_limits(png, PngCodec::MaxSide, PngCodec::MaxSide);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (depth == 16) png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    const bool keyed = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Transparency kept in a tRNS chunk becomes a real alpha channel, which is why such files need
    // no filler below.
    if (keyed) png_set_tRNS_to_alpha(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Files with no alpha of either sort get 255, fully opaque. A 1-bit grey row of 10 texels thus
    // grows to grey bytes, then RGB, then 40 bytes of RGBA.
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !keyed) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    // Has to follow all the transform calls, so that the row size checked next includes them.
    png_read_update_info(png, info);
    // The buffers below hold four bytes per texel; a longer row would be written past their end.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_error(png, "unexpected row layout");
    // The shrinker is handed to the state within this statement, so a later jump skips no
    // destructor and the caller still frees it.
    state.shrinker =
        std::make_unique<RowShrinker>(static_cast<int>(width), static_cast<int>(height), state.scale);
    // One pass means the rows arrive complete and in order, so a single row buffer is enough.
    if (passes <= 1) {
        state.row.resize(static_cast<size_t>(width) * 4);
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, state.row.data(), nullptr);
            state.shrinker->AddRow(state.row.data());
        }
    } else {
        // The passes fill rows all over the picture: it is read whole, then shrunk.
        state.whole.resize(static_cast<size_t>(width) * 4 * height);
        state.rowPointers.resize(height);
        for (png_uint_32 y = 0; y < height; ++y)
            state.rowPointers[y] = state.whole.data() + static_cast<size_t>(width) * 4 * y;
        png_read_image(png, state.rowPointers.data());
        for (png_uint_32 y = 0; y < height; ++y) state.shrinker->AddRow(state.rowPointers[y]);
    }
    return true;
}

struct WriteState {
    std::FILE* file = nullptr;
    std::vector<png_bytep> rowPointers;
    char error[256] = {};
};

// Expects `rowPointers` to be filled and `file` to be open; the caller closes the file whatever
// the result.
bool WriteRows(png_structp png, png_infop info, const DecodedImage& image, WriteState& state) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, state.file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, state.rowPointers.data());
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

DecodedImage PngCodec::Decode(std::span<const uint8_t> bytes, float scale) {
    ReadState state;
    state.bytes = bytes;
    state.scale = scale;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, state.error, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool read = info && ReadRows(png, info, state);
    // Runs after success and failure alike; the shrinker lives in `state` and is not affected.
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!read || !state.shrinker) throw std::runtime_error("Could not decode the image.");
    state.whole = {};
    return state.shrinker->Finish();
}

void PngCodec::Write(const DecodedImage& image, const std::string& file) {
    // Checked before the file is opened, so a bad image does not empty an existing file, and every
    // row pointer below stays inside `rgba`.
    if (image.width < 1 || image.height < 1 || image.rgba.size() != static_cast<size_t>(image.Bytes()))
        throw std::runtime_error("Cannot write '" + file + "': the image is empty or malformed.");
    WriteState state;
    state.rowPointers.resize(static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        state.rowPointers[static_cast<size_t>(y)] =
            const_cast<png_bytep>(image.rgba.data()) + static_cast<size_t>(image.width) * 4 * y;
    // Never through a link at the name: it would overwrite the file it points at.
    const NoFollowOpen opened = NoFollowFile::OpenForWriting(file, true);
    if (!opened.File) throw std::runtime_error("Cannot write '" + file + "': " + opened.Refusal);
    state.file = opened.File;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, state.error, OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Cleared so that an old error is not reported as the reason for a failed write.
    errno = 0;
    const bool written = info && WriteRows(png, info, image, state);
    // Saved at once, because the cleanup and fclose below may change errno.
    const int writeError = written ? 0 : errno;
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // Closing flushes buffered bytes, so a full disk may show up only here, after WriteRows has
    // succeeded.
    const bool closed = std::fclose(state.file) == 0;
    const int closeError = closed ? 0 : errno;
    if (!written || !closed) {
        // No half-written picture is left behind.
        std::remove(file.c_str());
        // The system's reason (a full disk) says more than the library's "Write Error".
        const int systemError = writeError != 0 ? writeError : closeError;
        // The write's errno comes first, then the close's, then libpng's text, then "write
        // failed".
        throw std::runtime_error("Cannot write '" + file + "': " +
                                 (systemError != 0 ? std::strerror(systemError)
                                                   : (state.error[0] ? state.error : "write failed")));
    }
}

}  // namespace corvx
