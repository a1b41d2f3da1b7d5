// The output road without windows, for timing against other image tools: a file opened as
// the source, one frame over it, the processing run, the band path and a file writer, as
// Scan runs them. Also makes the benchmark's inputs.
//
//   road_bench inputs FOLDER [WIDTH HEIGHT]
//   road_bench tone|copy|scale IN OUT.tif
//   road_bench deliver IN
//   road_bench jpeg IN OUT.jpg
//   road_bench icc IN OUT.tif FROM.icc TO.icc
//   road_bench descreen IN OUT.tif TAPS
//   road_bench autodescreen IN OUT.tif adaptive|classic
//   road_bench dustinputs FOLDER WIDTH HEIGHT
//   road_bench dust software|infrared FOLDER WIDTH HEIGHT [WORKERS]
//   road_bench convert FROM.icc TO.icc [8|16]
//
// Prints the seconds from opening the run to the closed file.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "color/colour_service.h"
#include "color/colour_space_math.h"
#include "color/it8_reference.h"
#include "color/it8_target_view.h"
#include "color/profile_refs.h"
#include "color/it8_target_fixture.h"  // the synthetic target of the tests
#include "color/colour_state.h"
#include "color/icc_profile_data.h"
#include "colorcorrect/colour_layer_tabs.h"
#include "core/cpu_feature_flags.h"
#include "core/file_handle.h"
#include "core/row_ranges.h"
#include "dust/descratch_stage.h"
#include "dust/temp_image_fill.h"
#include "dust/software_pass.h"
#include "filters/classic_descreen.h"
#include "filters/temp_image_descreen.h"
#include "formats/image_writer.h"
#include "formats/output_format.h"
#include "formats/raw_image_writer.h"
#include "host/cpu_probe.h"
#include "pipeline/band_read_ahead.h"
#include "pipeline/final_image_rows.h"
#include "pipeline/frame_init.h"
#include "pipeline/input_colour_transform.h"
#include "pipeline/output_size.h"
#include "retouch/clone_file_replay.h"
#include "retouch/clone_replay.h"
#include "pipeline/processing_run.h"
#include "pipeline/processing_run_bands.h"
#include "pipeline/source_image.h"
#include "prefs/option_table.h"
#include "raw/camera_raw_reader.h"
#include "raw/synthetic_dng.h"
#include "retouch/polygon_frame_finder.h"
#include "retouch/red_eye_file_pass.h"

namespace vq {
namespace {

// A smooth, colourful picture with fine detail, so that neither compression nor caches
// see an easy image.
std::uint16_t PictureSample(std::uint32_t x, std::uint32_t y, int channel, std::uint32_t width,
                            std::uint32_t height) {
  const double u = static_cast<double>(x) / width;
  const double v = static_cast<double>(y) / height;
  const double waves =
      0.5 + 0.25 * std::sin(40.0 * u + 7.0 * channel) * std::cos(30.0 * v - 3.0 * channel);
  const double ramp = channel == 0 ? u : channel == 1 ? v : 1.0 - 0.5 * (u + v);
  const double grain =
      static_cast<double>((x * 7919u + y * 104729u + channel * 31u) % 97u) / 97.0 - 0.5;
  const double value = std::clamp(0.55 * waves + 0.4 * ramp + 0.03 * grain, 0.0, 1.0);
  return static_cast<std::uint16_t>(std::lround(value * 65535.0));
}

class PictureRows final : public ImageRowSource {
 public:
  PictureRows(std::uint32_t width, std::uint32_t height, int bits)
      : width_(width), height_(height), bits_(bits) {}
  Status ReadBand(std::uint32_t firstRow, std::uint32_t rowCount, std::span<std::uint8_t> rows,
                  std::uint32_t& delivered) override {
    delivered = std::min(rowCount, height_ - firstRow);
    std::uint8_t* out = rows.data();
    for (std::uint32_t y = firstRow; y < firstRow + delivered; ++y) {
      for (std::uint32_t x = 0; x < width_; ++x) {
        for (int c = 0; c < 3; ++c) {
          const std::uint16_t sample = PictureSample(x, y, c, width_, height_);
          if (bits_ == 16) {
            std::memcpy(out, &sample, 2);
            out += 2;
          } else {
            *out++ = static_cast<std::uint8_t>(sample >> 8);
          }
        }
      }
    }
    return Status::Ok();
  }

 private:
  std::uint32_t width_;
  std::uint32_t height_;
  int bits_;
};

bool WritePicture(const std::filesystem::path& path, std::unique_ptr<ImageWriter> writer,
                  std::uint32_t width, std::uint32_t height, int bits) {
  OutputImage image;
  image.width = width;
  image.height = height;
  image.bitsPerSample = bits;
  PictureRows rows(width, height, bits);
  return writer->Write(path, image, rows).IsOk();
}

// A red-green-green-blue mosaic of the same picture with a plain colour matrix.
bool WriteMosaic(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height) {
  test::TestDng dng;
  dng.width = width;
  dng.height = height;
  dng.samples.resize(std::size_t{width} * height);
  constexpr int kChannelAt[2][2] = {{0, 1}, {1, 2}};
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x)
      dng.samples[std::size_t{y} * width + x] = static_cast<std::uint16_t>(
          PictureSample(x, y, kChannelAt[y & 1][x & 1], width, height) >> 2);
  constexpr std::uint16_t kWhiteLevel = 50717, kColorMatrix1 = 50721, kAsShotNeutral = 50728,
                          kCalibrationIlluminant1 = 50778;
  dng.rawTags.push_back(test::Longs(kWhiteLevel, {16383}));
  dng.mainTags.push_back(
      test::SRationals(kColorMatrix1, {0.8, -0.1, -0.1, -0.2, 1.1, 0.1, 0.0, 0.1, 0.7}));
  dng.mainTags.push_back(test::Rationals(kAsShotNeutral, {0.5, 1.0, 0.6}));
  dng.mainTags.push_back(test::Shorts(kCalibrationIlluminant1, {21}));
  const std::vector<std::uint8_t> bytes = test::WriteTestDng(dng);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

int MakeInputs(const std::filesystem::path& folder, std::uint32_t width, std::uint32_t height) {
  std::filesystem::create_directories(folder);
  JpegWriteOptions jpeg;
  jpeg.quality = 90;
  const bool made = WritePicture(folder / "picture16.tif", MakeTiffWriter(), width, height, 16) &&
                    WritePicture(folder / "picture.jpg", MakeJpegWriter(jpeg), width, height, 8) &&
                    WriteMosaic(folder / "picture.dng", width, height);
  return made ? EXIT_SUCCESS : EXIT_FAILURE;
}

enum class Work {
  Copy,
  Tone,
  Scale,
  Icc,
  Layers,
  Descreen,
  AutoDescreen,
  Sharpen,
  Grain,
  Cloning,
  RedEye,
  // The road as Scan runs it for the host, with no file: the rows gathered into an image in
  // memory, interleaved, as the host holds it.
  Deliver
};

// How the gathered image is descreened: the classic filter in memory with a box of
// `boxSize` taps a side, or the automatic descreening of the whole-image scan's temporary
// file at 600 dpi, the screen measured first, by the adaptive descreener or the classic one.
struct DescreenRoad {
  std::int32_t boxSize = 0;
  bool automatic = false;
  bool adaptive = false;
  // In place of descreening: the strokes replayed on the temporary file, as the whole-image
  // scan replays a frame's pixel cloning.
  const CloneStrokeList* strokes = nullptr;
  // In place of descreening: the red-eye correction of the whole-image scan's temporary
  // file, written while it is read back.
  bool redEye = false;
};

// 200 strokes of 20 dabs of a soft brush a sixtieth of the frame wide, spread over the frame
// (`width` x `height` inches) with their sources a little to the left and above.
CloneStrokeList BenchStrokes(double width, double height) {
  CloneStrokeList list;
  list.head.area[2] = width;
  list.head.area[3] = height;
  list.head.unitsPerInch = kCloneUnitsPerInch;
  const auto units = [](double inches) {
    return static_cast<std::int32_t>(inches * kCloneUnitsPerInch);
  };
  const std::int32_t brush = units(width / 60);
  for (int s = 0; s < 200; ++s) {
    PixelCloneStroke stroke;
    stroke.brush.width = stroke.brush.height = static_cast<std::uint16_t>(brush);
    stroke.brush.shape = 3;
    const double x0 = width * (0.1 + 0.8 * ((s * 37) % 100) / 100.0);
    const double y0 = height * (0.1 + 0.8 * ((s * 61) % 100) / 100.0);
    for (int d = 0; d < 20; ++d) {
      const std::int32_t x = units(x0) + d * brush / 5, y = units(y0) + d * brush / 10;
      stroke.points.push_back({x, y, x - 2 * brush, y - brush, 0, 0, 0, 0});
    }
    list.strokes.push_back(std::move(stroke));
  }
  return list;
}

// The descreening as the whole-image scan runs it: the frame's image gathered as planar
// rows, descreened, then delivered band by band.
class WholeImageDescreen final : public BandSource {
 public:
  WholeImageDescreen(BandSource& inner, std::int32_t width, std::int32_t height, int planes,
                     DescreenRoad road)
      : inner_(inner), width_(width), height_(height), planes_(planes), road_(road) {}
  SourceRows ReadRows(std::span<std::uint8_t> rows, std::int32_t firstRow, std::int32_t rowCount,
                      std::int64_t rowBytes) override {
    const auto lineBytes = std::int64_t{width_} * planes_ * 2;
    if (!gathered_ && !(gathered_ = Gather(lineBytes))) return {0, false, true};
    const std::int32_t count = std::min(rowCount, height_ - firstRow);
    if (fill_) return ReadFilledRows(rows, firstRow, count, rowBytes, lineBytes);
    if (temp_) return ReadTempRows(rows, firstRow, count, rowBytes, lineBytes);
    for (std::int32_t r = 0; r < count; ++r) {
      std::memcpy(rows.data() + r * rowBytes,
                  reinterpret_cast<const std::uint8_t*>(image_.data()) + (firstRow + r) * lineBytes,
                  static_cast<std::size_t>(lineBytes));
    }
    return {count, firstRow + count >= height_, false};
  }
  bool FinishBand(const BandView& band) override { return inner_.FinishBand(band); }
  void Abandon() override { inner_.Abandon(); }
  RowWorkers* Workers() override { return inner_.Workers(); }
  ~WholeImageDescreen() override {
    fill_.reset();
    temp_.Reset();
    if (!tempPath_.empty()) std::filesystem::remove(tempPath_);
  }
  WholeImageDescreen(const WholeImageDescreen&) = delete;
  WholeImageDescreen& operator=(const WholeImageDescreen&) = delete;

 private:
  // The filled temporary image's rows, as the scan reads them back once final.
  SourceRows ReadFilledRows(std::span<std::uint8_t> rows, std::int32_t firstRow, std::int32_t count,
                            std::int64_t rowBytes, std::int64_t lineBytes) {
    bool read = true;
    if (rowBytes == lineBytes) {
      read = fill_->ReadFinal(firstRow, count, rows.data());
    } else {
      for (std::int32_t r = 0; r < count && read; ++r)
        read = fill_->ReadFinal(firstRow + r, 1, rows.data() + r * rowBytes);
    }
    if (!read) return {0, false, true};
    return {count, firstRow + count >= height_, false};
  }

  // The corrected temporary file's rows read straight into the band, as the scan reads its
  // temporary image back.
  SourceRows ReadTempRows(std::span<std::uint8_t> rows, std::int32_t firstRow, std::int32_t count,
                          std::int64_t rowBytes, std::int64_t lineBytes) {
    const auto offset = static_cast<std::uint64_t>(firstRow * lineBytes);
    bool read = true;
    if (rowBytes == lineBytes) {
      read =
          ReadFileAt(temp_.Get(), offset, rows.data(), static_cast<std::size_t>(count * lineBytes));
    } else {
      for (std::int32_t r = 0; r < count && read; ++r)
        read = ReadFileAt(temp_.Get(), offset + r * lineBytes, rows.data() + r * rowBytes,
                          static_cast<std::size_t>(lineBytes));
    }
    if (!read) return {0, false, true};
    return {count, firstRow + count >= height_, false};
  }

  bool Gather(std::int64_t lineBytes) {
    if (road_.redEye) return StreamRedEye(lineBytes);
    if (road_.strokes != nullptr) return StreamCloning(lineBytes);
    if (road_.automatic)
      return InTempFile("road_bench_descreen.raw",
                        [this](const auto& path) { return DescreenTempFile(path); });
    image_.resize(static_cast<std::size_t>(width_) * height_ * planes_);
    auto* bytes = reinterpret_cast<std::uint8_t*>(image_.data());
    BandReadAhead ahead(inner_, kBandsPerSharedRead);
    for (std::int32_t line = 0; line < height_;) {
      const SourceRows got =
          ahead.ReadRows({bytes + line * lineBytes, static_cast<std::size_t>(lineBytes) * 100},
                         line, std::min(100, height_ - line), lineBytes);
      if (got.failed || got.produced < 1) return false;
      line += got.produced;
    }
    return DescreenBox();
  }

  // The run's rows as the scan's writer pulls them into the temporary image, read ahead as
  // the scan's run reads them.
  class RunRows final : public ImageRowSource {
   public:
    RunRows(BandSource& inner, std::int64_t lineBytes) : inner_(inner), lineBytes_(lineBytes) {}
    Status ReadBand(std::uint32_t firstRow, std::uint32_t rowCount, std::span<std::uint8_t> rows,
                    std::uint32_t& delivered) override {
      const SourceRows got = inner_.ReadRows(rows, static_cast<std::int32_t>(firstRow),
                                             static_cast<std::int32_t>(rowCount), lineBytes_);
      delivered = static_cast<std::uint32_t>(std::max(got.produced, 0));
      return got.failed ? Status(StatusCode::ReadFailed) : Status::Ok();
    }

   private:
    BandSource& inner_;
    std::int64_t lineBytes_;
  };

  bool DescreenBox() {
    const std::int32_t size = road_.boxSize;
    DoubleMatrix box;
    box.Allocate(size, size);
    std::fill_n(box.Data(), std::size_t(size) * size, 1.0 / (double(size) * size));
    BoxFilterKernel filter;
    FilterRows geometry;
    geometry.rowCount = geometry.clampRows = height_;
    geometry.imageWidth = geometry.bandWidth = width_;
    geometry.rowStride = width_ * planes_;
    geometry.pixelStride = 1;
    geometry.planeStride = planes_ == 1 ? 0 : width_;
    return filter.SetDescreenKernel(box, size, nullptr) &&
           filter.Begin16(image_.data(), image_.data(), nullptr, geometry) &&
           filter.OldDescreenFilter16(image_.data(), image_.data(), nullptr, 0, height_, 0, width_);
  }

  // The strokes painted on the temporary file as the scan paints them: while the run's rows
  // stream in, each stroke once its rows are in and the earlier strokes it meets are done,
  // strokes that meet none of each other at once among the run's workers.
  bool StreamCloning(std::int64_t lineBytes) {
    tempPath_ = std::filesystem::temp_directory_path() / "road_bench_cloning.raw";
    std::filesystem::remove(tempPath_);
    temp_.Reset(OpenOrCreateFile(tempPath_.string().c_str()));
    if (!temp_) return false;
    CloneReplayTarget target;
    target.width = width_;
    target.height = height_;
    auto placed = PlaceCloneStrokes(*road_.strokes, target);
    if (!placed) return false;
    const PlanarCloneFile file{temp_.Get(), width_, height_, static_cast<std::uint32_t>(lineBytes),
                               16,          planes_};
    auto strokes = CloneStrokePaints(std::move(*placed), target, file);
    if (!strokes) return false;
    ahead_ = std::make_unique<BandReadAhead>(inner_, kBandsPerSharedRead);
    fill_ = std::make_unique<TempImageFill>(
        std::make_unique<RunRows>(*ahead_, lineBytes), temp_.Get(), height_,
        static_cast<std::uint32_t>(lineBytes), std::move(*strokes), inner_.Workers());
    return true;
  }

  // The run's rows written as the temporary file by the scan's writer while they are made,
  // worked on there and then delivered from it.
  template <class Work>
  bool InTempFile(const char* name, Work work) {
    tempPath_ = std::filesystem::temp_directory_path() / name;
    OutputImage temp;
    temp.width = static_cast<std::uint32_t>(width_);
    temp.height = static_cast<std::uint32_t>(height_);
    temp.colour = planes_ == 1 ? OutputColour::Grey : OutputColour::Rgb;
    temp.bitsPerSample = 16;
    BandReadAhead ahead(inner_, kBandsPerSharedRead);
    RunRows rows(ahead, std::int64_t{width_} * planes_ * 2);
    if (!WritePlainRowsFile(tempPath_, temp, rows).IsOk() || !work(tempPath_)) return false;
    temp_.Reset(OpenExistingFile(tempPath_.string().c_str()));
    return static_cast<bool>(temp_);
  }

  // A red-eye region as of a group photo: four pairs of eyes a fiftieth of the picture wide
  // at different heights, 3 pixels of soft edge. The run's rows go into the temporary file
  // as the scan streams them: each group of eye rows is corrected once its rows are in.
  bool StreamRedEye(std::int64_t lineBytes) {
    std::vector<IntRect> eyes;
    const std::int32_t eye = width_ / 50;
    for (int pair = 0; pair < 4; ++pair) {
      const std::int32_t x = width_ * (1 + 2 * pair) / 9, y = height_ * (2 + pair % 3) / 6;
      eyes.push_back({x, y, x + eye, y + eye});
      eyes.push_back({x + 3 * eye, y, x + 4 * eye, y + eye});
    }
    tempPath_ = std::filesystem::temp_directory_path() / "road_bench_red_eye.raw";
    std::filesystem::remove(tempPath_);
    temp_.Reset(OpenOrCreateFile(tempPath_.string().c_str()));
    if (!temp_) return false;
    constexpr std::int32_t kFeather = 3;
    const FeatherParameters parameters = RedEyeParameters(25, 30);
    const PlanarImageFile image{temp_.Get(), width_, height_, static_cast<std::uint32_t>(lineBytes),
                                16};
    std::vector<TouchedRows> spans;
    for (RedEyeRowGroup& group :
         RedEyeRowGroups(Region::FromRects(eyes), kFeather, parameters, height_)) {
      spans.push_back({group.first, group.end, [image, part = std::move(group.part), parameters] {
                         return ApplyRedEyeToPlanarFile(image, part, kFeather, parameters);
                       }});
    }
    ahead_ = std::make_unique<BandReadAhead>(inner_, kBandsPerSharedRead);
    fill_ = std::make_unique<TempImageFill>(
        std::make_unique<RunRows>(*ahead_, lineBytes), temp_.Get(), height_,
        static_cast<std::uint32_t>(lineBytes), std::move(spans));
    return true;
  }

  bool DescreenTempFile(const std::filesystem::path& file) {
    constexpr std::int32_t kResolution = 600;
    constexpr double kRuling = 150.0;
    TempImageDescreenSettings settings;
    settings.inputResolution = settings.referenceResolution = kResolution;
    settings.screenRatio = kRuling / kResolution / 1.25;
    settings.inputScreen = settings.lastScreenRuling = static_cast<std::int32_t>(kRuling);
    settings.detectScreen = true;
    settings.retainEdges = road_.adaptive;
    settings.filterWindow = 17;
    settings.targetWidth = width_;
    settings.targetHeight = height_;
    settings.savedInputResolution = kResolution;
    TempImageDescreenServices services;
    services.setScreenRatio = [](double ruling) {
      const double ratio = ruling / kResolution / 1.25;
      return ratio >= 1.0 ? double{0.8f} : ratio;
    };
    services.classicFilter = [](const PlanarRowImage& image, const DoubleMatrix& kernel,
                                std::int32_t size) {
      return DescreenPlanarRows(image, kernel, size, ImageOpProgress{});
    };
    services.path = ChooseSimdPath(CurrentCpuFeatureFlags().sse != 0);
    services.workers = inner_.Workers();
    TempImageSize size{width_, height_, width_ * planes_ * 2};
    return DescreenTempImage(file.string(), size, 16, settings, services) ==
           TempImageDescreenStatus::Done;
  }

  BandSource& inner_;
  std::int32_t width_;
  std::int32_t height_;
  int planes_;
  DescreenRoad road_;
  bool gathered_ = false;
  std::vector<std::uint16_t> image_;
  std::filesystem::path tempPath_;
  UniqueFileHandle temp_;
  std::unique_ptr<BandReadAhead> ahead_;
  std::unique_ptr<TempImageFill> fill_;
};

// The same lift of the middle tones as the other tools get as a table.
void LiftMidTones(FrameSettings& frame) {
  constexpr int kMiddlePoint = 3;  // input 128
  for (ToneBlock& block : frame.tone) block.outputPoints[kMiddlePoint] = 160;
}

// The colour state the application builds from the options: the scanner's profile as the
// input, the second as the internal space, so the run converts through its input transform.
class ProfileConversion {
 public:
  bool Open(const std::string& from, const std::string& to) {
    ColourStateSettings settings;
    settings.scannerReflective = from;
    settings.internal = to;
    open_ = SetupColourState(settings).IsOk();
    return open_ && static_cast<bool>(Function());
  }
  ~ProfileConversion() {
    if (open_) (void)ReleaseColourState();
  }
  [[nodiscard]] InputTransformFunction Function() const { return ColourStateInputTransform(false); }

 private:
  bool open_ = false;
};

struct RoadOptions {
  std::unique_ptr<OptionsRecord> record = std::make_unique<OptionsRecord>();
  RoadOptions() { ApplyBuiltInDefaults(*record); }
};

// Two twelve-colour correction layers (reds warmer, blues deeper) and the saturation matrix.
void AddCorrectionLayers(FrameSettings& frame) {
  CorrectionLayerList list{};
  list.count = 2;
  list.current = 1;
  for (int i = 0; i < 2; ++i) {
    list.layers[i] = MakeNewLayer();
    list.layers[i].kind = static_cast<std::int32_t>(LayerKind::TwelveSector);
  }
  list.layers[0].twelveSectorMatrix[0 * kSectorComponents + 5] = 20;   // red: more yellow
  list.layers[0].twelveSectorMatrix[2 * kSectorComponents + 0] = -15;  // yellow: less red
  list.layers[1].twelveSectorMatrix[8 * kSectorComponents + 2] = 25;   // blue: more blue
  StoreLayerList(list, &frame);
  frame.rawSaturation = 20;
}

FrameSettings FrameOverSource(const SourceImageState& source, const OptionsRecord& options) {
  FrameInitContext context;
  context.options = &options;
  context.sourceWidth = source.ScanExtent().x;
  context.sourceHeight = source.ScanExtent().y;
  context.sourceResolution = std::max(source.Info().xResolution, source.Info().yResolution);
  context.device.cameraRaw = source.IsCameraRaw();
  FrameSettings frame{};
  InitFrameSettings(&frame, false, context);
  frame.areaLeft = frame.areaTop = 0.0;
  frame.areaWidth = context.sourceWidth;
  frame.areaHeight = context.sourceHeight;
  return frame;
}

// The host's side of the road: the whole image in memory, row after row.
Status HoldInMemory(const OutputImage& image, ImageRowSource& rows) {
  std::vector<std::uint8_t> held(image.RowBytes() * image.height);
  std::size_t at = 0;
  return PullRows(image, rows, [&](std::span<const std::uint8_t> row) {
    std::memcpy(held.data() + at, row.data(), row.size());
    at += row.size();
    return Status::Ok();
  });
}

int RunRoad(Work work, const std::filesystem::path& in, const std::filesystem::path& out,
            const ProfileConversion* conversion, DescreenRoad descreenRoad = {}) {
  SourceImageState source;
  if (!source.OpenSourceImageFile(in).IsOk()) {
    std::fprintf(stderr, "cannot open %s\n", in.string().c_str());
    return EXIT_FAILURE;
  }
  const RoadOptions options;
  FrameSettings frame = FrameOverSource(source, *options.record);
  // Deep sources stay deep, as a user who wants their 16 bits chooses.
  if (source.IsHighBitDepth()) frame.bitsPerSample = 16;
  if (work == Work::Tone) LiftMidTones(frame);
  if (work == Work::Layers) AddCorrectionLayers(frame);
  if (work == Work::Sharpen) {
    frame.filterType = FilterType::UnsharpMask;
    frame.usmMatrixSize = UsmMatrixSize::FiveByFive;
  }
  if (work == Work::Grain) frame.filterType = FilterType::AdaptiveFilter;
  if (work == Work::Scale) {
    frame.scaleX *= 0.5f;
    frame.scaleY *= 0.5f;
  }
  (void)ComputeScanResolution(&frame, source.ScanDeviceValues());

  const auto start = std::chrono::steady_clock::now();
  const std::optional<SourceCrop> crop = FrameCropOnSource(source, frame);
  ProcessingRunContext context = ContextForSource(source, *options.record, false, false);
  if (conversion != nullptr) context.inputTransform = conversion->Function();
  const std::unique_ptr<ImageReaderLines> reader = source.OpenLineReader(context.grey);
  if (!crop || !reader) return EXIT_FAILURE;
  ProcessingRun run;
  const int planes = source.Info().planes == 1 ? 1 : 3;
  if (!run.Prepare(frame, false, {reader.get(), *crop, planes}, context)) {
    std::fprintf(stderr, "the run cannot be prepared\n");
    return EXIT_FAILURE;
  }
  ProcessingRunBands runBands(run);
  // The frame's colour steps, as the final image's run prepares them (none unless set).
  if (!runBands.PrepareColourSteps(frame, nullptr, nullptr, nullptr, nullptr)) {
    std::fprintf(stderr, "the colour steps cannot be prepared\n");
    return EXIT_FAILURE;
  }
  runBands.SetSharpening(FrameBandSharpening(frame, run.OutputBits(), run.OutputWidth()));
  const CloneStrokeList strokes = BenchStrokes(frame.areaWidth, frame.areaHeight);
  if (work == Work::Cloning) descreenRoad.strokes = &strokes;
  descreenRoad.redEye = work == Work::RedEye;
  WholeImageDescreen descreen(runBands, run.OutputWidth(), run.OutputLines(), run.OutputPlanes(),
                              descreenRoad);
  const bool descreened = work == Work::Descreen || work == Work::AutoDescreen ||
                          work == Work::Cloning || work == Work::RedEye;
  BandSource& delivered = descreened ? static_cast<BandSource&>(descreen) : runBands;
  BandReadAhead bands(delivered, run.SharesRows() ? kBandsPerSharedRead : 1);
  BandFormat format;
  format.rows = run.OutputLines();
  format.columns = run.OutputWidth();
  format.depth = static_cast<std::int16_t>(run.OutputBits());
  format.planes = format.colourChannels = static_cast<std::int16_t>(run.OutputPlanes());
  FinalImageRows rows(bands, format, BandOrientation{}, WriterRowLayout::Interleaved,
                      FinalImageRows::Progress{});
  OutputImage image;
  image.width = rows.Width();
  image.height = rows.Height();
  image.colour = format.planes == 1 ? OutputColour::Grey : OutputColour::Rgb;
  image.bitsPerSample = format.depth;
  JpegWriteOptions jpeg;
  jpeg.quality = 90;
  // The output's kind follows its name, as saving to a file does: a JPEG for ".jpg".
  bool known = false;
  const std::unique_ptr<ImageWriter> writer =
      MakeWriterForFormat(OutputKindFromExtension(out.extension().string(), &known), jpeg);
  if (!writer) return EXIT_FAILURE;
  const Status code =
      work == Work::Deliver ? HoldInMemory(image, rows) : writer->Write(out, image, rows);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  if (!code.IsOk()) {
    std::fprintf(stderr, "writing failed (status %d, message %d; run %d, message %d)\n",
                 static_cast<int>(code.Code()), code.Message(),
                 static_cast<int>(run.Failure().Code()), run.Failure().Message());
    return EXIT_FAILURE;
  }
  std::printf("%.3f %ux%u\n", seconds.count(), image.width, image.height);
  return EXIT_SUCCESS;
}

// The whole-image scan's temporary image of a dusty 16-bit picture (planar rows) and its
// infrared channel, written into `folder`; the dust is dark in both.
bool WriteDustyImages(const std::filesystem::path& folder, std::uint32_t width,
                      std::uint32_t height) {
  std::ofstream visible(folder / "dusty.raw", std::ios::binary);
  std::ofstream infrared(folder / "dusty_ir.raw", std::ios::binary);
  std::vector<std::uint16_t> row(static_cast<std::size_t>(width) * 3);
  std::vector<std::uint16_t> channel(width);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const bool dust = (x * 7u + y * 13u) % 997u < 3u && x % 5u < 3u;
      for (int c = 0; c < 3; ++c) {
        row[static_cast<std::size_t>(c) * width + x] =
            dust ? 3000 : PictureSample(x, y, c, width, height);
      }
      channel[x] = dust ? 500 : static_cast<std::uint16_t>(52000 + (x * 31u + y * 17u) % 900u);
    }
    visible.write(reinterpret_cast<const char*>(row.data()),
                  static_cast<std::streamsize>(row.size() * 2));
    infrared.write(reinterpret_cast<const char*>(channel.data()),
                   static_cast<std::streamsize>(channel.size() * 2));
  }
  return visible.good() && infrared.good();
}

const DescratchToneTable& IdentityToneTable() {
  static const DescratchToneTable table = [] {
    DescratchToneTable t{};
    for (std::size_t i = 0; i < 65536; ++i) t[i] = static_cast<std::uint16_t>(i);
    return t;
  }();
  return table;
}

// Runs the software pass or the infrared stage (with `workers` workers, 0 for one a
// processor) over the dusty images that `dustinputs` wrote into `folder`, so that the
// process's time is the pass's.
int RunDust(const std::string& engine, const std::filesystem::path& folder, std::uint32_t width,
            std::uint32_t height, unsigned workers) {
  const UniqueFileHandle visible(OpenExistingFile((folder / "dusty.raw").string().c_str()));
  const UniqueFileHandle infrared(OpenExistingFile((folder / "dusty_ir.raw").string().c_str()));
  if (!visible || !infrared) return EXIT_FAILURE;
  const auto rowBytes = static_cast<std::ptrdiff_t>(width) * 6;
  const auto plane = static_cast<std::ptrdiff_t>(width) * 2;
  const auto start = std::chrono::steady_clock::now();
  bool done = false;
  if (engine == "software") {
    DescratchParams set = DefaultDescratchParams(1, false);
    set.dustOn = 1;
    const SoftwarePassImage image{visible.Get(),
                                  static_cast<int>(width),
                                  static_cast<int>(height),
                                  static_cast<std::uint32_t>(rowBytes),
                                  16,
                                  FrameColorMode::Color};
    // One worker is the calling thread alone.
    RowWorkers helpers(workers == 0 ? RowWorkers::DefaultHelpers() : workers - 1);
    done = RunSoftwarePass(
               image, set, DustMask{}, std::nullopt, {}, [] { return false; },
               workers == 1 ? nullptr : &helpers) == SoftwarePassResult::Done;
  } else {
    DescratchJob job;
    job.visible = {nullptr, rowBytes, 2, plane, 16, true};
    job.infrared = {nullptr, plane, 2, 0, 16, false};
    job.channelOffsets = PlanarChannelOffsets(plane, true);
    job.width = static_cast<std::int32_t>(width);
    job.rows = static_cast<std::int32_t>(height);
    job.resolution = 2400;
    job.infraredThreshold = 12;
    job.infraredExtension = 5;
    job.toneTables.fill(&IdentityToneTable());
    job.visibleBand = {visible.Get(), 0, 16, job.rows, job.width, rowBytes, 2, job.channelOffsets};
    job.infraredBand = {infrared.Get(), 0, 16, job.rows, job.width, plane, 2, {}};
    DescratchStage stage({workers, nullptr, kDescratchChunkLimit});
    done = stage.RunBands(job) == DescratchStageResult::kDone;
  }
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  if (!done) {
    std::fprintf(stderr, "the %s pass failed\n", engine.c_str());
    return EXIT_FAILURE;
  }
  std::printf("%.3f %ux%u\n", seconds.count(), width, height);
  return EXIT_SUCCESS;
}

// The output colour conversion's own work on 6000 x 4000 pixels of planar 8- or 16-bit RGB
// rows in memory, from one profile to another (RGB, grey or CMYK) among the row workers;
// prints the seconds the conversion takes.
int ConvertInMemory(const std::string& from, const std::string& to, bool sixteenBit) {
  constexpr std::int32_t kWidth = 6000, kHeight = 4000;
  LoadColorSystem();
  const Result<UniqueProfile> source = OpenProfile(FileProfileRecord(from), false);
  const Result<UniqueProfile> destination = OpenProfile(FileProfileRecord(to), false);
  if (!source || !destination) return EXIT_FAILURE;
  const Result<UniqueTransform> transform =
      CreateProfileTransform(source->get(), destination->get(), false);
  if (!transform) return EXIT_FAILURE;
  ProfileHeader header{};
  if (!GetProfileHeader(destination->get(), header).IsOk()) return EXIT_FAILURE;
  constexpr std::uint32_t kCmykSpace = 0x434D594B, kGreySpace = 0x47524159;  // 'CMYK', 'GRAY'
  const int channels = header.colorSpace == kCmykSpace   ? 4
                       : header.colorSpace == kGreySpace ? 1
                                                         : 3;
  const std::size_t sampleBytes = sixteenBit ? 2 : 1;
  const std::size_t inLine = std::size_t{kWidth} * 3 * sampleBytes;
  const std::size_t outLine = std::size_t{kWidth} * static_cast<unsigned>(channels) * sampleBytes;
  std::vector<std::uint8_t> in(inLine * kHeight), out(outLine * kHeight);
  // Colours spread over the whole cube, quicker to make than the smooth picture: a few
  // neighbours in a row share their high bits, as in a photograph.
  std::uint32_t state = 12345;
  for (std::int32_t y = 0; y < kHeight; ++y) {
    for (int c = 0; c < 3; ++c) {
      for (std::int32_t x = 0; x < kWidth; ++x) {
        if (x % 4 == 0) state = state * 1664525u + 1013904223u;
        const auto v =
            static_cast<std::uint16_t>((state >> 16) ^ static_cast<std::uint32_t>(x % 4));
        const std::size_t at = y * inLine + (std::size_t(c) * kWidth + x) * sampleBytes;
        if (sixteenBit) {
          std::memcpy(&in[at], &v, 2);
        } else {
          in[at] = static_cast<std::uint8_t>(v >> 8);
        }
      }
    }
  }
  const SampleLayout inLayout{3 * kWidth, 1, kWidth};
  const SampleLayout outLayout{channels * kWidth, 1, kWidth};
  RowWorkers workers;
  const auto start = std::chrono::steady_clock::now();
  const bool done = workers.ForEachRange(kHeight, 16, [&](std::int32_t first, std::int32_t count) {
    return TranslateSamples(transform->get(), &in[first * inLine], inLayout, &out[first * outLine],
                            outLayout, kWidth, static_cast<std::uint32_t>(count), sixteenBit);
  });
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  if (!done) return EXIT_FAILURE;
  std::printf("%.3f %dx%d\n", seconds.count(), kWidth, kHeight);
  return EXIT_SUCCESS;
}

std::optional<Work> WorkNamed(const std::string& name) {
  if (name == "copy") return Work::Copy;
  if (name == "tone") return Work::Tone;
  if (name == "scale") return Work::Scale;
  if (name == "icc") return Work::Icc;
  if (name == "layers") return Work::Layers;
  if (name == "descreen") return Work::Descreen;
  if (name == "autodescreen") return Work::AutoDescreen;
  if (name == "sharpen") return Work::Sharpen;
  if (name == "grain") return Work::Grain;
  if (name == "cloning") return Work::Cloning;
  if (name == "redeye") return Work::RedEye;
  if (name == "deliver") return Work::Deliver;
  return std::nullopt;
}

// A flatbed scan of four tilted photographs on white, 6000 x 4000 pixels at 600 dpi; prints
// the seconds the frame finder takes and the frames it found.
int FindFlatbedFrames() {
  constexpr std::int32_t kWidth = 6000, kHeight = 4000;
  constexpr double kPxPerCm = 600 / 2.54;
  std::vector<std::uint8_t> bytes(std::size_t(kWidth) * kHeight * 4, 250);
  struct Photo {
    double cx, cy, tilt;
  };
  const Photo photos[] = {
      {1500, 1000, 0.05}, {4500, 1000, -0.08}, {1500, 3000, -0.03}, {4500, 3000, 0.11}};
  const double halfW = 10.0 * kPxPerCm / 2, halfH = 7.0 * kPxPerCm / 2;
  for (const Photo& p : photos) {
    const double c = std::cos(p.tilt), s = std::sin(p.tilt);
    for (std::int32_t y = 0; y < kHeight; ++y) {
      for (std::int32_t x = 0; x < kWidth; ++x) {
        const double dx = x - p.cx, dy = y - p.cy;
        if (std::abs(dx * c + dy * s) > halfW || std::abs(-dx * s + dy * c) > halfH) continue;
        std::uint8_t* px = bytes.data() + (std::size_t(y) * kWidth + x) * 4;
        px[0] = static_cast<std::uint8_t>(60 + (x * 7 + y * 3) % 120);
        px[1] = static_cast<std::uint8_t>(70 + (x * 2 + y * 5) % 90);
        px[2] = static_cast<std::uint8_t>(90 + (x + y) % 100);
      }
    }
  }
  const DibView image{bytes.data(), kWidth, kHeight, std::uint32_t(kWidth * 4), 32};
  std::vector<Polygon> frames;
  const auto start = std::chrono::steady_clock::now();
  const bool done =
      DetectFrames(image, float(kWidth / kPxPerCm), float(kHeight / kPxPerCm), 0, &frames);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("%.3f %zu\n", seconds.count(), frames.size());
  return done && frames.size() == std::size(photos) ? EXIT_SUCCESS : EXIT_FAILURE;
}

// The automatic IT8 run's own work on a 4000 x 3000 scan of a synthetic target: the target
// found, its barcode read, its reference parsed, its patches sampled and the fit. Prints the
// seconds and the fit's mean delta E.
int CalibrateIt8Target(const char* workingProfile) {
  constexpr int kWidth = 4000, kHeight = 3000;
  LoadColorSystem();
  ProfileWorkingSpace profile;
  ReadProfileWorkingSpace(workingProfile, profile);
  WorkingSpaceDescription space{};
  if (!SetupColourSpaces(space, nullptr, profile)) return EXIT_FAILURE;
  SetConversionWorkingSpace(space);
  const test::SyntheticTarget target = test::MakeSyntheticTarget(kWidth, kHeight, "R050123");
  std::vector<std::uint8_t> bytes(std::size_t(kWidth) * kHeight * 4);
  for (std::size_t p = 0; p < std::size_t(kWidth) * kHeight; ++p)
    std::memcpy(&bytes[p * 4], &target.bgr[p * 3], 3);
  const DibView image{bytes.data(), kWidth, kHeight, std::uint32_t(kWidth * 4), 32};
  constexpr double kPxPerCm = 600 / 2.54;
  const auto start = std::chrono::steady_clock::now();
  std::vector<Polygon> found;
  (void)DetectFrames(image, float(kWidth / kPxPerCm), float(kHeight / kPxPerCm),
                     static_cast<std::int32_t>(OriginalKind::ReflectiveTargetWhole), &found);
  if (found.empty() || found.front().points.size() != 4) return EXIT_FAILURE;
  CornerQuad corners{};
  for (int i = 0; i < 4; ++i)
    corners.corners[i] = {double(found.front().points[i].x), double(found.front().points[i].y)};
  std::string code;
  It8Reference reference;
  if (ReadBarcodeOnPicture(image, corners, false, &code) != BarcodeResult::Read ||
      !ParseIt8Reference(target.cgats, false, &reference)) {
    return EXIT_FAILURE;
  }
  It8CalibrationData data;
  ResetCalibration(&data);
  ImportIt8Reference(reference, &data.target);
  AcquireLabTables(2.2);
  const bool sampled = SampleTargetOnPrescan(
      data,
      [&](const UnitRect& rect, PatchSums* sums) {
        return SumQuadPixels(image, MapUnitRect(corners, rect), sums);
      },
      false);
  ReleaseLabTables();
  double deltaE = -1;
  const bool fitted = sampled && FitCalibration(data, &deltaE);
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  std::printf("%.3f %.2f\n", seconds.count(), deltaE);
  return fitted ? EXIT_SUCCESS : EXIT_FAILURE;
}

int Main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "frames") return FindFlatbedFrames();
  if (command == "it8" && argc >= 3) return CalibrateIt8Target(argv[2]);
  if (command == "convert" && argc >= 4)
    return ConvertInMemory(argv[2], argv[3], argc < 5 || std::string(argv[4]) != "8");
  InstallCameraRawReader();
  // The SIMD twins run where the processor has them, as in the application.
  CpuFeatureFlags flags{};
  ProbeCpuFeatures(&flags, nullptr);
  SetCurrentCpuFeatureFlags(flags);
  if (command == "inputs" && argc >= 3) {
    const std::uint32_t width = argc >= 5 ? static_cast<std::uint32_t>(std::atoi(argv[3])) : 6000;
    const std::uint32_t height = argc >= 5 ? static_cast<std::uint32_t>(std::atoi(argv[4])) : 4000;
    return MakeInputs(argv[2], width, height);
  }
  if (command == "dustinputs" && argc >= 5) {
    return WriteDustyImages(argv[2], static_cast<std::uint32_t>(std::atoi(argv[3])),
                            static_cast<std::uint32_t>(std::atoi(argv[4])))
               ? EXIT_SUCCESS
               : EXIT_FAILURE;
  }
  if (command == "dust" && argc >= 6) {
    return RunDust(argv[2], argv[3], static_cast<std::uint32_t>(std::atoi(argv[4])),
                   static_cast<std::uint32_t>(std::atoi(argv[5])),
                   argc >= 7 ? static_cast<unsigned>(std::atoi(argv[6])) : 0u);
  }
  const std::optional<Work> work = WorkNamed(command);
  if (work == Work::Deliver && argc >= 3) return RunRoad(*work, argv[2], {}, nullptr);
  if (!work || argc < 4 || (*work == Work::Icc && argc < 6) ||
      ((*work == Work::Descreen || *work == Work::AutoDescreen) && argc < 5)) {
    std::fprintf(stderr,
                 "usage: road_bench inputs FOLDER [W H] | frames | it8 WORKING_PROFILE | "
                 "convert FROM TO [8|16] | dustinputs FOLDER W H | "
                 "copy|tone|scale|layers|sharpen|grain|cloning|redeye IN OUT | deliver IN | "
                 "icc IN OUT FROM TO | "
                 "descreen IN OUT TAPS | autodescreen IN OUT "
                 "adaptive|classic\n");
    return 2;
  }
  if (*work == Work::Descreen) {
    return RunRoad(*work, argv[2], argv[3], nullptr, {std::atoi(argv[4]), false, false});
  }
  if (*work == Work::AutoDescreen) {
    return RunRoad(*work, argv[2], argv[3], nullptr, {0, true, std::string(argv[4]) == "adaptive"});
  }
  if (*work != Work::Icc) return RunRoad(*work, argv[2], argv[3], nullptr);
  LoadColorSystem();
  ProfileConversion conversion;
  if (!conversion.Open(argv[4], argv[5])) {
    std::fprintf(stderr, "cannot open the profiles\n");
    return EXIT_FAILURE;
  }
  return RunRoad(*work, argv[2], argv[3], &conversion);
}

}  // namespace
}  // namespace vq

int main(int argc, char** argv) {
  try {
    return vq::Main(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return EXIT_FAILURE;
  }
}
