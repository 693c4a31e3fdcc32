#pragma once
// The class library's object and ownership model: an owner destroys the components it owns.
#include <vector>

class TObject {
 public:
  virtual ~TObject() = default;
};

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  // Runs while the whole object still exists, just before it is deleted through Free.
  virtual void BeforeDestruction() {}
  // Deletes a component the way its owner does: BeforeDestruction first.
  static void Free(TComponent* component);

 protected:
  // Owned components are destroyed in the reverse order of their creation.
  void DestroyComponents();

 private:
  TComponent* owner_;
  std::vector<TComponent*> components_;
};
