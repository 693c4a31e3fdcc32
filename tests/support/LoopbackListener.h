#pragma once
// An HTTP listener on a free loopback port, served from the main loop: it records the path of
// every request that reaches it and answers each with a small text readable from any origin.
#include <gio/gio.h>

#include <string>
#include <vector>

#include "platform/flash/GObjectRef.h"

class LoopbackListener {
 public:
  LoopbackListener();
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  // "http://127.0.0.1:PORT" + path.
  std::string Url(const std::string& path) const;
  bool Reached(const std::string& path) const;

  std::vector<std::string> paths;  // in the order the requests arrived

 private:
  static gboolean Incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer self);

  GObjectRef<GSocketService> service_;
  guint16 port_ = 0;
};
