#pragma once
// The class library's XML document interfaces, reference-counted, over libxml2. Nodes are found by
// position: blank text is dropped when a file is read; comments, processing instructions, CDATA
// sections and other text count as nodes.
#include <memory>

#include "platform/text/AnsiString.h"

class IXMLNode;
class IXMLNodeList;
class IXMLDocument;
using IXMLNodePtr = std::shared_ptr<IXMLNode>;
using IXMLNodeListPtr = std::shared_ptr<IXMLNodeList>;
using IXMLDocumentPtr = std::shared_ptr<IXMLDocument>;

// An attribute's value: Null when the attribute is missing.
class OleVariant {
 public:
  OleVariant() = default;
  explicit OleVariant(AnsiString text) : null_(false), text_(std::move(text)) {}
  bool IsNull() const { return null_; }
  // Raises EVariantError "Could not convert variant of type (Null) into type (String)" for Null.
  AnsiString AsString() const;

 private:
  bool null_ = true;
  AnsiString text_;
};

class IXMLNodeList {
 public:
  virtual ~IXMLNodeList() = default;
  virtual int Count() const = 0;
  // Raises EListError "List index out of bounds (%d)" when i is not below Count().
  virtual IXMLNodePtr Get(int i) = 0;
};

class IXMLNode {
 public:
  virtual ~IXMLNode() = default;
  virtual IXMLNodeListPtr ChildNodes() = 0;
  // Null when missing, and on a node that is not an element.
  virtual OleVariant GetAttribute(const AnsiString& name) = 0;
  // Replaces the attribute, or adds it when missing.
  virtual void SetAttribute(const AnsiString& name, const AnsiString& value) = 0;
};

class IXMLDocument {
 public:
  virtual ~IXMLDocument() = default;
  virtual IXMLNodePtr DocumentElement() = 0;
  // Writes the whole document in its own encoding, replacing the file atomically; raises the
  // parser's write error.
  virtual void SaveToFile(const AnsiString& path) = 0;
};

// Loads and parses a whole file; raises EDOMParseError "%s%s%s: %d%s%s" (reason, line break,
// "Line", line number, line break, the first 40 characters of the offending source text).
IXMLDocumentPtr LoadXMLDocument(const AnsiString& path);
