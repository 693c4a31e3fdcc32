#include <fcntl.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/errors/Exceptions.h"
#include "platform/text/StringRoutines.h"
#include "platform/xml/EntityExpansion.h"
#include "platform/xml/LibxmlDocument.h"
#include "platform/xml/UniqueFd.h"
#include "platform/xml/XmlErrorScope.h"

namespace {

// Nothing is fetched from the network and no entity or DTD is loaded from outside the file;
// blank text is dropped after parsing (NOBLANKS keeps it in too many places).
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_BIG_LINES;
constexpr const char* kLineBreak = "\n";
constexpr int kExcerptLength = 40;
constexpr const char* kExpansionRefused = "Entity references in attribute values expand too far";

struct ParserContextFree {
  void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};
using ParserContext = std::unique_ptr<xmlParserCtxt, ParserContextFree>;

// The first error of one parse, kept with the context so that nothing is shared between loads.
struct ParseFailure {
  bool failed = false;
  AnsiString reason;
  int line = 0;
  AnsiString source;
};

// What one parse keeps beside its context.
struct ParseState {
  ParseFailure& failure;
  EntityExpansion entities;
};

[[noreturn]] void RaiseParseError(const ParseFailure& failure) {
  throw EDOMParseError(Format("%s%s%s: %d%s%s", failure.reason.c_str(), kLineBreak, "Line",
                              failure.line, kLineBreak, failure.source.c_str()));
}

AnsiString TrimRight(AnsiString s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.pop_back();
  return s;
}

// The first characters of the line that the parser was reading, from its own (UTF-8) input.
AnsiString SourceLine(const xmlParserInput* input) {
  if (!input || !input->base || !input->cur || !input->end) return AnsiString();
  const xmlChar* start = input->cur > input->end ? input->end : input->cur;
  while (start > input->base && start[-1] != '\n' && start[-1] != '\r') --start;
  const xmlChar* stop = start;
  int characters = 0;
  while (stop < input->end && *stop != '\n' && *stop != '\r' && characters < kExcerptLength) {
    ++stop;
    while (stop < input->end && (*stop & 0xC0) == 0x80) ++stop;  // the rest of a UTF-8 sequence
    ++characters;
  }
  const AnsiString bytes(reinterpret_cast<const char*>(start), stop - start);
  return WideToAnsi(AnsiToWide(bytes));  // a broken sequence in the file becomes "?"
}

void RecordFailure(xmlParserCtxt* ctxt, const char* reason, int line) {
  ParseFailure& failure = static_cast<ParseState*>(ctxt->_private)->failure;
  if (failure.failed) return;
  failure.failed = true;
  failure.reason = TrimRight(reason);
  failure.line = line;
  failure.source = SourceLine(ctxt->input);
}

void RecordError(void* userData, xmlErrorPtr error) {
  if (!error || error->level < XML_ERR_ERROR) return;
  RecordFailure(static_cast<xmlParserCtxt*>(userData),
                error->message ? error->message : "Invalid document", error->line);
}

// Each element is checked as soon as its attributes are in the tree, so that a document of
// runaway references stops there.
void StartElementWithinBounds(void* userData, const xmlChar* localname, const xmlChar* prefix,
                              const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                              int attributeCount, int defaultedCount, const xmlChar** attributes) {
  xmlSAX2StartElementNs(userData, localname, prefix, uri, namespaceCount, namespaces,
                        attributeCount, defaultedCount, attributes);
  auto* ctxt = static_cast<xmlParserCtxt*>(userData);
  auto* state = static_cast<ParseState*>(ctxt->_private);
  if (!ctxt->node || state->entities.Admit(ctxt->node)) return;
  RecordFailure(ctxt, kExpansionRefused, xmlSAX2GetLineNumber(ctxt));
  xmlStopParser(ctxt);
}

[[noreturn]] void RaiseReadError(int error) {
  ParseFailure failure;
  failure.reason = std::strerror(error);
  RaiseParseError(failure);
}

std::string ReadWholeFile(const AnsiString& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (!fd.Valid()) RaiseReadError(errno);
  std::string bytes;
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd.Get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RaiseReadError(errno);
    if (got == 0) return bytes;
    if (bytes.size() + got > INT_MAX) RaiseReadError(EFBIG);
    bytes.append(chunk, got);
  }
}

bool IsBlank(const xmlChar* text) {
  for (; text && *text; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
  }
  return true;
}

// Drops every text node made only of white space, wherever it stands, so that indentation never
// takes a position. Walks without recursion: nesting depth is the file's to choose.
void DropBlankText(xmlNode* root) {
  xmlNode* node = root ? root->children : nullptr;
  while (node) {
    if (node->type == XML_ELEMENT_NODE && node->children) {
      node = node->children;
      continue;
    }
    xmlNode* parent = node->parent;
    xmlNode* next = node->next;
    if (node->type == XML_TEXT_NODE && IsBlank(node->content)) {
      xmlUnlinkNode(node);
      xmlFreeNode(node);
    }
    while (!next && parent != root) {
      next = parent->next;
      parent = parent->parent;
    }
    node = next;
  }
}

// Parses a whole file's bytes; empty with `failure` set when they do not parse.
XmlDocHandle Parse(const std::string& bytes, const AnsiString& url, ParseFailure& failure) {
  XmlErrorScope unbound;
  ParserContext ctxt(xmlNewParserCtxt());
  if (!ctxt) throw EOutOfMemory(kOutOfMemory);
  ParseState state{failure, {}};
  ctxt->_private = &state;
  ctxt->sax->serror = RecordError;
  ctxt->sax->startElementNs = StartElementWithinBounds;
  XmlDocHandle doc =
      AdoptXmlDoc(xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()),
                                    url.c_str(), nullptr, kParseOptions));
  if (doc && !failure.failed) return doc;
  // An undecodable byte is the cause; what the parser made of the text around it came after.
  if (!unbound.FirstError().empty()) {
    failure.reason = unbound.FirstError();
  } else if (!failure.failed) {
    failure.reason = "Invalid document";
  }
  failure.failed = true;
  return nullptr;
}

}  // namespace

bool ParsesBack(const std::string& bytes) {
  ParseFailure failure;
  return bytes.size() <= INT_MAX && Parse(bytes, "", failure) != nullptr;
}

IXMLDocumentPtr LoadXMLDocument(const AnsiString& path) {
  RemoveStaleSavesOf(path);  // the start after a killed run finds its settings file clean
  ParseFailure failure;
  XmlDocHandle doc = Parse(ReadWholeFile(path), path, failure);
  if (!doc) RaiseParseError(failure);
  DropBlankText(xmlDocGetRootElement(doc.get()));
  return std::make_shared<LibxmlDocument>(doc);
}
