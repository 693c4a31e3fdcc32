#include "tests/support/LoopbackListener.h"

#include <algorithm>
#include <stdexcept>

LoopbackListener::LoopbackListener() : service_(g_socket_service_new()) {
  GError* error = nullptr;
  GObjectRef<GInetAddress> loopback(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
  // Port 0 lets the system choose a free port; the bound address handed back tells which one it
  // was.
  GObjectRef<GSocketAddress> any(g_inet_socket_address_new(loopback.get(), 0));
  GSocketAddress* bound = nullptr;
  if (!g_socket_listener_add_address(G_SOCKET_LISTENER(service_.get()), any.get(),
                                     G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr, &bound,
                                     &error)) {
    const std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("loopback listener: " + message);
  }
  port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_object_unref(bound);
  g_signal_connect(service_.get(), "incoming", G_CALLBACK(Incoming), this);
  g_socket_service_start(service_.get());
}

LoopbackListener::~LoopbackListener() {
  // The handler carries a plain pointer to this object, so it is disconnected before the object
  // goes.
  g_signal_handlers_disconnect_by_data(service_.get(), this);
  g_socket_service_stop(service_.get());
  g_socket_listener_close(G_SOCKET_LISTENER(service_.get()));
}

std::string LoopbackListener::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

bool LoopbackListener::Reached(const std::string& path) const {
  // Compares the whole request target, so a query string has to be given as it was sent.
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// The client sends its whole request head at once; reading it blocks only briefly.
gboolean LoopbackListener::Incoming(GSocketService*, GSocketConnection* connection, GObject*,
                                    gpointer self) {
  GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
  std::string head;
  char buffer[4096];
  // Reads until the blank line that ends the head, giving up at 64 KiB, at the end of the stream
  // or on an error.
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
    const gssize got = g_input_stream_read(in, buffer, sizeof buffer, nullptr, nullptr);
    if (got <= 0) break;
    head.append(buffer, static_cast<size_t>(got));
  }
  // The path stands between the first two spaces: in "GET /a HTTP/1.1" they are at 3 and 6, which
  // gives the two characters "/a".
  const size_t start = head.find(' '), end = head.find(' ', start + 1);
  if (start != std::string::npos && end != std::string::npos)
    static_cast<LoopbackListener*>(self)->paths.push_back(head.substr(start + 1, end - start - 1));
  constexpr char kResponse[] =
      "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nAccess-Control-Allow-Origin: *\r\n"
      "Content-Length: 8\r\nConnection: close\r\n\r\nloaded=1";
  GOutputStream* out = g_io_stream_get_output_stream(G_IO_STREAM(connection));
  // Leaves out the array's closing NUL, so the body has the 8 bytes that Content-Length announces.
  g_output_stream_write_all(out, kResponse, sizeof kResponse - 1, nullptr, nullptr, nullptr);
  g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
  return TRUE;
}
