/*
 * Drives TMediaPlayer over a scripted audio device and checks when OnNotify fires, how errors
 * surface and what Mode reports. The tests keep the script their player's device was built from,
 * so they can set an error or end a running play from outside. Notices arrive through GLib's
 * default main context, not inside the command that causes them, so a test has to call
 * RunPendingEvents before it counts them.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <functional>

#include "platform/media/TMediaPlayer.h"
#include "tests/support/ScriptedAudioDevice.h"

namespace {

// Runs the default main context until nothing more is ready, including events queued by the
// handlers themselves. FALSE keeps an iteration from waiting for an event.
void RunPendingEvents() {
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

class MediaPlayer : public ::testing::Test {
 protected:
  MediaPlayer() : player(nullptr, std::make_unique<ScriptedAudioDevice>(script)) {
    player.FileName = "/course/temp/lesson1.wav";
    player.OnNotify = [this](TObject*) { ++notices; };
  }
  // Opens the device without leaving a notice behind.
  void OpenQuietly() {
    player.Open();
    // The open's own notice has to be handled before the reset; if it were still queued, it would
    // be counted for the next command.
    RunPendingEvents();
    notices = 0;
  }

  // Has to stay above player: members are initialised in the order they are declared, and the
  // constructor builds the player's device from this pointer.
  std::shared_ptr<ScriptedDeviceScript> script = std::make_shared<ScriptedDeviceScript>();
  TMediaPlayer player;
  int notices = 0;
};

}  // namespace

TEST_F(MediaPlayer, NoticeRequestRules) {
  // Play and StartRecording report whatever the request says; the other commands report only when
  // it is on. A command that takes effect leaves the request off, while one that raises or has
  // nothing to do leaves it as it was. Stop with the request on, for example, gives one notice and
  // turns it off when the device is open, but raises and keeps it on when the device is closed.
  const struct Row {
    const char* name;
    std::function<void(TMediaPlayer&)> operation;
    bool requestOn, deviceOpen, canEject;
    bool raises;
    int notices;
    bool requestAfter;
  } rows[] = {
      {"Close", &TMediaPlayer::Close, true, true, false, false, 1, false},
      {"Close", &TMediaPlayer::Close, false, true, false, false, 0, false},
      {"Close", &TMediaPlayer::Close, true, false, false, false, 0, true},
      {"Open", &TMediaPlayer::Open, true, false, false, false, 1, false},
      {"Open", &TMediaPlayer::Open, false, false, false, false, 0, false},
      {"Play", &TMediaPlayer::Play, false, true, false, false, 1, false},
      {"Play", &TMediaPlayer::Play, true, true, false, false, 1, false},
      {"Play", &TMediaPlayer::Play, true, false, false, true, 0, true},
      {"StartRecording", &TMediaPlayer::StartRecording, false, true, false, false, 1, false},
      {"StartRecording", &TMediaPlayer::StartRecording, true, false, false, true, 0, true},
      {"Stop", &TMediaPlayer::Stop, true, true, false, false, 1, false},
      {"Stop", &TMediaPlayer::Stop, false, true, false, false, 0, false},
      {"Stop", &TMediaPlayer::Stop, true, false, false, true, 0, true},
      {"Save", &TMediaPlayer::Save, true, true, false, false, 1, false},
      {"Save", &TMediaPlayer::Save, false, true, false, false, 0, false},
      {"Save", &TMediaPlayer::Save, true, false, false, true, 0, true},
      {"Eject", &TMediaPlayer::Eject, true, true, false, false, 0, true},
      {"Eject", &TMediaPlayer::Eject, true, true, true, false, 1, false},
      {"Eject", &TMediaPlayer::Eject, true, false, false, true, 0, true},
      {"Mode", [](TMediaPlayer& p) { p.Mode(); }, true, true, false, false, 0, true},
  };
  for (const Row& row : rows) {
    // A fresh script and player for each row, so that no request, error or open device carries
    // over.
    auto rowScript = std::make_shared<ScriptedDeviceScript>();
    rowScript->canEject = row.canEject;
    TMediaPlayer rowPlayer(nullptr, std::make_unique<ScriptedAudioDevice>(rowScript));
    rowPlayer.FileName = "/course/temp/a.wav";
    int rowNotices = 0;
    rowPlayer.OnNotify = [&](TObject*) { ++rowNotices; };
    if (row.deviceOpen) rowPlayer.Open();
    RunPendingEvents();
    rowNotices = 0;
    // Set only after the preparing Open, because an Open with the request on uses it up, as the
    // Open row shows.
    rowPlayer.SetNotify(row.requestOn);

    bool raised = false;
    try {
      row.operation(rowPlayer);
    } catch (const EMCIDeviceError& e) {
      raised = true;
      EXPECT_STREQ(e.what(), "No MCI device open") << row.name;
    }
    EXPECT_EQ(rowNotices, 0) << row.name << ": a notice is never handled inside its call";
    if (rowScript->running) rowScript->Finish();  // a play or record reports when it ends
    RunPendingEvents();
    const auto where = ::testing::Message()
                       << row.name << " request=" << row.requestOn << " open=" << row.deviceOpen;
    EXPECT_EQ(raised, row.raises) << where;
    EXPECT_EQ(rowNotices, row.notices) << where;
    EXPECT_EQ(rowPlayer.Notify(), row.requestAfter) << where;
  }
}

TEST_F(MediaPlayer, APlayYieldsOneNoticeWhetherItEndsOrIsCutShort) {
  OpenQuietly();
  const std::function<void()> endings[] = {
      [&] { script->Finish(); },  // ran to its end
      [&] { player.Stop(); },     // cut short by a stop
      [&] { player.Close(); },    // by a close
      [&] { player.Play(); },     // by a new play, which yields a notice of its own later
      [&] { player.StartRecording(); },
  };
  for (const auto& end : endings) {
    // The Close ending leaves the player closed, and Play raises without an open device, so the
    // device is opened again first.
    if (!script->running) OpenQuietly();
    player.Play();
    end();
    RunPendingEvents();
    // When a new play or recording is the ending, this one notice belongs to the play it cut
    // short. The new run is still going and reports only after the Finish below.
    EXPECT_EQ(notices, 1);
    notices = 0;
    if (script->running) {  // the command that cut it short is under way: end it quietly
      script->Finish();
      RunPendingEvents();
      notices = 0;
    }
  }
}

TEST_F(MediaPlayer, ADeviceErrorIsKeptNotRaisedAndARefusedPlayStillReportsItsEnd) {
  OpenQuietly();
  script->playError = 261;
  player.Play();
  // The refused play does not throw: its number waits in Error, and the notice still comes, so
  // code that waits for the end of a play is not left hanging.
  EXPECT_EQ(player.Error(), 261);
  RunPendingEvents();
  EXPECT_EQ(notices, 1);
  script->saveError = 263;
  player.Save();
  EXPECT_EQ(player.Error(), 263);
}

TEST_F(MediaPlayer, AFailedOpenRaisesTheDevicesTextAndLeavesThePlayerClosed) {
  script->openError = "The file is not a wave file the device can use";
  // The inner catch checks the text and throws again, because EXPECT_THROW has to see the
  // exception itself.
  EXPECT_THROW(
      {
        try {
          player.Open();
        } catch (const EMCIDeviceError& e) {
          EXPECT_EQ(e.Message, script->openError);
          throw;
        }
      },
      EMCIDeviceError);
  // Stop raises only without an open device, so this shows that the failed open left none behind.
  EXPECT_THROW(player.Stop(), EMCIDeviceError);
  EXPECT_EQ(player.Mode(), mpNotReady);
}

TEST_F(MediaPlayer, ModeWithoutAnOpenDeviceIsNeverStopped) {
  EXPECT_NE(player.Mode(), mpStopped);
  OpenQuietly();
  player.Close();
  EXPECT_NE(player.Mode(), mpStopped);
  // The player answers both calls itself; the device is not asked for its mode.
  EXPECT_EQ(script->Count("Mode"), 0u);
}

TEST_F(MediaPlayer, ANoticeStillQueuedWhenThePlayerGoesIsDropped) {
  auto lateScript = std::make_shared<ScriptedDeviceScript>();
  int lateNotices = 0;
  {
    TMediaPlayer late(nullptr, std::make_unique<ScriptedAudioDevice>(lateScript));
    late.FileName = "x.wav";
    late.OnNotify = [&](TObject*) { ++lateNotices; };
    late.Open();
    late.Play();
    // No events have run since the open, so its notice and the play's are still queued when the
    // player is destroyed. Handling them afterwards must not reach it.
    late.Close();
  }
  RunPendingEvents();
  EXPECT_EQ(lateNotices, 0);
}
