// numeric_services.h - what the numeric layer installs for the layers below it.
//
// Core code that needs a number as an object (a sample's @OBS member) or a
// numeric assignment (a copy poured into an existing series) cannot name
// the numeric classes; it calls the services of core/engine_services.h and
// the view hooks of core/views.h, which this installs at start-up.
#pragma once

void installNumericServices();
