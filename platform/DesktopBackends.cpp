#include <gtk/gtk.h>

#include "platform/media/GstWaveAudioDevice.h"
#include "platform/system/DesktopSystemQueries.h"
#include "platform/ui/GtkDialogBackend.h"
#include "platform/ui/PlatformBackends.h"

namespace {

// Stands in until the Ruffle view lands: an empty, focusable area.
class EmptyMovieBackend : public MovieBackend {
 public:
  EmptyMovieBackend() : widget_(gtk_drawing_area_new()) { g_object_ref_sink(widget_); }
  ~EmptyMovieBackend() override { g_object_unref(widget_); }
  GtkWidget* Widget() override { return widget_; }
  void LoadMovie(const AnsiString&) override {}
  void GotoFrame(int) override {}
  void SetVariable(const WideString&, const WideString&) override {}

 private:
  GtkWidget* widget_;
};

}  // namespace

PlatformBackends MakeDesktopBackends() {
  PlatformBackends backends;
  backends.Dialogs = std::make_unique<GtkDialogBackend>();
  backends.System = std::make_unique<DesktopSystemQueries>();
  backends.MakeMovie = [] { return std::make_unique<EmptyMovieBackend>(); };
  // The desktop's sound server by name: a missing server must fail, never fall back to silence.
  backends.MakeAudioDevice = [] {
    return std::make_unique<GstWaveAudioDevice>(
        GstAudioElements{.source = "pulsesrc", .sink = "pulsesink"});
  };
  return backends;
}
