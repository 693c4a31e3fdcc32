/*
 * Stands in for a movie player: calls from the control are appended to public lists in order, and
 * Raise sends a command the other way.
 */
#pragma once
// A movie backend that records the control's calls and raises FSCommands on demand.
#include <gtk/gtk.h>

#include <utility>
#include <vector>

#include "platform/flash/MovieBackend.h"

class RecordingMovieBackend : public MovieBackend {
 public:
  // A new widget's reference is floating; sinking it makes this object an owner, so the widget
  // lives until the destructor's unref.
  RecordingMovieBackend() : widget_(gtk_drawing_area_new()) { g_object_ref_sink(widget_); }
  ~RecordingMovieBackend() override { g_object_unref(widget_); }

  GtkWidget* Widget() override { return widget_; }
  void LoadMovie(const AnsiString& path) override { movies.push_back(path); }
  void GotoFrame(int frame) override { frames.push_back(frame); }
  void SetVariable(const WideString& name, const WideString& value) override {
    variables.emplace_back(WideToAnsi(name), WideToAnsi(value));
    // Kept at the same index as in variables, but before the conversion to AnsiString.
    wideValues.push_back(value);
  }

  void Raise(const WideString& command, const WideString& args) { OnFSCommand(command, args); }

  std::vector<AnsiString> movies;
  std::vector<int> frames;
  std::vector<std::pair<AnsiString, AnsiString>> variables;
  std::vector<WideString> wideValues;

 private:
  GtkWidget* widget_;
};
