#include "platform/media/TMediaPlayer.h"

#include "platform/errors/Exceptions.h"
#include "platform/ui/TApplication.h"

// Placeholder until the device rules land: no device can be opened.
struct TMediaPlayer::State {
  std::unique_ptr<WaveAudioDevice> device;
  bool notify = false;
  int error = 0;
};

TMediaPlayer::TMediaPlayer(TComponent* owner)
    : TMediaPlayer(owner, Application->Backends().MakeAudioDevice
                              ? Application->Backends().MakeAudioDevice()
                              : nullptr) {}

TMediaPlayer::TMediaPlayer(TComponent* owner, std::unique_ptr<WaveAudioDevice> device)
    : TComponent(owner), state_(std::make_unique<State>()) {
  state_->device = std::move(device);
}

TMediaPlayer::~TMediaPlayer() = default;

void TMediaPlayer::Open() { throw EMCIDeviceError("Unknown error code"); }
void TMediaPlayer::Close() {}
void TMediaPlayer::Play() { throw EMCIDeviceError(kNoDeviceOpen); }
void TMediaPlayer::StartRecording() { throw EMCIDeviceError(kNoDeviceOpen); }
void TMediaPlayer::Stop() { throw EMCIDeviceError(kNoDeviceOpen); }
void TMediaPlayer::Save() { throw EMCIDeviceError(kNoDeviceOpen); }
void TMediaPlayer::Eject() { throw EMCIDeviceError(kNoDeviceOpen); }
int TMediaPlayer::Mode() { return mpNotReady; }
void TMediaPlayer::SetNotify(bool on) { state_->notify = on; }
bool TMediaPlayer::Notify() const { return state_->notify; }
int TMediaPlayer::Error() const { return state_->error; }
