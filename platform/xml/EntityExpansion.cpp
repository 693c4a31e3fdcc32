#include "platform/xml/EntityExpansion.h"

#include <libxml/entities.h>

#include <algorithm>
#include <cstring>

namespace {

// Far above what a settings or language file holds, far below what takes a read long.
constexpr uint64_t kMaxDocumentText = uint64_t(1) << 20;
constexpr uint64_t kMaxAttributeWork = uint64_t(1) << 26;  // pieces times length
constexpr int kMaxDepth = 64;
constexpr uint64_t kPastAnyBound = uint64_t(1) << 40;

uint64_t Sum(uint64_t a, uint64_t b) { return std::min(a + b, kPastAnyBound); }

}  // namespace

bool EntityExpansion::Admit(const xmlNode* element) {
  for (const xmlAttr* attr = element->properties; attr; attr = attr->next) {
    bool referenced = false;
    for (const xmlNode* child = attr->children; child; child = child->next)
      referenced |= child->type == XML_ENTITY_REF_NODE;
    if (!referenced) continue;
    const Size size = OfList(element->doc, attr->children, 0);
    documentText_ = Sum(documentText_, size.length);
    if (documentText_ > kMaxDocumentText) return false;
    if (size.length > 0 && size.pieces > kMaxAttributeWork / size.length) return false;
  }
  return true;
}

// Counted as libxml2 reads a value: texts appended, references expanded from their entity's
// node list; other nodes add nothing.
EntityExpansion::Size EntityExpansion::OfList(const xmlDoc* doc, const xmlNode* list, int depth) {
  Size size;
  for (const xmlNode* node = list; node; node = node->next) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      size.length =
          Sum(size.length,
              node->content ? std::strlen(reinterpret_cast<const char*>(node->content)) : 0);
      size.pieces = Sum(size.pieces, 1);
    } else if (node->type == XML_ENTITY_REF_NODE) {
      const Size entity = OfEntity(doc, node, depth + 1);
      size.length = Sum(size.length, entity.length);
      size.pieces = Sum(size.pieces, Sum(entity.pieces, 1));
    }
  }
  return size;
}

EntityExpansion::Size EntityExpansion::OfEntity(const xmlDoc* doc, const xmlNode* reference,
                                                int depth) {
  const xmlEntity* entity = xmlGetDocEntity(doc, reference->name);
  if (!entity) return {};
  const auto known = entities_.find(entity);
  if (known != entities_.end()) return known->second;
  // A reference back into an entity under way, or nesting past any real use, is past the bound.
  entities_[entity] = {kPastAnyBound, kPastAnyBound};
  if (depth > kMaxDepth || entity->children == reinterpret_cast<xmlNode*>(-1))
    return entities_[entity];
  const Size size = OfList(doc, entity->children, depth);
  entities_[entity] = size;
  return size;
}
