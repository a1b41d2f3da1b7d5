/*
 * Keeps one printer's setup as two movable global blocks, the driver's mode and the names of
 * driver, device and port, and derives a device context and a measured page from them. Setup
 * enters from saved records, the default printer, a printer chosen by name or a system dialog;
 * except after the page setup dialog, which adjusts the measured page directly, OpenDeviceContext
 * then rebuilds context and page. Blocks built here replace the held ones only once they are
 * complete, while blocks a dialog hands back are adopted whatever the user answered. The setup is
 * written back to the store on destruction.
 */
#include "print/printing/printer_device.h"

#include <commdlg.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>

#include "core/module_instance.h"
#include "print/layout_panel.h"
#include "print/print_layout_host.h"
#include "print/resource_ids.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

constexpr std::size_t kModeFixedBytes = sizeof(DEVMODEA);
// Records are copied into a DEVMODEA by this size, so a different structure packing or the wide
// variant must stop the build instead of misreading saved modes.
static_assert(kModeFixedBytes == 156);

// The bytes are copied out so that they outlive the lock. GlobalSize may exceed the size once
// asked for, so the copy can carry trailing bytes; a null block or a failed lock gives an empty
// vector.
std::vector<std::uint8_t> BlockBytes(HGLOBAL block) {
  if (block == nullptr) return {};
  const UniqueGlobalLock locked = LockGlobal(block);
  if (!locked) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(locked.Get().bytes);
  return {bytes, bytes + GlobalSize(block)};
}

// The common dialogs expect movable memory, hence GMEM_MOVEABLE. At least one byte is requested
// because a movable block of zero bytes cannot be locked. An empty result means that allocation or
// locking failed.
UniqueGlobal NewBlock(std::span<const std::uint8_t> bytes) {
  UniqueGlobal block(
      GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, std::max<std::size_t>(bytes.size(), 1)));
  if (!block) return block;
  const UniqueGlobalLock locked = LockGlobal(block.Get());
  if (!locked) return UniqueGlobal();
  std::memcpy(locked.Get().bytes, bytes.data(), bytes.size());
  return block;
}

// The mode's bytes when the block holds a whole one: its fixed part and its driver extra.
std::optional<std::vector<std::uint8_t>> ModeBytes(HGLOBAL block) {
  auto bytes = BlockBytes(block);
  if (bytes.size() < kModeFixedBytes) return std::nullopt;
  DEVMODEA head;
  std::memcpy(&head, bytes.data(), kModeFixedBytes);
  // With dmSize 156 and dmDriverExtra 800 the mode is 956 bytes; a block of 960 bytes passes and
  // loses its last 4, while one of 900 is refused.
  const std::size_t whole = std::size_t{head.dmSize} + head.dmDriverExtra;
  // dmSize must at least reach past the two size fields just read, which lie before dmFields.
  if (head.dmSize < offsetof(DEVMODEA, dmFields) || whole > bytes.size()) return std::nullopt;
  bytes.resize(whole);
  return bytes;
}

// A record that is absent, empty or unreadable gives nullopt, so callers have a single case for
// having no saved setup.
std::optional<std::vector<std::uint8_t>> ReadStored(ResourceFile store, std::int32_t id) {
  std::uint32_t size = 0;
  if (!GetRecordSize(store, kPrinterSetupRecordType, id, &size) || size == 0) return std::nullopt;
  std::vector<std::uint8_t> bytes(size);
  if (!ReadRecord(store, kPrinterSetupRecordType, id, bytes.data(), size)) return std::nullopt;
  return bytes;
}

void Store(ResourceFile store, std::int32_t id, const std::vector<std::uint8_t>& bytes) {
  (void)AddRecord(store, kPrinterSetupRecordType, id, bytes.data(),
                  static_cast<std::uint32_t>(bytes.size()), "");
}

UniquePrinter OpenNamedPrinter(const std::string& name) {
  HANDLE printer = nullptr;
  if (name.empty() || !OpenPrinterA(const_cast<char*>(name.c_str()), &printer, nullptr)) {
    return UniquePrinter();
  }
  return UniquePrinter(printer);
}

// The printer's information of `level`, in a buffer of the size the spooler asks for.
std::vector<std::uint8_t> PrinterInfo(HANDLE printer, DWORD level) {
  DWORD needed = 0;
  // This first call is meant to fail: it only reports the size needed. A null printer leaves that
  // at zero and ends in an empty result.
  GetPrinterA(printer, level, nullptr, 0, &needed);
  if (needed == 0) return {};
  std::vector<std::uint8_t> info(needed);
  // If the information grew between the two calls, this one fails and the result is empty.
  if (!GetPrinterA(printer, level, info.data(), needed, &needed)) return {};
  return info;
}

std::string PortOf(HANDLE printer) {
  const auto info = PrinterInfo(printer, 5);
  if (info.empty()) return {};
  // The structure's strings point into `info` itself, so the port has to be copied into a string
  // before the buffer goes away.
  const auto* five = reinterpret_cast<const PRINTER_INFO_5A*>(info.data());
  return five->pPortName != nullptr ? five->pPortName : "";
}

std::string Text(int id) {
  char text[128] = {};
  LoadResourceText(ModuleInstance(), id, text, sizeof text);
  return text;
}

// A list the driver reports of `count` entries of `width` bytes each.
std::vector<std::uint8_t> Capability(const std::string& device, const std::string& port, WORD what,
                                     std::size_t width, int* count) {
  *count = DeviceCapabilitiesA(device.c_str(), port.c_str(), what, nullptr, nullptr);
  // The driver answers -1 on failure and 0 for an empty list. The upper bound keeps an absurd
  // count from sizing the buffer.
  if (*count <= 0 || *count > 4096) {
    *count = 0;
    return {};
  }
  std::vector<std::uint8_t> list(static_cast<std::size_t>(*count) * width);
  // The second call must report the count the buffer was sized for; any other answer discards the
  // list, and `count` always matches what is returned.
  if (DeviceCapabilitiesA(device.c_str(), port.c_str(), what, reinterpret_cast<char*>(list.data()),
                          nullptr) != *count) {
    *count = 0;
    return {};
  }
  return list;
}

// The name of 64 characters whose id matches, when both lists have the same length.
template <class Id>
std::string NameForId(const std::string& device, const std::string& port, WORD ids, WORD names,
                      long wanted) {
  int idCount = 0, nameCount = 0;
  const auto idList = Capability(device, port, ids, sizeof(Id), &idCount);
  const auto nameList = Capability(device, port, names, 64, &nameCount);
  // The lists are paired by index only, so differing lengths would attach names to the wrong ids.
  if (idCount == 0 || idCount != nameCount) return {};
  for (int i = 0; i < idCount; ++i) {
    Id id;
    // The list is plain bytes, so the id is copied out instead of read through a cast pointer. For
    // ids 1, 5, 9 and a wanted 9, the match is at index 2 and its name starts at byte 128.
    std::memcpy(&id, idList.data() + i * sizeof(Id), sizeof(Id));
    if (static_cast<long>(id) == wanted) {
      const auto* name = reinterpret_cast<const char*>(nameList.data() + i * 64);
      // A name that fills all 64 characters has no terminating zero, so its length is bounded
      // here.
      return std::string(name, strnlen(name, 64));
    }
  }
  return {};
}

}  // namespace

PrinterDevice::PrinterDevice(ResourceFile store, HWND owner) : store_(store), owner_(owner) {}

PrinterDevice::~PrinterDevice() { SaveSetup(); }

// Mode and names are stored independently, each only when present. The mode goes through
// ModeBytes, so the record has its exact length without the block's rounding, which LoadSetup
// relies on when it compares sizes.
void PrinterDevice::SaveSetup() const {
  if (store_.IsNull()) return;
  if (const auto mode = ModeBytes(mode_.Get())) Store(store_, kPrinterModeRecordId, *mode);
  const auto names = BlockBytes(names_.Get());
  if (!names.empty()) Store(store_, kPrinterNamesRecordId, names);
}

// Takes over the handles a dialog leaves in its structure, which may differ from those passed in.
// An unchanged handle is left alone, as it is already owned; a changed one replaces the old
// without freeing it a second time.
void PrinterDevice::Adopt(HGLOBAL mode, HGLOBAL names) {
  if (mode != mode_.Get()) {
    static_cast<void>(mode_.Release());  // the dialog has freed or kept it
    mode_.Reset(mode);
  }
  if (names != names_.Get()) {
    static_cast<void>(names_.Release());
    names_.Reset(names);
  }
}

std::string PrinterDevice::DeviceName() const {
  const auto names = ReadPrinterNames(BlockBytes(names_.Get()));
  return names ? names->device : std::string();
}

// The saved setup is used only if its printer still opens and the mode still fits the driver;
// otherwise the default printer's setup is fetched. False means that there is no usable printer or
// that its context could not be opened.
bool PrinterDevice::LoadSetup() {
  const auto names = ReadStored(store_, kPrinterNamesRecordId);
  const auto mode = ReadStored(store_, kPrinterModeRecordId);
  const auto parsed = names ? ReadPrinterNames(*names) : std::nullopt;
  bool usable = false;
  if (parsed && mode && mode->size() >= kModeFixedBytes) {
    if (const UniquePrinter printer = OpenNamedPrinter(parsed->device)) {
      // The driver's current extra size is compared with the saved one, since a mode saved under
      // another driver or driver version may have a different private part.
      const int extra = DeviceCapabilitiesA(parsed->device.c_str(), PortOf(printer.Get()).c_str(),
                                            DC_EXTRA, nullptr, nullptr);
      DEVMODEA head;
      std::memcpy(&head, mode->data(), kModeFixedBytes);
      // A failed query gives -1, which must be ruled out before the cast turns it into a huge
      // size.
      usable = extra >= 0 && StoredModeFits(mode->size(), head.dmSize, head.dmDriverExtra,
                                            kModeFixedBytes, static_cast<std::size_t>(extra));
    }
  }
  if (usable) {
    UniqueGlobal modeBlock = NewBlock(*mode);
    UniqueGlobal namesBlock = NewBlock(*names);
    // Both blocks are needed before either is moved in, so mode and names never describe different
    // printers.
    if (modeBlock && namesBlock) {
      mode_ = std::move(modeBlock);
      names_ = std::move(namesBlock);
    } else {
      usable = false;
    }
  }
  if (!usable) {
    // Without any printer there is nothing to ask for, and no warning to show.
    char defaultName[256] = {};
    DWORD length = sizeof defaultName;
    if (!GetDefaultPrinterA(defaultName, &length)) return false;
    PAGESETUPDLGA setup{};
    setup.lStructSize = sizeof setup;
    setup.hwndOwner = owner_;
    // With PSD_RETURNDEFAULT no dialog is shown, and the call requires both handles to be null on
    // entry, as the zeroed structure leaves them.
    setup.Flags = PSD_RETURNDEFAULT | PSD_NOWARNING;
    if (!PageSetupDlgA(&setup)) return false;
    // The blocks returned were allocated by the system for the caller, and from here on the device
    // owns them.
    mode_.Reset(setup.hDevMode);
    names_.Reset(setup.hDevNames);
  }
  return OpenDeviceContext();
}

// Must run after mode_ or names_ change, since context and page are derived from them. The old
// context goes first, so a failure can leave none, whereas page_ is replaced only at the end and
// keeps its former value on failure.
bool PrinterDevice::OpenDeviceContext() {
  context_.Reset();
  const std::string device = DeviceName();
  if (device.empty()) return false;
  const auto mode = ModeBytes(mode_.Get());
  if (!mode) return false;
  context_.Reset(CreateDCA("WINSPOOL", device.c_str(), nullptr,
                           reinterpret_cast<const DEVMODEA*>(mode->data())));
  if (!context_) return false;
  const HDC dc = context_.Get();
  DeviceMeasures measures;
  measures.pixelsPerInchX = GetDeviceCaps(dc, LOGPIXELSX);
  measures.pixelsPerInchY = GetDeviceCaps(dc, LOGPIXELSY);
  // Sizes and offsets are in device pixels. Letter width at 600 pixels per inch is 5100; with a
  // printable width of 4800 and an offset of 150, a quarter inch stays unprintable on each side.
  measures.physicalWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
  measures.physicalHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
  measures.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
  measures.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  measures.printableWidth = GetDeviceCaps(dc, HORZRES);
  measures.printableHeight = GetDeviceCaps(dc, VERTRES);
  const auto page = MeasurePrinterPage(measures);
  if (!page) return false;
  page_ = *page;
  return true;
}

bool PrinterDevice::RunPageSetup() {
  PAGESETUPDLGA setup{};
  setup.lStructSize = sizeof setup;
  setup.hwndOwner = owner_;
  // The flags tell the dialog that both margin rectangles are filled in and in which unit. Without
  // PSD_MARGINS and PSD_MINMARGINS it would ignore them.
  setup.Flags = PSD_MINMARGINS | PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
  setup.hDevMode = mode_.Get();
  setup.hDevNames = names_.Get();
  const PageSetupMargins margins = PageSetupStartMargins(page_);
  setup.rtMinMargin = {margins.minimum[0], margins.minimum[1], margins.minimum[2],
                       margins.minimum[3]};
  setup.rtMargin = {margins.chosen[0], margins.chosen[1], margins.chosen[2], margins.chosen[3]};
  const BOOL ok = PageSetupDlgA(&setup);
  // Comes before the test of `ok` because the handles must be taken over even when the user
  // cancels.
  Adopt(setup.hDevMode, setup.hDevNames);
  if (!ok) return false;
  PageSetupAnswer answer;
  answer.paperWidth = setup.ptPaperSize.x;
  answer.paperHeight = setup.ptPaperSize.y;
  answer.marginLeft = setup.rtMargin.left;
  answer.marginTop = setup.rtMargin.top;
  answer.marginRight = setup.rtMargin.right;
  answer.marginBottom = setup.rtMargin.bottom;
  // The unit is read back from the flags so that paper and margins are interpreted in the unit the
  // dialog answered in.
  answer.thousandthsOfInch = (setup.Flags & PSD_INTHOUSANDTHSOFINCHES) != 0;
  page_ = ApplyPageSetup(page_, answer);
  return true;
}

bool PrinterDevice::RunPrinterProperties() {
  std::string device = DeviceName();
  const UniquePrinter printer = OpenNamedPrinter(device);
  const auto current = ModeBytes(mode_.Get());
  if (!printer || !current) return false;
  // With a mode of zero, the call returns the bytes needed for the driver's whole mode, private
  // part included, which can be more than the current mode takes.
  const LONG size = DocumentPropertiesA(owner_, printer.Get(), device.data(), nullptr, nullptr, 0);
  if (size < static_cast<LONG>(kModeFixedBytes)) return false;
  std::vector<std::uint8_t> changed(static_cast<std::size_t>(size));
  // The parameter is not const, so the driver gets a copy of its own to read the current settings
  // from.
  std::vector<std::uint8_t> input = *current;
  const LONG result = DocumentPropertiesA(
      owner_, printer.Get(), device.data(), reinterpret_cast<DEVMODEA*>(changed.data()),
      reinterpret_cast<DEVMODEA*>(input.data()), DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  // Cancelling and errors both end here, with mode_, context and page unchanged.
  if (result != IDOK) return false;
  UniqueGlobal block = NewBlock(changed);
  if (!block) return false;
  mode_ = std::move(block);
  return OpenDeviceContext();
}

std::optional<PrintDialogChoice> PrinterDevice::RunPrintDialog(std::int32_t pageCount) {
  // The dialog's page fields are 16 bits wide: 100000 pages become 65535, and a count of 0 becomes
  // 1 so that the range is never empty.
  const WORD last = static_cast<WORD>(std::clamp<std::int32_t>(pageCount, 1, 0xffff));
  PRINTDLGA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner_;
  dialog.hDevMode = mode_.Get();
  dialog.hDevNames = names_.Get();
  // PD_USEDEVMODECOPIESANDCOLLATE leaves copies and collation in the mode block, and PD_RETURNDC
  // hands over a context that the caller must delete, hence its move into `choice`.
  dialog.Flags = PD_RETURNDC | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
  dialog.nFromPage = 1;
  dialog.nMinPage = 1;
  dialog.nToPage = last;
  dialog.nMaxPage = last;
  const BOOL ok = PrintDlgA(&dialog);
  Adopt(dialog.hDevMode, dialog.hDevNames);
  if (!ok) return std::nullopt;
  PrintDialogChoice choice;
  choice.context.Reset(dialog.hDC);
  if ((dialog.Flags & PD_PAGENUMS) != 0) {
    choice.firstPage = std::clamp<std::int32_t>(dialog.nFromPage, 1, last);
    // The lower bound is the first page just clamped, so the range cannot run backwards: with 10
    // pages, from 8 to 3 becomes 8 to 8.
    choice.lastPage = std::clamp<std::int32_t>(dialog.nToPage, choice.firstPage, last);
  } else {
    choice.lastPage = last;
  }
  // The printer or paper chosen is the layout's from now on.
  (void)OpenDeviceContext();
  // The choice stands even if the layout's context could not be reopened, as printing has the
  // dialog's own context.
  return choice;
}

// Builds a fresh setup for the named printer without showing a dialog. Mode and names are prepared
// completely first, so a failure on the way leaves the former printer selected.
bool PrinterDevice::SelectPrinter(const std::string& name) {
  std::string device = name;
  const UniquePrinter printer = OpenNamedPrinter(device);
  if (!printer) return false;
  const auto info = PrinterInfo(printer.Get(), 2);
  if (info.empty()) return false;
  const auto* two = reinterpret_cast<const PRINTER_INFO_2A*>(info.data());
  const LONG size = DocumentPropertiesA(owner_, printer.Get(), device.data(), nullptr, nullptr, 0);
  if (size < static_cast<LONG>(kModeFixedBytes)) return false;
  std::vector<std::uint8_t> mode(static_cast<std::size_t>(size));
  // Without an input mode the driver writes its default settings, so paper and orientation of the
  // previous printer are not carried over.
  if (DocumentPropertiesA(owner_, printer.Get(), device.data(),
                          reinterpret_cast<DEVMODEA*>(mode.data()), nullptr,
                          DM_OUT_BUFFER) != IDOK) {
    return false;
  }
  const PrinterNames names{two->pDriverName ? two->pDriverName : "",
                           two->pPrinterName ? two->pPrinterName : device,
                           two->pPortName ? two->pPortName : ""};
  const auto namesBytes = WritePrinterNames(names, false);
  if (!namesBytes) return false;
  UniqueGlobal modeBlock = NewBlock(mode);
  UniqueGlobal namesBlock = NewBlock(*namesBytes);
  if (!modeBlock || !namesBlock) return false;
  mode_ = std::move(modeBlock);
  names_ = std::move(namesBlock);
  return OpenDeviceContext();
}

std::optional<std::vector<std::uint8_t>> PrinterDevice::SetupCopy() const {
  const auto names = ReadPrinterNames(BlockBytes(names_.Get()));
  const auto mode = ModeBytes(mode_.Get());
  // One half is enough for a copy; the absent one is passed on as empty names or an empty span.
  if (!names && !mode) return std::nullopt;
  return WritePrinterSetupCopy(
      names.value_or(PrinterNames{}),
      mode ? std::span<const std::uint8_t>(*mode) : std::span<const std::uint8_t>());
}

std::optional<std::string> PrinterDevice::DescribePaper() const {
  const auto bytes = ModeBytes(mode_.Get());
  if (!bytes) return std::nullopt;
  DEVMODEA mode;
  std::memcpy(&mode, bytes->data(), kModeFixedBytes);
  const std::string device = DeviceName();
  const UniquePrinter printer = OpenNamedPrinter(device);
  const std::string port = printer ? PortOf(printer.Get()) : std::string();
  // The driver's own wording comes first, because media ids beyond the standard ones are defined
  // by each driver.
  std::string media = NameForId<DWORD>(device, port, DC_MEDIATYPES, DC_MEDIATYPENAMES,
                                       static_cast<long>(mode.dmMediaType));
  if (media.empty()) {
    media = Text(mode.dmMediaType == DMMEDIA_STANDARD       ? IDS_PRINTER_MEDIA_STANDARD
                 : mode.dmMediaType == DMMEDIA_TRANSPARENCY ? IDS_PRINTER_MEDIA_TRANSPARENT
                 : mode.dmMediaType == DMMEDIA_GLOSSY       ? IDS_PRINTER_MEDIA_GLOSSY
                                                            : IDS_PRINTER_MEDIA_UNKNOWN);
  }
  std::string paper =
      NameForId<WORD>(device, port, DC_PAPERS, DC_PAPERNAMES, static_cast<long>(mode.dmPaperSize));
  if (paper.empty()) {
    // The form name may fill its whole field without a terminating zero, so the length is bounded.
    paper.assign(reinterpret_cast<const char*>(mode.dmFormName),
                 strnlen(reinterpret_cast<const char*>(mode.dmFormName), CCHFORMNAME));
  }
  const std::string orientation =
      Text(mode.dmOrientation == DMORIENT_PORTRAIT ? IDS_PRINTER_PORTRAIT : IDS_PRINTER_LANDSCAPE);
  // An unnamed paper is left out together with its comma, giving media and orientation only.
  return paper.empty() ? media + ", " + orientation : media + ", " + paper + ", " + orientation;
}

std::vector<std::string> ListPrinters() {
  constexpr DWORD kFlags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0, count = 0;
  // Asks for the size only; zero means no printers, or that the query failed, and both give an
  // empty list.
  EnumPrintersA(kFlags, nullptr, 4, nullptr, 0, &needed, &count);
  if (needed == 0) return {};
  std::vector<std::uint8_t> buffer(needed);
  if (!EnumPrintersA(kFlags, nullptr, 4, buffer.data(), needed, &needed, &count)) return {};
  std::vector<std::string> names;
  const auto* info = reinterpret_cast<const PRINTER_INFO_4A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    // The names point into `buffer`, so each is copied before that is released.
    if (info[i].pPrinterName != nullptr) names.emplace_back(info[i].pPrinterName);
  }
  return names;
}

// Deleting the device also saves its setup, so the store must still be open when the last pointer
// lets go.
void PrinterDeviceDelete::operator()(PrinterDevice* device) const { delete device; }

PrinterDevicePtr CreatePrinterDevice(HWND owner) {
  const PrintLayoutHost& host = PrintLayoutHostOf();
  // A host without a preferences store gives a default ResourceFile.
  PrinterDevicePtr device(
      new PrinterDevice(host.preferencesStore ? host.preferencesStore() : ResourceFile{}, owner));
  // Without a printer the device keeps the fallback paper.
  (void)device->LoadSetup();
  return device;
}

PaperGeometry PrinterPaper(const PrinterDevice& device) { return device.Page().Paper(); }

}  // namespace vq
