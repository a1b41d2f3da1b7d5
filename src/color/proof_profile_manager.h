#pragma once
// Proof printing: an image printed on an RGB proof printer as it would look on a CMYK press
// described by a reference profile, optionally with the press's paper white, and a media
// wedge (a strip of CMYK patches in the reference space) rendered beside it for checking.
// One manager lives while the plug-in runs; the readouts and the preview reach it through
// the free queries at the end, which answer "off" while none is installed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "color/colour_service.h"
#include "color/profile_refs.h"
#include "core/four_cc.h"
#include "core/resource_file.h"

namespace vq {

inline constexpr std::size_t kProofNameBytes = 256;
inline constexpr std::size_t kProofFolderBytes = 262;

// The stored settings ('PPPr', id 128, no name).
struct ProofSettingsRecord {
  char wedgeName[kProofNameBytes];
  char referenceName[kProofNameBytes];
  std::int32_t referenceIntent;   // source into the reference: perceptual or relative
  std::int32_t directIntent;      // source to printer while proofing is off
  std::int32_t simulationIntent;  // reference to printer: absolute with paper simulation
  std::uint8_t active;
  std::uint8_t saveCmykImages;
  char outputFolder[kProofFolderBytes];
};
static_assert(offsetof(ProofSettingsRecord, referenceName) == 256);
static_assert(offsetof(ProofSettingsRecord, referenceIntent) == 512);
static_assert(offsetof(ProofSettingsRecord, simulationIntent) == 520);
static_assert(offsetof(ProofSettingsRecord, active) == 524);
static_assert(offsetof(ProofSettingsRecord, outputFolder) == 526);
static_assert(sizeof(ProofSettingsRecord) == 788);

inline constexpr FourCC kProofSettingsRecordType = MakeFourCC("PPPr");
inline constexpr std::int32_t kProofSettingsRecordId = 128;
inline constexpr char kDefaultWedgeName[] = "MKV20-";
inline constexpr char kDefaultReferenceName[] = "ISOcoated.icc";

// The wedge: CMYK bytes, four per pixel, rows of width x 4 bytes.
struct ProofWedge {
  std::int32_t xResolution = 0, yResolution = 0;
  std::int32_t width = 0, height = 0;
  double widthInches = 0, heightInches = 0;
  std::vector<std::uint8_t> pixels;
};

// The wedge as a little-endian TIFF of one strip, its rows scrambled as product wedges are
// stored when `scrambled`.
[[nodiscard]] std::vector<std::uint8_t> EncodeWedgeTiff(const ProofWedge& wedge, bool scrambled);

struct WedgeRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class ProofProfileManager final : public SubstituteRowEngine {
 public:
  // `proofFolder` holds the wedges and reference profiles; `desktopFolder` (may be empty) is
  // the default output folder.
  ProofProfileManager(std::string proofFolder, std::string desktopFolder);
  ~ProofProfileManager() override;
  ProofProfileManager(const ProofProfileManager&) = delete;
  ProofProfileManager& operator=(const ProofProfileManager&) = delete;

  void ResetProofSettings();
  // The stored settings (when the record is sound), then the names chosen from the lists;
  // the wedge is loaded again when its name changed: 0, or -1 when that load failed.
  int LoadProofSettings(ResourceFile store);
  [[nodiscard]] Status SaveProofSettings(ResourceFile store) const;
  [[nodiscard]] const ProofSettingsRecord& Settings() const { return settings_; }

  // Proofing switched off when it is on but not ready; true when it was switched off.
  bool SwitchOffIfNotReady();
  [[nodiscard]] bool HasWedgeImage() const { return !wedge_.pixels.empty(); }
  [[nodiscard]] bool PrinterProfileExists() const;
  [[nodiscard]] bool IsReadyForRows() const;
  [[nodiscard]] bool HasProofTransforms() const { return toReference_ && fromReference_; }
  [[nodiscard]] bool IsProofReady() const { return HasWedgeImage() && HasProofTransforms(); }
  [[nodiscard]] const std::string& GetGlossmarkeFolder() const { return folder_; }

  void ListWedges();
  [[nodiscard]] const std::vector<std::string>& GetWedgeList() const { return wedges_; }
  void SelectWedge();
  void SetWedgeName(const std::string& name);
  [[nodiscard]] std::string GetWedgeName() const { return settings_.wedgeName; }
  [[nodiscard]] bool IsProductWedge() const;
  // 0, or -1 (and no wedge) when the wedge file cannot be read as a CMYK image.
  int LoadWedge();
  // A copy of the wedge named with "_QZ" (scrambled) or "_copy" before its extension, in
  // `folder`, replacing one of that name only once it is written whole.
  [[nodiscard]] bool WriteWedgeTiff(const std::string& folder, bool scrambled) const;
  void FreeWedge() { wedge_ = {}; }
  [[nodiscard]] const ProofWedge& Wedge() const { return wedge_; }
  [[nodiscard]] WedgeRect GetWedgeRect() const;
  [[nodiscard]] WedgeRect GetWedgeRectScaled(double dotsPerInch) const;
  // The wedge as RGB triplet rows: into the source space, or simulated on the printer.
  [[nodiscard]] bool RenderWedgeRows(std::uint8_t* destination, std::uint32_t stride,
                                     bool toSource) const;
  // RGB triplet rows proofed (source to reference to printer) or, with proofing off, matched
  // straight to the printer. `work` may hold rows of width x 4 bytes `workStride` apart.
  [[nodiscard]] bool TranslateProofRows(const std::uint8_t* source, std::uint8_t* destination,
                                        std::uint32_t width, std::uint32_t rows,
                                        std::uint32_t sourceStride, std::uint32_t destinationStride,
                                        std::uint8_t* work, std::uint32_t workStride) const;

  void ListReferenceProfiles();
  [[nodiscard]] const std::vector<std::string>& GetReferenceList() const { return references_; }
  void SelectReference();
  void SetReferenceName(const std::string& name);
  [[nodiscard]] std::string GetReferenceName() const { return settings_.referenceName; }

  void FreeSourceProfileData();
  void SetSourceProfileData(const void* data, std::uint32_t size);
  void SetSourceProfilePath(const std::string& path);
  void SetPrinterProfilePath(const std::string& path);
  [[nodiscard]] const std::string& GetPrinterProfilePath() const { return printerPath_; }
  void ClearPrinterProfilePath() { printerPath_.clear(); }

  void SetReferenceIntent(std::uint32_t intent);
  [[nodiscard]] std::uint32_t GetReferenceIntent() const;
  void SetDirectIntent(std::uint32_t intent);
  [[nodiscard]] std::uint32_t GetDirectIntent() const;
  void SetPaperSimulation(bool on);
  [[nodiscard]] bool IsPaperSimulation() const;
  void SetProofActive(bool on) { settings_.active = on ? 1 : 0; }
  [[nodiscard]] bool IsProofActive() const { return settings_.active != 0; }
  void SetSaveCmykImages(bool on) { settings_.saveCmykImages = on ? 1 : 0; }
  [[nodiscard]] bool GetSaveCmykImages() const { return settings_.saveCmykImages != 0; }
  void SetOutputFolder(const std::string& folder);
  [[nodiscard]] std::string GetOutputFolder() const { return settings_.outputFolder; }
  // The output folder (its missing levels made) with "Glossmarke CMYK\" made inside it.
  [[nodiscard]] bool MakeCmykOutputFolder(std::string* path) const;

  // Rebuilds the transforms when an input changed since the last build (the printer as well
  // with `alsoPrinter`); true when it rebuilt.
  bool RefreshProofLut(bool alsoPrinter);
  void RebuildProofTransforms();
  void DeleteProofTransforms();
  [[nodiscard]] TransformHandle GetToReferenceTransform() const { return toReference_.get(); }
  [[nodiscard]] TransformHandle GetFromReferenceTransform() const { return fromReference_.get(); }
  [[nodiscard]] TransformHandle GetSimulationTransform() const { return simulation_.get(); }

  // The print's row engine: RGB rows (triplets or quads) through the proof.
  [[nodiscard]] bool IsActive() const override { return IsProofActive(); }
  [[nodiscard]] bool TranslateRows(const void* source, void* destination, std::uint32_t width,
                                   std::uint32_t height, std::uint32_t sourceStride,
                                   std::uint32_t destinationStride, BitmapFormat sourceFormat,
                                   BitmapFormat destinationFormat) override;

 private:
  struct BuildInputs {
    std::uint32_t referenceIntent = 0, directIntent = 0, simulationIntent = 0;
    std::string sourcePath, referencePath, printerPath;
  };
  [[nodiscard]] std::string ReferencePath() const;
  [[nodiscard]] bool SourceChangedSince(const BuildInputs& built) const;

  std::string folder_;
  std::string desktop_;
  ProofSettingsRecord settings_{};
  std::vector<std::string> wedges_, references_;
  ProofWedge wedge_;
  std::vector<std::uint8_t> sourceData_;
  std::string sourcePath_, printerPath_;
  bool sourceChanged_ = false;
  BuildInputs built_;
  UniqueTransform toReference_, fromReference_, direct_, simulation_;
};

// The manager the shell installs while the plug-in runs (null: none).
void InstallProofProfileManager(ProofProfileManager* manager);
[[nodiscard]] ProofProfileManager* InstalledProofProfileManager();

// True while the user has proof printing on and its wedge and transforms exist.
[[nodiscard]] bool IsProofActive();
[[nodiscard]] bool HasProofTransforms();
// Internal RGB to the reference CMYK, and back; null while there is none.
[[nodiscard]] TransformHandle GetToReferenceTransform();
[[nodiscard]] TransformHandle GetFromReferenceTransform();

}  // namespace vq
