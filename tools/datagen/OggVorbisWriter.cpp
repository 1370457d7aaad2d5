/*
 * Encodes float samples into a complete Ogg Vorbis stream in memory. Samples go to the Vorbis
 * analysis in chunks, come back as blocks, become packets and are gathered into Ogg pages, which
 * AppendPage copies to the output. The header packets must go in before any audio.
 */
#include "tools/datagen/OggVorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace datagen {

namespace {

// The page only points into memory the stream owns and reuses, so its bytes are copied before the
// next page is asked for.
void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

bool EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate, float quality, int serial,
                     std::vector<uint8_t>& out) {
  out.clear();
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page)) AppendPage(out, page);

  // Whole frames only: a remainder shorter than one sample per channel is dropped.
  const size_t frames = interleaved.size() / size_t(channels);
  size_t at = 0;
  bool finished = false;
  while (!finished) {
    // 2500 frames go in as 1024, 1024 and 452; the next turn finds 0 and ends the loop.
    const size_t count = std::min<size_t>(1024, frames - at);
    if (count == 0) {
      // Writing zero samples marks the end of the stream, so the loop below can still collect the
      // last blocks.
      vorbis_analysis_wrote(&dsp, 0);
      finished = true;
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, int(count));
      for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[(at + i) * size_t(channels) + size_t(c)];
      vorbis_analysis_wrote(&dsp, int(count));
      at += count;
    }
    // A chunk may yield no block or several, so blocks are drained until none is ready.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) AppendPage(out, page);
      }
    }
  }
  while (ogg_stream_flush(&stream, &page)) AppendPage(out, page);
  // Torn down in reverse order, with info last because the analysis state refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return true;
}

} // namespace datagen
