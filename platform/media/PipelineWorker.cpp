#include "platform/media/PipelineWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct PipelineWorker::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::function<void()>> jobs;
  bool quit = false;
  bool hung = false;
  unsigned finished = 0;  // jobs ended so far
  unsigned queued = 0;
};

// The thread owns a reference to the pipeline and to the shared queue, so that it can outlive
// the worker when a state change hangs.
void PipelineWorker::Serve(std::shared_ptr<Shared> shared, GstElement* pipeline) {
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->changed.wait(lock, [&] { return shared->quit || !shared->jobs.empty(); });
    if (shared->jobs.empty()) break;
    auto job = std::move(shared->jobs.front());
    shared->jobs.pop_front();
    lock.unlock();
    job();
    lock.lock();
    ++shared->finished;
    shared->changed.notify_all();
  }
  lock.unlock();
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
}

PipelineWorker::PipelineWorker(GstElement* pipeline, std::chrono::milliseconds limit)
    : pipeline_(pipeline), limit_(limit), shared_(std::make_shared<Shared>()) {
  std::thread(Serve, shared_, GST_ELEMENT(gst_object_ref(pipeline_))).detach();
}

PipelineWorker::~PipelineWorker() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->quit = true;
  }
  shared_->changed.notify_all();
  gst_object_unref(pipeline_);
}

bool PipelineWorker::Run(std::function<bool(GstElement*)> job) {
  auto result = std::make_shared<bool>(false);
  std::unique_lock lock(shared_->mutex);
  if (shared_->hung) return false;
  const unsigned ticket = ++shared_->queued;
  GstElement* pipeline = pipeline_;
  shared_->jobs.push_back([job = std::move(job), result, pipeline] { *result = job(pipeline); });
  shared_->changed.notify_all();
  const bool ended =
      shared_->changed.wait_for(lock, limit_, [&] { return shared_->finished >= ticket; });
  if (!ended) shared_->hung = true;
  return ended && *result;
}

bool PipelineWorker::SetState(GstState state) {
  // The wait for an asynchronous change ends before the caller's, so that a slow change is
  // reported as a failure rather than as a hung thread.
  const GstClockTime wait = std::chrono::nanoseconds(limit_).count() * 3 / 4;
  return Run([state, wait](GstElement* pipeline) {
    const GstStateChangeReturn change = gst_element_set_state(pipeline, state);
    if (change != GST_STATE_CHANGE_ASYNC) return change != GST_STATE_CHANGE_FAILURE;
    const GstStateChangeReturn done = gst_element_get_state(pipeline, nullptr, nullptr, wait);
    return done == GST_STATE_CHANGE_SUCCESS || done == GST_STATE_CHANGE_NO_PREROLL;
  });
}

bool PipelineWorker::Finish() { return SetState(GST_STATE_NULL); }

bool PipelineWorker::Hung() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->hung;
}
