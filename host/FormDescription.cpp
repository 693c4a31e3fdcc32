/*
 * Builds the main window from its constructor: size and flags, event handlers, then the movie
 * player and the hidden media player. The handlers are lambdas that capture this and forward to
 * the form's methods, so they may be called only while the form lives.
 */
#include "host/MainWindow.h"

TForm1* Form1 = nullptr;

namespace {
constexpr const char* kCaption = "MaRuNe Chinese Level 1";
constexpr int kDesignWidth = 793;
constexpr int kDesignHeight = 570;
}  // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
  ReadFormDescription();
  SetCaption(kCaption);
}

// What the form description gives: the window's settings, its two components and the handlers.
void TForm1::ReadFormDescription() {
  Width = kDesignWidth;
  Height = kDesignHeight;
  FillWorkArea = true;
  MaximizeButton = false;
  Visible = true;
  // FormShow, FormPaint and FormResize use ShockwaveFlash1, which is still null here, so none of
  // these events may arrive until the player below exists.
  OnShow = [this](TObject* sender) { FormShow(sender); };
  OnPaint = [this](TObject* sender) { FormPaint(sender); };
  OnResize = [this](TObject* sender) { FormResize(sender); };
  OnDestroy = [this](TObject* sender) { FormDestroy(sender); };

  ShockwaveFlash1 = new TShockwaveFlash(this);
  ShockwaveFlash1->SetAlign(alClient);
  ShockwaveFlash1->TabOrder = 0;
  ShockwaveFlash1->OnFSCommand = [this](TObject* sender, const WideString& command,
                                        const WideString& args) {
    ShockwaveFlash1FSCommand(sender, command, args);
  };
  SetActiveControl(ShockwaveFlash1);

  MediaPlayer1 = new TMediaPlayer(this);
  MediaPlayer1->Visible = false;
  MediaPlayer1->AutoRewind = false;
  MediaPlayer1->OnNotify = [this](TObject* sender) { MediaPlayer1Notify(sender); };
}
