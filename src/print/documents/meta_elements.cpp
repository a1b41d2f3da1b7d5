/*
 * Looks caption tokens up in a fixed table and puts the value for one image file in their place.
 * ExpandPlaceholders and ExpandElementTokens find the tokens in a text, match them against the
 * table and ask CaptionValues for the value, which comes from the path, the date given or the
 * file's metadata. CaptionValues calls its loader on the first element that needs metadata and
 * keeps the answer. A loader from CaptionMetadataCache lets several CaptionValues share one
 * reading of a file through a common State.
 */
#include "print/documents/meta_elements.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

#include "jobs/iptc/iptc_dataset_table.h"

namespace vq {
namespace {

using K = MetaElementKind;

// Rows with an empty token are there for the menus and cannot be found by token. Searches run from
// the top and stop at the first match, so a token must not appear twice. The text id also decides
// the value: ValueOf passes it to the metadata or maps it to an IPTC key.
constexpr MetaElement kTable[] = {
    {K::kGeneral, kFileNameTextId, "<%fileName>"},
    {K::kGeneral, kFilePathTextId, "<%filePath>"},
    {K::kGeneral, kCurrentDateTextId, "<%currDate>"},
    {K::kGeneral, 0, ""},
    {K::kGeneral, 3160, ""},
    {K::kGeneral, 3165, ""},
    {K::kGeneral, 3161, ""},
    {K::kGeneral, 3162, ""},
    {K::kExifMain, 8088, "<%make>"},
    {K::kExifMain, 8089, "<%model>"},
    {K::kExifMain, 8008, "<%resX>"},
    {K::kExifMain, 8009, "<%resY>"},
    {K::kExifMain, 8010, "<%resUnit>"},
    {K::kExifMain, 8099, "<%softw>"},
    {K::kExifMain, 8100, "<%fileChgDT>"},
    {K::kExifMain, 8012, "<%artist>"},
    {K::kExifMain, 8018, "<%oecf>"},
    {K::kExifMain, 8034, "<%makerNote>"},
    {K::kExifMain, 8039, "<%flashPixVer>"},
    {K::kExifMain, 8041, "<%pixelDimX>"},
    {K::kExifMain, 8042, "<%pixelDimY>"},
    {K::kExifMain, 8045, "<%flashEnergy>"},
    {K::kExif, 8002, "<%width>"},
    {K::kExif, 8003, "<%height>"},
    {K::kExif, 8004, "<%bps>"},
    {K::kExif, 8005, "<%compr>"},
    {K::kExif, 8124, "<%phInt>"},
    {K::kExif, 8006, "<%descr>"},
    {K::kExif, 8007, "<%spp>"},
    {K::kExif, 8011, "<%docName>"},
    {K::kExif, 8013, "<%expTime>"},
    {K::kExif, 8014, "<%fNum>"},
    {K::kExif, 8015, "<%expProg>"},
    {K::kExif, 8016, "<%specSens>"},
    {K::kExif, 8017, "<%iso>"},
    {K::kExif, 8019, "<%exifVer>"},
    {K::kExif, 8020, "<%orgDT>"},
    {K::kExif, 8021, "<%digDT>"},
    {K::kExif, 8022, "<%compConf>"},
    {K::kExif, 8023, "<%comprBpp>"},
    {K::kExif, 8024, "<%shutterSpeed>"},
    {K::kExif, 8025, "<%apertVal>"},
    {K::kExif, 8026, "<%brightVal>"},
    {K::kExif, 8027, "<%expBias>"},
    {K::kExif, 8028, "<%maxApert>"},
    {K::kExif, 8029, "<%subjDist>"},
    {K::kExif, 8030, "<%meterMode>"},
    {K::kExif, 8031, "<%lightSrc>"},
    {K::kExif, 8032, "<%flash>"},
    {K::kExif, 8033, "<%focalLen>"},
    {K::kExif, 8035, "<%usrCmt>"},
    {K::kExif, 8036, "<%subSecTime>"},
    {K::kExif, 8037, "<%subSecTimeOrg>"},
    {K::kExif, 8038, "<%subSecTimeDig>"},
    {K::kExif, 8040, "<%colorSpace>"},
    {K::kExif, 8043, "<%relSndFile>"},
    {K::kExif, 8044, "<%interopIfd>"},
    {K::kExif, 8046, "<%spatFreqResp>"},
    {K::kExif, 8047, "<%focPlaneResX>"},
    {K::kExif, 8048, "<%focPlaneResY>"},
    {K::kExif, 8049, "<%focPlaneResUnit>"},
    {K::kExif, 8050, "<%subjLoc>"},
    {K::kExif, 8051, "<%expInd>"},
    {K::kExif, 8052, "<%sensMeth>"},
    {K::kExif, 8053, "<%fileSrc>"},
    {K::kExif, 8054, "<%sceneType>"},
    {K::kExif, 8055, "<%cfPattern>"},
    {K::kGps, 8056, "<%gpsVer>"},
    {K::kGps, 8057, "<%gpsLatRef>"},
    {K::kGps, 8058, "<%gpsLat>"},
    {K::kGps, 8059, "<%gpsLonRef>"},
    {K::kGps, 8060, "<%gpsLon>"},
    {K::kGps, 8061, "<%gpsAltRef>"},
    {K::kGps, 8062, "<%gpsAlt>"},
    {K::kGps, 8063, "<%gpsTimeStamp>"},
    {K::kGps, 8064, "<%gpsSat>"},
    {K::kGps, 8065, "<%gpsStat>"},
    {K::kGps, 8066, "<%gpsMeasMode>"},
    {K::kGps, 8067, "<%gpsDop>"},
    {K::kGps, 8068, "<%gpsSpeedRef>"},
    {K::kGps, 8069, "<%gpsSpeed>"},
    {K::kGps, 8070, "<%gpsTrackRef>"},
    {K::kGps, 8071, "<%gpsTrack>"},
    {K::kGps, 8072, "<%gpsImgDirRef>"},
    {K::kGps, 8073, "<%gpsImgDir>"},
    {K::kGps, 8074, "<%gpsMapDat>"},
    {K::kGps, 8075, "<%gpsDstLatRef>"},
    {K::kGps, 8076, "<%gpsDstLat>"},
    {K::kGps, 8077, "<%gpsDstLonRef>"},
    {K::kGps, 8078, "<%gpsDstLon>"},
    {K::kGps, 8079, "<%gpsDstBearRef>"},
    {K::kGps, 8080, "<%gpsDstBear>"},
    {K::kGps, 8081, "<%gpsDstDistRef>"},
    {K::kGps, 8082, "<%gpsDstDist>"},
    {K::kIptc, 2810, "<%iCapt>"},
    {K::kIptc, 2811, "<%iCaptWr>"},
    {K::kIptc, 2812, "<%iHeadLine>"},
    {K::kIptc, 2813, "<%iSpecIns>"},
    {K::kIptc, 2814, "<%iKeyword>"},
    {K::kIptc, 2815, "<%iCat>"},
    {K::kIptc, 2816, "<%iSuppCat>"},
    {K::kIptc, 2817, "<%iUrg>"},
    {K::kIptc, 2818, "<%iByline>"},
    {K::kIptc, 2819, "<%iBylineTitle>"},
    {K::kIptc, 2820, "<%iCredits>"},
    {K::kIptc, 2821, "<%iSrc>"},
    {K::kIptc, 2822, "<%iObjName>"},
    {K::kIptc, 2823, "<%iCrDate>"},
    {K::kIptc, 2824, "<%iCity>"},
    {K::kIptc, 2825, "<%iProv>"},
    {K::kIptc, 2826, "<%iCountry>"},
    {K::kIptc, 2827, "<%iOrgTR>"},
    {K::kIptc, 2828, "<%iCopyright>"},
};

// Folds A to Z only and leaves other bytes alone, so the result does not depend on the locale: 'N'
// becomes 'n', while a byte of a multi-byte character stays as it is.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

template <typename Equal>
const MetaElement* Find(std::string_view token, Equal equal) {
  if (token.empty()) return nullptr;  // headers and separators are not tokens
  for (const MetaElement& e : kTable) {
    // The sizes must agree before std::equal runs, because it is given no end for the second range
    // and would read past a shorter table token.
    if (e.token.size() == token.size() &&
        std::equal(token.begin(), token.end(), e.token.begin(), equal)) {
      return &e;
    }
  }
  return nullptr;
}

// Cuts after the last separator of either kind: "C:\pics/a.jpg" gives "a.jpg". A path without a
// separator is returned whole, one that ends in a separator gives an empty name.
std::string FileNameOf(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Backslash and braces are control characters in rich text, so a value such as "a{1}" is written
// as "a\{1\}" and cannot open or close a group.
void AppendEscaped(std::string& out, std::string_view value) {
  for (char c : value) {
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    out += c;
  }
}

// Answers for a file from the cache's entry, which outlives a Forget while in use.
class CachedMetadata final : public CaptionMetadata {
 public:
  explicit CachedMetadata(std::shared_ptr<CaptionMetadata> m) : m_(std::move(m)) {}
  std::string ExifText(std::uint16_t textId) override { return m_->ExifText(textId); }
  std::string IptcText(std::uint32_t key) override { return m_->IptcText(key); }

 private:
  std::shared_ptr<CaptionMetadata> m_;
};

}  // namespace

// Held by shared_ptr, both by the cache and by the loaders it hands out, so a loader still works
// after the cache object is gone, and Forget and Clear act on what those loaders see.
struct CaptionMetadataCache::State {
  CaptionMetadataLoader loader;
  std::size_t capacity;
  std::map<std::string, std::shared_ptr<CaptionMetadata>> files;  // null: nothing to read
};

// A capacity of 0 is raised to 1, since the loader puts the file it has just read into the map in
// every case.
CaptionMetadataCache::CaptionMetadataCache(CaptionMetadataLoader loader, std::size_t capacity)
    : state_(std::make_shared<State>(
          State{std::move(loader), std::max<std::size_t>(capacity, 1), {}})) {}

CaptionMetadataLoader CaptionMetadataCache::Loader() {
  return [state = state_](const std::string& path) -> std::unique_ptr<CaptionMetadata> {
    auto it = state->files.find(path);
    if (it == state->files.end()) {
      // A full cache is emptied as a whole instead of dropping its oldest entry. With a capacity
      // of 2, the third file clears the first two and is then the only one held. Wrappers already
      // handed out keep their metadata alive through their own shared_ptr.
      if (state->files.size() >= state->capacity) state->files.clear();
      std::shared_ptr<CaptionMetadata> read;
      if (state->loader) read = state->loader(path);
      // A null result is stored too, so a file without metadata is not read again on each request,
      // only after Forget, Clear or the emptying of a full cache. The key is the path as spelled:
      // two spellings of one file make two entries.
      it = state->files.emplace(path, std::move(read)).first;
    }
    if (it->second == nullptr) return nullptr;
    // The loader type hands over sole ownership, but the entry is shared, so the caller gets a
    // small wrapper of its own around it.
    return std::make_unique<CachedMetadata>(it->second);
  };
}

void CaptionMetadataCache::Forget(const std::string& path) { state_->files.erase(path); }
void CaptionMetadataCache::Clear() { state_->files.clear(); }

CalendarDate TodaysDate() {
  const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  const std::chrono::year_month_day date{days};
  return {static_cast<int>(static_cast<unsigned>(date.day())),
          static_cast<int>(static_cast<unsigned>(date.month())), static_cast<int>(date.year())};
}

// Works on the view alone and copies nothing, so the result is valid only as long as the caller's
// label. "Artist : " gives "Artist", and a label of only blanks and colons becomes empty.
std::string_view MetaElementMenuLabel(std::string_view label) {
  while (!label.empty() && (label.back() == ' ' || label.back() == ':')) label.remove_suffix(1);
  return label;
}

std::span<const MetaElement> MetaElementTable() { return kTable; }

const MetaElement* FindMetaElementExact(std::string_view token) {
  return Find(token, [](char a, char b) { return a == b; });
}

const MetaElement* FindMetaElement(std::string_view token) {
  return Find(token, [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
}

// The remainders bound each number's width, so the text fits the buffer whatever the fields hold.
// Day 7, month 3, year 2024 gives "07.03.2024".
std::string FormatCaptionDate(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day % 100, date.month % 100,
                date.year % 10000);
  return text;
}

std::optional<std::uint32_t> IptcKeyOfLabel(std::uint16_t textId) {
  for (const IptcDatasetDef& def : IptcDatasetTable()) {
    // The key packs record and dataset as IptcText expects them: record 2, dataset 5 gives 2 * 256
    // + 5 = 517. The first table entry with the label wins.
    if (def.labelId == textId) return std::uint32_t{def.record} * 256 + def.dataset;
  }
  return std::nullopt;
}

CaptionMetadata* CaptionValues::Metadata() {
  if (!loaded_) {
    // Set before the loader runs, so a file that yields null is asked for once and not again for
    // every further element.
    loaded_ = true;
    if (loader_ && !path_.empty()) metadata_ = loader_(path_);
  }
  return metadata_.get();
}

// The general elements are answered from the path and the date without touching the file. Menu
// headers and separators are of the general kind too and fall through to the empty text.
std::string CaptionValues::ValueOf(const MetaElement& element) {
  switch (element.kind) {
    case MetaElementKind::kGeneral:
      if (element.textId == kCurrentDateTextId) return FormatCaptionDate(today_);
      if (element.textId == kFileNameTextId) return FileNameOf(path_);
      if (element.textId == kFilePathTextId) return path_;
      return {};
    case MetaElementKind::kExifMain:
    case MetaElementKind::kExif:
    case MetaElementKind::kGps:
      if (CaptionMetadata* m = Metadata()) return m->ExifText(element.textId);
      return {};
    case MetaElementKind::kIptc: {
      const auto key = IptcKeyOfLabel(element.textId);
      // The key is looked up first, so a label that no dataset has does not cause the file to be
      // read.
      if (CaptionMetadata* m = key ? Metadata() : nullptr) return m->IptcText(*key);
      return {};
    }
  }
  return {};
}

// Collects `piece` from the latest '<' up to the next '>' and looks it up whole. Values go
// straight to the result and are not scanned again, so a file name that looks like a token is not
// expanded.
std::string ExpandPlaceholders(std::string_view text, CaptionValues& values, std::size_t limit) {
  std::string result, piece;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<') {
      // A new '<' gives up the piece begun before it: in "<b<%make> x" the "<b" is copied as
      // written and "<%make>" is still recognised.
      result += piece;
      piece.assign(1, c);
      continue;
    }
    piece += c;
    if (c != '>') continue;
    const MetaElement* element = FindMetaElementExact(piece);
    // A token that ends the text is left as written.
    if (element != nullptr && i + 1 < text.size()) {
      AppendEscaped(result, values.ValueOf(*element));
    } else {
      result += piece;
    }
    piece.clear();
  }
  result += piece;
  // The limit applies to the expanded text, as a value can be longer or shorter than its token.
  if (result.size() > limit) result.resize(limit);
  return result;
}

// The value is returned raw, without the escaping that ExpandPlaceholders adds. Letter case is
// ignored, so "<%FILENAME>" works here but not there.
std::optional<std::string> InsertMetaElement(std::string_view token, CaptionValues& values) {
  const MetaElement* element = FindMetaElement(token);
  if (element == nullptr) return std::nullopt;
  return values.ValueOf(*element);
}

std::size_t RichTextStream::Append(std::string_view piece) {
  // The text never grows beyond the limit, so the subtraction cannot wrap. With a limit of 10 and
  // 8 bytes held, a piece of 5 gives 2; a result below the piece's size means the block is full.
  const std::size_t taken = std::min(piece.size(), limit_ - text_.size());
  text_.append(piece.substr(0, taken));
  return taken;
}

// With a limit of 5, "{abcdef}" is cut to "{abcd", loses the "d" and becomes "{abc}". A kept part
// that already ends in a brace is returned unchanged, and a limit of 0 leaves no room even for the
// brace.
std::string TerminatedRichText(std::string_view text, std::size_t limit) {
  if (limit == 0) return {};
  std::string out(text.substr(0, limit));
  if (!out.empty() && out.back() == '}') return out;
  if (out.size() == limit) out.pop_back();  // room for the closing brace
  out += '}';
  return out;
}

std::string ExpandElementTokens(std::string_view text, CaptionValues& values) {
  std::string out;
  while (!text.empty()) {
    const std::size_t open = text.find('<');
    // The token runs from the first '<' to the next '>', unlike in ExpandPlaceholders: "<b<%make>"
    // is taken as one unknown token and stays. A token at the very end of the text is replaced
    // here.
    const std::size_t close = open == std::string_view::npos ? open : text.find('>', open);
    if (close == std::string_view::npos) break;
    out.append(text.substr(0, open));
    const std::string_view token = text.substr(open, close - open + 1);
    const auto value = InsertMetaElement(token, values);
    out.append(value ? std::string_view(*value) : token);
    // Moves past the token in the source text, so an inserted value is not searched for tokens.
    text.remove_prefix(close + 1);
  }
  out.append(text);
  return out;
}

}  // namespace vq
