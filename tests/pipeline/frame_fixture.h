#pragma once
// A device store in a scratch folder and frames made with known options.
#include <doctest/doctest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/file_handle.h"
#include "core/resource_file.h"
#include "core/scratch_folder.h"
#include "pipeline/frame_init.h"
#include "ui/frame_settings.h"
#include "prefs/options_record.h"

namespace vq::test {

struct FrameStore {
  ScratchFolder folder;
  std::string path = folder.File("device.prf");
  UniqueFileHandle file{OpenOrCreateFile(path.c_str())};
  ResourceFile store{file.Get(), StoreKind::Own};
  FrameStore() { REQUIRE(file); }
};

struct FrameMaker {
  std::unique_ptr<OptionsRecord> options = std::make_unique<OptionsRecord>();
  FrameInitContext context;
  FrameMaker() {
    std::memset(options.get(), 0, sizeof *options);
    options->General_Q_Factor = 1.0;
    options->Internal_Target[1] = 255;
    options->Internal_Range[1] = 255;
    SetSelectiveCorrection(*options, SelectiveCorrection::SixColourMatrix);
    options->Auto_ColourCase_Remove = 100;
    context.options = options.get();
    context.sourceWidth = 5.0;
    context.sourceHeight = 4.0;
    context.sourceResolution = 152.0;
  }
  [[nodiscard]] FrameSettings Make(bool prescan = false) const {
    FrameSettings frame;
    std::memset(&frame, 0, sizeof frame);
    InitFrameSettings(&frame, prescan, context);
    return frame;
  }
};

[[nodiscard]] inline const std::uint8_t* BytesOf(const FrameSettings& frame) {
  return reinterpret_cast<const std::uint8_t*>(&frame);
}

}  // namespace vq::test
