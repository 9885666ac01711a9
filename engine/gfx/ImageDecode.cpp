// Downloaded pictures are untrusted: they are read with Debian's libpng, libjpeg-turbo and giflib, which are
// built and maintained for hostile input, under limits on the declared size, the decoded bytes, the decoder's
// memory and the time. Each reader stops at the picture's last row.
#include "engine/gfx/Image.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace tessera
{

namespace
{

constexpr std::size_t kChannels = 4;
// A progressive JPEG may split its picture into any number of scans; real ones use about ten.
constexpr int kMaxJpegScans = 100;
// The largest ancillary chunk libpng keeps (text, profiles), and how many of them.
constexpr png_alloc_size_t kMaxPngChunkBytes = 1u << 20;
constexpr png_uint_32 kMaxPngChunks = 128;

// A fixed end time on the steady clock, so changes to the wall clock do not move it. One object
// serves a whole decode, so headers, extensions and rows share the same budget. It interrupts
// nothing by itself: the loops and callbacks have to ask.
class Deadline
{
public:
    explicit Deadline(std::chrono::milliseconds budget) : m_end(std::chrono::steady_clock::now() + budget) {}
    bool Passed() const { return std::chrono::steady_clock::now() > m_end; }

private:
    std::chrono::steady_clock::time_point m_end;
};

// Sides too large for an int are over any limit.
bool FitsLimits(std::uint64_t width, std::uint64_t height, const DecodeLimits& limits)
{
    // The comparisons run in 64 bits before the casts: a width of 3000000000 fails the first one
    // and is never narrowed to int. Zero sides pass here and are refused by FitsDecodeLimits.
    return width <= static_cast<std::uint64_t>(limits.maxSide) &&
           height <= static_cast<std::uint64_t>(limits.maxSide) &&
           FitsDecodeLimits(static_cast<int>(width), static_cast<int>(height), limits);
}

// Zero bytes mean fully transparent pixels, which the GIF reader relies on for whatever it does
// not draw. Callers check the size against the limits first.
Bitmap Blank(int width, int height)
{
    Bitmap image;
    image.width = width;
    image.height = height;
    image.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels, 0);
    return image;
}

// The start of row `y`: at width 10, row 3 begins at byte 120. The pointer holds only as long as
// the pixel vector is not replaced.
std::uint8_t* Row(Bitmap& image, std::size_t y)
{
    return image.rgba.data() + y * static_cast<std::size_t>(image.width) * kChannels;
}

// ---- PNG

struct PngSource
{
    const std::uint8_t* data;
    std::size_t size;
    // Bytes already handed out. It never exceeds `size`, so `size - at` cannot wrap.
    std::size_t at;
    const Deadline* deadline;
};

// libpng wants exactly `count` bytes or an error, so a short rest is not handed over in part.
// Comparing with what is left, instead of adding to `at`, avoids overflow. png_error does not
// return; it ends in OnPngError.
void ReadPngBytes(png_structp png, png_bytep out, png_size_t count)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->at || source->deadline->Passed())
    {
        png_error(png, "truncated or too slow");
    }
    std::memcpy(out, source->data + source->at, count);
    source->at += count;
}

// libpng's own handler would print; this one only leaves the read.
[[noreturn]] void OnPngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

// Warnings are dropped without printing, and decoding goes on.
void OnPngWarning(png_structp, png_const_charp)
{
}

// Everything between the jump target and a failure is plain data, so leaving by longjmp skips no destructor.
bool ReadPng(png_structp png, png_infop info, PngSource& source, const DecodeLimits& limits, Bitmap& image)
{
    // The first pass returns 0; a later libpng error comes back here with 1. It must stand before
    // the calls that can fail. The bitmap belongs to the caller, so a jump leaves its destructor
    // to run as usual.
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        return false;
    }
    png_set_read_fn(png, &source, &ReadPngBytes);
    // Set before the header is read, so that libpng itself rejects larger sides while parsing it.
    png_set_user_limits(png, static_cast<png_uint_32>(limits.maxSide), static_cast<png_uint_32>(limits.maxSide));
    png_set_chunk_cache_max(png, kMaxPngChunks);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!FitsLimits(width, height, limits))
    {
        return false;
    }
    // Every kind of PNG becomes 8-bit RGBA.
    png_set_expand(png);
    // Expanding turns palettes and low-depth grey into full samples and a transparency chunk into
    // alpha; this cuts 16-bit samples to 8. The added alpha of 0xff goes only to pictures that
    // have no alpha yet.
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Has to be asked before the info update. It gives 7 passes for an interlaced picture and 1
    // otherwise.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row size now reflects the conversions. It must equal one bitmap row, 400 bytes for 100
    // pixels, or png_read_row would not match the buffer.
    if (png_get_rowbytes(png, info) != width * kChannels)
    {
        return false;
    }
    image = Blank(static_cast<int>(width), static_cast<int>(height));
    for (int pass = 0; pass < passes; ++pass)
    {
        for (png_uint_32 y = 0; y < height; ++y)
        {
            if (source.deadline->Passed())
            {
                return false;
            }
            // Each interlace pass fills in more pixels of the same rows, so rows are read straight
            // into the bitmap, which keeps the earlier passes.
            png_read_row(png, Row(image, y), nullptr);
        }
    }
    // No png_read_end: whatever follows the last row (a crafted stream inflating to gigabytes) is never read.
    return true;
}

std::optional<Bitmap> DecodePng(const std::uint8_t* data, std::size_t size, const DecodeLimits& limits,
                                const Deadline& deadline)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &OnPngError, &OnPngWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    PngSource source{data, size, 0, &deadline};
    Bitmap image;
    const bool read = info != nullptr && ReadPng(png, info, source, limits, image);
    // Reached on success and on a libpng error alike, because ReadPng turns the jump into a false
    // return. A partly filled bitmap is dropped below.
    png_destroy_read_struct(&png, &info, nullptr);
    return read ? std::optional<Bitmap>(std::move(image)) : std::nullopt;
}

// ---- JPEG

struct JpegErrors
{
    // Must stay the first member: libjpeg only knows the manager's address, and OnJpegError casts
    // it back to the whole struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

struct JpegProgress
{
    // First for the same reason: OnJpegProgress casts this address back.
    jpeg_progress_mgr manager;
    const Deadline* deadline;
};

[[noreturn]] void OnJpegError(j_common_ptr info)
{
    // Lands at the setjmp that filled `jump` last: the one in DecodeJpeg during set-up, the one in
    // ReadJpeg after that.
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Replaces the default that prints. Damage that libjpeg only warns about does not stop the
// decoding.
void OnJpegMessage(j_common_ptr, int)
{
}

// Called as the decoder works through the file: too many scans or too much time ends the decoding.
void OnJpegProgress(j_common_ptr info)
{
    const auto* progress = reinterpret_cast<JpegProgress*>(info->progress);
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    // A multi-scan file is taken in whole by jpeg_start_decompress, before the row loop can look
    // at the clock, so the check is needed here too. Scan 100 is still accepted; scan 101 ends the
    // read.
    if (decompress->input_scan_number > kMaxJpegScans || progress->deadline->Passed())
    {
        OnJpegError(info);
    }
}

bool ReadJpeg(jpeg_decompress_struct& info, JpegErrors& errors, const std::uint8_t* data, std::size_t size,
              const DecodeLimits& limits, const Deadline& deadline, Bitmap& image)
{
    // Points `jump` at this frame while the reading runs. Once this function returns the target is
    // stale, so the caller should do nothing but destroy the decoder.
    if (setjmp(errors.jump) != 0)
    {
        return false;
    }
    // Needs jpeg_create_decompress to have run, as that sets up `mem`.
    info.mem->max_memory_to_use = static_cast<long>(limits.maxWorkingBytes);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    // CMYK and YCCK are refused because libjpeg-turbo does not convert them to RGBA.
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !FitsLimits(info.image_width, info.image_height, limits) ||
        info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
    {
        return false;
    }
    // Set between reading the header, which picks a default, and starting, which fixes the
    // conversion. This libjpeg-turbo format fills alpha with 0xff.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (info.output_components != static_cast<int>(kChannels) || info.output_width != info.image_width ||
        info.output_height != info.image_height)
    {
        return false;
    }
    image = Blank(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    // jpeg_read_scanlines advances `output_scanline`, so a call that delivers no row must leave
    // the loop or it would never end.
    while (info.output_scanline < info.output_height)
    {
        if (deadline.Passed())
        {
            return false;
        }
        JSAMPROW row = Row(image, info.output_scanline);
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
        {
            return false;
        }
    }
    return true;
}

std::optional<Bitmap> DecodeJpeg(const std::uint8_t* data, std::size_t size, const DecodeLimits& limits,
                                 const Deadline& deadline)
{
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    JpegProgress progress{};
    // Fills in the default handlers, so it comes before the two replacements; both must be in
    // place before the decoder is created, which can already fail.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = &OnJpegError;
    errors.manager.emit_message = &OnJpegMessage;
    Bitmap image;
    if (setjmp(errors.jump) != 0)
    {
        jpeg_destroy_decompress(&info);
        return std::nullopt;
    }
    jpeg_create_decompress(&info);
    progress.manager.progress_monitor = &OnJpegProgress;
    progress.deadline = &deadline;
    // Assigned after creation, because jpeg_create_decompress clears the struct apart from a few
    // fields such as `err`.
    info.progress = &progress.manager;
    const bool read = ReadJpeg(info, errors, data, size, limits, deadline, image);
    // Destroying without finishing: the file's tail is never read.
    jpeg_destroy_decompress(&info);
    return read ? std::optional<Bitmap>(std::move(image)) : std::nullopt;
}

// ---- GIF

struct GifSource
{
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

// Near the end it hands over what is left and returns the smaller count, which giflib takes as a
// failed read. A negative count becomes zero.
int ReadGifBytes(GifFileType* gif, GifByteType* out, int count)
{
    auto* source = static_cast<GifSource*>(gif->UserData);
    const std::size_t taken = std::min(static_cast<std::size_t>(std::max(count, 0)), source->size - source->at);
    std::memcpy(out, source->data + source->at, taken);
    source->at += taken;
    return static_cast<int>(taken);
}

// The transparent colour index a graphic control extension names, or -1.
int TransparentIndex(const GifByteType* extension)
{
    constexpr int kGraphicControlLength = 4;
    constexpr int kHasTransparency = 0x01;
    // The first byte is the block's length and the data follows it: 04 01 0a 00 05 has the flag
    // set and names colour 5.
    return extension != nullptr && extension[0] >= kGraphicControlLength && (extension[1] & kHasTransparency) != 0
               ? extension[4]
               : -1;
}

// Consumes the whole extension, so that the next record type is read from the right place. A later
// graphic control block replaces the index of an earlier one, with -1 if it names none.
bool SkipExtension(GifFileType* gif, int& transparent)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
    {
        return false;
    }
    if (code == GRAPHICS_EXT_FUNC_CODE)
    {
        transparent = TransparentIndex(block);
    }
    while (block != nullptr)
    {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
        {
            return false;
        }
    }
    return true;
}

// The rows of a frame in the order the file stores them: interlaced frames come in four passes.
std::vector<int> RowOrder(int height, bool interlaced)
{
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced)
    {
        for (int y = 0; y < height; ++y)
        {
            order.push_back(y);
        }
        return order;
    }
    // For height 10 the passes give 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9: each row once.
    constexpr int kStarts[] = {0, 4, 2, 1};
    constexpr int kSteps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
    {
        for (int y = kStarts[pass]; y < height; y += kSteps[pass])
        {
            order.push_back(y);
        }
    }
    return order;
}

// The first frame, drawn where it stands on the picture's screen; the rest of the screen stays transparent.
std::optional<Bitmap> ReadFirstFrame(GifFileType* gif, const DecodeLimits& limits, const Deadline& deadline)
{
    if (!FitsLimits(static_cast<std::uint64_t>(std::max(gif->SWidth, 0)),
                    static_cast<std::uint64_t>(std::max(gif->SHeight, 0)), limits))
    {
        return std::nullopt;
    }
    // Kept across the loop, as the extension comes before the frame it applies to. No pixel index
    // equals -1.
    int transparent = -1;
    for (;;)
    {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (deadline.Passed() || DGifGetRecordType(gif, &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE)
        {
            return std::nullopt;
        }
        if (type == EXTENSION_RECORD_TYPE)
        {
            if (!SkipExtension(gif, transparent))
            {
                return std::nullopt;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) == GIF_ERROR)
        {
            return std::nullopt;
        }
        const GifImageDesc& frame = gif->Image;
        // A frame's own palette takes precedence over the screen's.
        const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
        // The frame is checked apart from the screen, since it can be larger and sets the length
        // of the line buffer and the row list.
        if (colours == nullptr || !FitsLimits(static_cast<std::uint64_t>(std::max(frame.Width, 0)),
                                              static_cast<std::uint64_t>(std::max(frame.Height, 0)), limits))
        {
            return std::nullopt;
        }
        Bitmap image = Blank(gif->SWidth, gif->SHeight);
        std::vector<GifPixelType> line(static_cast<std::size_t>(frame.Width));
        for (const int y : RowOrder(frame.Height, frame.Interlace))
        {
            // Lines are decoded in file order, so one that falls outside the screen still has to
            // be read; the loop below then draws nothing from it.
            if (deadline.Passed() || DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
            {
                return std::nullopt;
            }
            const int screenY = frame.Top + y;
            for (int x = 0; x < frame.Width && screenY >= 0 && screenY < image.height; ++x)
            {
                const int screenX = frame.Left + x;
                const int index = line[static_cast<std::size_t>(x)];
                // Pixels off the screen, transparent ones and indices beyond the palette are
                // skipped and stay transparent. With Left 5, x 3 lands in column 8.
                if (screenX < 0 || screenX >= image.width || index == transparent || index >= colours->ColorCount)
                {
                    continue;
                }
                std::uint8_t* pixel =
                    Row(image, static_cast<std::size_t>(screenY)) + static_cast<std::size_t>(screenX) * kChannels;
                const GifColorType& colour = colours->Colors[index];
                pixel[0] = colour.Red;
                pixel[1] = colour.Green;
                pixel[2] = colour.Blue;
                pixel[3] = 0xff;
            }
        }
        return image;
    }
}

std::optional<Bitmap> DecodeGif(const std::uint8_t* data, std::size_t size, const DecodeLimits& limits,
                                const Deadline& deadline)
{
    GifSource source{data, size, 0};
    int error = 0;
    // Reads the header and screen size through the callback. giflib keeps the pointer to `source`,
    // which therefore has to outlive the handle.
    GifFileType* gif = DGifOpen(&source, &ReadGifBytes, &error);
    if (gif == nullptr)
    {
        return std::nullopt;
    }
    std::optional<Bitmap> image = ReadFirstFrame(gif, limits, deadline);
    // The bitmap owns its pixels, so it survives the close, while the palettes and frame data go
    // with the handle.
    DGifCloseFile(gif, &error);
    return image;
}

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t length)
{
    return size >= length && std::memcmp(data, magic, length) == 0;
}

} // namespace

std::optional<Bitmap> DecodeImage(const std::uint8_t* data, std::size_t size, const DecodeLimits& limits)
{
    if (data == nullptr || size == 0)
    {
        return std::nullopt;
    }
    // The clock starts before the format is chosen, so opening and header parsing count against
    // the budget.
    const Deadline deadline(limits.maxTime);
    if (StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8))
    {
        return DecodePng(data, size, limits, deadline);
    }
    if (StartsWith(data, size, "\xff\xd8\xff", 3))
    {
        return DecodeJpeg(data, size, limits, deadline);
    }
    if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6))
    {
        return DecodeGif(data, size, limits, deadline);
    }
    return std::nullopt;
}

} // namespace tessera
