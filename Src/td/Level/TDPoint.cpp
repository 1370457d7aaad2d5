/*
 * Fills the point in the initializer list, so the log line shows the coordinates after scaling.
 */
#include "Level/TDPoint.h"

#include "Level/LevelXml.h"
#include "Ostrane/Core/Base/Log.h"

TDPoint::TDPoint(const tinyxml2::XMLElement* element, float pointScale)
    : id(intAttribute(element, "id")),
      x(floatAttribute(element, "x") * pointScale),
      y(floatAttribute(element, "y") * pointScale),
      values(element) {
  OE_LOG(L"new td point (%g, %g)#%d!", x, y, id);
}
