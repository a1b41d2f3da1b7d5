/*
 * Lets the JPEG library read from and write to memory, and turns its fatal errors into a jump back
 * to the caller. The error trap has to be installed before the codec is created, and a source or
 * destination set before reading or compression starts. Input and output buffers stay the caller's
 * and must outlive their use.
 */
#include "formats/jpeg_memory.h"

#include <algorithm>

#include <jerror.h>

namespace vq {
namespace {

void OnErrorExit(j_common_ptr codec) {
  auto* trap = reinterpret_cast<JpegErrorTrap*>(codec->err);
  // The library does not allow error_exit to return. The caller must have armed `jump` with setjmp
  // in a frame that is still active.
  std::longjmp(trap->jump, 1);
}

void OnMessage(j_common_ptr codec, int level) {
  // Negative levels are warnings. Early end of data is remembered; other messages are dropped
  // rather than printed.
  if (level < 0 && codec->err->msg_code == JWRN_JPEG_EOF)
    reinterpret_cast<JpegErrorTrap*>(codec->err)->truncated = true;
}

void SourceInit(j_decompress_ptr) {}
void SourceTerm(j_decompress_ptr) {}

boolean SourceFill(j_decompress_ptr decompressor) {
  // Past the end: hand over an end-of-image marker so that truncated data ends cleanly.
  static const JOCTET kEnd[2] = {0xFF, JPEG_EOI};
  // Reaches OnMessage, which marks the trap as truncated.
  WARNMS(decompressor, JWRN_JPEG_EOF);
  decompressor->src->next_input_byte = kEnd;
  decompressor->src->bytes_in_buffer = 2;
  return TRUE;
}

void SourceSkip(j_decompress_ptr decompressor, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* source = decompressor->src;
  // Skipping 10 bytes with 4 left uses those 4, then two refills of 2, and steps over the 2 of a
  // third, so a skip past the end still finishes.
  while (static_cast<std::size_t>(count) > source->bytes_in_buffer) {
    count -= static_cast<long>(source->bytes_in_buffer);
    (void)source->fill_input_buffer(decompressor);
  }
  source->next_input_byte += count;
  source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

JpegMemoryDestination* DestinationOf(j_compress_ptr compressor) {
  return reinterpret_cast<JpegMemoryDestination*>(compressor->dest);
}

void DestinationInit(j_compress_ptr compressor) {
  JpegMemoryDestination* destination = DestinationOf(compressor);
  std::vector<std::uint8_t>& buffer = *destination->buffer;
  // A larger buffer keeps its size, so one used again need not grow anew.
  if (buffer.size() < 4096) buffer.resize(4096);
  destination->manager.next_output_byte = buffer.data();
  destination->manager.free_in_buffer = buffer.size();
}

boolean DestinationGrow(j_compress_ptr compressor) {
  JpegMemoryDestination* destination = DestinationOf(compressor);
  std::vector<std::uint8_t>& buffer = *destination->buffer;
  const std::size_t used = buffer.size();  // the library calls this only when the buffer is full
  // Grows by half, but by at least 4096: 4096 becomes 8192, 16384 becomes 24576. The resize may
  // move the data, so the output pointer is set again.
  buffer.resize(used + std::max<std::size_t>(used / 2, 4096));
  destination->manager.next_output_byte = buffer.data() + used;
  destination->manager.free_in_buffer = buffer.size() - used;
  return TRUE;
}

void DestinationTerm(j_compress_ptr compressor) {
  JpegMemoryDestination* destination = DestinationOf(compressor);
  // Cuts off the unused end: 8192 bytes with 1000 free leave 7192.
  destination->buffer->resize(destination->buffer->size() - destination->manager.free_in_buffer);
}

}  // namespace

void InstallJpegErrorTrap(JpegErrorTrap& trap, jpeg_common_struct& codec) {
  // Fills in the default handlers, so the two replacements must come after it.
  codec.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = OnErrorExit;
  trap.manager.emit_message = OnMessage;
}

void SetJpegMemorySource(jpeg_decompress_struct& decompressor, const std::uint8_t* data,
                         std::size_t length) {
  // Allocated once from the permanent pool, which lives as long as the decompressor; later calls
  // reuse it with new data.
  if (decompressor.src == nullptr) {
    decompressor.src = static_cast<jpeg_source_mgr*>((*decompressor.mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(&decompressor), JPOOL_PERMANENT, sizeof(jpeg_source_mgr)));
  }
  jpeg_source_mgr* source = decompressor.src;
  source->init_source = SourceInit;
  source->fill_input_buffer = SourceFill;
  source->skip_input_data = SourceSkip;
  source->resync_to_restart = jpeg_resync_to_restart;
  source->term_source = SourceTerm;
  source->next_input_byte = data;
  source->bytes_in_buffer = length;
}

void SetJpegMemoryDestination(jpeg_compress_struct& compressor, JpegMemoryDestination& destination,
                              std::vector<std::uint8_t>& buffer) {
  destination.buffer = &buffer;
  destination.manager.init_destination = DestinationInit;
  destination.manager.empty_output_buffer = DestinationGrow;
  destination.manager.term_destination = DestinationTerm;
  compressor.dest = &destination.manager;
}

}  // namespace vq
