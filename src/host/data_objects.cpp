/*
 * Offers a scan frame or a block of bytes as COM data objects for clipboard and drag-and-drop use,
 * and reads files and frames out of the data objects it is given. Both objects share a base that
 * answers the unsupported calls and builds an enumerator from the derived class's format list.
 * Built-in formats are handed out as fresh global blocks, while media stored through SetData stay
 * with the object and are shared by reference. The readers release each medium they obtain once
 * its contents are copied.
 */
#include "host/data_objects.h"

#include <shellapi.h>

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "formats/image_file_types.h"
#include "host/clipboard_formats.h"
#include "core/callback_guard.h"
#include "core/win32_handles.h"
#include "host/com_object.h"
#include "host/frame_dib.h"

namespace vq {

namespace {

// A copy of the target device with the task allocator, as the caller frees it.
DVTARGETDEVICE* CopyTargetDevice(const DVTARGETDEVICE* device) {
  if (!device) return nullptr;
  // tdSize is the full length, including the names and the device mode that follow the fixed part,
  // so sizeof would cut the copy short.
  auto* copy = static_cast<DVTARGETDEVICE*>(CoTaskMemAlloc(device->tdSize));
  if (copy) std::memcpy(copy, device, device->tdSize);
  return copy;
}

// Target devices come and go with the task allocator.
void FreeTargetDevice(DVTARGETDEVICE* device) { const UniqueTaskMemory owned(device); }

bool IsGlobalContent(const FORMATETC& format) {
  return format.dwAspect == DVASPECT_CONTENT && format.tymed == TYMED_HGLOBAL;
}

// A new movable block with a copy of the bytes.
HRESULT CopyToGlobal(const void* data, std::size_t size, STGMEDIUM* medium) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!block) return E_OUTOFMEMORY;
  if (const UniqueGlobalLock lock = LockGlobal(block); lock && size) {
    std::memcpy(lock.Get().bytes, data, size);
  }
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = block;
  // A null owner tells ReleaseStgMedium to free the block itself, so the block now belongs to the
  // caller.
  medium->pUnkForRelease = nullptr;
  return S_OK;
}

// Holds its own deep copies of the formats, so it stays usable after the object that created it is
// gone.
class FormatEnumerator final : public ComObject<IEnumFORMATETC> {
 public:
  FormatEnumerator(std::span<const FORMATETC> formats, std::size_t position) : position_(position) {
    // With the room reserved, push_back cannot throw between copying a target device and storing
    // it, which would leak the copy.
    formats_.reserve(formats.size());
    for (const FORMATETC& format : formats) {
      FORMATETC copy = format;
      copy.ptd = CopyTargetDevice(format.ptd);
      formats_.push_back(copy);
    }
  }
  ~FormatEnumerator() override {
    for (FORMATETC& format : formats_) FreeTargetDevice(format.ptd);
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG count, FORMATETC* out, ULONG* fetched) override {
    return GuardCallback("FormatEnumerator::Next", E_UNEXPECTED, [&]() -> HRESULT {
      if (!out) return E_INVALIDARG;
      ULONG copied = 0;
      // Stops at the count or at the end of the list. With two formats left and three asked for,
      // two are copied, fetched becomes 2 and the result is S_FALSE. Each target device is a new
      // copy that the caller frees.
      for (; copied < count && position_ < formats_.size(); ++copied, ++position_) {
        out[copied] = formats_[position_];
        out[copied].ptd = CopyTargetDevice(formats_[position_].ptd);
      }
      if (fetched) *fetched = copied;
      return copied == count ? S_OK : S_FALSE;
    });
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    // Comparing with what is left keeps the position from passing the end: with one format left,
    // Skip(5) moves by one and returns S_FALSE.
    const std::size_t left = formats_.size() - position_;
    position_ += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** out) override {
    return GuardCallback("FormatEnumerator::Clone", E_OUTOFMEMORY, [&]() -> HRESULT {
      if (!out) return E_INVALIDARG;
      *out = nullptr;
      *out = new FormatEnumerator(formats_, position_);
      return S_OK;
    });
  }

 private:
  std::vector<FORMATETC> formats_;
  std::size_t position_;
};

// What neither data object supports.
template <class Base>
class DataObjectBase : public ComObject<IDataObject> {
 public:
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    // COM asks for a null target device even when the call is not implemented, since the caller
    // may go on to free it.
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    return GuardCallback("DataObject::EnumFormatEtc", E_OUTOFMEMORY, [&]() -> HRESULT {
      if (!out) return E_INVALIDARG;
      *out = nullptr;
      if (direction == DATADIR_SET) return E_NOTIMPL;
      if (direction != DATADIR_GET) return E_INVALIDARG;
      // The base is given the derived class as its template argument, so this cast reaches
      // OfferedFormats without a virtual call. A derived class must pass itself as Base.
      const auto formats = static_cast<Base*>(this)->OfferedFormats();
      *out = CreateFormatEnumerator(formats);
      return *out ? S_OK : E_OUTOFMEMORY;
    });
  }
};

// Keeps a copy of the frame, so later changes to the caller's settings do not show in what is
// handed out.
class FrameDataObject final : public DataObjectBase<FrameDataObject> {
 public:
  explicit FrameDataObject(const FrameSettings& frame) : frame_(frame) {}

  [[nodiscard]] std::vector<FORMATETC> OfferedFormats() const {
    // The scan parameters come first because receivers conventionally take the order as a
    // preference; the picture is for those that do not know the private format.
    return {GlobalFormat(ScanParametersFormat()), GlobalFormat(CF_DIB)};
  }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    return GuardCallback("FrameDataObject::GetData", E_UNEXPECTED,
                         [&] { return FrameData(format, medium); });
  }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    const bool known = format->cfFormat == ScanParametersFormat() || format->cfFormat == CF_DIB;
    // tymed is a bit mask here, so a caller that accepts several kinds of medium passes if a
    // global block is among them.
    return known && format->dwAspect == DVASPECT_CONTENT && (format->tymed & TYMED_HGLOBAL)
               ? S_OK
               : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }

 private:
  HRESULT FrameData(FORMATETC* format, STGMEDIUM* medium) {
    if (!format || !medium) return E_INVALIDARG;
    if (!IsGlobalContent(*format)) return DV_E_FORMATETC;
    if (format->cfFormat == ScanParametersFormat())
      return CopyToGlobal(&frame_, sizeof frame_, medium);
    if (format->cfFormat == CF_DIB) {
      HGLOBAL dib = nullptr;
      // The picture is rendered anew for each request and not kept. The block passes to the
      // caller, who frees it.
      if (!RenderFrameAsDib(&frame_, &dib)) return E_UNEXPECTED;
      medium->tymed = TYMED_HGLOBAL;
      medium->hGlobal = dib;
      medium->pUnkForRelease = nullptr;
      return S_OK;
    }
    return DV_E_FORMATETC;
  }

  FrameSettings frame_;
};

// Serves one primary format from bytes it does not own, plus whatever media SetData has left with
// it.
class DataObject final : public DataObjectBase<DataObject> {
 public:
  DataObject(CLIPFORMAT format, const void* data, std::size_t size)
      : primary_(format), data_(data), size_(size) {}
  ~DataObject() override {
    // The stored media belong to the object from SetData on and are released with it.
    for (Entry& entry : entries_) {
      FreeTargetDevice(entry.format.ptd);
      ReleaseStgMedium(&entry.medium);
    }
  }

  [[nodiscard]] std::vector<FORMATETC> OfferedFormats() const { return {GlobalFormat(primary_)}; }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    return GuardCallback("DataObject::GetData", E_UNEXPECTED, [&]() -> HRESULT {
      if (!format || !medium) return E_INVALIDARG;
      return SharedData(*format, medium);
    });
  }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    if (!format) return E_INVALIDARG;
    if (IsPrimary(*format) && (format->tymed & TYMED_HGLOBAL)) return S_OK;
    Entry* entry = nullptr;
    return FindEntry(*format, false, &entry);
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override {
    return GuardCallback("DataObject::SetData", E_UNEXPECTED, [&]() -> HRESULT {
      if (!format || !medium) return E_INVALIDARG;
      // Only a handover of ownership is accepted; otherwise the medium would have to be
      // duplicated, as the caller would still free its own.
      if (!release) return E_NOTIMPL;
      return TakeData(*format, *medium);
    });
  }

 private:
  struct Entry {
    FORMATETC format;
    STGMEDIUM medium;
  };

  HRESULT SharedData(const FORMATETC& format, STGMEDIUM* medium) {
    // The primary bytes are copied for each caller; the other formats go through the stored
    // entries.
    if (IsPrimary(format) && format.tymed == TYMED_HGLOBAL)
      return CopyToGlobal(data_, size_, medium);
    Entry* entry = nullptr;
    if (const HRESULT found = FindEntry(format, false, &entry); FAILED(found)) return found;
    // Shared: the caller releases the medium through this object.
    *medium = entry->medium;
    if (medium->tymed == TYMED_HGLOBAL || medium->tymed == TYMED_ISTREAM ||
        medium->tymed == TYMED_ISTORAGE) {
      // With an owner set, ReleaseStgMedium releases this object instead of freeing the handle.
      // The AddRef pays for that release and keeps the stored medium alive while a caller uses it.
      medium->pUnkForRelease = static_cast<IDataObject*>(this);
      AddRef();
      // For streams and storages ReleaseStgMedium releases the interface as well as the owner, so
      // each needs a reference of its own.
      if (medium->tymed == TYMED_ISTREAM && medium->pstm) medium->pstm->AddRef();
      if (medium->tymed == TYMED_ISTORAGE && medium->pstg) medium->pstg->AddRef();
    }
    return S_OK;
  }

  HRESULT TakeData(const FORMATETC& format, const STGMEDIUM& medium) {
    Entry* entry = nullptr;
    if (const HRESULT found = FindEntry(format, true, &entry); FAILED(found)) return found;
    // Frees the medium that is being replaced. A new entry holds a zeroed one, which is
    // TYMED_NULL, and nothing happens.
    ReleaseStgMedium(&entry->medium);
    entry->medium = medium;
    // A medium that names this object as its owner would keep the object alive for ever.
    if (entry->medium.pUnkForRelease && SameObject(entry->medium.pUnkForRelease)) {
      // Drops the reference that came with the medium; with the owner then null, a later release
      // frees the medium's contents directly.
      entry->medium.pUnkForRelease->Release();
      entry->medium.pUnkForRelease = nullptr;
    }
    return S_OK;
  }

  [[nodiscard]] bool IsPrimary(const FORMATETC& format) const {
    return format.cfFormat == primary_ && format.dwAspect == DVASPECT_CONTENT;
  }

  // An object may have a different address for each interface. COM guarantees a stable pointer
  // only for IUnknown, so both sides are asked for that one before comparing.
  bool SameObject(IUnknown* other) {
    ComPtr<IUnknown> mine;
    ComPtr<IUnknown> theirs;
    QueryInterface(IID_IUnknown, mine.OutVoid());
    other->QueryInterface(IID_IUnknown, theirs.OutVoid());
    return mine.Get() == theirs.Get();
  }

  // There is one entry for each combination of format, aspect and index; storing the same
  // combination again reuses it. The result points into the vector, so it is valid only until the
  // next entry is added.
  HRESULT FindEntry(const FORMATETC& format, bool add, Entry** out) {
    if (format.ptd) return DV_E_DVTARGETDEVICE;
    for (Entry& entry : entries_) {
      if (entry.format.cfFormat == format.cfFormat && entry.format.dwAspect == format.dwAspect &&
          entry.format.lindex == format.lindex) {
        if (!add && (entry.format.tymed & format.tymed) == 0) return DV_E_TYMED;
        *out = &entry;
        return S_OK;
      }
    }
    if (!add) return DV_E_FORMATETC;
    try {
      entries_.push_back(Entry{format, STGMEDIUM{}});
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    entries_.back().format.ptd = nullptr;
    *out = &entries_.back();
    return S_OK;
  }

  CLIPFORMAT primary_;
  // Borrowed, not copied: the bytes must outlive the last reference to the object, which a
  // receiver may hold for longer than its creator.
  const void* data_;
  std::size_t size_;
  std::vector<Entry> entries_;
};

// The dropped file paths of a CF_HDROP medium.
std::vector<std::string> DroppedPaths(HDROP drop) {
  std::vector<std::string> paths;
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The length leaves out the terminator, which lands on the string's own closing null. An
    // eight-character path is fetched with a buffer size of 9, and a name that comes back with
    // another length is skipped.
    const UINT length = DragQueryFileA(drop, i, nullptr, 0);
    std::string path(length, '\0');
    if (DragQueryFileA(drop, i, path.data(), length + 1) == length) paths.push_back(path);
  }
  return paths;
}

}  // namespace

IDataObject* CreateFrameDataObject(const FrameSettings& frame) {
  return new (std::nothrow) FrameDataObject(frame);
}

IDataObject* CreateDataObject(CLIPFORMAT format, const void* data, std::size_t size) {
  return new (std::nothrow) DataObject(format, data, size);
}

IEnumFORMATETC* CreateFormatEnumerator(std::span<const FORMATETC> formats) {
  // The constructor allocates for its list too, so a non-throwing new would not be enough to turn
  // every shortage of memory into null.
  try {
    return new FormatEnumerator(formats, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool FindDataObjectFormat(IDataObject* data, CLIPFORMAT format) {
  if (!data) return false;
  ComPtr<IEnumFORMATETC> formats;
  if (FAILED(data->EnumFormatEtc(DATADIR_GET, formats.Out())) || !formats) return false;
  FORMATETC offered{};
  // COM allows a null fetched pointer only when one element is asked for.
  while (formats->Next(1, &offered, nullptr) == S_OK) {
    // The enumerator's caller owns the target device, so it is freed on every turn and the format
    // is queried without one.
    FreeTargetDevice(std::exchange(offered.ptd, nullptr));
    if (offered.cfFormat == format && data->QueryGetData(&offered) == S_OK) return true;
  }
  return false;
}

std::vector<std::string> DroppedFilePaths(IDataObject* data) {
  if (!data) return {};
  FORMATETC format = GlobalFormat(CF_HDROP);
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return {};
  std::vector<std::string> paths;
  if (const UniqueGlobalLock lock = LockGlobal(medium.hGlobal)) {
    paths = DroppedPaths(static_cast<HDROP>(lock.Get().bytes));
  }
  // The paths are copies by now, so the block can go; the lock has ended with its scope.
  ReleaseStgMedium(&medium);
  return paths;
}

std::optional<FrameSettings> DroppedFrameSettings(IDataObject* data,
                                                  const FrameSanitizeContext& context) {
  if (data == nullptr) return std::nullopt;
  FORMATETC format = GlobalFormat(ScanParametersFormat());
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return std::nullopt;
  FrameSettings dropped{};
  bool whole = false;
  if (medium.tymed == TYMED_HGLOBAL) {
    // GlobalSize may report more than was asked for, so a larger block is accepted. A smaller one
    // is refused before it is read.
    if (const UniqueGlobalLock lock = LockGlobal(medium.hGlobal);
        lock && GlobalSize(medium.hGlobal) >= sizeof dropped) {
      whole = AcceptStoredFrame(
          {static_cast<const std::uint8_t*>(lock.Get().bytes), sizeof dropped}, &dropped, context);
    }
  }
  ReleaseStgMedium(&medium);
  if (!whole) return std::nullopt;
  return dropped;
}

bool QueryDroppedFiles(IDataObject* data, bool* singleFolder) {
  // Set first, so the caller gets a defined value on each way out, including an empty drop.
  if (singleFolder) *singleFolder = false;
  const std::vector<std::string> paths = DroppedFilePaths(data);
  for (const std::string& path : paths) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set and would pass the directory test, so a path that
    // cannot be read is ruled out first.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      // The first folder or supported image decides. One folder alone gives true here, while two
      // folders, or a folder beside a file, are accepted with false.
      if (singleFolder) *singleFolder = paths.size() == 1;
      return true;
    }
    if (attributes != INVALID_FILE_ATTRIBUTES && IsSupportedImageFile(path)) return true;
  }
  return false;
}

}  // namespace vq
