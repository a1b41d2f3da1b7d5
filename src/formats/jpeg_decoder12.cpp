// The JPEG adapter for 12-bit samples.
#include <cstdio>
#include <jpeg12/jpeglib.h>
#include <jpeg12/jerror.h>

#include "formats/jpeg_decoder.h"

#define VQ_JPEG_FACTORY MakeJpegDecoder12
#include "formats/jpeg_decoder_body.inc"
