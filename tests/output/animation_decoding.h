// Reading animations back with the libraries' own decoders, for tests: every frame of a GIF
// (giflib's DGifSlurp: each frame's colour table, transparent index and delay) and of a WebP
// (libwebp's WebPAnimDecoder: every frame as the whole canvas, with the time it ends).
#pragma once

#include <gif_lib.h>
#include <webp/demux.h>

#include <QImage>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kavtest {

struct DecodedFrame {
  QImage picture;  // Format_ARGB32
  int delay = 0;   // GIF: hundredths of a second
  int endsAt = 0;  // WebP: milliseconds from the start when the frame ends
};

struct DecodedAnimation {
  std::vector<DecodedFrame> frames;
  int loopCount = -1;  // 0 forever; -1 when the file says nothing
  std::string error;   // empty when decoded
};

namespace decoding {

struct Reader {
  const std::string* bytes;
  size_t at = 0;
};

inline int ReadGifBytes(GifFileType* gif, GifByteType* into, int count) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(count), reader->bytes->size() - reader->at);
  std::memcpy(into, reader->bytes->data() + reader->at, n);
  reader->at += n;
  return static_cast<int>(n);
}

}  // namespace decoding

// Every frame drawn on its own (the program writes whole frames), transparent pixels as 0.
inline DecodedAnimation DecodeGif(const std::string& bytes) {
  DecodedAnimation out;
  decoding::Reader reader{&bytes};
  int code = 0;
  GifFileType* gif = DGifOpen(&reader, decoding::ReadGifBytes, &code);
  if (!gif) {
    out.error = GifErrorString(code);
    return out;
  }
  std::unique_ptr<GifFileType, void (*)(GifFileType*)> owner(gif, [](GifFileType* g) { DGifCloseFile(g, nullptr); });
  if (DGifSlurp(gif) != GIF_OK) {
    out.error = GifErrorString(gif->Error);
    return out;
  }
  for (int i = 0; i < gif->ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = gif->ExtensionBlocks[i];
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && i + 1 < gif->ExtensionBlockCount) {
      const ExtensionBlock& loop = gif->ExtensionBlocks[i + 1];
      if (loop.ByteCount >= 3) out.loopCount = loop.Bytes[1] | (loop.Bytes[2] << 8);
    }
  }
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int e = 0; e < image.ExtensionBlockCount; ++e) {
      const ExtensionBlock& block = image.ExtensionBlocks[e];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && e + 1 < image.ExtensionBlockCount) {
        const ExtensionBlock& loop = image.ExtensionBlocks[e + 1];
        if (loop.ByteCount >= 3) out.loopCount = loop.Bytes[1] | (loop.Bytes[2] << 8);
      }
    }
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const int width = image.ImageDesc.Width, height = image.ImageDesc.Height;
    DecodedFrame frame;
    frame.delay = control.DelayTime;
    frame.picture = QImage(gif->SWidth, gif->SHeight, QImage::Format_ARGB32);
    frame.picture.fill(0u);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int index = image.RasterBits[y * width + x];
        if (index == control.TransparentColor || !map || index >= map->ColorCount) continue;
        const GifColorType& c = map->Colors[index];
        frame.picture.setPixel(image.ImageDesc.Left + x, image.ImageDesc.Top + y, qRgb(c.Red, c.Green, c.Blue));
      }
    }
    out.frames.push_back(std::move(frame));
  }
  return out;
}

inline DecodedAnimation DecodeWebP(const std::string& bytes) {
  DecodedAnimation out;
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) {
    out.error = "libwebp version";
    return out;
  }
  options.color_mode = MODE_BGRA;  // as Format_ARGB32 lies in memory here
  options.use_threads = 0;
  WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder*)> decoder(WebPAnimDecoderNew(&data, &options),
                                                                       WebPAnimDecoderDelete);
  if (!decoder) {
    out.error = "not an animated WebP";
    return out;
  }
  WebPAnimInfo info;
  WebPAnimDecoderGetInfo(decoder.get(), &info);
  out.loopCount = static_cast<int>(info.loop_count);
  while (WebPAnimDecoderHasMoreFrames(decoder.get())) {
    uint8_t* pixels = nullptr;
    int endsAt = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &pixels, &endsAt)) {
      out.error = "a frame does not decode";
      return out;
    }
    DecodedFrame frame;
    frame.endsAt = endsAt;
    frame.picture = QImage(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height),
                           QImage::Format_ARGB32);
    for (int y = 0; y < frame.picture.height(); ++y) {
      std::memcpy(frame.picture.scanLine(y), pixels + static_cast<size_t>(y) * info.canvas_width * 4,
                  static_cast<size_t>(info.canvas_width) * 4);
    }
    out.frames.push_back(std::move(frame));
  }
  return out;
}

// The frame a viewer shows `ms` milliseconds into a decoded WebP; nullptr past its end.
inline const QImage* WebPFrameAt(const DecodedAnimation& animation, int ms) {
  for (const DecodedFrame& frame : animation.frames) {
    if (ms < frame.endsAt) return &frame.picture;
  }
  return nullptr;
}

}  // namespace kavtest
