#pragma once
// Owner of one COM interface pointer: released when the owner goes.
namespace vq {

template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_ != nullptr) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  // For calls that hand out an interface; the owner must be empty.
  [[nodiscard]] void** Out() { return reinterpret_cast<void**>(&p_); }
  [[nodiscard]] T** OutTyped() { return &p_; }
  T* operator->() const { return p_; }
  [[nodiscard]] T* Get() const { return p_; }

 private:
  T* p_ = nullptr;
};

}  // namespace vq
