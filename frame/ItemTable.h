#pragma once

#include "frame/ItemFlight.h"
#include "frame/ItemPanel.h"
#include "screens/Destinations.h"

/// The item panel of a scene; null for the scenes without one.
const ItemPanelValues* itemPanelValues(Destination scene);

/// How a scene delivers items; null for the scenes that deliver none.
const ItemDeliveryValues* itemDeliveryValues(Destination scene);
