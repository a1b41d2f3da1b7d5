/*
 * Runs the windowless rich-edit services of riched20.dll behind a host without a window, and
 * drives them with the messages a rich-edit control takes. Create starts the services; Load starts
 * them afresh and streams RTF in; after that Document reads the text character by character
 * through the selection, and Save streams it out. NaturalHeightTwips and Draw first store a client
 * rectangle in the host and announce the change, because the services ask the host for it when
 * they lay out lines. The two stream functions take a send callback, so they work on a real
 * control as well.
 */
#include "print/text/rich_text_services.h"

#include <richedit.h>
#include <textserv.h>

#include <algorithm>
#include <cstring>

#include "core/callback_guard.h"
#include "core/system_library.h"
#include "core/win32_handles.h"
#include "print/documents/meta_elements.h"
#include "print/items/placed_image_state.h"

namespace vq {

namespace {

// The services' interface, named here: the import library does not carry it.
constexpr IID kTextServicesId = {
    0x8d33f740, 0xcf58, 0x11ce, {0xa8, 0x9d, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};

// RTF and the character formats count in twips, while the services take extents in HIMETRIC,
// hundredths of a millimetre. Pixels are the third unit here, converted through the resolution of
// a device context.
constexpr int kTwipsPerInch = 1440;
constexpr int kHimetricPerInch = 2540;

// The text still to be read and how far the reading has come. The view owns nothing, so the text
// must outlive the streaming.
struct StreamSource {
  std::string_view text;
  std::size_t position = 0;
};

DWORD CALLBACK ReadStream(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) noexcept {
  auto* source = reinterpret_cast<StreamSource*>(cookie);
  // Gives the smaller of what is asked for and what is left. At the end of the text this is 0, and
  // a count of 0 tells the control that the stream is over.
  const std::size_t n = std::min(static_cast<std::size_t>(std::max<LONG>(wanted, 0)),
                                 source->text.size() - source->position);
  std::memcpy(buffer, source->text.data() + source->position, n);
  source->position += n;
  *given = static_cast<LONG>(n);
  // Zero means no error; any other value would stop the stream and come back in the EDITSTREAM's
  // dwError.
  return 0;
}

// Keeps what fits of a text block; the rest is passed over so that the stream ends.
DWORD CALLBACK WriteStream(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* taken) noexcept {
  return GuardCallback("rich text stream", DWORD{1}, [&] {
    auto* target = reinterpret_cast<RichTextStream*>(cookie);
    target->Append(std::string_view(reinterpret_cast<const char*>(buffer),
                                    static_cast<std::size_t>(std::max<LONG>(size, 0))));
    *taken = size;
    return DWORD{0};
  });
}

}  // namespace

// The services' view of their host: no window, a memory context for measuring, a
// transparent background, lines wrapped at the target width.
struct RichTextServices::Host final : ITextHost {
  // Declared first and so destroyed last: the code behind the services lives in this library,
  // which has to stay loaded until they are released.
  SystemLibrary library{"riched20.dll"};
  ComPtr<ITextServices> services;
  UniqueCreatedDc context{CreateCompatibleDC(nullptr)};
  // The client area in pixels that the services lay their lines out in. The size here is a
  // starting value; measuring and drawing put their own in its place.
  RECT client{0, 0, 10000, 10000};
  CHARFORMAT2W charFormat{};
  PARAFORMAT2 paraFormat{};

  Host() {
    charFormat.cbSize = sizeof charFormat;
    charFormat.dwMask =
        CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_SIZE | CFM_FACE | CFM_COLOR | CFM_CHARSET;
    // Heights are in twips, 20 to the point: 10 * 20 is 10 pt. The default tab further down, 720
    // twips, is half an inch.
    charFormat.yHeight = 10 * 20;
    charFormat.crTextColor = RGB(0, 0, 0);
    charFormat.bCharSet = DEFAULT_CHARSET;
    std::wcscpy(charFormat.szFaceName, L"Arial");
    paraFormat.cbSize = sizeof paraFormat;
    paraFormat.dwMask = PFM_ALIGNMENT | PFM_TABSTOPS;
    paraFormat.wAlignment = PFA_LEFT;
    paraFormat.cTabCount = 1;
    paraFormat.rgxTabs[0] = 720;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // Answers for IUnknown alone and refuses other interfaces. The reference count is not raised,
    // since AddRef and Release count nothing in this host.
    if (IsEqualIID(id, IID_IUnknown)) {
      *out = static_cast<IUnknown*>(this);
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  // The host lives as long as its owner, who releases the services first.
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }

  // Hands out the same memory context at every call, which is why TxReleaseDC has nothing to give
  // back.
  HDC TxGetDC() override { return context.Get(); }
  INT TxReleaseDC(HDC) override { return 1; }
  WINBOOL TxShowScrollBar(INT, WINBOOL) override { return FALSE; }
  WINBOOL TxEnableScrollBar(INT, INT) override { return FALSE; }
  WINBOOL TxSetScrollRange(INT, LONG, INT, WINBOOL) override { return FALSE; }
  WINBOOL TxSetScrollPos(INT, INT, WINBOOL) override { return FALSE; }
  void TxInvalidateRect(LPCRECT, WINBOOL) override {}
  void TxViewChange(WINBOOL) override {}
  WINBOOL TxCreateCaret(HBITMAP, INT, INT) override { return FALSE; }
  WINBOOL TxShowCaret(WINBOOL) override { return FALSE; }
  WINBOOL TxSetCaretPos(INT, INT) override { return FALSE; }
  WINBOOL TxSetTimer(UINT, UINT) override { return FALSE; }
  void TxKillTimer(UINT) override {}
  void TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) override {}
  void TxSetCapture(WINBOOL) override {}
  void TxSetFocus() override {}
  void TxSetCursor(HCURSOR, WINBOOL) override {}
  WINBOOL TxScreenToClient(LPPOINT) override { return FALSE; }
  WINBOOL TxClientToScreen(LPPOINT) override { return FALSE; }
  HRESULT TxActivate(LONG*) override { return S_OK; }
  HRESULT TxDeactivate(LONG) override { return S_OK; }
  HRESULT TxGetClientRect(LPRECT rect) override {
    *rect = client;
    return S_OK;
  }
  HRESULT TxGetViewInset(LPRECT rect) override {
    *rect = RECT{0, 0, 0, 0};
    return S_OK;
  }
  // CHARFORMAT2W begins with the fields of CHARFORMATW, and cbSize tells the services which of the
  // two they have been given. The pointer leads into the host, so the format must stay in place
  // while the services live.
  HRESULT TxGetCharFormat(const CHARFORMATW** format) override {
    *format = reinterpret_cast<const CHARFORMATW*>(&charFormat);
    return S_OK;
  }
  HRESULT TxGetParaFormat(const PARAFORMAT** format) override {
    *format = &paraFormat;
    return S_OK;
  }
  COLORREF TxGetSysColor(int index) override { return GetSysColor(index); }
  HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override {
    *style = TXTBACK_TRANSPARENT;
    return S_OK;
  }
  HRESULT TxGetMaxLength(DWORD* length) override {
    *length = kTextBlockBytes;
    return S_OK;
  }
  HRESULT TxGetScrollBars(DWORD* bars) override {
    *bars = 0;
    return S_OK;
  }
  // S_FALSE says that there is no password character, so the text is shown as it is.
  HRESULT TxGetPasswordChar(TCHAR* c) override {
    *c = 0;
    return S_FALSE;
  }
  HRESULT TxGetAcceleratorPos(LONG* position) override {
    *position = -1;
    return S_OK;
  }
  // The client area in HIMETRIC, the unit the services expect here: 960 pixels at 96 dpi are 10
  // inches, or 25400. It is worked out from the client rectangle at each call, so the two cannot
  // disagree.
  HRESULT TxGetExtent(LPSIZEL extent) override {
    const int dpiX = GetDeviceCaps(context.Get(), LOGPIXELSX);
    const int dpiY = GetDeviceCaps(context.Get(), LOGPIXELSY);
    extent->cx = MulDiv(client.right - client.left, kHimetricPerInch, dpiX);
    extent->cy = MulDiv(client.bottom - client.top, kHimetricPerInch, dpiY);
    return S_OK;
  }
  HRESULT OnTxCharFormatChange(const CHARFORMATW*) override { return S_OK; }
  HRESULT OnTxParaFormatChange(const PARAFORMAT*) override { return S_OK; }
  // Reports just the bits that were asked for in the mask. Properties outside these three read as
  // off, among them read-only and the saving of selections.
  HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override {
    *bits = mask & (TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_WORDWRAP);
    return S_OK;
  }
  HRESULT TxNotify(DWORD, void*) override { return S_OK; }
  HIMC TxImmGetContext() override { return nullptr; }
  void TxImmReleaseContext(HIMC) override {}
  HRESULT TxGetSelectionBarWidth(LONG* width) override {
    *width = 0;
    return S_OK;
  }
};

RichTextServices::RichTextServices() : host_(std::make_unique<Host>()) {}

RichTextServices::~RichTextServices() { host_->services.Reset(); }

// The constructor is private, so std::make_unique cannot reach it and the object is made with new.
// When Start fails, the half-made object is destroyed on the way out.
std::unique_ptr<RichTextServices> RichTextServices::Create() {
  std::unique_ptr<RichTextServices> services(new RichTextServices());
  if (!services->Start()) return nullptr;
  return services;
}

// Drops any services already running and creates new ones on the same host, so the default formats
// and the client rectangle carry over while text and selection do not. After a false return there
// may be no services, and the other methods must not be called until a Start succeeds.
bool RichTextServices::Start() {
  Host& host = *host_;
  host.services.Reset();
  // Bound by name: the entry's ordinal differs between versions of the library.
  const auto create = host.library.Find<PCreateTextServices>("CreateTextServices");
  if (create == nullptr || !host.context) return false;
  ComPtr<IUnknown> unknown;
  if (FAILED(create(nullptr, &host, unknown.Out())) || !unknown) return false;
  if (FAILED(unknown.Get()->QueryInterface(kTextServicesId, host.services.OutVoid())) ||
      !host.services)
    return false;
  // No events are wanted: the host's TxNotify does nothing with them.
  Send(EM_SETEVENTMASK, 0, 0);
  return true;
}

// Needs running services. The result starts at 0, which is what the caller gets if the services
// leave it unset.
LRESULT RichTextServices::Send(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  host_->services.Get()->TxSendMessage(message, wParam, lParam, &result);
  return result;
}

bool StreamRichTextIn(const RichEditSend& send, std::string_view rtf) {
  // The source lives on this stack frame and the cookie is its address, so the send must be
  // synchronous: the stream has to be finished before it returns.
  StreamSource source{rtf.substr(0, kTextBlockBytes)};
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = ReadStream;
  send(EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  // The control puts the callback's error or its own into dwError, which started at zero.
  return stream.dwError == 0;
}

std::string StreamRichTextOut(const RichEditSend& send) {
  RichTextStream text(kTextBlockBytes - 1);
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&text);
  stream.pfnCallback = WriteStream;
  send(EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&stream));
  return TerminatedRichText(text.Text(), kTextBlockBytes - 1);
}

bool RichTextServices::Load(std::string_view rtf) {
  // Fresh services for every text: streamed over an old text, the last paragraph would
  // keep the old one's format.
  if (!Start()) return false;
  return StreamRichTextIn([this](UINT m, WPARAM w, LPARAM l) { return Send(m, w, l); }, rtf);
}

std::string RichTextServices::Save() {
  return StreamRichTextOut([this](UINT m, WPARAM w, LPARAM l) { return Send(m, w, l); });
}

namespace {

TextStyle StyleOf(const CHARFORMAT2W& format) {
  TextStyle style;
  // One UTF-16 unit takes at most three bytes in UTF-8, so three times LF_FACESIZE holds any face
  // name with its terminator.
  char face[LF_FACESIZE * 3] = {};
  WideCharToMultiByte(CP_UTF8, 0, format.szFaceName, -1, face, sizeof face, nullptr, nullptr);
  style.faceName = face;
  // Twips to points: a height of 240 gives 12 pt, and 210 gives 10.5.
  style.sizePt = format.yHeight / 20.0;
  style.bold = (format.dwEffects & CFE_BOLD) != 0;
  style.italic = (format.dwEffects & CFE_ITALIC) != 0;
  style.underline = (format.dwEffects & CFE_UNDERLINE) != 0;
  // With the automatic colour set, crTextColor does not count, and the text is taken as black.
  style.colour = (format.dwEffects & CFE_AUTOCOLOR) != 0 ? 0 : format.crTextColor;
  return style;
}

ParagraphAlign AlignOf(WORD alignment) {
  switch (alignment) {
    case PFA_CENTER:
      return ParagraphAlign::kCentre;
    case PFA_RIGHT:
      return ParagraphAlign::kRight;
    case PFA_JUSTIFY:
      return ParagraphAlign::kJustify;
    // Values not listed above, such as a zero from a format that was never filled in, count as
    // left.
    default:
      return ParagraphAlign::kLeft;
  }
}

}  // namespace

RichDocument RichTextServices::Document() {
  // Code page 1200 is UTF-16. The length is asked for in characters, and GT_DEFAULT below leaves
  // each paragraph mark as a single CR, so an index into the text is also a character position for
  // the selection.
  GETTEXTLENGTHEX lengthAsked{GTL_NUMCHARS | GTL_PRECISE, 1200};
  const auto length = static_cast<std::size_t>(
      std::max<LRESULT>(Send(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&lengthAsked), 0), 0));
  std::u16string text(length + 1, u'\0');
  GETTEXTEX textAsked{};
  // cb counts bytes and includes the room for the terminating zero, hence the one unit more than
  // the length.
  textAsked.cb = static_cast<DWORD>(text.size() * sizeof(char16_t));
  textAsked.flags = GT_DEFAULT;
  textAsked.codepage = 1200;
  const auto got = static_cast<std::size_t>(
      std::max<LRESULT>(Send(EM_GETTEXTEX, reinterpret_cast<WPARAM>(&textAsked),
                             reinterpret_cast<LPARAM>(text.data())),
                        0));
  text.resize(std::min(got, length));

  RichDocument document;
  document.paragraphs.emplace_back();
  bool paragraphRead = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Selects one character at a time, because the formats are asked of the selection: over a
    // longer one with mixed styles the answer would not fit every character. Append joins
    // neighbours of equal style into one run again.
    CHARRANGE range{static_cast<LONG>(i), static_cast<LONG>(i + 1)};
    Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    // Read at the paragraph's first character, before the test for a mark, so that an empty
    // paragraph, whose first character is its mark, gets its alignment too.
    if (!paragraphRead) {
      PARAFORMAT2 para{};
      para.cbSize = sizeof para;
      Send(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&para));
      document.paragraphs.back().align = AlignOf(para.wAlignment);
      paragraphRead = true;
    }
    if (text[i] == u'\r' || text[i] == u'\n') {
      document.paragraphs.emplace_back();
      paragraphRead = false;
      continue;
    }
    CHARFORMAT2W format{};
    format.cbSize = sizeof format;
    Send(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
    document.Append(std::u16string_view(&text[i], 1), StyleOf(format));
  }
  // Puts the selection back to an empty one at the start.
  CHARRANGE none{0, 0};
  Send(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&none));
  // The mark that ends the last paragraph opens none.
  if (document.paragraphs.size() > 1 && document.paragraphs.back().runs.empty())
    document.paragraphs.pop_back();
  return document;
}

// Measures the height at a given width by way of dc's pixels. At 96 dpi, 2880 twips become 192
// pixels and an extent of 5080 HIMETRIC, and a height of 40 pixels comes back as 600 twips. A
// failed measurement gives 0.
int RichTextServices::NaturalHeightTwips(HDC dc, int widthTwips) {
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
  const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  const SIZEL extent{MulDiv(widthTwips, kHimetricPerInch, kTwipsPerInch), 1000000};
  LONG width = MulDiv(widthTwips, dpiX, kTwipsPerInch);
  LONG height = 1;
  host_->client = RECT{0, 0, width, 100000};
  // The services keep what they know of the host's client area and ask again when told that it
  // changed; without this call they could go on wrapping at the earlier width.
  host_->services.Get()->OnTxPropertyBitsChange(TXTBIT_CLIENTRECTCHANGE | TXTBIT_EXTENTCHANGE,
                                                TXTBIT_CLIENTRECTCHANGE | TXTBIT_EXTENTCHANGE);
  if (FAILED(host_->services.Get()->TxGetNaturalSize(DVASPECT_CONTENT, dc, nullptr, nullptr,
                                                     TXTNS_FITTOCONTENT, &extent, &width, &height)))
    return 0;
  return MulDiv(height, kTwipsPerInch, dpiY);
}

// The lines are those of the services' current layout, so the width has to be set by a drawing
// first.
std::vector<std::size_t> RichTextServices::LineStarts() {
  std::vector<std::size_t> starts;
  const auto count = Send(EM_GETLINECOUNT, 0, 0);
  for (LRESULT line = 0; line < count; ++line)
    starts.push_back(static_cast<std::size_t>(
        std::max<LRESULT>(Send(EM_LINEINDEX, static_cast<WPARAM>(line), 0), 0)));
  return starts;
}

bool RichTextServices::Draw(HDC dc, const RECT& bounds) {
  // The rectangle serves twice, as the host's client area that sets the wrapping width and as the
  // bounds passed to TxDraw. It stays in the host after the call.
  host_->client = bounds;
  host_->services.Get()->OnTxPropertyBitsChange(TXTBIT_CLIENTRECTCHANGE, TXTBIT_CLIENTRECTCHANGE);
  const RECTL rect{bounds.left, bounds.top, bounds.right, bounds.bottom};
  return SUCCEEDED(host_->services.Get()->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr,
                                                 &rect, nullptr, nullptr, nullptr, 0,
                                                 TXTVIEW_INACTIVE));
}

}  // namespace vq
