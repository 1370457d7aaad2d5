#pragma once
// The whole math layer in one include.
#include "Ostrane/Core/Base/Math/Box3.h"
#include "Ostrane/Core/Base/Math/MathFunctions.h"
#include "Ostrane/Core/Base/Math/Matrix4.h"
#include "Ostrane/Core/Base/Math/Point.h"
#include "Ostrane/Core/Base/Math/Random.h"
#include "Ostrane/Core/Base/Math/Rect.h"
#include "Ostrane/Core/Base/Math/Transform2D.h"
#include "Ostrane/Core/Base/Math/Transform3D.h"
