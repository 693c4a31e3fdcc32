#pragma once
// A GStreamer pipeline whose state changes run on a thread of its own, so that a sound server
// that stops answering costs the GUI thread a bounded wait, never a frozen window. A pipeline
// given up on is finished (set to NULL and released) by that thread whenever the server lets it.
#include <gst/gst.h>

#include <chrono>
#include <functional>
#include <memory>

class PipelineWorker {
 public:
  // Takes over the reference to `pipeline`.
  PipelineWorker(GstElement* pipeline, std::chrono::milliseconds limit);
  // Leaves the pipeline to the thread, which sets it to NULL and lets it go.
  ~PipelineWorker();
  PipelineWorker(const PipelineWorker&) = delete;
  PipelineWorker& operator=(const PipelineWorker&) = delete;

  // Runs `job` on the pipeline's thread; false when it has not ended within the limit, in which
  // case every later call fails at once.
  bool Run(std::function<bool(GstElement*)> job);
  // A state change, waiting for an asynchronous one to complete (within the limit as well).
  bool SetState(GstState state);
  // Sets the pipeline to NULL; false when that did not end within the limit.
  bool Finish();
  GstElement* Pipeline() const { return pipeline_; }
  bool Hung() const;

 private:
  struct Shared;
  static void Serve(std::shared_ptr<Shared> shared, GstElement* pipeline);

  GstElement* pipeline_;
  std::chrono::milliseconds limit_;
  std::shared_ptr<Shared> shared_;
};
