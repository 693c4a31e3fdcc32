#pragma once
// The XML interfaces over libxml2. Every node and list holds the document it belongs to, so an
// entry list stays readable after the last reference to its document is gone.
#include <libxml/tree.h>

#include <memory>
#include <string>

#include "platform/xml/XMLDocument.h"

using XmlDocHandle = std::shared_ptr<xmlDoc>;

// Whether the bytes of a whole file parse.
bool ParsesBack(const std::string& bytes);

// Removes what saves of the file at `path` that were killed half way left beside it.
void RemoveStaleSavesOf(const AnsiString& path);

// Takes ownership of a parsed document; empty for nullptr.
XmlDocHandle AdoptXmlDoc(xmlDoc* doc);

class LibxmlNode : public IXMLNode {
 public:
  LibxmlNode(XmlDocHandle doc, xmlNode* node) : doc_(std::move(doc)), node_(node) {}
  IXMLNodeListPtr ChildNodes() override;
  OleVariant GetAttribute(const AnsiString& name) override;
  void SetAttribute(const AnsiString& name, const AnsiString& value) override;

 private:
  XmlDocHandle doc_;
  xmlNode* node_;
};

// A live view of one node's children, as the parser kept them.
class LibxmlNodeList : public IXMLNodeList {
 public:
  LibxmlNodeList(XmlDocHandle doc, xmlNode* parent) : doc_(std::move(doc)), parent_(parent) {}
  int Count() const override;
  IXMLNodePtr Get(int i) override;

 private:
  xmlNode* First() const;

  XmlDocHandle doc_;
  xmlNode* parent_;
};

class LibxmlDocument : public IXMLDocument {
 public:
  explicit LibxmlDocument(XmlDocHandle doc) : doc_(std::move(doc)) {}
  IXMLNodePtr DocumentElement() override;
  void SaveToFile(const AnsiString& path) override;  // XMLSave.cpp

 private:
  XmlDocHandle doc_;
};
