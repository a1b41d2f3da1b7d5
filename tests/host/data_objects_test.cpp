/*
 * Exercises the OLE data objects through their COM interfaces, as a drop target or the clipboard
 * would use them. Helpers build a shell-style drop block, list the offered formats and read text
 * back from global memory. Blocks change owner on the way: a successful SetData with TRUE gives
 * the block to the object, and what GetData returns is let go with ReleaseStgMedium.
 */
#include "host/data_objects.h"

#include <shlobj.h>

#include <doctest/doctest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/scratch_folder.h"
#include "core/win32_handles.h"
#include "host/clipboard_formats.h"
#include "host/com_object.h"

using namespace vq;

namespace {

// Keeps OLE initialized for one test. Declared first in a test, it is destroyed last, after the
// COM pointers have been released.
struct OleSession {
  OleSession() { REQUIRE(SUCCEEDED(OleInitialize(nullptr))); }
  ~OleSession() { OleUninitialize(); }
};

std::vector<CLIPFORMAT> ListedFormats(IDataObject* data) {
  ComPtr<IEnumFORMATETC> formats;
  REQUIRE(data->EnumFormatEtc(DATADIR_GET, formats.Out()) == S_OK);
  std::vector<CLIPFORMAT> out;
  FORMATETC format{};
  while (formats->Next(1, &format, nullptr) == S_OK) out.push_back(format.cfFormat);
  return out;
}

// A CF_HDROP block naming the paths, as the shell hands them over.
HGLOBAL DropBlock(const std::vector<std::string>& paths) {
  // Each path ends in a null and one more null closes the list, so the paths x and y become x,
  // null, y, null, null.
  std::string list;
  for (const std::string& path : paths) list += path + '\0';
  list += '\0';
  // The zeroed header leaves fWide at 0, which marks the names as single-byte text.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + list.size());
  const UniqueGlobalLock lock = LockGlobal(block);
  auto* drop = static_cast<DROPFILES*>(lock.Get().bytes);
  drop->pFiles = sizeof(DROPFILES);
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size());
  return block;
}

// The object's own one-byte content is only a carrier; the drop block is added to it as a further
// entry.
bool Dropped(const std::vector<std::string>& paths, bool* singleFolder) {
  const char marker = 0;
  ComPtr<IDataObject> data(CreateDataObject(ScanParametersFormat(), &marker, 1));
  FORMATETC format = GlobalFormat(CF_HDROP);
  STGMEDIUM medium{};
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = DropBlock(paths);
  // TRUE hands the block over to the object, so it is not freed here.
  REQUIRE(data->SetData(&format, &medium, TRUE) == S_OK);
  return QueryDroppedFiles(data.Get(), singleFolder);
}

// The text a block holds, up to its first null.
std::string TextIn(HGLOBAL block) {
  // The string is copied while the temporary lock still holds the block.
  return static_cast<const char*>(LockGlobal(block).Get().bytes);
}

}  // namespace

TEST_CASE("a frame travels as its stored record; a frame bitmap that cannot be made is an error") {
  OleSession ole;
  FrameSettings frame{};
  // Fills every byte, padding included, so that the memcmp below can compare the whole record.
  std::memset(&frame, 0x5A, sizeof frame);
  ComPtr<IDataObject> data(CreateFrameDataObject(frame));
  REQUIRE(data);
  CHECK(ListedFormats(data.Get()) == std::vector<CLIPFORMAT>{ScanParametersFormat(), CF_DIB});

  FORMATETC format = GlobalFormat(ScanParametersFormat());
  CHECK(data->QueryGetData(&format) == S_OK);
  STGMEDIUM medium{};
  REQUIRE(data->GetData(&format, &medium) == S_OK);
  // GlobalAlloc may round a block up, so its size can exceed the record's.
  REQUIRE(GlobalSize(medium.hGlobal) >= sizeof frame);
  CHECK(std::memcmp(LockGlobal(medium.hGlobal).Get().bytes, &frame, sizeof frame) == 0);
  ReleaseStgMedium(&medium);

  format.tymed = TYMED_ISTREAM;
  CHECK(data->GetData(&format, &medium) == DV_E_FORMATETC);
  FORMATETC dib = GlobalFormat(CF_DIB);
  // The format is offered, but no bitmap can be made from this frame, so the error differs from
  // the one for an unknown format.
  CHECK(data->GetData(&dib, &medium) == E_UNEXPECTED);
  FORMATETC text = GlobalFormat(CF_TEXT);
  CHECK(data->QueryGetData(&text) == DV_E_FORMATETC);
  CHECK(FindDataObjectFormat(data.Get(), ScanParametersFormat()));
  CHECK_FALSE(FindDataObjectFormat(data.Get(), CF_HDROP));
}

TEST_CASE("a general data object serves its primary format and the entries set on it") {
  OleSession ole;
  const char bytes[] = "album list";
  ComPtr<IDataObject> data(CreateDataObject(MultiImageFormat(), bytes, sizeof bytes));
  REQUIRE(data);
  FORMATETC primary = GlobalFormat(MultiImageFormat());
  STGMEDIUM medium{};
  REQUIRE(data->GetData(&primary, &medium) == S_OK);
  CHECK(TextIn(medium.hGlobal) == "album list");
  ReleaseStgMedium(&medium);

  FORMATETC text = GlobalFormat(CF_TEXT);
  CHECK(data->GetData(&text, &medium) == DV_E_FORMATETC);
  STGMEDIUM given{};
  given.tymed = TYMED_HGLOBAL;
  given.hGlobal = GlobalAlloc(GMEM_MOVEABLE, 6);
  std::memcpy(LockGlobal(given.hGlobal).Get().bytes, "hello", 6);
  // The refused call leaves the block with the caller, which is why the same one can be given
  // again below.
  CHECK(data->SetData(&text, &given, FALSE) == E_NOTIMPL);
  REQUIRE(data->SetData(&text, &given, TRUE) == S_OK);
  REQUIRE(data->GetData(&text, &medium) == S_OK);
  CHECK(medium.pUnkForRelease != nullptr);  // shared: released through the object
  CHECK(TextIn(medium.hGlobal) == "hello");
  ReleaseStgMedium(&medium);
  FORMATETC asStream = text;
  asStream.tymed = TYMED_ISTREAM;
  CHECK(data->QueryGetData(&asStream) == DV_E_TYMED);
  FORMATETC withDevice = text;
  DVTARGETDEVICE device{};
  device.tdSize = sizeof device;
  withDevice.ptd = &device;
  CHECK(data->QueryGetData(&withDevice) == DV_E_DVTARGETDEVICE);
  // Only the primary format is listed, whatever was set.
  CHECK(ListedFormats(data.Get()) == std::vector<CLIPFORMAT>{MultiImageFormat()});
}

TEST_CASE("the format enumerator steps, skips, resets and clones") {
  const FORMATETC formats[] = {GlobalFormat(CF_TEXT), GlobalFormat(CF_DIB), GlobalFormat(CF_HDROP)};
  ComPtr<IEnumFORMATETC> list(CreateFormatEnumerator(formats));
  REQUIRE(list);
  FORMATETC out[4]{};
  ULONG fetched = 0;
  CHECK(list->Next(2, out, &fetched) == S_OK);
  CHECK(fetched == 2);
  CHECK(out[1].cfFormat == CF_DIB);
  ComPtr<IEnumFORMATETC> copy;
  REQUIRE(list->Clone(copy.Out()) == S_OK);
  // Two of the three formats are already read, so only one is left: it is delivered, and S_FALSE
  // reports the shortfall.
  CHECK(list->Next(2, out, &fetched) == S_FALSE);
  CHECK(fetched == 1);
  CHECK(out[0].cfFormat == CF_HDROP);
  CHECK(copy->Next(1, out, nullptr) == S_OK);  // the clone kept the position
  CHECK(out[0].cfFormat == CF_HDROP);
  CHECK(list->Reset() == S_OK);
  // Skipping five of three formats runs past the end.
  CHECK(list->Skip(5) == S_FALSE);
  CHECK(list->Next(1, nullptr, nullptr) == E_INVALIDARG);
}

TEST_CASE("dropped files are taken when a folder or an image comes first") {
  OleSession ole;
  test::ScratchFolder folder;
  const std::string a = folder.File("a");
  const std::string b = folder.File("b");
  CreateDirectoryA(a.c_str(), nullptr);
  CreateDirectoryA(b.c_str(), nullptr);
  std::ofstream(folder.File("notes.txt")) << "text";
  std::ofstream(folder.File("picture.tif")) << "tiff";
  // Starts as true so that the false expected next must have been written by the call.
  bool single = true;
  CHECK(Dropped({a, b}, &single));
  CHECK_FALSE(single);
  CHECK(Dropped({a}, &single));
  CHECK(single);
  CHECK_FALSE(Dropped({folder.File("notes.txt")}, &single));
  CHECK_FALSE(Dropped({folder.File("missing.tif")}, &single));
  // The text file ahead of the picture is passed over and does not cause a refusal.
  CHECK(Dropped({folder.File("notes.txt"), folder.File("picture.tif")}, &single));
  CHECK_FALSE(single);
}
