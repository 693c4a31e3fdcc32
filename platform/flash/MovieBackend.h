#pragma once
// What plays the movie behind TShockwaveFlash: a Ruffle web view in the product, a recorder in
// tests.
#include <functional>

#include "platform/text/AnsiString.h"

typedef struct _GtkWidget GtkWidget;

class MovieBackend {
 public:
  using FSCommandHandler = std::function<void(const WideString& command, const WideString& args)>;

  virtual ~MovieBackend() = default;
  // The widget that shows the movie; the control places it in its form.
  virtual GtkWidget* Widget() = 0;
  // Loads and plays the movie file; a missing file goes unnoticed.
  virtual void LoadMovie(const AnsiString& path) = 0;
  // Frames counted from 0, as the scripting interface counts them.
  virtual void GotoFrame(int frame) = 0;
  virtual void SetVariable(const WideString& name, const WideString& value) = 0;

  // Set by the control; the backend calls it on the GUI thread for every FSCommand of the movie.
  FSCommandHandler OnFSCommand;
};
