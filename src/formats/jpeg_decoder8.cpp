// The JPEG adapter for 8-bit samples.
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>

#include "formats/jpeg_decoder.h"

#define VQ_JPEG_FACTORY MakeJpegDecoder8
#include "formats/jpeg_decoder_body.inc"
