#pragma once
// How deeply the brackets that disable the own windows around modal dialogs nest: only the
// outermost pair disables and re-enables the windows.

namespace vq {

class DisableNesting {
 public:
  // True when this bracket is the outermost one and must disable the windows.
  [[nodiscard]] bool Enter() { return depth_++ == 0; }
  // True when the outermost bracket closes; a close without an open bracket does nothing.
  [[nodiscard]] bool Leave() { return depth_ > 0 && --depth_ == 0; }
  [[nodiscard]] int Depth() const { return depth_; }

 private:
  int depth_ = 0;
};

}  // namespace vq
