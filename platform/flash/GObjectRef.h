#pragma once
// One owned reference to a GObject, dropped when the holder goes.
#include <glib-object.h>

#include <utility>

template <class T>
class GObjectRef {
 public:
  GObjectRef() = default;
  // Takes over a reference the caller owns (a floating one is sunk first).
  explicit GObjectRef(T* object) : object_(object) {
    if (object_ && g_object_is_floating(object_)) g_object_ref_sink(object_);
  }
  GObjectRef(GObjectRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectRef& operator=(GObjectRef&& other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
  ~GObjectRef() {
    if (object_) g_object_unref(object_);
  }

  T* get() const { return object_; }

 private:
  T* object_ = nullptr;
};
