/*
 * Puts a GConverter between the wasm input stream and its reader, so that the bytes pass through
 * WasmDebugSections as they are read. GIO calls Convert again and again; output that still waits
 * is handed out before new input is taken. The filter's state is made in the instance init, put
 * back to its beginning by Reset and freed in Finalize.
 */
#include "platform/flash/DebugSectionStream.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/flash/WasmDebugSections.h"

namespace {

// A GConverter over WasmDebugSections: what the filter gives out waits in `pending` until the
// stream's buffer has room, and no more input is taken while it waits.
struct DebugSectionFilter {
  // Must stay the first member, since GObject treats a pointer to the instance as a pointer to its
  // parent.
  GObject parent;
  // Held by pointer because GObject allocates the instance as raw zeroed memory and runs no C++
  // constructors or destructors on it.
  WasmDebugSections* sections;
  std::string* pending;
};

struct DebugSectionFilterClass {
  GObjectClass parent;
};

void ConverterInit(GConverterIface* iface);

G_DEFINE_TYPE_WITH_CODE(DebugSectionFilter, debug_section_filter, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(G_TYPE_CONVERTER, ConverterInit))

DebugSectionFilter* Filter(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, debug_section_filter_get_type(), DebugSectionFilter);
}

void debug_section_filter_init(DebugSectionFilter* self) {
  self->sections = new WasmDebugSections;
  self->pending = new std::string;
}

void Finalize(GObject* object) {
  DebugSectionFilter* self = Filter(object);
  delete self->sections;
  delete self->pending;
  // The parent's finalize must be called as well, or GObject's own part of the instance is not
  // cleaned up.
  G_OBJECT_CLASS(debug_section_filter_parent_class)->finalize(object);
}

void debug_section_filter_class_init(DebugSectionFilterClass* type) {
  G_OBJECT_CLASS(type)->finalize = Finalize;
}

GConverterResult Convert(GConverter* converter, const void* in, gsize inSize, void* out,
                         gsize outSize, GConverterFlags flags, gsize* read, gsize* written,
                         GError** error) {
  DebugSectionFilter* self = Filter(converter);
  const bool atEnd = flags & G_CONVERTER_INPUT_AT_END;
  *read = 0;
  if (self->pending->empty()) {
    // Taking no more than fits keeps what waits to the size of a section's header.
    *read = std::min(inSize, std::max<gsize>(outSize, 1));
    // With 100 bytes offered and room for 40, only 40 are fed; the stream offers the other 60
    // again.
    self->sections->Feed(std::string_view(static_cast<const char*>(in), *read), *self->pending);
    // The input may be finished only once its last byte has been fed, so a call that left some
    // over waits for a later one.
    if (atEnd && *read == inSize) self->sections->Finish(*self->pending);
  }
  *written = std::min(outSize, self->pending->size());
  std::memcpy(out, self->pending->data(), *written);
  self->pending->erase(0, *written);
  // The end may be reported only when nothing waits any more, or the last bytes would be lost.
  const bool allTaken = *read == inSize && self->pending->empty();
  if (atEnd && allTaken) return G_CONVERTER_FINISHED;
  if ((flags & G_CONVERTER_FLUSH) && allTaken) return G_CONVERTER_FLUSHED;
  // GConverter counts a call as converted only if it took or gave something. PARTIAL_INPUT makes
  // the stream read more and call again; input taken without any output is still progress.
  if (*read == 0 && *written == 0) {
    if (!self->pending->empty()) {
      g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_NO_SPACE, "no room for the output");
    } else {
      g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_PARTIAL_INPUT, "more input needed");
    }
    return G_CONVERTER_ERROR;
  }
  return G_CONVERTER_CONVERTED;
}

void Reset(GConverter* converter) {
  DebugSectionFilter* self = Filter(converter);
  *self->sections = WasmDebugSections();
  self->pending->clear();
}

void ConverterInit(GConverterIface* iface) {
  iface->convert = Convert;
  iface->reset = Reset;
}

}  // namespace

GObjectRef<GInputStream> WithoutDebugSections(GInputStream* wasm) {
  GObjectRef<GObject> filter(G_OBJECT(g_object_new(debug_section_filter_get_type(), nullptr)));
  // The new stream holds its own references to the filter and to wasm, so the local one may go on
  // return and the caller keeps its own.
  return GObjectRef<GInputStream>(g_converter_input_stream_new(wasm, G_CONVERTER(filter.get())));
}
