#include "HostedPlugin.h"
