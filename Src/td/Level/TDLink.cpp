/*
 * Reads a link from its XML element, scaling the anchor but leaving the two point ids as they are.
 */
#include "Level/TDLink.h"

#include "Level/LevelXml.h"
#include "Ostrane/Core/Base/Log.h"

TDLink::TDLink(const tinyxml2::XMLElement* element, float pointScale)
    : sid(intAttribute(element, "sid")),
      eid(intAttribute(element, "eid")),
      anchor_x(floatAttribute(element, "anchor_x") * pointScale),
      anchor_y(floatAttribute(element, "anchor_y") * pointScale) {
  OE_LOG(L"link loaded!");
}
