// Output file names: extensions, naming patterns, frame names, batch numbers and plates.
#include <doctest/doctest.h>

#include <string>

#include "formats/output_naming.h"

using namespace vq;

TEST_CASE("output file names") {
  struct Case {
    const char* path;
    OutputFormat format;
    int plate;
    const char* frameName;
    int image;
    int count;
    bool padding;
    bool appendNumber;
    bool ignoreNames;
    const char* expected;
  };
  const Case cases[] = {
      {"C:\\out\\photo", OutputFormat::Tiff, 0, "", 1, 1, false, false, false,
       "C:\\out\\photo.tif"},
      {"C:\\out\\photo.tif", OutputFormat::Jpeg, 0, "", 1, 1, false, false, false,
       "C:\\out\\photo.jpg"},
      {"C:\\out\\photo.JPEG", OutputFormat::Eps, 0, "", 1, 1, false, false, false,
       "C:\\out\\photo.eps"},
      // A camera file's extension is part of its name, not an output type.
      {"C:\\out\\photo.nef", OutputFormat::Tiff, 0, "", 1, 1, false, false, false,
       "C:\\out\\photo.nef.tif"},
      // Frames of a batch never share a name.
      {"C:\\out\\photo", OutputFormat::Tiff, 0, "", 2, 3, false, false, false,
       "C:\\out\\photo_2.tif"},
      {"C:\\out\\photo", OutputFormat::Tiff, 0, "", 2, 3, true, false, false,
       "C:\\out\\photo_02.tif"},
      // The frame's name, unless frame names are ignored.
      {"C:\\out\\photo", OutputFormat::Tiff, 0, "Beach: left", 1, 2, false, false, false,
       "C:\\out\\Beach_ left.tif"},
      {"C:\\out\\photo", OutputFormat::Tiff, 0, "Beach", 1, 2, false, true, false,
       "C:\\out\\Beach_1.tif"},
      {"C:\\out\\photo", OutputFormat::Tiff, 0, "Beach", 1, 1, false, false, true,
       "C:\\out\\photo.tif"},
      // A naming pattern takes the next running number (start index 6 + 1).
      {"C:\\out\\%nWScan%Ix04-0-01", OutputFormat::Tiff, 0, "", 2, 3, true, false, false,
       "C:\\out\\Scan0007.tif"},
      {"C:\\out\\%nWScan%Ix04-0-01", OutputFormat::Tiff, 0, "", 2, 3, true, true, false,
       "C:\\out\\Scan0007_02.tif"},
      // Plate files of a separation carry the ink's letter; the composite the extension.
      {"C:\\out\\sep", OutputFormat::Dcs, 0, "", 1, 1, false, false, false, "C:\\out\\sep.eps"},
      {"C:\\out\\sep", OutputFormat::Dcs, 4, "", 1, 1, false, false, false, "C:\\out\\sep.K"},
      {"C:\\out\\", OutputFormat::Tiff, 0, "", 1, 1, false, false, false,
       "C:\\out\\Batch Pict.tif"},
  };
  for (const Case& c : cases) {
    CAPTURE(c.path);
    CAPTURE(c.frameName);
    OutputNamingOptions naming;
    naming.startIndex = 6;
    naming.zeroPadding = c.padding;
    naming.appendImageNumber = c.appendNumber;
    naming.ignoreFrameNames = c.ignoreNames;
    std::string path = c.path;
    BuildOutputFileName(c.format, path, c.plate, c.frameName, c.image, c.count, naming);
    CHECK(path == c.expected);
  }
}
