#pragma once
// Heading joining moved down to the engine, which the contents entries share;
// this name stays until every export writer includes the engine header.
#include "engine/HeadingText.h"
