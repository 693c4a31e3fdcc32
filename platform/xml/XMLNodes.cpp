/*
 * Wraps libxml2 nodes and attributes behind the interfaces that callers walk by position and name.
 * A caller goes from the root to a child list to a node, and each wrapper made on the way gets the
 * document handle along with its raw pointer. Lists read the live tree on each call, and attribute
 * reads and writes share one lookup by the name as written.
 */
#include <libxml/xmlstring.h>

#include "platform/errors/Exceptions.h"
#include "platform/text/StringRoutines.h"
#include "platform/xml/LibxmlDocument.h"

namespace {

const xmlChar* Chars(const AnsiString& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// Joins prefix and local name as written, so "b" under prefix "a" is found as "a:b", whatever URI
// the prefix stands for.
AnsiString QualifiedName(const xmlAttr* attr) {
  const AnsiString local = reinterpret_cast<const char*>(attr->name);
  if (!attr->ns || !attr->ns->prefix) return local;
  return AnsiString(reinterpret_cast<const char*>(attr->ns->prefix)) + ":" + local;
}

xmlAttr* FindAttribute(xmlNode* node, const AnsiString& name) {
  for (xmlAttr* attr = node->properties; attr; attr = attr->next) {
    if (QualifiedName(attr) == name) return attr;
  }
  return nullptr;
}

bool IsXmlChar(unsigned c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
         (c >= 0xE000 && c <= 0xFFFD) || c >= 0x10000;
}

// A value the serializer would write as a character reference that no parser reads back (a
// control character) would make the saved file unreadable: refuse it before anything changes.
void RequireStorableText(const AnsiString& value) {
  const int length = static_cast<int>(value.size());
  for (int offset = 0; offset < length;) {
    int size = length - offset;
    // The size goes in as the bytes left and comes back as the bytes this character used;
    // malformed UTF-8 gives a negative code.
    const int c = xmlGetUTF8Char(Chars(value) + offset, &size);
    if (c < 0 || !IsXmlChar(static_cast<unsigned>(c))) {
      throw EXMLDocError("Invalid character in attribute value");
    }
    offset += size;
  }
}

}  // namespace

XmlDocHandle AdoptXmlDoc(xmlDoc* doc) {
  if (!doc) return nullptr;
  return XmlDocHandle(doc, xmlFreeDoc);
}

IXMLNodeListPtr LibxmlNode::ChildNodes() { return std::make_shared<LibxmlNodeList>(doc_, node_); }

OleVariant LibxmlNode::GetAttribute(const AnsiString& name) {
  if (node_->type != XML_ELEMENT_NODE) return OleVariant();
  const xmlAttr* attr = FindAttribute(node_, name);
  if (!attr) return OleVariant();
  // The last argument expands entity references into the text. A null result is taken as a present
  // but empty attribute, so it becomes an empty string and not Null.
  xmlChar* text = xmlNodeListGetString(node_->doc, attr->children, 1);
  OleVariant value(text ? AnsiString(reinterpret_cast<const char*>(text)) : AnsiString());
  xmlFree(text);
  return value;
}

void LibxmlNode::SetAttribute(const AnsiString& name, const AnsiString& value) {
  if (node_->type != XML_ELEMENT_NODE) {
    throw EXMLDocError(
        Format("Cannot set attribute \"%s\" on a node that is not an element", name.c_str()));
  }
  RequireStorableText(value);
  const xmlAttr* existing = FindAttribute(node_, name);
  // An existing attribute goes back with its own namespace and local name, so "a:b" is replaced
  // and not added again without its namespace.
  const bool set = existing ? xmlSetNsProp(node_, existing->ns, existing->name, Chars(value))
                            : xmlSetNsProp(node_, nullptr, Chars(name), Chars(value));
  if (!set) throw EOutOfMemory(kOutOfMemory);
}

// Only elements have children of their own: an entity reference's "children" are the entity's
// declaration, which is not part of the document's content.
xmlNode* LibxmlNodeList::First() const {
  return parent_->type == XML_ELEMENT_NODE ? parent_->children : nullptr;
}

int LibxmlNodeList::Count() const {
  int count = 0;
  for (const xmlNode* child = First(); child; child = child->next) ++count;
  return count;
}

IXMLNodePtr LibxmlNodeList::Get(int i) {
  // A negative index starts with no child and so ends in the same list error as one past the end.
  xmlNode* child = i >= 0 ? First() : nullptr;
  for (int position = 0; child && position < i; ++position) child = child->next;
  if (!child) throw EListError(Format(kListIndexError, i));
  return std::make_shared<LibxmlNode>(doc_, child);
}

IXMLNodePtr LibxmlDocument::DocumentElement() {
  xmlNode* root = xmlDocGetRootElement(doc_.get());
  if (!root) return nullptr;
  return std::make_shared<LibxmlNode>(doc_, root);
}
