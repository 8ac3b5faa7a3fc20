#pragma once

// FST declares the whole interface in one header; see aeffect.h.
#include "aeffect.h"
