#pragma once
// The movie backend of the product: Ruffle in a WebKitGTK web view.
#include <set>
#include <string>
#include <vector>

#include "platform/flash/GObjectRef.h"
#include "platform/flash/MovieBackend.h"
#include "platform/flash/PlayerPage.h"
#include "platform/flash/ReloadBudget.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _JSCValue JSCValue;
class MovieScheme;

class RuffleMovieBackend : public MovieBackend {
 public:
  // Sets what the web processes take from the environment when they start; called before the
  // program starts any thread, since the environment is not safe to change beside them.
  static void PrepareWebProcesses();

  explicit RuffleMovieBackend(RuffleOptions options = {});
  ~RuffleMovieBackend() override;
  RuffleMovieBackend(const RuffleMovieBackend&) = delete;
  RuffleMovieBackend& operator=(const RuffleMovieBackend&) = delete;

  GtkWidget* Widget() override { return view_.get(); }
  void LoadMovie(const AnsiString& path) override;
  void GotoFrame(int frame) override;
  void SetVariable(const WideString& name, const WideString& value) override;

  // Whether the movie has said that its scripting calls are ready.
  bool Ready() const { return ready_; }
  // How often the page was loaded again after a crash or a panic.
  int Reloads() const { return reloads_; }

 private:
  struct Signals;
  struct PendingCommand;
  struct HostCall {
    std::string method;
    std::string name, value;
    int frame = 0;
  };

  void CreateView(bool accelerated);
  void ShowStageColour();
  void ConnectSignals();
  void Call(HostCall call);
  void Deliver(const HostCall& call);
  void RunInPage(const char* body, GVariantBuilder& arguments);
  void Received(JSCValue* message);
  void SetCovered(bool covered);
  void BecomeReady();
  void QueueFSCommand(WideString command, WideString args);
  void Recover();
  void GiveUp();

  GObjectRef<WebKitWebContext> context_;
  GObjectRef<WebKitUserContentManager> content_;
  GObjectRef<GtkWidget> view_;
  MovieScheme* scheme_;  // owned by the context
  bool loaded_ = false;
  bool ready_ = false;
  bool covered_ = false;  // by other windows, wholly
  int reloads_ = 0;
  ReloadBudget reloadBudget_;
  bool givenUp_ = false;
  guint giveUpBox_ = 0;                    // the idle source that shows the box, while pending
  std::vector<HostCall> queued_;           // made before the movie was ready, in order
  std::vector<HostCall> deliveredFrames_;  // GotoFrame calls the movie has had, for a reload
  std::set<unsigned> pendingCommands_;     // idle sources of FSCommands not yet dispatched
};
