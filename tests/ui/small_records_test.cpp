// Flag and number records of the settings stores, frame record types and code texts.
#include <doctest/doctest.h>

#include "ui/four_cc_text.h"
#include "ui/host_signature.h"
#include "ui/small_records.h"
#include "ui/source_queries.h"
#include "ui/test_store.h"

using namespace vq;

TEST_CASE("frame record types, holder frames in the first character") {
  using F = FrameRecordFamily;
  using S = FrameSource;
  // Away from the holder, the last character tells the source: A for reflective and D for
  // transparency.
  CHECK(FrameRecordType(F::FrameSet, S::Reflective, 0) == MakeFourCC("FRsA"));
  CHECK(FrameRecordType(F::EditedFrame, S::Transparency, 0) == MakeFourCC("EFrD"));
  CHECK(FrameRecordType(F::FrameSet, S::Holder, 0) == MakeFourCC("FRsO"));
  // From holder frame 1 on, the frame number is added to the first letter, F + 1 = G and F + 3 =
  // I, and the last character becomes the digit 0. Frame 0 keeps the F and ends in the letter O.
  CHECK(FrameRecordType(F::FrameSet, S::Holder, 1) == MakeFourCC("GRs0"));
  CHECK(FrameRecordType(F::FrameSet, S::Holder, 3) == MakeFourCC("IRs0"));
  // Edited frames count from E, so E + 2 is G as well; the lower-case f and the other letters keep
  // this type apart from GRs0.
  CHECK(FrameRecordType(F::EditedFrame, S::Holder, 2) == MakeFourCC("Gfr0"));
}

TEST_CASE("codes as big-endian numbers read as their characters") {
  // Four characters and the terminating zero.
  char text[5];
  FourCCToText(HostSignature("MXAp"), text);
  CHECK(std::string(text) == "MXAp");
  std::uint32_t code = HostSignature("abcd");
  TextToFourCC("XY", &code);  // the bytes beyond a short text keep their value
  FourCCToText(code, text);
  CHECK(std::string(text) == "XYcd");
  CHECK(IsOwnHostApplication(HostSignature("RIZi")));
  CHECK(IsHostKWAp(HostSignature("KWAp")));
  CHECK_FALSE(IsOwnHostApplication(HostSignature("8BIM")));
  // The same four letters in reverse byte order must not match, which would reveal a signature
  // read with the wrong byte order.
  CHECK_FALSE(IsHostPPUB(HostSignature("BUPP")));
}

TEST_CASE("batch marker, end sound and version number") {
  test::TestStore s;
  CHECK_FALSE(HasBatchMarker(s.store));
  CHECK(SetBatchMarker(s.store));
  CHECK(HasBatchMarker(s.store));
  CHECK(ClearBatchMarker(s.store));
  CHECK_FALSE(HasBatchMarker(s.store));

  CHECK_FALSE(BatchSoundOff(s.store));
  SetBatchSoundOff(s.store, true);
  CHECK(BatchSoundOff(s.store));
  SetBatchSoundOff(s.store, false);
  CHECK_FALSE(BatchSoundOff(s.store));

  // With no record stored, the version reads as 0.
  CHECK(ReadVersionNumber(s.store) == 0);
  CHECK(WriteVersionNumber(s.store, 7));
  // Writing again replaces the record instead of adding a second one, as the count below confirms.
  CHECK(WriteVersionNumber(s.store, 9));
  CHECK(ReadVersionNumber(s.store) == 9);
  CHECK(CountRecords(s.store, MakeFourCC("vNum")) == 1);
}

TEST_CASE("the batch number is reset only where it is stored, keeping the other half") {
  test::TestStore s;
  const FourCC type = MakeFourCC("NBat");
  CHECK_FALSE(ResetBatchNumber(s.store));
  CHECK(CountRecords(s.store, type) == 0);  // nothing is made
  // Two little-endian 16-bit halves, 0x1234 and 0x5678. The reset clears the first and must leave
  // the second as it was.
  const std::uint8_t stored[4] = {0x34, 0x12, 0x78, 0x56};
  REQUIRE(AddRecord(s.store, type, 1, stored, sizeof stored, "Batch").IsOk());
  CHECK(ResetBatchNumber(s.store));
  std::uint8_t after[4] = {};
  REQUIRE(ReadRecord(s.store, type, 1, after, sizeof after));
  CHECK(after[0] == 0);
  CHECK(after[1] == 0);
  CHECK(after[2] == 0x78);
  CHECK(after[3] == 0x56);
  CHECK(CountRecords(s.store, type) == 1);
}

TEST_CASE("a stored 'Over' block is given only for the devices that keep one, in version 1") {
  test::TestStore s;
  const FourCC type = MakeFourCC("Over");
  // The first four bytes hold the version, low byte first; 9 and 8 are the content after it.
  const std::uint8_t version1[6] = {1, 0, 0, 0, 9, 8};
  const std::uint8_t version2[4] = {2, 0, 0, 0};
  const std::uint8_t tooShort[3] = {1, 0, 0};
  REQUIRE(AddRecord(s.store, type, 128, version1, sizeof version1, "").IsOk());
  REQUIRE(AddRecord(s.store, type, 129, version2, sizeof version2, "").IsOk());
  // Device 2 reads record 128 and device 3 reads record 129. The block comes back whole, version
  // bytes included.
  const auto kept = ReadStoredOverRecord(s.store, 2);
  REQUIRE(kept);
  CHECK(*kept == std::vector<std::uint8_t>(std::begin(version1), std::end(version1)));
  CHECK_FALSE(ReadStoredOverRecord(s.store, 3));  // another version
  CHECK_FALSE(ReadStoredOverRecord(s.store, 0));  // the image-file source keeps none
  // The record is deleted first so that id 129 then holds only the short block. Three bytes cannot
  // hold the version, so it is refused even though it begins with a 1.
  REQUIRE(DeleteRecord(s.store, type, 129).IsOk());
  REQUIRE(AddRecord(s.store, type, 129, tooShort, sizeof tooShort, "").IsOk());
  CHECK_FALSE(ReadStoredOverRecord(s.store, 3));
}

TEST_CASE("holder frame and transparency choices follow what the source offers") {
  test::TestStore s;
  SourceUnits holders;
  holders.holders = true;
  holders.holderFrameCount = 4;
  // A value no frame has, so the check for 0 proves that the output is written even when the
  // function returns false.
  std::int16_t frame = 99;
  CHECK_FALSE(LoadHolderFrameOption(s.store, holders, &frame));
  CHECK(frame == 0);
  // Saving does not know how many frames the source has, so 9 is accepted here and becomes 4 on
  // loading.
  CHECK(SaveHolderFrameOption(s.store, true, 9));
  CHECK(LoadHolderFrameOption(s.store, holders, &frame));
  CHECK(frame == 4);  // limited to the source's frames
  CHECK(SaveHolderFrameOption(s.store, true, -2));
  CHECK(LoadHolderFrameOption(s.store, holders, &frame));
  CHECK(frame == 0);
  // Loading is not a pure read: for a source without holders it also removes the stored choice.
  CHECK_FALSE(LoadHolderFrameOption(s.store, SourceUnits{}, &frame));  // no holders: forgotten
  CHECK(CountRecords(s.store, MakeFourCC("OPTI")) == 0);

  // With both units present the user has a real choice, so the stored option decides; with nothing
  // stored it is off.
  SourceUnits both;
  both.transparencyUnit = true;
  both.reflective = true;
  CHECK_FALSE(LoadTransparencyOption(s.store, both));
  CHECK(SaveTransparencyOption(s.store, true));
  CHECK(LoadTransparencyOption(s.store, both));
  SourceUnits only;
  only.transparencyUnit = true;
  // The stored false is overruled when transparency is all the source offers. That load also
  // stores true, so the source with both units then reads true.
  CHECK(SaveTransparencyOption(s.store, false));
  CHECK(LoadTransparencyOption(s.store, only));  // stored for good
  CHECK(LoadTransparencyOption(s.store, both));
  // A source with no transparency unit gives false and drops the earlier choice, which the next
  // line shows for the source with both units.
  CHECK_FALSE(LoadTransparencyOption(s.store, SourceUnits{}));
  CHECK_FALSE(LoadTransparencyOption(s.store, both));
}

TEST_CASE("resolution positions and image-type flags") {
  const double resolutions[] = {300, 600, 1200};
  // The result is the 1-based position of the first resolution that is not below the request: 600
  // gives 2, and 601 moves on to 3. Above the last entry it is one past the end, here 4, so it
  // cannot index the list unchecked.
  CHECK(DeviceResolutionIndex(100, resolutions) == 1);
  CHECK(DeviceResolutionIndex(600, resolutions) == 2);
  CHECK(DeviceResolutionIndex(601, resolutions) == 3);
  CHECK(DeviceResolutionIndex(5000, resolutions) == 4);

  CHECK(GetImageTypeFlags(ImageType::Landscape, true, false, nullptr).castRemoval);
  // Shift inverts the option.
  CHECK_FALSE(GetImageTypeFlags(ImageType::Landscape, true, true, nullptr).castRemoval);
  // This type removes the cast even with the option off, whereas HighlightCast below leaves it off
  // with the option on.
  CHECK(GetImageTypeFlags(ImageType::Evening, false, false, nullptr).castRemoval);
  const ImageTypeFlags highlight =
      GetImageTypeFlags(ImageType::HighlightCast, true, false, nullptr);
  CHECK_FALSE(highlight.castRemoval);
  CHECK(highlight.third);
  CHECK(GetImageTypeFlags(ImageType::ShadowCast, false, false, nullptr).second);
  // The stored bytes are, in order, castRemoval, second and third. For a preset they decide alone,
  // so the 0 wins over the option passed as true.
  const std::uint8_t stored[] = {0, 1, 1};
  const ImageTypeFlags custom = GetImageTypeFlags(kFirstImageTypePreset, true, false, stored);
  CHECK_FALSE(custom.castRemoval);
  CHECK(custom.second);
  CHECK(custom.third);
}
