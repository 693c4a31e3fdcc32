#pragma once
// A top-level window of the class library on a GTK window.
#include <functional>
#include <vector>

#include "platform/text/AnsiString.h"
#include "platform/ui/TComponent.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
class TControl;

class TForm : public TComponent {
 public:
  using TNotifyEvent = std::function<void(TObject* sender)>;

  explicit TForm(TComponent* owner);
  ~TForm() override;

  // Creates the window's handles, runs OnShow (its exception goes to the exception box), then
  // makes the window visible over the desktop's work area.
  void Show();
  // Hides the window; closing the main window ends the application.
  void Close();
  // OnDestroy runs here, before the form's own members go.
  void BeforeDestruction() override;

  void SetCaption(const AnsiString& caption);
  AnsiString Caption() const { return caption_; }
  TControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TControl* control);
  GtkWindow* Window() const;

  // Form description properties, applied when the form is shown.
  int Width = 320;
  int Height = 240;
  bool Visible = false;
  bool MaximizeButton = true;
  bool FillWorkArea = false;

  TNotifyEvent OnShow, OnPaint, OnResize, OnDestroy;

  // The window manager's frame around the client area, in pixels.
  struct FrameExtents {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const FrameExtents&) const = default;
  };

 private:
  friend class TControl;
  void InsertControl(TControl* control);
  void RemoveControl(TControl* control);
  void Realign();

  struct Signals;
  void PlaceOverWorkArea();
  void ApplyBorderIcons();

  GtkWidget* window_;
  GtkWidget* clientArea_;
  AnsiString caption_;
  TControl* activeControl_ = nullptr;
  std::vector<TControl*> controls_;
  int lastWidth_ = -1, lastHeight_ = -1;
  // Whether the window itself needs painting: shown, uncovered or resized. Redraws of its
  // controls (a movie's frames) do not paint the form, as a child window's would not.
  bool exposed_ = true;
  FrameExtents placedExtents_;
  bool destroying_ = false;
};
