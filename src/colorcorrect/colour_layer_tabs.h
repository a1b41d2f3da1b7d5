#pragma once
// The correction layers of one frame while the selective colour dialog edits them. The
// current layer's values live in the frame's working correction fields (type, both matrices,
// mask name), so that the pages read them as one correction; the other layers wait here.
// Layers are numbered from 1. The tab control itself belongs to the dialog.
#include <algorithm>
#include <array>
#include <functional>
#include <optional>

#include "colorcorrect/correction_layers.h"
#include "core/short_rect.h"
#include "ui/frame_settings.h"

namespace vq {

// The frame's stored layer list, and writing one back.
[[nodiscard]] CorrectionLayerList StoredLayers(const FrameSettings& frame);
void StoreLayerList(const CorrectionLayerList& list, FrameSettings* frame);

// True when the layer's matrix of its kind holds only zeros.
[[nodiscard]] bool IsLayerEmpty(const CorrectionLayer& layer);

// Which layer buttons may act.
struct LayerButtonStates {
  bool add = false;
  bool remove = false;
  bool back = false;
  bool forward = false;
};

enum class LayerMove { Refused, Moved, MovedOverlapping };

// The bounding box of a stored mask on the preview; none when the mask does not exist.
using MaskBounds = std::function<std::optional<ShortRect>(const char* maskName)>;

class ColourPage {
 public:
  // Loads the frame's layers: count limited to 1..4, current to 1..count; a frame without
  // layers gets one new layer. The snapshot for Cancel is taken.
  explicit ColourPage(FrameSettings* frame);

  [[nodiscard]] int CurrentLayer() const { return current_; }
  [[nodiscard]] int LayerCount() const { return count_; }
  [[nodiscard]] const CorrectionLayer& Layer(int n) const { return records_[Slot(n)]; }
  [[nodiscard]] bool Switching() const { return switching_; }

  // Tab selection: the layer being left takes the frame's working values, then the new
  // one's values are loaded into the frame. Numbers outside 1..count are ignored.
  void ActivateLayer(int n);
  void DeactivateLayer(int n);

  // Loads layer n into the frame's working fields, or builds it from them.
  void GetLayer(int n);
  void PutLayer(int n);
  // The current layer from the frame, then every layer into the frame's list.
  void Commit();
  // The frame's list from the layers (layers beyond the count keep what the frame had).
  void StoreLayers();

  // Each returns false (and changes nothing) when the step is not possible.
  bool AddLayer();
  bool DeleteLayer();
  bool DeleteOtherLayers();
  LayerMove MoveLayerBack(const MaskBounds& bounds = {});
  LayerMove MoveLayerForward(const MaskBounds& bounds = {});
  void ClearCurrentLayer();

  void TakeSnapshot();
  void RestoreSnapshot();

  [[nodiscard]] bool IsLayerEmpty(int n) const;
  // Whether the order of layers a and b can change the picture: both must correct something
  // and their masks (when both have one) must overlap.
  [[nodiscard]] bool LayersInteract(int a, int b, const MaskBounds& bounds) const;
  [[nodiscard]] LayerButtonStates Buttons() const;

 private:
  [[nodiscard]] static std::size_t Slot(int n) {
    return static_cast<std::size_t>(std::clamp(n, 1, kMaxCorrectionLayers) - 1);
  }
  [[nodiscard]] bool InRange(int n) const { return n >= 1 && n <= count_; }

  FrameSettings* frame_;
  std::array<CorrectionLayer, kMaxCorrectionLayers> records_{};
  int count_ = 1;
  int current_ = 1;
  bool switching_ = false;
  std::array<CorrectionLayer, kMaxCorrectionLayers> snapshot_{};
  int snapshotCount_ = 1;
  int snapshotCurrent_ = 1;
};

}  // namespace vq
