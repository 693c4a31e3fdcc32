#pragma once
// How far entity references make attribute values grow. libxml2 keeps the references in the
// tree and expands them anew on every read, with work that grows with the pieces times the
// length of the text; a document whose values would go past a bound is refused while it loads.
#include <libxml/tree.h>

#include <cstdint>
#include <unordered_map>

class EntityExpansion {
 public:
  // False once the attributes of `element` take the document past the bound.
  bool Admit(const xmlNode* element);

 private:
  struct Size {
    uint64_t length = 0;  // characters of the expanded text
    uint64_t pieces = 0;  // texts and references that a read appends, nested ones included
  };
  Size OfList(const xmlDoc* doc, const xmlNode* list, int depth);
  Size OfEntity(const xmlDoc* doc, const xmlNode* reference, int depth);

  std::unordered_map<const xmlEntity*, Size> entities_;
  uint64_t documentText_ = 0;  // characters that references add, over all attributes so far
};
