#include "platform/media/TMediaPlayer.h"

#include <glib.h>

#include "platform/errors/Exceptions.h"
#include "platform/ui/TApplication.h"

// A play or record that asked for a completion notice (they always do) and has not yet ended.
// Its notice is posted when it ends by itself, or when a later command cuts it short.
struct TMediaPlayer::State {
  std::unique_ptr<WaveAudioDevice> device;
  bool open = false;
  bool notify = false;
  int error = 0;
  unsigned running = 0;  // id of the running play or record; 0 for none
  unsigned nextId = 1;
};

namespace {

struct PostedNotice {
  TMediaPlayer* player;
  std::weak_ptr<void> alive;
};

}  // namespace

TMediaPlayer::TMediaPlayer(TComponent* owner)
    : TMediaPlayer(owner, Application->Backends().MakeAudioDevice
                              ? Application->Backends().MakeAudioDevice()
                              : nullptr) {}

TMediaPlayer::TMediaPlayer(TComponent* owner, std::unique_ptr<WaveAudioDevice> device)
    : TComponent(owner), state_(std::make_shared<State>()) {
  state_->device = std::move(device);
}

TMediaPlayer::~TMediaPlayer() {
  if (state_->open) state_->device->Close();
}

// Notices go through the main loop, so they are never handled inside the call that caused them;
// those posted together are handled in the order they were posted.
void TMediaPlayer::PostNotice() {
  auto* notice = new PostedNotice{this, state_};
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) -> gboolean {
        auto* posted = static_cast<PostedNotice*>(data);
        if (!posted->alive.expired() && posted->player->OnNotify) {
          TMediaPlayer* player = posted->player;
          DispatchEvent([player] { player->OnNotify(player); });
        }
        return G_SOURCE_REMOVE;
      },
      notice, [](gpointer data) { delete static_cast<PostedNotice*>(data); });
}

bool TMediaPlayer::TakeNoticeRequest() {
  const bool asks = state_->notify;
  state_->notify = false;
  return asks;
}

void TMediaPlayer::RequireDevice() const {
  if (!state_->open) throw EMCIDeviceError(kNoDeviceOpen);
}

void TMediaPlayer::CutShortRunning() {
  if (state_->running == 0) return;
  state_->running = 0;
  PostNotice();
}

void TMediaPlayer::StartRunning(int (WaveAudioDevice::*start)(WaveAudioDevice::Finished)) {
  CutShortRunning();
  state_->notify = false;  // play and record ask for a notice in any case
  const unsigned id = state_->nextId++;
  std::weak_ptr<State> weak = state_;
  const int error = (state_->device.get()->*start)([this, weak, id] {
    auto state = weak.lock();
    if (!state || state->running != id) return;
    state->running = 0;
    PostNotice();
  });
  state_->error = error;
  if (error == 0) {
    state_->running = id;
  } else {
    PostNotice();  // a refused command still reports that it is over
  }
}

void TMediaPlayer::Open() {
  if (state_->open) Close();
  if (!state_->device) throw EMCIDeviceError("Unknown error code");
  const bool asks = TakeNoticeRequest();
  state_->device->Open(FileName);
  state_->open = true;
  state_->error = 0;
  if (asks) PostNotice();
}

void TMediaPlayer::Close() {
  if (!state_->open) return;
  const bool asks = TakeNoticeRequest();
  CutShortRunning();
  state_->device->Close();
  state_->open = false;
  if (asks) PostNotice();
}

void TMediaPlayer::Play() {
  RequireDevice();
  StartRunning(&WaveAudioDevice::Play);
}

void TMediaPlayer::StartRecording() {
  RequireDevice();
  StartRunning(&WaveAudioDevice::Record);
}

void TMediaPlayer::Stop() {
  RequireDevice();
  const bool asks = TakeNoticeRequest();
  CutShortRunning();
  state_->error = state_->device->Stop();
  if (asks) PostNotice();
}

void TMediaPlayer::Save() {
  RequireDevice();
  if (FileName.empty()) return;
  const bool asks = TakeNoticeRequest();
  state_->error = state_->device->Save(FileName);
  if (asks) PostNotice();
}

void TMediaPlayer::Eject() {
  RequireDevice();
  if (!state_->device->CanEject()) return;
  if (TakeNoticeRequest()) PostNotice();
}

int TMediaPlayer::Mode() { return state_->open ? state_->device->Mode() : mpNotReady; }

void TMediaPlayer::SetNotify(bool on) { state_->notify = on; }

bool TMediaPlayer::Notify() const { return state_->notify; }

int TMediaPlayer::Error() const { return state_->error; }
