// A burst of box-raising commands from the movie, each box with its own modal loop nested in the
// one before.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/GtkDialogBackend.h"
#include "tests/support/ModalLoopDialogs.h"
#include "tests/unit/VoiceFixture.h"

namespace {

constexpr int kMicEvery = 100;  // a "mic" (no box) after every hundredth command

// A learner who answers the innermost box, each box once, as fast as the boxes come.
struct Learner {
  DialogBackend* dialogs = nullptr;
  std::function<bool()> answerInnermost;
  int answered = 0;
  int mostOpen = 0;

  static gboolean Answer(gpointer data) {
    auto* learner = static_cast<Learner*>(data);
    learner->mostOpen = std::max(learner->mostOpen, learner->dialogs->OpenBoxes());
    if (learner->answerInnermost()) ++learner->answered;
    return G_SOURCE_CONTINUE;
  }
};

// The real boxes: the innermost one holds GTK's grab.
bool AnswerInnermostGtkBox() {
  GtkWidget* innermost = gtk_grab_get_current();
  if (!innermost || !GTK_IS_MESSAGE_DIALOG(innermost) ||
      g_object_get_data(G_OBJECT(innermost), "answered"))
    return false;
  g_object_set_data(G_OBJECT(innermost), "answered", innermost);
  gtk_dialog_response(GTK_DIALOG(innermost), GTK_RESPONSE_OK);
  return true;
}

}  // namespace

class BoxNesting : public VoiceFixture {
 protected:
  // Starts the host over `dialogs`; each command is noted as the host starts to serve it.
  void StartWith(std::unique_ptr<DialogBackend> dialogs, std::function<bool()> answerInnermost) {
    learner.dialogs = dialogs.get();
    learner.answerInnermost = std::move(answerInnermost);
    makeDialogs = [&dialogs] { return std::move(dialogs); };
    StartHost();
    DeliverNotices();
    TShockwaveFlash::TFSCommandEvent serve = Form1->ShockwaveFlash1->OnFSCommand;
    Form1->ShockwaveFlash1->OnFSCommand = [this, serve](TObject* sender, const WideString& command,
                                                        const WideString& args) {
      served.push_back(WideToAnsi(command) + " " + WideToAnsi(args));
      answeredBeforeServe.push_back(learner.answered);
      serve(sender, command, args);
    };
  }
  // Queues one FSCommand on the main loop, as the movie's web view delivers it.
  void Queue(const std::string& command, const std::string& args) {
    queued.push_back(command + " " + args);
    struct Pending {
      BoxNesting* test;
      std::string command, args;
    };
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) {
          auto* pending = static_cast<Pending*>(data);
          pending->test->Command(pending->command, pending->args);
          return G_SOURCE_REMOVE;
        },
        new Pending{this, command, args},
        [](gpointer data) { delete static_cast<Pending*>(data); });
  }
  // `boxes` commands that each raise a box, with a "mic" after every hundredth; the learner
  // answers from the start.
  void RunBurst(int boxes) {
    for (int i = 0; i < boxes; ++i) {
      Queue("playMicSound", "missing" + std::to_string(i));
      if (i % kMicEvery == 0) Queue("mic", "n" + std::to_string(i));
    }
    const guint answering =
        g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, Learner::Answer, &learner, nullptr);
    const bool done = RunUntil(
        [&] { return learner.answered == boxes && !learner.dialogs->OpenBoxes(); }, 240000);
    g_source_remove(answering);
    ASSERT_TRUE(done) << learner.answered << " boxes answered, " << served.size() << " served";
  }
  // Every command was served, in the order it came, and once the boxes were full each waited
  // for the boxes of the commands before it to close.
  void ExpectServedInOrderWithBoxesBounded() {
    EXPECT_EQ(learner.mostOpen, TShockwaveFlash::kMaxOpenBoxes);
    EXPECT_EQ(served, queued);
    int boxesBefore = 0, early = 0;
    for (size_t i = 0; i < served.size(); ++i) {
      if (answeredBeforeServe[i] < boxesBefore - TShockwaveFlash::kMaxOpenBoxes) ++early;
      if (served[i].rfind("playMicSound", 0) == 0) ++boxesBefore;
    }
    EXPECT_EQ(early, 0);
  }

  Learner learner;
  std::vector<std::string> queued, served;
  std::vector<int> answeredBeforeServe;  // per command served: the boxes answered before it
};

TEST_F(BoxNesting, TenThousandBoxRaisingCommandsNestAtMost32BoxesAndAreAllServedInOrder) {
  auto dialogs = std::make_unique<ModalLoopDialogs>();
  ModalLoopDialogs* modal = dialogs.get();
  StartWith(std::move(dialogs), [modal] { return modal->AnswerInnermost(); });
  RunBurst(10000);
  ExpectServedInOrderWithBoxesBounded();
}

TEST_F(BoxNesting, TheGtkBoxesAreCountedAndBoundedTheSameWay) {
  StartWith(std::make_unique<GtkDialogBackend>(), AnswerInnermostGtkBox);
  RunBurst(300);
  ExpectServedInOrderWithBoxesBounded();
}

// Nobody answers: "exitExe" inside the second box ends both boxes' loops, innermost first, and
// then the main loop.
TEST_F(BoxNesting, ExitExeInsideOpenBoxesEndsTheirLoopsAndThenTheMainLoop) {
  auto dialogs = std::make_unique<ModalLoopDialogs>();
  ModalLoopDialogs* modal = dialogs.get();
  StartWith(std::move(dialogs), [] { return false; });
  Queue("stopMic", "lesson1");  // nothing recorded: its failure box
  Queue("playMicSound", "missing");
  Queue("exitExe", "");
  // Should the boxes stay open, a learner answers them after a while.
  const guint rescue = g_timeout_add(
      5000,
      [](gpointer data) -> gboolean {
        while (static_cast<ModalLoopDialogs*>(data)->AnswerInnermost()) {
        }
        return G_SOURCE_CONTINUE;
      },
      modal);
  const auto start = std::chrono::steady_clock::now();
  application->Run();
  g_source_remove(rescue);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(served,
            (std::vector<std::string>{"stopMic lesson1", "playMicSound missing", "exitExe "}));
  EXPECT_EQ(modal->OpenBoxes(), 0);
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(Form1->Window())));
}
