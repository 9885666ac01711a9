/*
 * Builds GIF and JPEG files wholly in memory from pixels the caller supplies, so a test knows what
 * a decoder should find. For a GIF, the library passes its output piece by piece to a callback
 * that appends to the result vector. For a JPEG, the library allocates the buffer itself, and its
 * content is copied out before it is freed. Each encoder returns the complete file by value and
 * keeps nothing between calls.
 */
#pragma once

// Picture files in the formats the game downloads, made with the system's encoders, for tests.

#include "engine/gfx/Image.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gif_lib.h>
#include <jpeglib.h>
#include <utility>
#include <vector>

namespace tessera::testing
{

// A picture of palette indices, and the files the three formats make of it.
struct IndexedPicture
{
    int width = 0;
    int height = 0;
    // Holds width * height entries, one byte each; the encoder cuts rows out of it without
    // checking the size.
    std::vector<std::uint8_t> indices; // top row first
};

// The library's write callback. UserData is the vector given to EGifOpen, and returning the full
// length tells the library that the write succeeded.
inline int AppendGifBytes(GifFileType* gif, const GifByteType* data, int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

struct GifOptions
{
    // A negative value means no transparent colour, since 0 is a valid palette index.
    int transparent = -1;
    bool interlaced = false;
};

// An animation of the given frames, each over the whole screen; the palette holds a power of two colours.
inline std::vector<std::uint8_t> EncodeGif(const std::vector<IndexedPicture>& frames,
                                           const std::vector<GifColorType>& palette, GifOptions options = {})
{
    std::vector<std::uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, &AppendGifBytes, &error);
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(palette.size()), palette.data());
    // Selects the 89a version, which the transparency extension belongs to. It must come before
    // the screen description, which writes the header.
    EGifSetGifVersion(gif, true);
    // The screen takes its size from the first frame, so at least one frame is required.
    EGifPutScreenDesc(gif, frames[0].width, frames[0].height, 8, 0, map);
    for (const IndexedPicture& frame : frames)
    {
        if (options.transparent >= 0)
        {
            // A graphics control block applies to the image that follows it, so it is written
            // again before each frame.
            GraphicsControlBlock control{};
            control.TransparentColor = options.transparent;
            GifByteType extension[4];
            EGifGCBToExtension(&control, extension);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension);
        }
        EGifPutImageDesc(gif, 0, 0, frame.width, frame.height, options.interlaced, nullptr);
        std::vector<int> rows;
        // Pairs of first row and step. The library writes lines in the order it gets them, so
        // interlacing has to be done here: a height of 8 gives rows 0, 4, 2, 6, 1, 3, 5, 7.
        for (const auto& [start, step] : options.interlaced
                                             ? std::vector<std::pair<int, int>>{{0, 8}, {4, 8}, {2, 4}, {1, 2}}
                                             : std::vector<std::pair<int, int>>{{0, 1}})
        {
            for (int y = start; y < frame.height; y += step)
            {
                rows.push_back(y);
            }
        }
        for (int y : rows)
        {
            // EGifPutLine takes a pointer to mutable pixels, so each row is copied out of the
            // const picture.
            std::vector<GifPixelType> line(frame.indices.begin() + y * frame.width,
                                           frame.indices.begin() + (y + 1) * frame.width);
            EGifPutLine(gif, line.data(), frame.width);
        }
    }
    GifFreeMapObject(map);
    // Closing writes the end of the file through the callback, so the bytes are complete only
    // after this call.
    EGifCloseFile(gif, &error);
    return bytes;
}

inline std::vector<std::uint8_t> EncodeJpeg(const Bitmap& image, bool progressive = false)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before the compressor is created, because creation can
    // already report errors.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and a size of zero the library allocates the memory and enlarges it as
    // needed.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    // Four components match the RGBA layout; JPEG stores no alpha, so that byte is dropped. The
    // colour space must be set before jpeg_set_defaults, which derives its settings from it.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive)
    {
        jpeg_simple_progression(&info);
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        // The library advances next_scanline as rows are written. In a picture 10 wide, row 2
        // starts at byte 2 * 10 * 4 = 80. The cast only satisfies the signature, as the row is
        // just read.
        auto* row =
            const_cast<JSAMPLE*>(image.rgba.data() + info.next_scanline * static_cast<std::size_t>(image.width) * 4);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Finishing flushes the remaining data and sets the final buffer and size, so both may be read
    // only after it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    // The library allocated this buffer with malloc and leaves it to the caller, even after the
    // compressor is destroyed.
    std::free(buffer);
    return bytes;
}

} // namespace tessera::testing
