#pragma once

#include "frame/ActivitySceneValues.h"

/// The values of each activity scene (the hub included), by the screen it is.
const ActivitySceneValues& activityValues(Destination scene);
