// Every save is run again and again with its Nth file step failing (a write, length change,
// flush or rename), N = 0, 1, ... until a run passes all its steps. A run that reports
// success has written everything anew. One that reports failure was struck; each file, and
// each record of a store, holds its old or its new content and never a part; a save of one
// file keeps the old file whole; and nothing is left beside the files.
#include <doctest/doctest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/file_handle.h"
#include "core/folder_decoration.h"
#include "core/icon_file.h"
#include "core/resource_file.h"
#include "core/scratch_folder.h"
#include "core/string_list.h"
#include "core/write_fault.h"
#include "color/profile_file.h"
#include "formats/image_writer.h"
#include "formats/jpeg_transform.h"
#include "formats/raw_image_writer.h"
#include "jobs/iptc/iptc_template.h"
#include "jobs/job_file.h"
#include "pipeline/frame_lifecycle.h"
#include "pipeline/large_preview_cache.h"
#include "pipeline/prescan_cache.h"
#include "prefs/application_defaults.h"
#include "prefs/option_table.h"
#include "prefs/xml_document.h"
#include "print/documents/layout_document.h"
#include "raw/camera_profile_files.h"

namespace vq {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// What a folder holds, as far as readers can tell, keyed by file and, in a record store,
// by record: a store changes record by record, and a save of several records or files
// may be cut off between two of them. A document is compared by its tree (its header
// carries the time of writing), anything else by its bytes.
using FolderContent = std::map<std::string, std::string>;

void AddStoreContent(const fs::path& file, FolderContent& content) {
  const std::string key = file.filename().string();
  const UniqueResourceFile store(OpenExistingFile(file.string().c_str()), StoreKind::Own);
  StoreDirectory directory;
  if (!store || !ReadDirectory(store.Get(), &directory)) {
    content[key] = "unreadable store";
    return;
  }
  for (const StoreDirEntry& entry : directory.entries) {
    if (entry.used == 0) continue;
    char name[kRecordNameFieldBytes] = {};
    std::uint32_t size = 0;
    std::string data;
    if (GetRecordName(store.Get(), entry.type, entry.id, name) &&
        GetRecordSize(store.Get(), entry.type, entry.id, &size)) {
      data.resize(size);
      if (!ReadRecord(store.Get(), entry.type, entry.id, data.data(), size))
        data = "unreadable record";
    }
    content[key + "/" + std::to_string(entry.type) + "/" + std::to_string(entry.id)] =
        std::string(name) + ":" + data;
  }
  content[key] = "store";
}

// The files of the folder and its sub-folders, named by their paths below it.
FolderContent ContentOf(const fs::path& folder) {
  FolderContent content;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_directory()) continue;
    const fs::path& file = entry.path();
    if (file.extension() == ".rsr") {
      AddStoreContent(file, content);
      continue;
    }
    const Bytes bytes = test::ReadWholeFile(file.string());
    std::string& value = content[fs::relative(file, folder).generic_string()];
    value.assign(bytes.begin(), bytes.end());
    PrefXmlDocument document;
    if (file.extension() == ".xpf" && document.ParseXmlText(value).IsOk()) {
      value = document.Serialize(DocumentTime{});
    }
  }
  return content;
}

std::set<std::string> FilesOf(const fs::path& folder) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    files.insert(fs::relative(entry.path(), folder).generic_string());
  return files;
}

// One way of saving: `prepare` leaves the files as they stand before the save, `save`
// makes it and says whether it reports success. A save whose old file would be wrong once
// the save failed removes it instead of keeping it.
struct Save {
  const char* name;
  std::function<void(const fs::path& folder)> prepare;
  std::function<bool(const fs::path& folder)> save;
  bool failureRemovesFile = false;
};

// A save of one file from bytes, replacing an older file of the same name.
Save BytesSave(const char* name, const char* file,
               std::function<bool(const fs::path& path, const Bytes& bytes)> write,
               bool failureRemovesFile = false) {
  const auto bytes = [](std::size_t count, std::uint8_t seed) {
    Bytes b(count);
    for (std::size_t i = 0; i < count; ++i) b[i] = static_cast<std::uint8_t>(i * 13 + seed);
    return b;
  };
  return {name, [=](const fs::path& folder) { REQUIRE(write(folder / file, bytes(5000, 1))); },
          [=](const fs::path& folder) { return write(folder / file, bytes(9000, 2)); },
          failureRemovesFile};
}

bool SavePrescanCache(const fs::path& file, const Bytes& bytes) {
  PrescanCacheHeader header;
  header.width = static_cast<std::int32_t>(bytes.size() / 6);
  header.height = 2;
  header.area = header.storedArea = RectD{0, 0, 1, 1};
  std::vector<std::uint16_t> samples(static_cast<std::size_t>(header.width) * 6);
  std::memcpy(samples.data(), bytes.data(), std::min(bytes.size(), samples.size() * 2));
  return WritePrescanCache16(file, header, samples);
}

// Rows of three planes, the last one repeated to the height by the writer.
bool SaveLargeCache(const fs::path& file, const Bytes& bytes) {
  const std::int32_t width = static_cast<std::int32_t>(bytes.size() / 6);
  std::vector<std::uint16_t> row(static_cast<std::size_t>(width) * 3);
  std::memcpy(row.data(), bytes.data(), row.size() * 2);
  LargePreviewCacheWriter writer;
  return writer.Open(file, {.width = width, .height = 3, .area = RectD{0, 0, 1, 1}}) &&
         writer.AppendRows(row, 1) && writer.Finish();
}

bool SaveCameraProfile(const fs::path& folder, double red) {
  return WriteCameraProfile(folder,
                            {"Testmaker", "Bench", {red, 0.3, 0.1, 0.2, 0.7, 0.1, 0, 0.1, 0.7}});
}

#ifdef _WIN32
// A folder's icon of one 16 x 16 true-colour image, its pixels all `fill`.
bool SaveFolderIcon(const fs::path& folder, std::uint8_t fill) {
  constexpr std::uint32_t kSide = 16;
  IconImage image;
  image.data.assign(40 + kSide * kSide * 4 + kSide * 4, fill);
  const std::uint32_t header[] = {40, kSide, 2 * kSide, 1 | 32 << 16, 0, 0, 0, 0, 0, 0};
  std::memcpy(image.data.data(), header, sizeof header);
  return ParseIconImage(image) && WriteIconFile({image}, (folder / "album.ico").string());
}

// desktop.ini is left read-only; the scratch folder must be able to remove it.
bool SaveFolderTip(const fs::path& folder, const char* tip) {
  const bool saved = WriteDesktopIni((folder / "").string(), "album", tip);
  std::error_code ignored;
  fs::permissions(folder / "desktop.ini", fs::perms::owner_write, fs::perm_options::add, ignored);
  return saved;
}
#endif

OutputImage Picture(std::uint32_t width, std::uint32_t height) {
  OutputImage image;
  image.width = width;
  image.height = height;
  return image;
}

Bytes Pixels(const OutputImage& image, std::uint8_t seed) {
  Bytes pixels(image.RowBytes() * image.height);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(i * 7 + seed);
  return pixels;
}

using WriteFunction = std::function<Status(const fs::path&, const OutputImage&, ImageRowSource&)>;

bool WriteImage(const WriteFunction& write, const fs::path& file, std::uint32_t width,
                std::uint8_t seed, OutputColour colour) {
  OutputImage image = Picture(width, 90);
  image.colour = colour;
  const Bytes pixels = Pixels(image, seed);
  MemoryRowSource source(pixels, image.RowBytes());
  return write(file, image, source) == Status::Ok();
}

// An image writer replacing an older picture of the same name.
Save ImageSave(const char* name, WriteFunction write, OutputColour colour = OutputColour::Rgb) {
  return {
      name,
      [=](const fs::path& folder) {
        REQUIRE(WriteImage(write, folder / "picture", 40, 1, colour));
      },
      [=](const fs::path& folder) { return WriteImage(write, folder / "picture", 64, 2, colour); }};
}

WriteFunction WriterOf(std::function<std::unique_ptr<ImageWriter>()> make) {
  return [make](const fs::path& file, const OutputImage& image, ImageRowSource& source) {
    return make()->Write(file, image, source);
  };
}

// The options with their side records in the preferences store and the album path file.
struct OptionsFolder {
  OptionsEnvironment env;
  UniqueResourceFile store;
  std::unique_ptr<ApplicationOptions> state = std::make_unique<ApplicationOptions>();

  explicit OptionsFolder(const fs::path& folder) {
    store = UniqueResourceFile(OpenOrCreateFile((folder / "Prefs.rsr").string().c_str()),
                               StoreKind::Own);
    env.store = store.Get();
    env.prefsFolder = (folder / "").string();
    env.storeFileName = "Prefs.rsr";
    env.temporaryFolder = env.prefsFolder;
    env.folderExists = [](const std::string& p) { return fs::is_directory(p); };
    std::memset(state.get(), 0, sizeof(ApplicationOptions));
    ApplyBuiltInDefaults(state->options);
  }
};

bool SaveOptions(const fs::path& folder, std::int16_t gear, const char* albums) {
  OptionsFolder options(folder);
  options.state->colourBalanceGear = gear;
  options.state->activePoints[0] = static_cast<std::uint8_t>(gear);
  std::strcpy(options.state->options.Special_Album_Folder, albums);
  options.state->options.General_Q_Factor = gear;
  return SaveApplicationDefaults(*options.state, options.env);
}

// A job of no entries saved again under its own name, in its own folder below the jobs folder.
bool SaveJob(const fs::path& folder, const char* outputLocation) {
  JobDescription description;
  description.outputLocation = outputLocation;
  const JobSaveRequest request{(folder / "").string(), "Trip", "Trip", false, {}};
  return SaveJobFile(request, description, {}).IsOk();
}

bool SaveLayout(const fs::path& folder, std::int16_t pages) {
  LayoutPages layout;
  layout.pageCount = pages;
  layout.guides = {{1, 1, 2, 50.0}};
  return SaveLayoutDocumentFile((folder / "layout.xml").string(), layout, {}, {}, false).IsOk();
}

// A record store changed in place by one operation.
Save StoreSave(const char* name, std::function<bool(ResourceFile)> change) {
  const auto open = [](const fs::path& folder) {
    return UniqueResourceFile(OpenOrCreateFile((folder / "Store.rsr").string().c_str()),
                              StoreKind::Own);
  };
  return {name,
          [open](const fs::path& folder) {
            const UniqueResourceFile store = open(folder);
            const std::string big(3000, 'b');
            REQUIRE(AddRecord(store.Get(), MakeFourCC("AAAA"), 128, "first", 5, "one"));
            REQUIRE(AddRecord(store.Get(), MakeFourCC("BBBB"), 129, big.data(), 3000, "two"));
            REQUIRE(AddRecord(store.Get(), MakeFourCC("AAAA"), 130, "third", 5, "three"));
            StringList* list = AppendStringListNode(nullptr, "old");
            REQUIRE(WriteStringList(store.Get(), 128, list, "names"));
            FreeStringList(&list);
          },
          [open, change](const fs::path& folder) { return change(open(folder).Get()); }};
}

std::vector<Save> Saves() {
  std::vector<Save> saves = {
      ImageSave("TIFF", WriterOf([] { return MakeTiffWriter(); })),
      ImageSave("LZW TIFF", WriterOf([] { return MakeTiffWriter(TiffCompression::Lzw); })),
      ImageSave("JPEG", WriterOf([] { return MakeJpegWriter({}); })),
      ImageSave("EPS", WriterOf([] { return MakeEpsWriter(); })),
      ImageSave("DCS", WriterOf([] { return MakeDcsWriter(); }), OutputColour::Cmyk),
      ImageSave("DCS plate files", WriterOf([] { return MakeDcsPlateFilesWriter(); }),
                OutputColour::Cmyk),
      ImageSave("intermediate raw file",
                [](const fs::path& file, const OutputImage& image, ImageRowSource& source) {
                  return WriteRawCacheFile(file, image, source, {}, {});
                }),
      ImageSave("temporary image", WritePlainRowsFile),
      {"JPEG turned in place",
       [](const fs::path& folder) {
         REQUIRE(WriteImage(WriterOf([] { return MakeJpegWriter({}); }), folder / "turned.jpg", 64,
                            3, OutputColour::Rgb));
       },
       [](const fs::path& folder) {
         return TransformJpegFile(folder / "turned.jpg",
                                  static_cast<int>(JpegTransform::RotateClockwise));
       }},
      {"options", [](const fs::path& folder) { REQUIRE(SaveOptions(folder, 1, "C:\\Old\\")); },
       [](const fs::path& folder) { return SaveOptions(folder, 2, "D:\\New\\"); }},
      StoreSave("store: add a record",
                [](ResourceFile s) {
                  return AddRecord(s, MakeFourCC("CCCC"), 131, "added", 5, "new").IsOk();
                }),
      StoreSave("store: replace a record",
                [](ResourceFile s) {
                  return AddRecord(s, MakeFourCC("AAAA"), 128, "replaced", 8, "one").IsOk();
                }),
      BytesSave("prescan cache", "preview.cache", SavePrescanCache),
      BytesSave("large preview cache", "large.cache", SaveLargeCache),
      BytesSave("colour profile", "output.icc",
                [](const fs::path& file, const Bytes& bytes) {
                  return WriteFileReplacing(file.string(), bytes);
                }),
      BytesSave(
          "mask undo file", "mask.undo",
          [](const fs::path& file, const Bytes& bytes) {
            return WriteMaskUndoBits(file.string(), bytes);
          },
          true),
      {"camera profile", [](const fs::path& folder) { REQUIRE(SaveCameraProfile(folder, 0.6)); },
       [](const fs::path& folder) { return SaveCameraProfile(folder, 0.5); }},
      {"job file", [](const fs::path& folder) { REQUIRE(SaveJob(folder, "C:\\Old\\")); },
       [](const fs::path& folder) { return SaveJob(folder, "D:\\New\\"); }},
      {"layout document", [](const fs::path& folder) { REQUIRE(SaveLayout(folder, 1)); },
       [](const fs::path& folder) { return SaveLayout(folder, 3); }},
      BytesSave("IPTC template", "caption.ipt",
                [](const fs::path& file, const Bytes& bytes) {
                  return SaveIptcTemplate(file.string(), bytes).IsOk();
                }),
      StoreSave("store: delete a record",
                [](ResourceFile s) { return DeleteRecord(s, MakeFourCC("BBBB"), 129).IsOk(); }),
      StoreSave("store: string list",
                [](ResourceFile s) {
                  StringList* list =
                      AppendStringListNode(AppendStringListNode(nullptr, "new"), "newer");
                  const bool written = WriteStringList(s, 128, list, "names").IsOk();
                  FreeStringList(&list);
                  return written;
                }),
  };
#ifdef _WIN32
  saves.push_back({"folder icon", [](const fs::path& f) { REQUIRE(SaveFolderIcon(f, 1)); },
                   [](const fs::path& f) { return SaveFolderIcon(f, 2); }});
  saves.push_back({"folder tip", [](const fs::path& f) { REQUIRE(SaveFolderTip(f, "old")); },
                   [](const fs::path& f) { return SaveFolderTip(f, "new"); }});
#endif
  return saves;
}

TEST_CASE("a save that fails at any write, flush or rename reports it and keeps the old files") {
  for (const Save& save : Saves()) {
    const std::string name = save.name;
    CAPTURE(name);
    test::ScratchFolder reference;
    save.prepare(reference.Folder());
    const FolderContent before = ContentOf(reference.Folder());
    REQUIRE(save.save(reference.Folder()));
    const FolderContent after = ContentOf(reference.Folder());
    REQUIRE(before != after);

    const std::set<std::string> files = FilesOf(reference.Folder());

    bool reachedEnd = false;
    for (int stepsToPass = 0; !reachedEnd; ++stepsToPass) {
      CAPTURE(stepsToPass);
      REQUIRE(stepsToPass < 500);
      test::ScratchFolder folder;
      save.prepare(folder.Folder());
      ArmWriteFault(stepsToPass);
      const bool saved = save.save(folder.Folder());
      reachedEnd = !WriteFaultStruck();
      DisarmWriteFault();
      if (stepsToPass == 0) REQUIRE_FALSE(reachedEnd);  // the save asks the write-fault seam

      // A step that fails after the save is complete (a store compacting itself) may still
      // end in success: then everything is new.
      const FolderContent now = ContentOf(folder.Folder());
      if (saved) {
        CHECK(FilesOf(folder.Folder()) == files);
        CHECK(now == after);
        continue;
      }
      CHECK_FALSE(reachedEnd);  // a failure without a failed step
      if (save.failureRemovesFile) {
        CHECK(FilesOf(folder.Folder()).empty());
        continue;
      }
      CHECK(FilesOf(folder.Folder()) == files);  // nothing left beside the files
      for (const auto& [entry, content] : now) {
        const std::string& key = entry;  // a structured binding cannot be captured
        CAPTURE(key);
        const bool old = before.count(key) == 1 && before.at(key) == content;
        const bool changed = after.count(key) == 1 && after.at(key) == content;
        CHECK((old || changed));
      }
      for (const auto& [entry, content] : before) {
        const std::string& key = entry;
        CAPTURE(key);
        CHECK((now.count(key) == 1 || after.count(key) == 0));  // a record lost on the way
      }
      if (files.size() == 1 && !files.contains("Store.rsr"))
        CHECK(now == before);  // one file is kept whole
    }
  }
}

}  // namespace
}  // namespace vq
